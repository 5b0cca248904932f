// Per-frame upkeep of the board view between input and drawing: the selection follows ownership,
// the arrivals panel closes when nothing is left to show, and a pending fit is carried out.
#pragma once

#include "client/app/game_screen.h"
#include "core/model/match.h"

namespace qv {

// Drops the path focus once no fleet of the board belongs to its group any more.
void dropStalePathFocus(Match& match);

// Drops selected planets the local player no longer owns, keeping the order of the rest.
void pruneSelection(Match& match, GameScreenState& screen);

// Closes the arrivals panel when no planet is selected or focused, or the game is decided for the player.
void closeIdleArrivals(Match& match);

// Fits the view to the map when a fit is pending and drops any drag that the fit invalidates.
void runFitStep(Match& match, GameScreenState& screen);

// The four above in frame order.
void keepBoardUpkeep(Match& match, GameScreenState& screen);

} // namespace qv

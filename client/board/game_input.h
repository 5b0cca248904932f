// The game screen's pointer input: which layer a queued pointer event belongs to, panning and zooming
// the board, taps on planets, fleets and routes, the selection, the send panel's controls, the HUD's
// buttons and the fleet orders they give. Events arrive in canvas units, one at a time.
#pragma once

#include "client/app/game_screen.h"
#include "core/model/match.h"
#include "services/rooms/session.h"

#include <cstdint>

namespace qv {

// A press that moves this far (canvas units) pans instead of tapping.
inline constexpr float kTapSlop = 6.0f;
inline constexpr float kWheelZoomStep = 1.25f;

void handleGamePointer(int type, Match& match, RoomSession& room, GameScreenState& screen, float x, float y,
                       float value);
// A press that did not land on the board. A press that replaces the live Match returns at once.
void handleHudButtons(Match& match, RoomSession& room, GameScreenState& screen, float x, float y);
// A release on the board without panning.
void handleBoardTap(Match& match, RoomSession& room, GameScreenState& screen, float x, float y);
void issueFleetOrders(Match& match, int32_t target, RoomSession& room, bool floating);
// The board is on screen for orders.
bool canUseOrderControls(const Match& match, const RoomSession& room);

// Empties the selection and drops the two flags that only mean something with one.
void clearSelection(Match& match);

} // namespace qv

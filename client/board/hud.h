// The game screen's HUD around the board (top bar, legend, send panel, status bar) and the per-frame
// choice of what the canvas shows at all.
#pragma once

#include "client/app/game_screen.h"
#include "core/model/match.h"
#include "core/model/turns.h"
#include "services/rooms/session.h"

#include <raylib.h>

#include <optional>

namespace qv {

// One frame of whatever the canvas shows, between BeginMode2D and the overlays of the main loop.
void drawHud(const Match& match, const RoomSession& room, const GameScreenState& screen, Camera2D camera,
             Texture2D titleTexture, Texture2D victoryTexture, Vector2 hover);
void drawSendPanel(const Match& match, const GameScreenState& screen, const std::optional<SendPlan>& amounts,
                   Vector2 hover);
void drawStatusBar(const Match& match, const RoomSession& room, bool resolving, Vector2 hover);

inline constexpr Color kToggleOnFill{0x5A, 0xD7, 0x83, 255};
inline constexpr Color kResetCross{0xFF, 0x67, 0x64, 255};

} // namespace qv

// Drawing the galaxy board of a Match: star band, hazards, standing-order links, fleets with their routes
// and labels, the order preview, planets and battle labels, and the arrival tooltip over it.
#pragma once

#include "client/board/board_layout.h"
#include "client/board/camera.h"
#include "core/model/match.h"
#include "core/model/turns.h"

#include <raylib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

struct RouteStyle {
    float thickness = 1.0f;
    Color colour{};
    float alpha = 1.0f; // passed to Fade
    Color tint{255, 255, 255, 255};
};

// The whole board on the canvas inside the board view's scissor; the plan only while orders can be given.
void drawBoardView(const Match& match, const ScreenLayout& layout, Camera2D letterbox,
                   const std::optional<SendPlan>& plan, bool hidePathBehind, std::optional<Vector2> hover);
// The board content in board space; hovered is a planet index or -1.
void drawBoard(const Match& match, const ScreenLayout& layout, const std::optional<SendPlan>& plan,
               bool hidePathBehind, int32_t hovered);
void drawRouteProgress(const Match& match, const ScreenLayout& layout, uint64_t from, uint64_t to,
                       Color colour, float progress);
void drawRouteProgressStyled(const Match& match, const ScreenLayout& layout, uint64_t from, uint64_t to,
                             const RouteStyle& style, float progress);
void drawLabelBoxes(const std::vector<FleetLabel>& labels, size_t first, size_t end, Color tint);
void drawPlanets(const Match& match, const ScreenLayout& layout, const std::optional<SendPlan>& plan);

} // namespace qv

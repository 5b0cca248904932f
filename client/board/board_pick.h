// What lies under a press on the board: a fleet group or a route (standing-order links and the routes
// fleets fly), or nothing when the press is on or near a planet. Hit tests in board space.
#pragma once

#include "client/board/camera.h"
#include "core/model/match.h"
#include "core/model/screen_keys.h"

#include <raylib.h>

#include <cstdint>
#include <optional>

namespace qv {

// A pointer hits a planet within this many canvas units of its centre, times the view scale.
inline constexpr float kPlanetTapRadius = 36.0f;

// The route nearest to the press so far; distance starts at the pick radius.
struct RoutePick {
    std::optional<ArrivalGroupKey> key;
    float distance = 0.0f;
    bool emphasised = false;
};

// The route being tested: whose it is, between which planets, and whether it stands out on the board.
struct RouteCandidate {
    int32_t seat = 1;
    uint64_t from = 0;
    uint64_t to = 0;
    bool emphasised = false;
};

std::optional<ArrivalGroupKey> pickBoardItem(const Match& match, const ScreenLayout& layout,
                                             bool hidePathBehind, float x, float y);
// Tests the part of the route ahead of the progress fraction against the board point.
void pickRoute(const Match& match, const ScreenLayout& layout, const RouteCandidate& candidate,
               RoutePick& best, float progress, Vector2 point);
// Tests one segment from a to b that covers the route fractions t0 to t1.
void pickRouteSegment(RoutePick& best, const RouteCandidate& candidate, Vector2 a, Vector2 b, float t0,
                      float t1, Vector2 point);

// The first planet, in index order, whose centre lies within the tap radius of the canvas point; -1: none.
int32_t planetAtCanvasPoint(const Match& match, const ScreenLayout& layout, Vector2 point);

} // namespace qv

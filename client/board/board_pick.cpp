// Hit tests of planets, fleets and routes under a press on the board.
#include "client/board/board_pick.h"

#include "client/board/arrivals.h"
#include "client/board/board_layout.h"
#include "core/model/route.h"
#include "core/model/standing_orders.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

// Boards from the server may carry extreme coordinates; a scale that is not a positive number would make
// every radius below infinite or undefined.
float safeScale(const ScreenLayout& layout) {
    const float s = viewScale(layout);
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

// The coordinates widen to double before the subtraction, so squares of large differences stay
// finite where float would overflow. A NaN coordinate gives a NaN result, which fails the callers'
// "<=" tests.
double squaredDistance(Vector2 a, Vector2 b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

bool validPlanet(const Board& board, uint64_t index) {
    return index < board.planets.size();
}

// A route concerns the selection when either of its ends is the focused planet or a selected one.
// The sign test on a selected index comes before the cast, because a negative value would wrap to
// a huge unsigned one.
bool concernsSelection(const Match& match, uint64_t from, uint64_t to) {
    const auto involved = [&](uint64_t planet) {
        if (match.focusPlanet && static_cast<uint64_t>(*match.focusPlanet) == planet) return true;
        return std::any_of(match.selection.begin(), match.selection.end(), [&](int32_t selected) {
            return selected >= 0 && static_cast<uint64_t>(selected) == planet;
        });
    };
    return involved(from) || involved(to);
}

// The hazard test comes first, so a board without hazards is answered without asking for a route.
bool lostInCore(const Match& match, uint64_t from, uint64_t to) {
    return !match.board.hazards.empty() && routeBetween(match.board, from, to).lost;
}

} // namespace

// Projects the point onto the segment, clamps to its ends and replaces best if the result is no
// farther away. With a (0, 0), b (100, 0), t0 0.5, t1 1 and the point (25, 6), the projection is
// 0.25, the distance 6 and the route fraction 0.625.
void pickRouteSegment(RoutePick& best, const RouteCandidate& candidate, Vector2 a, Vector2 b, float t0,
                      float t1, Vector2 point) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double projection = 0.0;
    // A segment without length keeps projection 0, so it is tested as the single point a and
    // nothing is divided by zero.
    if (lengthSquared > 0.0 && std::isfinite(lengthSquared)) {
        projection = ((static_cast<double>(point.x) - a.x) * dx + (static_cast<double>(point.y) - a.y) * dy) /
                     lengthSquared;
        projection = std::clamp(std::isfinite(projection) ? projection : 0.0, 0.0, 1.0);
    }
    const Vector2 nearest{static_cast<float>(a.x + dx * projection),
                          static_cast<float>(a.y + dy * projection)};
    const float distance = static_cast<float>(std::sqrt(squaredDistance(nearest, point)));
    // best.distance starts at the pick radius, so this also rejects what lies too far away. The
    // negated form rejects a NaN distance as well.
    if (!(distance <= best.distance)) return;
    // On a tie the later candidate wins, except that one which does not stand out cannot displace
    // one that does.
    if (distance == best.distance && best.emphasised && !candidate.emphasised) return;
    const float fraction = t0 + (t1 - t0) * static_cast<float>(projection);
    best.key = routeGroupKey(candidate.seat, candidate.from, candidate.to, fraction);
    best.distance = distance;
    best.emphasised = candidate.emphasised;
}

void pickRoute(const Match& match, const ScreenLayout& layout, const RouteCandidate& candidate,
               RoutePick& best, float progress, Vector2 point) {
    const Board& board = match.board;
    if (!validPlanet(board, candidate.from) || !validPlanet(board, candidate.to)) return;
    if (board.hazards.empty()) {
        const Vector2 a = planetToBoard(layout, board.planets[candidate.from]);
        const Vector2 b = planetToBoard(layout, board.planets[candidate.to]);
        const Vector2 start{a.x + (b.x - a.x) * progress, a.y + (b.y - a.y) * progress};
        pickRouteSegment(best, candidate, start, b, progress, 1.0f, point);
        return;
    }
    const Route& route = routeBetween(board, candidate.from, candidate.to);
    // Points and lengths are read with the same index below, so a route where their counts differ
    // leaves best as it was.
    if (route.points.size() < 2 || route.lengths.size() != route.points.size()) return;
    const double total = route.lengths.back();
    if (!(total > 0.0)) return;
    for (size_t i = 1; i < route.points.size(); ++i) {
        const float endFraction = static_cast<float>(route.lengths[i] / total);
        // Pieces that end at or before progress are skipped. With lengths 0, 30, 100 and progress
        // 0.5, the first piece ends at 0.3 and is dropped; the second is cut to run from 0.5 to 1.
        if (!(endFraction > progress)) continue;
        const RoutePoint& p0 = route.points[i - 1];
        const RoutePoint& p1 = route.points[i];
        if (p0 == p1) continue;
        float startFraction = static_cast<float>(route.lengths[i - 1] / total);
        RoutePoint start = p0;
        if (startFraction < progress) {
            start = pointAlongRoute(route, progress);
            startFraction = progress;
        }
        pickRouteSegment(best, candidate, mapToBoard(layout, start.x, start.y),
                         mapToBoard(layout, p1.x, p1.y), startFraction, endFraction, point);
    }
}

// Works in canvas units, so the tap radius grows with the view: at scale 2 it is 72.
int32_t planetAtCanvasPoint(const Match& match, const ScreenLayout& layout, Vector2 point) {
    const float radius = kPlanetTapRadius * safeScale(layout);
    const std::vector<Planet>& planets = match.board.planets;
    for (size_t i = 0; i < planets.size(); ++i) {
        if (squaredDistance(planetToCanvas(layout, planets[i]), point) <=
            static_cast<double>(radius) * radius)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// A planet's disc beats everything, then the nearest fleet glyph, then the nearest route. A fleet
// within reach wins even if some route is closer to the press.
std::optional<ArrivalGroupKey> pickBoardItem(const Match& match, const ScreenLayout& layout,
                                             bool hidePathBehind, float x, float y) {
    const Board& board = match.board;
    const float s = safeScale(layout);
    const Vector2 point = canvasToBoard(layout, {x, y});
    bool nearPlanet = false;
    for (const Planet& planet : board.planets) {
        const double d = squaredDistance(planetToBoard(layout, planet), point);
        const double disc = planetRadius(planet);
        if (d <= disc * disc) return std::nullopt;
        // The wider ring around a planet only blocks routes, which all end at planets; a fleet
        // glyph inside it can still be picked, so the loop goes on.
        if (d <= double{kPlanetTapRadius} * kPlanetTapRadius) nearPlanet = true;
    }

    const bool everything = !match.pathFocus && !match.focusPlanet && match.selection.empty();
    RoutePick route;
    // The radius is 8 canvas units turned into board units: 4 at scale 2, 16 at scale 0.5.
    route.distance = 8.0f / s;
    for (const auto& [from, to] : standingOrderLinks(match)) {
        if (from < 0 || to < 0) continue;
        const uint64_t a = static_cast<uint64_t>(from);
        const uint64_t b = static_cast<uint64_t>(to);
        if (!validPlanet(board, a) || !validPlanet(board, b) || lostInCore(match, a, b)) continue;
        pickRoute(match, layout, {1, a, b, everything || concernsSelection(match, a, b)}, route, 0.0f, point);
    }

    // The reach of a glyph is 16 canvas units but at least 17 board units: scale 2 gives 17, scale
    // 0.5 gives 32. It is squared next to match squaredDistance.
    const double threshold = std::max(16.0 / s, 17.0);
    double bestDistance = threshold * threshold;
    const Fleet* bestFleet = nullptr;
    bool bestEmphasised = false;
    for (size_t i = 0; i < board.fleets.size(); ++i) {
        const Fleet& fleet = board.fleets[i];
        if (!validPlanet(board, fleet.from) || !validPlanet(board, fleet.to)) continue;
        if (fleetArrivalShips(board, i) <= 0) continue;
        bool emphasised = everything;
        if (!everything) {
            // A path focus takes precedence: while it is set, the focused planet and the selection
            // do not count here.
            emphasised = match.pathFocus ? fleetInGroup(*match.pathFocus, match.board, fleet) > 0
                                         : concernsSelection(match, fleet.from, fleet.to);
        }
        // The pose must get the same hidePathBehind as the drawing, since its progress decides how
        // much of the route can be hit.
        const FleetPose pose = fleetScreenPose(match, layout, fleet, hidePathBehind);
        // A lost route cannot be picked, but the fleet's glyph is still tested below.
        if (!lostInCore(match, fleet.from, fleet.to)) {
            pickRoute(match, layout, {fleet.seat, fleet.from, fleet.to, emphasised}, route, pose.progress,
                      point);
        }
        const double d = squaredDistance(pose.position, point);
        if (!(d <= bestDistance)) continue;
        // An equal distance replaces a chosen fleet unless that one stands out and this one does not.
        if (d == bestDistance && bestFleet && bestEmphasised && !emphasised) continue;
        bestDistance = d;
        bestFleet = &fleet;
        bestEmphasised = emphasised;
    }
    if (bestFleet) return fleetGroupKey(board, *bestFleet, displayClock(match));
    if (nearPlanet) return std::nullopt;
    return route.key;
}

} // namespace qv

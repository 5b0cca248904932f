// Routes between planets on maps with hazards: the one bend around a deflecting hazard, the spiral into a
// core, the loss passages with their ticks, and the projections of ships on arrival.
//
// Every double expression keeps the order in which it is written here, and every distance is
// std::sqrt(dx * dx + dy * dy): the travel ticks decide arrivals, and the rivals, the server's turns
// and replays need the same tick on every machine.
#include "core/model/route.h"

#include "core/model/board.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace qv {
namespace {

struct CircleHit {
    bool met = false;
    double tIn = 0.0;
    double tOut = 0.0;
};

// Where the segment p..q runs inside the circle around (cx, cy), as parameters along the segment.
CircleHit segmentMeetsCircle(RoutePoint p, RoutePoint q, double cx, double cy, int32_t radius) {
    const double dx = q.x - p.x;
    const double dy = q.y - p.y;
    const double dd = dx * dx + dy * dy;
    // Two planets on one spot only come from outside; such a segment has no direction to test.
    if (dd == 0.0) return {};
    const double t0 = ((cx - p.x) * dx + (cy - p.y) * dy) / dd;
    const double ox = p.x + dx * t0 - cx;
    const double oy = p.y + dy * t0 - cy;
    const double r2 = static_cast<double>(static_cast<int64_t>(radius) * radius);
    const double disc = r2 - (ox * ox + oy * oy);
    if (!(disc >= 0.0)) return {};
    const double h = std::sqrt(disc / dd);
    if (!(t0 + h >= 0.0) || !(t0 - h <= 1.0)) return {};
    return {true, std::max(t0 - h, 0.0), std::min(t0 + h, 1.0)};
}

// Travel time of a path length: 16.16 fixed point, 7 map units a tick, at least one tick.
int32_t lengthTicks(double length) {
    const double fixed = std::round(length * 65536.0);
    constexpr double kTickFixed = 458752.0; // 7 * 65536
    if (!(fixed > 0.0)) return 1;
    const double ticks = std::ceil(fixed / kTickFixed);
    if (ticks >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return std::max<int32_t>(1, static_cast<int32_t>(ticks));
}

Route straightRoute() {
    Route route;
    route.ticks = 1;
    return route;
}

} // namespace

void appendRoutePoint(Route& route, double x, double y) {
    if (route.points.empty()) {
        route.points.push_back({x, y});
        route.lengths.push_back(0.0);
        return;
    }
    const RoutePoint last = route.points.back();
    const double dx = x - last.x;
    const double dy = y - last.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < 1e-6) return;
    route.lengths.push_back(route.lengths.back() + d);
    route.points.push_back({x, y});
}

void detourAroundHazard(Route& route, const Hazard& hazard, RoutePoint a, RoutePoint b, double tIn,
                        double tOut) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double cx = hazard.x;
    const double cy = hazard.y;
    const double ex = a.x + dx * tIn;
    const double ey = a.y + dy * tIn;
    appendRoutePoint(route, ex, ey);
    if (hazard.coreRadius != 0 && segmentMeetsCircle(a, b, cx, cy, hazard.coreRadius).met) {
        // The spiral always turns the same way, so A to B and B to A are different paths.
        double vx = ex - cx;
        double vy = ey - cy;
        for (int i = 0; i < 16; ++i) {
            if (std::sqrt(vx * vx + vy * vy) <= hazard.coreRadius) break;
            const double nx = 0.7 * vx - 0.45 * vy;
            const double ny = 0.45 * vx + 0.7 * vy;
            vx = nx;
            vy = ny;
            appendRoutePoint(route, cx + vx, cy + vy);
        }
        appendRoutePoint(route, cx, cy);
        return;
    }
    for (int i = 1; i <= 7; ++i) {
        const double s = i / 8.0;
        const double t = tIn + (tOut - tIn) * s;
        const double qx = a.x + dx * t;
        const double qy = a.y + dy * t;
        const double k = (1.0 - s) * 4.0 * s * hazard.deflectPercent / 100.0;
        appendRoutePoint(route, qx + (cx - qx) * k, qy + (cy - qy) * k);
    }
    appendRoutePoint(route, a.x + dx * tOut, a.y + dy * tOut);
}

Route buildRoute(const std::vector<Hazard>& hazards, RoutePoint a, RoutePoint b) {
    Route route;
    appendRoutePoint(route, a.x, a.y);

    // Only the first deflecting hazard entered bends the route; ties go to the earlier hazard.
    const Hazard* deflector = nullptr;
    CircleHit first;
    for (const Hazard& hazard : hazards) {
        if (hazard.deflectPercent == 0) continue;
        const CircleHit hit = segmentMeetsCircle(a, b, hazard.x, hazard.y, hazard.radius);
        if (hit.met && (deflector == nullptr || hit.tIn < first.tIn)) {
            deflector = &hazard;
            first = hit;
        }
    }
    if (deflector != nullptr) detourAroundHazard(route, *deflector, a, b, first.tIn, first.tOut);
    appendRoutePoint(route, b.x, b.y);

    constexpr double kNever = std::numeric_limits<double>::infinity();
    std::vector<double> entry(hazards.size(), kNever);
    for (size_t k = 1; k < route.points.size(); ++k) {
        const RoutePoint p = route.points[k - 1];
        const RoutePoint q = route.points[k];
        const double segment = route.lengths[k] - route.lengths[k - 1];
        double cut = 1.0;
        for (size_t h = 0; h < hazards.size(); ++h) {
            const Hazard& hazard = hazards[h];
            if (hazard.lossPercent != 0 && entry[h] == kNever) {
                const CircleHit hit = segmentMeetsCircle(p, q, hazard.x, hazard.y, hazard.radius);
                if (hit.met) entry[h] = route.lengths[k - 1] + hit.tIn * segment;
            }
            if (hazard.coreRadius != 0) {
                const CircleHit hit = segmentMeetsCircle(p, q, hazard.x, hazard.y, hazard.coreRadius);
                if (hit.met) {
                    route.lost = true;
                    cut = std::min(cut, hit.tIn);
                }
            }
        }
        if (route.lost) {
            route.points.resize(k);
            route.lengths.resize(k);
            appendRoutePoint(route, p.x + (q.x - p.x) * cut, p.y + (q.y - p.y) * cut);
            break;
        }
    }

    const double total = route.lengths.back();
    for (size_t h = 0; h < hazards.size(); ++h) {
        if (entry[h] <= total) route.passages.push_back({lengthTicks(entry[h]), h});
    }
    std::stable_sort(
        route.passages.begin(), route.passages.end(),
        [&](const HazardPassage& x, const HazardPassage& y) { return entry[x.hazard] < entry[y.hazard]; });
    route.ticks = lengthTicks(total);
    return route;
}

const Route& routeBetween(const Board& board, uint64_t from, uint64_t to) {
    // Fleets from outside are checked on the way in; this keeps a stray index from reading past the planets.
    static const Route kNoRoute = straightRoute();
    if (from >= board.planets.size() || to >= board.planets.size()) return kNoRoute;
    const RouteKey key{from, to};
    auto it = board.routes.find(key);
    if (it != board.routes.end()) return it->second;
    const Planet& a = board.planets[from];
    const Planet& b = board.planets[to];
    Route route = buildRoute(board.hazards, {double(a.x), double(a.y)}, {double(b.x), double(b.y)});
    return board.routes.emplace(key, std::move(route)).first->second;
}

RoutePoint pointAlongRoute(const Route& route, double fraction) {
    if (route.points.empty()) return {};
    const double f = std::clamp(fraction, 0.0, 1.0);
    const double s = f * route.lengths.back();
    const auto it = std::upper_bound(route.lengths.begin(), route.lengths.end(), s);
    if (it == route.lengths.end() || it == route.lengths.begin()) return route.points.back();
    const size_t i = static_cast<size_t>(it - route.lengths.begin());
    const RoutePoint p = route.points[i - 1];
    const RoutePoint q = route.points[i];
    const double a = route.lengths[i - 1];
    const double b = route.lengths[i];
    return {p.x + (q.x - p.x) * (s - a) / (b - a), p.y + (q.y - p.y) * (s - a) / (b - a)};
}

namespace {

// The tick a passage applies; boards from outside may hold ticks near the end of the range.
int64_t passageTick(int64_t departTick, int32_t ticks) {
    int64_t tick = 0;
    if (__builtin_add_overflow(departTick, int64_t{ticks}, &tick)) return std::numeric_limits<int64_t>::max();
    return tick;
}

// The loss rule of a fleet passing a loss hazard: hundredths of a ship carry over per seat and hazard.
int32_t applyLoss(int32_t ships, int32_t lossPercent, int32_t& remainder) {
    const int64_t t = static_cast<int64_t>(lossPercent) * ships + remainder;
    remainder = static_cast<int32_t>(t % 100);
    return static_cast<int32_t>(ships - t / 100);
}

struct LossEvent {
    int64_t tick = 0;
    size_t fleet = 0;
    uint64_t hazard = 0;
};

// One pass over every fleet, losses applied in the order the ticks will apply them.
void fillArrivalCache(const Board& board) {
    std::map<LossKey, int32_t> remainders = board.lossRemainders;
    std::vector<int32_t>& cache = board.arrivalCache;
    cache.assign(board.fleets.size(), 0);
    std::vector<LossEvent> events;
    std::vector<size_t> lost;
    for (size_t i = 0; i < board.fleets.size(); ++i) {
        const Fleet& fleet = board.fleets[i];
        cache[i] = fleet.ships;
        const Route& route = routeBetween(board, fleet.from, fleet.to);
        if (route.lost) lost.push_back(i);
        for (const HazardPassage& passage : route.passages) {
            const int64_t tick = passageTick(fleet.departTick, passage.ticks);
            if (tick > board.tick) events.push_back({tick, i, passage.hazard});
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const LossEvent& x, const LossEvent& y) { return x.tick < y.tick; });
    for (const LossEvent& event : events) {
        const Fleet& fleet = board.fleets[event.fleet];
        int32_t& remainder = remainders[{event.hazard, fleet.seat}];
        cache[event.fleet] =
            applyLoss(cache[event.fleet], board.hazards[event.hazard].lossPercent, remainder);
    }
    for (const size_t i : lost)
        cache[i] = 0;
}

} // namespace

int32_t fleetArrivalShips(const Board& board, size_t fleetIndex) {
    if (fleetIndex >= board.fleets.size()) return 0;
    if (board.hazards.empty()) return board.fleets[fleetIndex].ships;
    // A cache of the wrong length is as stale as an empty one.
    if (board.arrivalCache.size() != board.fleets.size()) fillArrivalCache(board);
    return board.arrivalCache[fleetIndex];
}

int32_t fleetArrivalShips(const Board& board, const Fleet& fleet) {
    const Fleet* first = board.fleets.data();
    const Fleet* end = first + board.fleets.size();
    if (std::less_equal<const Fleet*>()(first, &fleet) && std::less<const Fleet*>()(&fleet, end)) {
        return fleetArrivalShips(board, static_cast<size_t>(&fleet - first));
    }
    // A copy: the first equal fleet in flight stands for it, else it is estimated as an order.
    const auto it = std::find(board.fleets.begin(), board.fleets.end(), fleet);
    if (it != board.fleets.end())
        return fleetArrivalShips(board, static_cast<size_t>(it - board.fleets.begin()));
    return arrivalShips(board, fleet);
}

int32_t arrivalShips(const Board& board, const Fleet& order) {
    if (board.hazards.empty()) return order.ships;
    return arrivalShipsWithHazards(board, order);
}

int32_t arrivalShipsWithHazards(const Board& board, const Fleet& order) {
    const Route& route = routeBetween(board, order.from, order.to);
    if (route.lost) return 0;
    int32_t ships = order.ships;
    for (const HazardPassage& passage : route.passages) {
        if (passageTick(order.departTick, passage.ticks) <= board.tick) continue;
        const auto it = board.lossRemainders.find({passage.hazard, order.seat});
        int32_t remainder = it == board.lossRemainders.end() ? 0 : it->second;
        ships = applyLoss(ships, board.hazards[passage.hazard].lossPercent, remainder);
    }
    return ships;
}

} // namespace qv

// Routes between planets. Until routing around hazards is in, every route is the straight line.
#include "core/model/route.h"

#include "core/model/board.h"

#include <cmath>

namespace qv {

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

Route buildRoute(const std::vector<Hazard>&, RoutePoint a, RoutePoint b) {
    Route route;
    appendRoutePoint(route, a.x, a.y);
    appendRoutePoint(route, b.x, b.y);
    const double total = route.lengths.back();
    const double fixed = std::round(total * 65536.0);
    route.ticks = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(fixed / 458752.0)));
    return route;
}

const Route& routeBetween(const Board& board, uint64_t from, uint64_t to) {
    const RouteKey key{from, to};
    auto it = board.routes.find(key);
    if (it != board.routes.end()) return it->second;
    const Planet& a = board.planets[from];
    const Planet& b = board.planets[to];
    Route route = buildRoute(board.hazards, {double(a.x), double(a.y)}, {double(b.x), double(b.y)});
    return board.routes.emplace(key, std::move(route)).first->second;
}

int32_t fleetArrivalShips(const Board& board, size_t i) { return board.fleets[i].ships; }
int32_t fleetArrivalShips(const Board&, const Fleet& fleet) { return fleet.ships; }
int32_t arrivalShips(const Board&, const Fleet& order) { return order.ships; }
int32_t arrivalShipsWithHazards(const Board&, const Fleet& order) { return order.ships; }

} // namespace qv

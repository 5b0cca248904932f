// Routes between planets on maps with hazards: the bent or swallowed path, the loss passages and
// the travel ticks, plus the projections of how many ships arrive.
#pragma once

#include "core/model/records.h"

#include <cstdint>
#include <vector>

namespace qv {

struct Board;

struct RoutePoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const RoutePoint&) const = default;
};

// A loss hazard the route enters, with the ticks after departure at which the loss applies.
struct HazardPassage {
    int32_t ticks = 1;
    uint64_t hazard = 0;
    bool operator==(const HazardPassage&) const = default;
};

struct Route {
    std::vector<RoutePoint> points;
    std::vector<double> lengths; // cumulative path length at each point
    std::vector<HazardPassage> passages;
    int32_t ticks = 0;
    bool lost = false; // touches a hazard core: the fleet never arrives
};

// The route cache is filled by reads (drawing, picking, the rivals), so it lives in mutable members
// of the board and these take the board as const.
const Route& routeBetween(const Board& board, uint64_t from, uint64_t to);
Route buildRoute(const std::vector<Hazard>& hazards, RoutePoint a, RoutePoint b);
void appendRoutePoint(Route& route, double x, double y);
void detourAroundHazard(Route& route, const Hazard& hazard, RoutePoint a, RoutePoint b, double tIn,
                        double tOut);
RoutePoint pointAlongRoute(const Route& route, double fraction);

// Ships a fleet in flight will have on arrival; the index form takes the fleet's slot in board.fleets.
int32_t fleetArrivalShips(const Board& board, size_t fleetIndex);
int32_t fleetArrivalShips(const Board& board, const Fleet& fleet);
// Ships a planned order keeps on arrival (a single-order estimate from the stored remainders).
int32_t arrivalShips(const Board& board, const Fleet& order);
int32_t arrivalShipsWithHazards(const Board& board, const Fleet& order);

} // namespace qv

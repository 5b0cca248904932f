// The rule state of one match and its simulation: launches, the tick, arrivals, production and the end test.
#pragma once

#include "core/model/records.h"
#include "core/model/route.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

// A hostile arrival at a planet: a capture or a repelled attack. Reinforcements make none.
struct Impact {
    Fleet fleet; // ships already reduced by hazard losses
    int32_t previousOwner = 0;
    bool repelled = false;
    bool operator==(const Impact&) const = default;
};

using RouteKey = std::pair<uint64_t, uint64_t>;
using LossKey = std::pair<uint64_t, int32_t>; // (hazard index, seat)

struct Board {
    int32_t mode = 0;       // 0 real time, 1 turn based
    int32_t difficulty = 1; // 0 Easy .. 3 Very Hard
    bool restored = false;
    int32_t rivals = 1;
    bool eliminated = false;
    int64_t tick = 0;
    int32_t turnTicksLeft = 0;
    int64_t tickFraction = 0; // hundredths of a tick not yet run
    std::vector<Planet> planets;
    std::vector<Hazard> hazards;
    mutable std::map<RouteKey, Route> routes; // filled on first use, never emptied
    std::map<LossKey, int32_t> lossRemainders;
    mutable std::vector<int32_t> arrivalCache; // ships of each fleet on arrival; empty = stale
    std::vector<Fleet> fleets;
    std::optional<int32_t> winner;

    Board() = default;
    Board(int32_t mode, std::vector<Planet> planets, int32_t difficulty, std::vector<Hazard> hazards);
};

Board restoreBoard(std::vector<Planet> planets, std::vector<Fleet> fleets, int64_t tick,
                   std::optional<int32_t> winner, int32_t mode, std::vector<Hazard> hazards,
                   std::map<LossKey, int32_t> lossRemainders);

std::vector<Impact> advanceBoard(Board& board, int64_t hundredths);
void simulateTick(Board& board, std::vector<Impact>& impacts);
bool launchFleet(Board& board, int32_t seat, uint64_t from, uint64_t to, int32_t ships);
void startTurnResolution(Board& board);
double boardClock(const Board& board);
int32_t travelTicks(const Board& board, uint64_t from, uint64_t to);
void applyArrival(Planet& planet, int32_t seat, int32_t ships);
void checkMatchEnd(Board& board);
bool withdrawOrders(Board& board, uint64_t planet);
int64_t turnsUntil(const Board& board, int64_t tick);

} // namespace qv

// Turn-based play: committing a turn, the local player's orders for the current turn, standing orders
// that send a planet's surplus every turn, and the send plan built from a selection and a send share.
#pragma once

#include "core/maps/generator.h"
#include "core/model/board.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace qv {

// One order of the current turn as the room server takes it.
struct TurnOrder {
    int32_t from = 0;
    int32_t to = 0;
    int32_t ships = 0;
    bool operator==(const TurnOrder&) const = default;
};

// The hard cap of a turn's order list, whatever the room allows.
inline constexpr size_t kMaxTurnOrders = 60;
// A plan has one slot per possible planet: kMaxPlanets of the map generator.

struct StandingOrder {
    int32_t keep = 0;
    int32_t highWater = 0;        // the largest garrison seen or kept while the order exists
    std::vector<int32_t> targets; // in the order added, no duplicates
    bool operator==(const StandingOrder&) const = default;
};

using StandingOrders = std::map<int32_t, StandingOrder>; // by source planet

struct TurnOrderPlanner {
    StandingOrders standingOrders;
    int64_t lastStandingTick = 0; // standing orders run once per tick value
    bool operator==(const TurnOrderPlanner&) const = default;
};

struct SendPlan {
    int32_t maxShips = 0;
    int32_t perSource = 0;
    int64_t total = 0;
    int32_t standingKeep = 0; // only meaningful with hasStanding
    bool hasStanding = false;
    std::array<int32_t, kMaxPlanets> amounts{}; // by planet index; 0 for planets not sending
    bool operator==(const SendPlan&) const = default;
};

// The planner's keep and high-water mark of one standing order.
struct StandingKeep {
    int32_t keep = 0;
    int32_t highWater = 0;
    bool operator==(const StandingKeep&) const = default;
};

// Order lists are passed as a pointer: offline there is none, and the launches still happen.
void resolveTurn(Board& board);
bool addTurnOrder(Board& board, int32_t from, int32_t to, int32_t ships, std::vector<TurnOrder>* orders);

bool addStandingOrder(StandingOrders& standingOrders, Board& board, int32_t from, int32_t to, int32_t ships,
                      std::vector<TurnOrder>* orders, std::optional<int32_t> keep);
void eraseStandingOrder(StandingOrders& standingOrders, int32_t planet);
std::optional<StandingKeep> findStandingOrder(const StandingOrders& standingOrders, int32_t planet);
void setStandingKeep(StandingOrders& standingOrders, int32_t planet, int32_t keep);
bool hasStandingTarget(const StandingOrder& order, int32_t planet);
std::set<std::pair<int32_t, int32_t>> standingOrderLinks(const StandingOrders& standingOrders,
                                                         const Board& board);
void cancelPlanetOrders(StandingOrders& standingOrders, Board& board, int32_t planet,
                        std::vector<TurnOrder>* orders);
void runStandingOrders(TurnOrderPlanner& planner, Board& board, std::vector<TurnOrder>* orders,
                       int32_t limit);

bool containsIndex(const std::vector<int32_t>& list, int32_t value);
// The selection is the chosen source planets in the order chosen; autoOrders is the send panel's "Auto".
SendPlan sendAmounts(const std::vector<int32_t>& selection, bool autoOrders, const Board& board,
                     const StandingOrders& standingOrders, double percent);
void applySendPercent(const std::vector<int32_t>& selection, bool autoOrders, const Board& board,
                      StandingOrders& standingOrders, double percent);

// Exposed for the tests: the bounded shuffle draw the standing orders use.
void shuffleTargets(std::vector<int32_t>& targets, std::mt19937& draws);

} // namespace qv

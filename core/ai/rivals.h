// The computer rivals' entry points (acting on the live board in real time, planning a turn's orders) and the
// classic planners behind them: Easy and Medium make one move, Hard projects every planet's future.
#pragma once

#include "core/model/board.h"

#include <cstdint>
#include <vector>

namespace qv {

inline constexpr int32_t kEasy = 0;
inline constexpr int32_t kMedium = 1;
inline constexpr int32_t kHard = 2;
inline constexpr int32_t kVeryHard = 3;

struct HardPlan {
    std::vector<Fleet> orders;
    double score = 0.0;
};

void runAi(Board& board, int32_t seat, int32_t difficulty);
std::vector<Fleet> aiTurnOrders(const Board& board, int32_t seat, int32_t difficulty,
                                std::vector<Fleet> orders);

void planSimpleMove(Board& board, int32_t seat, int32_t difficulty);
HardPlan planHardMove(const Board& board, int32_t seat);

// The planet as it will be at tick until, given the arrivals sorted by arrival tick.
Planet projectPlanet(Planet planet, int64_t now, int64_t until, const std::vector<Fleet>& arrivals);
// How far a garrison dips below its value at tick start along the arrivals after it, before it recovers.
int64_t arrivalDeficit(const std::vector<Fleet>& arrivals, int64_t start, int32_t production, int32_t seat);

} // namespace qv

// Headless matches between two rivals, both seats driven at the rivals' own cadence: the runner shared by the
// arena and the trainer.
#pragma once

#include "core/ai/policy.h"
#include "core/maps/generator.h"
#include "core/model/board.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qv {

struct DuelSide {
    int32_t difficulty = 2;
    const PolicyNet* net = nullptr; // Very Hard with other weights than the game's
};

struct DuelMap {
    uint32_t seed = 0;
    int32_t planets = 0;
    int32_t crowns = 0;
    int32_t density = 0;
};

struct DuelResult {
    int32_t winner = 0; // 1 or 2; 0 when the tick limit ran out
    int64_t ticks = 0;
    int32_t planets[3] = {0, 0, 0}; // planets held at the end by nobody, seat 1 and seat 2
    int64_t ships[3] = {0, 0, 0};   // garrisons plus fleets at the end
};

// The i-th map of a series: planets drawn from [minPlanets, maxPlanets], density and crowns from the seed.
DuelMap duelMap(uint32_t baseSeed, uint32_t index, int32_t minPlanets, int32_t maxPlanets);
Board duelBoard(const DuelMap& map, int32_t mode);
DuelResult playDuel(Board board, const DuelSide& seat1, const DuelSide& seat2, int64_t tickLimit);

// Runs job(0) .. job(count - 1) on every core; each job writes only its own results.
void forEachParallel(size_t count, const std::function<void(size_t)>& job, unsigned threads = 0);

} // namespace qv

// Headless matches between rivals, every seat driven at the rivals' own cadence, and campaign levels played
// through the game's turn commit: the runner shared by the arena and the trainer.
#pragma once

#include "core/ai/policy.h"
#include "core/maps/generator.h"
#include "core/model/board.h"

#include <cstdint>
#include <functional>
#include <span>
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

// The most seats a generated map has: the local one and five rivals.
inline constexpr int32_t kMatchSeats = 6;

struct DuelResult {
    int32_t winner = 0; // the last seat standing; 0 when the tick limit ran out or seat 1 fell among several
    bool firstOut = false; // seat 1 has nothing left
    int64_t ticks = 0;
    int32_t planets[kMatchSeats + 1] = {}; // planets held at the end by nobody, then by each seat
    int64_t ships[kMatchSeats + 1] = {};   // garrisons plus fleets at the end
};

// The i-th map of a series: planets drawn from [minPlanets, maxPlanets], density and crowns (at most
// maxCrowns) from the seed.
DuelMap duelMap(uint32_t baseSeed, uint32_t index, int32_t minPlanets, int32_t maxPlanets,
                int32_t maxCrowns = 5);
Board duelBoard(const DuelMap& map, int32_t mode);
DuelResult playDuel(Board board, const DuelSide& seat1, const DuelSide& seat2, int64_t tickLimit);
// sides[i] plays seat i + 1; the board's seats beyond the sides are not driven.
DuelResult playMatch(Board board, std::span<const DuelSide> sides, int64_t tickLimit);

// One campaign level: the local seat planned by the local difficulty and committed with the game's own
// turn commit, which plans the level's rivals at the rivals' difficulty.
DuelResult playCampaignLevel(int32_t universe, int32_t level, int32_t local, int32_t rivals,
                             int64_t tickLimit);

// Runs job(0) .. job(count - 1) on every core; each job writes only its own results.
void forEachParallel(size_t count, const std::function<void(size_t)>& job, unsigned threads = 0);

} // namespace qv

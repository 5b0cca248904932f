// Advancing a full board: 60 planets, a few hundred fleets in flight, with and without hazards.
#include "core/model/board.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

qv::Board busyBoard(bool hazards) {
    std::vector<qv::Planet> planets;
    for (int32_t i = 0; i < 60; ++i) {
        // Owners cycle through 1 to 4, so no planet is neutral and every one can be the source of
        // a launch.
        planets.push_back(
            {"P" + std::to_string(i), (i % 10) * 120, (i / 10) * 110, i % 4 + 1, 1000, i % 7 + 1});
    }
    std::vector<qv::Hazard> list;
    if (hazards) {
        list = {{"a", "Drift", "asteroids", 300, 200, 90, 40, 0, 15},
                {"b", "Maw", "vortex", 700, 400, 80, 60, 20, 0},
                {"c", "Shoal", "asteroids", 900, 100, 70, 0, 0, 25}};
    }
    qv::Board board(1, std::move(planets), 1, std::move(list));
    for (uint64_t n = 0; n < 300; ++n) {
        const uint64_t from = n % 60;
        // The term n / 60 moves the targets on by one in each of the five passes. Planet 0, for
        // example, sends to 13, 14, 15, 16 and 17.
        const uint64_t to = (from * 7 + 13 + n / 60) % 60;
        if (from != to) qv::launchFleet(board, board.planets[from].owner, from, to, 3);
    }
    return board;
}

void advanceTurn(benchmark::State& state, bool hazards) {
    const qv::Board start = busyBoard(hazards);
    qv::Board board = start;
    for (auto _ : state) {
        // The same board is played on from one iteration to the next, so its fleets run out. Below
        // 150 fleets, or once there is a winner, it goes back to the start with the clock paused,
        // which keeps the copy out of the result.
        if (board.fleets.size() < 150 || board.winner) {
            state.PauseTiming();
            board = start;
            state.ResumeTiming();
        }
        // Cleared so that each iteration starts a new turn resolution.
        board.turnTicksLeft = 0;
        qv::startTurnResolution(board);
        benchmark::DoNotOptimize(qv::advanceBoard(board, 2000));
    }
    // Reports the fleets of the starting board, not those left after the last iteration.
    state.counters["fleets"] = static_cast<double>(start.fleets.size());
}

void BM_AdvanceTurn(benchmark::State& state) {
    advanceTurn(state, false);
}
void BM_AdvanceTurnWithHazards(benchmark::State& state) {
    advanceTurn(state, true);
}

} // namespace

BENCHMARK(BM_AdvanceTurn);
BENCHMARK(BM_AdvanceTurnWithHazards);
BENCHMARK_MAIN();

// Timing of the match rules on a busy hazard map: ticks with a thousand fleets in flight, and the
// arrival projection that every launch makes stale.
#include "core/model/board.h"
#include "core/model/route.h"
#include "core/model/turns.h"
#include "tests/fixtures/hazard_maps.h"

#include <benchmark/benchmark.h>

namespace {

// Sixty planets with hazards, a thousand fleets of three seats on long routes, and a turn resolving
// (turn based, so the rivals do not act and only the rules are timed).
qv::Board busyBoard() {
    qv::fixtures::HazardMap map = qv::fixtures::sixtyPlanetHazardMap();
    for (qv::Planet& planet : map.planets)
        planet.garrison = 1000000;
    qv::Board board(1, std::move(map.planets), 2, std::move(map.hazards));
    const size_t count = board.planets.size();
    size_t launched = 0;
    for (size_t step = 1; launched < 1000; ++step) {
        for (size_t from = 0; from < count && launched < 1000; ++from) {
            const qv::Planet& source = board.planets[from];
            if (source.owner == 0) continue;
            const size_t to = (from + step * 7) % count;
            if (qv::launchFleet(board, source.owner, from, to, 10 + static_cast<int32_t>(launched % 50)))
                ++launched;
        }
    }
    board.turnTicksLeft = 1000000;
    return board;
}

void advanceOneTick(benchmark::State& state) {
    const qv::Board start = busyBoard();
    for (auto _ : state) {
        state.PauseTiming();
        qv::Board board = start;
        state.ResumeTiming();
        benchmark::DoNotOptimize(qv::advanceBoard(board, 100));
    }
    state.counters["fleets"] = static_cast<double>(start.fleets.size());
}
BENCHMARK(advanceOneTick);

void advanceOneTurn(benchmark::State& state) {
    const qv::Board start = busyBoard();
    for (auto _ : state) {
        state.PauseTiming();
        qv::Board board = start;
        state.ResumeTiming();
        benchmark::DoNotOptimize(qv::advanceBoard(board, qv::kTicksPerTurn * 100));
    }
}
BENCHMARK(advanceOneTurn);

// A launch empties the arrival cache; the next projection rebuilds it for every fleet.
void arrivalShipsAfterLaunch(benchmark::State& state) {
    qv::Board board = busyBoard();
    board.turnTicksLeft = 0;
    for (auto _ : state) {
        qv::launchFleet(board, 1, 0, 59, 25);
        benchmark::DoNotOptimize(qv::fleetArrivalShips(board, board.fleets.size() - 1));
        board.planets[0].garrison += board.fleets.back().ships;
        board.fleets.pop_back();
        board.arrivalCache.clear();
    }
}
BENCHMARK(arrivalShipsAfterLaunch);

// With the cache filled, the projection is a lookup.
void arrivalShipsCached(benchmark::State& state) {
    const qv::Board board = busyBoard();
    qv::fleetArrivalShips(board, size_t{0});
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::fleetArrivalShips(board, i));
        i = (i + 1) % board.fleets.size();
    }
}
BENCHMARK(arrivalShipsCached);

} // namespace

BENCHMARK_MAIN();

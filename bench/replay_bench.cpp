// Seeking to random ticks of an hour-long real-time replay, the size of the largest replay a match of rivals
// makes, and writing and reading the snapshot text of a full board: 60 planets, hazards and a thousand fleets
// in flight.
#include "core/ai/rivals.h"
#include "core/maps/generator.h"
#include "core/replay/recorder.h"
#include "core/replay/replay_file.h"
#include "core/replay/snapshot.h"

#include "tests/fixtures/hazard_maps.h"
#include "tests/fixtures/played_boards.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

// Every seat keeps all it has: ships go to its own or to neutral planets, so an hour of play never ends.
void launchPeacefully(qv::Board& board, std::mt19937& engine) {
    const uint32_t n = uint32_t(board.planets.size());
    for (int32_t seat = 1; seat <= board.rivals + 1; ++seat) {
        if (engine() % 4 != 0) continue;
        const uint64_t from = engine() % n, to = engine() % n;
        const qv::Planet& source = board.planets[from];
        const int32_t owner = board.planets[to].owner;
        if (source.owner != seat || source.garrison < 4 || (owner != seat && owner != 0)) continue;
        qv::launchFleet(board, seat, from, to, 1 + int32_t(engine() % uint32_t(source.garrison / 2)));
    }
}

const qv::ReplayRecorder& hourLongReplay() {
    static const qv::ReplayRecorder recorder = [] {
        qv::fixtures::HazardMap map = qv::fixtures::sixtyPlanetHazardMap();
        qv::Board board(0, std::move(map.planets), 1, std::move(map.hazards));
        qv::ReplayRecorder r;
        qv::recordFrame(r, board);
        std::mt19937 engine(36000);
        while (board.tick < 36000) {
            const size_t before = board.fleets.size();
            launchPeacefully(board, engine);
            if (board.fleets.size() != before) qv::recordFrame(r, board);
            qv::recordTick(r, board, qv::advanceBoard(board, 100));
        }
        return r;
    }();
    return recorder;
}

void seekRandomTicks(benchmark::State& state) {
    const qv::ReplayRecorder& replay = hourLongReplay();
    std::mt19937 engine(7);
    qv::Board board;
    int64_t index = -1;
    for (auto _ : state) {
        qv::seekReplay(replay, int64_t(engine() % 36001), board, index);
        benchmark::DoNotOptimize(board.tick);
    }
    state.counters["frames"] = double(replay.frames.size());
}
BENCHMARK(seekRandomTicks);

// Playback: one tick forward at a time, as the replay screen does while playing.
void seekForwardByOneTick(benchmark::State& state) {
    const qv::ReplayRecorder& replay = hourLongReplay();
    qv::Board board;
    int64_t index = -1;
    int64_t tick = 0;
    for (auto _ : state) {
        tick = tick >= 36000 ? 0 : tick + 1;
        qv::seekReplay(replay, tick, board, index);
        benchmark::DoNotOptimize(board.tick);
    }
}
BENCHMARK(seekForwardByOneTick);

// Loading the hour-long replay from its file: every frame and impact is read and checked.
void loadHourLongReplay(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv-bench-replay-" + std::to_string(::getpid()));
    if (qv::saveReplayFile(hourLongReplay(), folder, "Hour", "", false) != qv::ReplaySave::Saved) {
        state.SkipWithError("could not save the replay");
        return;
    }
    const auto listed = qv::listReplays(folder);
    const std::filesystem::path path = listed && !listed->empty() ? listed->front().path : folder;
    for (auto _ : state) {
        const auto replay = qv::loadReplay(path);
        benchmark::DoNotOptimize(replay.has_value());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(loadHourLongReplay)->Unit(benchmark::kMillisecond);

// The largest replay a real match makes, the measure of the bound on replay files: an hour of real time on a
// generated 60-planet map with hazards and five rivals of one level (a run for each level), recorded as the
// game records (after every tick's advance, and a frame after each of the local seat's launches). So that
// the rivals fight for the whole hour, the local seat holds its home with a garrison no rival can take and
// sends a one-ship fleet every 25 ticks, as often as the rivals plan.
void rivalHourReplayFile(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv-bench-rival-hour-" + std::to_string(::getpid()));
    for (auto _ : state) {
        qv::SeedSpec spec;
        spec.seed = 2026;
        spec.planets = 60;
        spec.rivals = 5;
        spec.crowns = 5;
        spec.density = 100;
        std::vector<qv::Planet> planets = qv::generateFromSeed(spec);
        std::vector<qv::Hazard> hazards = qv::fixtures::hazardsAcross(planets);
        uint64_t home = 0;
        while (planets[home].owner != 1)
            ++home;
        planets[home].garrison = 1000000000;
        qv::Board board(0, std::move(planets), int32_t(state.range(0)), std::move(hazards));
        qv::ReplayRecorder recorder;
        qv::recordFrame(recorder, board);
        std::mt19937 engine(11);
        size_t mostFleets = 0;
        while (board.tick < 36000 && !board.winner && !board.eliminated) {
            if (board.tick % 25 == 12 && qv::launchFleet(board, 1, home, engine() % board.planets.size(), 1))
                qv::recordFrame(recorder, board);
            qv::recordTick(recorder, board, qv::advanceBoard(board, 100));
            mostFleets = std::max(mostFleets, board.fleets.size());
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        if (qv::saveReplayFile(recorder, folder, "Rival hour", "", false) != qv::ReplaySave::Saved) {
            state.SkipWithError("could not save the replay");
            return;
        }
        const auto listed = qv::listReplays(folder);
        if (!listed || listed->empty()) {
            state.SkipWithError("the saved replay does not list");
            return;
        }
        state.counters["bytes"] = double(std::filesystem::file_size(listed->front().path));
        state.counters["frames"] = double(recorder.frames.size());
        state.counters["impacts"] = double(recorder.impacts.size());
        state.counters["ticks"] = double(board.tick);
        state.counters["most_fleets"] = double(mostFleets);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(rivalHourReplayFile)
    ->Arg(qv::kEasy)
    ->Arg(qv::kMedium)
    ->Arg(qv::kHard)
    ->Arg(qv::kVeryHard)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

qv::Board thousandFleetBoard() {
    qv::fixtures::HazardMap map = qv::fixtures::sixtyPlanetHazardMap();
    std::vector<qv::Fleet> fleets;
    for (uint64_t i = 0; i < 1000; ++i) {
        const uint64_t from = i % 60, to = (i * 7 + 1 + i / 60) % 60;
        fleets.push_back({int32_t(1 + i % 3), from, to == from ? (to + 1) % 60 : to, int32_t(1 + i % 97),
                          int64_t(4000 - i % 50), int64_t(4001 + i % 80)});
    }
    std::map<qv::LossKey, int32_t> remainders;
    for (uint64_t h = 0; h < map.hazards.size(); ++h)
        for (int32_t seat = 1; seat <= 3; ++seat)
            remainders[{h, seat}] = int32_t(h * 31 + uint64_t(seat) * 17) % 100;
    return qv::restoreBoard(std::move(map.planets), std::move(fleets), 4000, std::nullopt, 0,
                            std::move(map.hazards), std::move(remainders));
}

void writeFullBoard(benchmark::State& state) {
    const qv::Board board = thousandFleetBoard();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = qv::writeSnapshot(board);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(writeFullBoard);

void readFullBoard(benchmark::State& state) {
    const std::string text = qv::writeSnapshot(thousandFleetBoard());
    for (auto _ : state) {
        const qv::Board board = qv::readSnapshot(text, 2, 0, -1);
        benchmark::DoNotOptimize(board.fleets.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(readFullBoard);

} // namespace

BENCHMARK_MAIN();

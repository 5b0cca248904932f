// Seeking to random ticks of an hour-long real-time replay, the size of the largest replay a match of rivals
// makes, saving, loading and seeking a 200 MiB replay with the memory each holds, and writing and reading the
// snapshot text of a full board: 60 planets, hazards and a thousand fleets in flight.
#include "core/ai/rivals.h"
#include "core/maps/generator.h"
#include "core/replay/recorder.h"
#include "core/replay/replay_file.h"
#include "core/replay/snapshot.h"

#include "bench/process_memory.h"
#include "tests/fixtures/hazard_maps.h"
#include "tests/fixtures/played_boards.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <random>
#include <unistd.h>

namespace {

// Every seat keeps all it has: ships go to its own or to neutral planets, so an hour of play never ends.
void launchPeacefully(qv::Board& board, std::mt19937& engine) {
    const uint32_t n = uint32_t(board.planets.size());
    for (int32_t seat = 1; seat <= board.rivals + 1; ++seat) {
        // On average one seat in four tries a launch in each tick; the others use no further
        // draws.
        if (engine() % 4 != 0) continue;
        const uint64_t from = engine() % n, to = engine() % n;
        const qv::Planet& source = board.planets[from];
        const int32_t owner = board.planets[to].owner;
        // The pair is drawn blindly, so many tries end here. The source must belong to the seat
        // and hold at least 4 ships, and the target must be the seat's own or neutral.
        if (source.owner != seat || source.garrison < 4 || (owner != seat && owner != 0)) continue;
        // Sends between 1 ship and half the garrison: 4 ships allow 1 or 2. The minimum of 4
        // checked above also keeps the divisor of the remainder above zero.
        qv::launchFleet(board, seat, from, to, 1 + int32_t(engine() % uint32_t(source.garrison / 2)));
    }
}

const qv::ReplayRecorder& hourLongReplay() {
    // Built on the first call and then shared by all the benchmarks that use it, so the hour is
    // simulated once per process. The fixed engine seed makes the replay the same in each run.
    static const qv::ReplayRecorder recorder = [] {
        qv::fixtures::HazardMap map = qv::fixtures::sixtyPlanetHazardMap();
        qv::Board board(0, std::move(map.planets), 1, std::move(map.hazards));
        qv::ReplayRecorder r;
        // Records the starting position before the first tick, so the replay has a frame to begin
        // from.
        qv::recordFrame(r, board);
        std::mt19937 engine(36000);
        // 36000 ticks of 100 ms make 3600 seconds, the hour.
        while (board.tick < 36000) {
            const size_t before = board.fleets.size();
            launchPeacefully(board, engine);
            // A launch changes the board in a way that advancing does not, so a tick with launches
            // gets a frame of its own. It is recorded before the board advances, while the new
            // fleets are still as launched.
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
    // Board and index live outside the loop and go into each seek again, so a seek starts from the
    // position the previous one left. The -1 with an empty board stands for no position yet.
    int64_t index = -1;
    for (auto _ : state) {
        // The remainder by 36001 covers ticks 0 to 36000, both the first and the last included.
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
        // After the last tick playback starts over at 0, so one seek in 36001 goes back and the
        // others move a single tick.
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

// A real-time match on a generated 60-planet map with hazards and five rivals of one level, recorded as the
// game records (after every tick's advance, and a frame after each of the local seat's launches). So that
// the rivals fight for the whole match, the local seat holds its home with a garrison no rival can take and
// sends a one-ship fleet every 25 ticks, as often as the rivals plan.
struct RivalMatch {
    qv::ReplayRecorder recorder;
    int64_t ticks = 0;
    size_t mostFleets = 0;
};

RivalMatch rivalMatch(int32_t level, int64_t ticks) {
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
    qv::Board board(0, std::move(planets), level, std::move(hazards));
    RivalMatch match;
    qv::recordFrame(match.recorder, board);
    std::mt19937 engine(11);
    while (board.tick < ticks && !board.winner && !board.eliminated) {
        if (board.tick % 25 == 12 && qv::launchFleet(board, 1, home, engine() % board.planets.size(), 1))
            qv::recordFrame(match.recorder, board);
        qv::recordTick(match.recorder, board, qv::advanceBoard(board, 100));
        match.mostFleets = std::max(match.mostFleets, board.fleets.size());
    }
    match.ticks = board.tick;
    return match;
}

// The largest replay a real match makes, the measure of the bound on replay files: an hour of real time of
// rivalMatch, a run for each level of the rivals.
void rivalHourReplayFile(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qv-bench-rival-hour-" + std::to_string(::getpid()));
    for (auto _ : state) {
        const RivalMatch match = rivalMatch(int32_t(state.range(0)), 36000);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        if (qv::saveReplayFile(match.recorder, folder, "Rival hour", "", false) != qv::ReplaySave::Saved) {
            state.SkipWithError("could not save the replay");
            return;
        }
        const auto listed = qv::listReplays(folder);
        if (!listed || listed->empty()) {
            state.SkipWithError("the saved replay does not list");
            return;
        }
        state.counters["bytes"] = double(std::filesystem::file_size(listed->front().path));
        state.counters["frames"] = double(match.recorder.frames.size());
        state.counters["impacts"] = double(match.recorder.impacts.size());
        state.counters["ticks"] = double(match.ticks);
        state.counters["most_fleets"] = double(match.mostFleets);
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

// A replay of 200 MiB, more than eight hours of the busiest match: the first ten minutes of rivalMatch with
// Very Hard rivals over and over, each copy moved on in time past the one before, up to the size.
constexpr uint64_t kLongReplayBytes = uint64_t{200} << 20;
constexpr int64_t kLongSourceTicks = 36000;

const qv::ReplayRecorder& longReplaySource() {
    static const qv::ReplayRecorder source = rivalMatch(qv::kVeryHard, kLongSourceTicks).recorder;
    return source;
}

// A frame's board moved `ticks` on: its tick and its fleets' departures and arrivals.
std::string movedSnapshot(const std::string& text, int64_t ticks) {
    qv::Board board = qv::readSnapshot(text, 1, 0, qv::replayFleetCap(text));
    board.tick += ticks;
    for (qv::Fleet& fleet : board.fleets) {
        fleet.departTick += ticks;
        fleet.arriveTick += ticks;
    }
    std::string moved = qv::writeSnapshot(board);
    moved.shrink_to_fit(); // as the recorder keeps its frames
    return moved;
}

qv::ReplayRecorder longReplay() {
    const qv::ReplayRecorder& source = longReplaySource();
    qv::ReplayRecorder r;
    r.mode = source.mode;
    r.hasHazards = source.hasHazards;
    uint64_t bytes = 0; // of the frame and impact lines
    for (int64_t shift = 0; bytes < kLongReplayBytes; shift += source.frames.back().tick + 1) {
        for (const qv::ReplayFrame& frame : source.frames) {
            r.frames.push_back({frame.tick + shift, movedSnapshot(frame.snapshot, shift)});
            bytes += 3 + r.frames.back().snapshot.size();
            if (bytes >= kLongReplayBytes) break;
        }
        for (qv::Impact impact : source.impacts) {
            impact.fleet.departTick += shift;
            impact.fleet.arriveTick += shift;
            if (impact.fleet.arriveTick > r.frames.back().tick) break;
            r.impacts.push_back(impact);
            bytes += 3 + qv::writeImpact(impact).size();
        }
    }
    return r;
}

using qv::bench::residentMiB;

// Hands freed memory back first, so that the peak measures what the step itself holds.
void resetPeakResident() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::filesystem::path longReplayFolder() {
    return std::filesystem::temp_directory_path() / ("qv-bench-long-replay-" + std::to_string(::getpid()));
}

// Saving the long replay as the game does (the size counted first, then the file written and synced).
void saveLongReplay(benchmark::State& state) {
    const qv::ReplayRecorder recorder = longReplay();
    const std::filesystem::path folder = longReplayFolder() / "save";
    resetPeakResident();
    state.counters["rss_before_MiB"] = residentMiB("VmRSS");
    for (auto _ : state) {
        if (qv::saveReplayFile(recorder, folder, "Long", "", false) != qv::ReplaySave::Saved) {
            state.SkipWithError("could not save the replay");
            return;
        }
        state.PauseTiming();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = residentMiB("VmHWM");
    state.counters["file_MiB"] = double(qv::replayFileBytes(recorder, "Long", "")) / double(1 << 20);
    state.counters["frames"] = double(recorder.frames.size());
    state.counters["impacts"] = double(recorder.impacts.size());
    state.counters["last_tick"] = double(recorder.frames.back().tick);
}
BENCHMARK(saveLongReplay)->Iterations(3)->Unit(benchmark::kMillisecond);

// The size count alone, which the save adds before it writes anything.
void countLongReplayBytes(benchmark::State& state) {
    const qv::ReplayRecorder recorder = longReplay();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::replayFileBytes(recorder, "Long", ""));
}
BENCHMARK(countLongReplayBytes)->Unit(benchmark::kMillisecond);

// The long replay's file, saved once.
const std::filesystem::path& longReplayFile() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path folder = longReplayFolder() / "load";
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(longReplayFolder(), ec);
        });
        if (qv::saveReplayFile(longReplay(), folder, "Long", "", false) != qv::ReplaySave::Saved)
            return folder;
        const auto listed = qv::listReplays(folder);
        return listed && !listed->empty() ? listed->front().path : folder;
    }();
    return path;
}

void loadLongReplay(benchmark::State& state) {
    const std::filesystem::path& path = longReplayFile();
    resetPeakResident();
    state.counters["rss_before_MiB"] = residentMiB("VmRSS");
    for (auto _ : state) {
        const auto replay = qv::loadReplay(path);
        if (!replay) {
            state.SkipWithError("the long replay does not load");
            return;
        }
    }
    state.counters["peak_MiB"] = residentMiB("VmHWM");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(loadLongReplay)->Iterations(3)->Unit(benchmark::kMillisecond);

// Listing a folder with the long replay reads its header alone.
void listLongReplay(benchmark::State& state) {
    const std::filesystem::path folder = longReplayFile().parent_path();
    for (auto _ : state) {
        const auto listed = qv::listReplays(folder);
        if (!listed || listed->size() != 1) {
            state.SkipWithError("the long replay does not list");
            return;
        }
    }
}
BENCHMARK(listLongReplay)->Unit(benchmark::kMicrosecond);

// Seeking to random ticks of the loaded long replay, as the replay screen's steps and restarts do.
void seekLongReplay(benchmark::State& state) {
    static const std::optional<qv::ReplayRecorder> replay = qv::loadReplay(longReplayFile());
    if (!replay) {
        state.SkipWithError("the long replay does not load");
        return;
    }
    resetPeakResident();
    state.counters["rss_before_MiB"] = residentMiB("VmRSS");
    std::mt19937 engine(7);
    const uint32_t last = uint32_t(replay->frames.back().tick);
    qv::Board board;
    int64_t index = -1;
    for (auto _ : state) {
        qv::seekReplay(*replay, int64_t(engine() % (last + 1)), board, index);
        benchmark::DoNotOptimize(board.tick);
    }
    state.counters["peak_MiB"] = residentMiB("VmHWM");
}
BENCHMARK(seekLongReplay)->Unit(benchmark::kMicrosecond);

qv::Board thousandFleetBoard() {
    qv::fixtures::HazardMap map = qv::fixtures::sixtyPlanetHazardMap();
    std::vector<qv::Fleet> fleets;
    for (uint64_t i = 0; i < 1000; ++i) {
        const uint64_t from = i % 60, to = (i * 7 + 1 + i / 60) % 60;
        // A target equal to its source moves on to the next planet, wrapping at 60. For i = 309
        // both come out as 9, so the fleet goes to 10. The last two values run from 3951 to 4000
        // and from 4001 to 4080, on either side of the 4000 given to restoreBoard.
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
        // The board never changes, so the length of the last text holds for every iteration and
        // can be multiplied by their number below.
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(writeFullBoard);

void readFullBoard(benchmark::State& state) {
    // The text is written once before the loop, so only the reading is timed.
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

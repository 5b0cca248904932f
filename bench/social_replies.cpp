// Reading the largest replies the Friends and records clients meet: a snapshot near the 1 MiB reply limit and
// a full leaderboard page.
#include "services/friends/friendsreply.h"
#include "services/records/leaderboard.h"

#include <benchmark/benchmark.h>

namespace {

std::string bigSnapshot() {
    std::string text = "PILOT 12345678 ann\n";
    // The size is tested before each pass, so the text ends at most one pass above 1000000 bytes
    // and stays below 1048576, which is 1 MiB.
    for (int i = 0; text.size() < 1000000; ++i) {
        std::string code = std::to_string(10000000 + i);
        // Every third entry, starting with the first, is a REQUEST and the others are FRIEND
        // lines. The codes are all different, while the names repeat after 1000.
        text += (i % 3 ? "FRIEND " : "REQUEST ") + code + " pilot" + std::to_string(i % 1000) + " online\n";
        // Adds a MAP line after every tenth entry, so the reader meets all the line kinds mixed
        // together.
        if (i % 10 == 0)
            text += "MAP m" + std::to_string(i) + " bob QV1-" + std::to_string(i) + "-7-0-50-1-0-1\n";
    }
    return text;
}

void readSnapshotNearTheLimit(benchmark::State& state) {
    const std::string text = bigSnapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::readFriendsSnapshot(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(readSnapshotNearTheLimit);

void readFullLeaderboardPage(benchmark::State& state) {
    std::string text = "BOARD 5000 2400\nME 2450 ann 40 812345 9000 1\n";
    // Both ends are included, which makes 101 rows, and rank 2450 from the ME line lies among
    // them.
    for (int rank = 2401; rank <= 2501; ++rank)
        text += "ROW " + std::to_string(rank) + " pilot" + std::to_string(rank) + " 40 812345 9000 0\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::parseBoardReply(text));
}
BENCHMARK(readFullLeaderboardPage);

} // namespace

BENCHMARK_MAIN();

// The workshop server's leaderboard and records replies with 50,000 scored pilots on one board, and the score
// upload that moves a pilot on it; every request goes through the server's line dispatch.
#include "tools/workshop-server/workshop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kPilots = 50000;

std::string keyOf(int n) {
    char key[33];
    std::snprintf(key, sizeof key, "%032x", n);
    return key;
}

// Universe 3 on Medium: pilot n clears one to four of the 100 levels in turns that give many ties.
qv::WorkshopState& scoredState() {
    static qv::WorkshopState* state = [] {
        auto* made = new qv::WorkshopState;
        for (int n = 0; n < kPilots; ++n) {
            for (int k = 0; k <= n % 4; ++k) {
                const int level = (n * 7 + k * 13) % 100 + 1;
                const std::string line = "SCORE2 " + keyOf(n) + " 1003 1 " + std::to_string(level) + " " +
                                         std::to_string(8 + n % 23 + k) + " " + std::to_string(n % 50);
                qv::dispatchLine(*made, line);
            }
        }
        return made;
    }();
    return *state;
}

void request(benchmark::State& state, const std::string& line) {
    qv::WorkshopState& server = scoredState();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string reply = qv::dispatchLine(server, line);
        bytes = reply.size();
        benchmark::DoNotOptimize(reply);
    }
    state.counters["reply_bytes"] = double(bytes);
}

void BM_Board2Top(benchmark::State& state) {
    request(state, "BOARD2 " + keyOf(kPilots / 2) + " 1003 1 TOP");
}
void BM_Board2Near(benchmark::State& state) {
    request(state, "BOARD2 " + keyOf(kPilots / 2) + " 1003 1 NEAR");
}
void BM_Board2Unranked(benchmark::State& state) {
    request(state, "BOARD2 " + keyOf(kPilots * 3) + " 1003 1 NEAR");
}
void BM_Records(benchmark::State& state) {
    request(state, "RECORDS " + keyOf(kPilots / 2) + " 1003 1");
}

// Each upload keeps the turns and brings one ship more, so every one is a better best that moves the pilot.
void BM_Score2Better(benchmark::State& state) {
    qv::WorkshopState& server = scoredState();
    const std::string head = "SCORE2 " + keyOf(kPilots / 3) + " 1003 1 50 9 ";
    static int64_t ships = 100;
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::dispatchLine(server, head + std::to_string(++ships)));
}

} // namespace

BENCHMARK(BM_Board2Top)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Board2Near)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Board2Unranked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Records)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Score2Better)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

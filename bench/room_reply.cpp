// Reading the largest room replies: a real-time board at the fleet cap with a full impact list, and a
// turn-based reply carrying two boards. Runs four times a second in a live game, once per frame at worst.
#include "services/rooms/session.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string noTransport(const std::string&) {
    return {};
}
int64_t fixedClock() {
    return 0;
}

// 60 planets and `fleets` fleets in flight at tick 1000, seats 1 to 6.
std::string bigBoard(int fleets) {
    std::string text = "1000 0 60";
    for (int i = 0; i < 60; ++i)
        text += " Planet~" + std::to_string(i) + " " + std::to_string(i * 13) + " " + std::to_string(i * 7) +
                " " + std::to_string(i % 7) + " 40 " + std::to_string(1 + i % 7);
    text += " " + std::to_string(fleets);
    for (int i = 0; i < fleets; ++i)
        text += " " + std::to_string(1 + i % 6) + " " + std::to_string(i % 60) + " " +
                std::to_string((i + 1) % 60) + " 5 990 1010";
    return text;
}

std::string impacts(int count) {
    std::string text = std::to_string(count);
    for (int i = 0; i < count; ++i)
        text += " " + std::to_string(480 + i) + " 400 2 1 0 3 1 " + std::to_string(i % 2);
    return text;
}

void parseLiveReply(benchmark::State& state) {
    std::string reply =
        "OK 123456 1 1 50 playing 0 0 live 3 1\n" + bigBoard(1024) + "\n" + impacts(512) + "\n";
    for (auto _ : state) {
        qv::RoomSession session{noTransport, fixedClock};
        session.quick = true;
        benchmark::DoNotOptimize(qv::parseRoomReply(session, reply));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(parseLiveReply);

void parseTurnReply(benchmark::State& state) {
    std::string board = bigBoard(2000);
    std::string reply = "OK 123456 1 1 1 playing 0 0 turn 32\n" + board + "\n" + board + "\nROOM 6 6 6 0 1\n";
    for (auto _ : state) {
        qv::RoomSession session{noTransport, fixedClock};
        session.game = 1;
        session.status = "playing";
        benchmark::DoNotOptimize(qv::parseRoomReply(session, reply));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(parseTurnReply);

} // namespace

BENCHMARK_MAIN();

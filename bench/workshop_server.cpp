// Server time of single workshop requests while the server holds what many other clients stored: presence
// full of online clients, rooms up to their cap.
#include "tools/workshop-server/workshop.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>

namespace {

using qv::dispatchLine;

int64_t benchNow = 1000LL * qv::kSecondNs;
int64_t benchClock() {
    return benchNow;
}

std::string hexId(uint64_t n, char tag) {
    char text[33];
    std::snprintf(text, sizeof text, "%c%031llx", tag, static_cast<unsigned long long>(n));
    return text;
}

std::string clientOf(uint64_t n) {
    return hexId(n, 'c');
}
std::string keyOf(uint64_t n) {
    return hexId(n, 'a');
}

size_t heapInUse() {
    return mallinfo2().uordblks;
}

constexpr uint64_t kOnline = 65536;
constexpr uint64_t kContacts = 99;

// Client n holds the key of pilot 65,537 - n, so that the friends are the last clients in id order.
std::string keyOfClient(uint64_t n) {
    return keyOf(kOnline + 1 - n);
}

// A pilot (key 0) with 99 friends (keys 1..99), then 65,536 clients online with keys 1..65,536: every friend
// is online from one client, among the last in id order.
struct FullServer {
    qv::WorkshopState state{qv::WorkshopOptions{"0.30.0", benchClock}};
    size_t presenceBytes = 0;

    FullServer() {
        const std::string own = keyOf(0);
        auto codeOf = [&](const std::string& key) {
            return dispatchLine(state, "SOCIAL " + key + " LIST").substr(6, 8);
        };
        const std::string ownCode = codeOf(own);
        for (uint64_t i = 1; i <= kContacts; ++i) {
            benchNow += 61 * qv::kSecondNs; // past every look-up limit of a minute
            dispatchLine(state, "SOCIAL " + own + " ADD " + codeOf(keyOf(i)));
            dispatchLine(state, "SOCIAL " + keyOf(i) + " ADD " + ownCode);
        }
        const size_t before = heapInUse();
        for (uint64_t i = 1; i <= kOnline; ++i)
            dispatchLine(state, "HELLO " + clientOf(i) + " 0.30.0 " + keyOfClient(i));
        presenceBytes = heapInUse() - before;
    }
};

FullServer& fullServer() {
    static FullServer server;
    return server;
}

void BM_FriendsListWithPresenceFull(benchmark::State& state) {
    FullServer& server = fullServer();
    const std::string line = "SOCIAL " + keyOf(0) + " LIST";
    const std::string reply = dispatchLine(server.state, line);
    if (reply.find(" offline") != std::string::npos || std::count(reply.begin(), reply.end(), '\n') != 100)
        state.SkipWithError("the friends are not all listed online");
    for (auto _ : state)
        benchmark::DoNotOptimize(dispatchLine(server.state, line));
    state.counters["presence_MB"] = double(server.presenceBytes) / 1e6;
}
BENCHMARK(BM_FriendsListWithPresenceFull)->Unit(benchmark::kMicrosecond);

// Arg 0: a client online says HELLO again; 1: a new client is refused while presence is full.
void BM_HelloWithPresenceFull(benchmark::State& state) {
    FullServer& server = fullServer();
    const bool fresh = state.range(0) == 1;
    uint64_t n = 0;
    for (auto _ : state) {
        n = n % kOnline + 1;
        const std::string line = "HELLO " + clientOf(fresh ? kOnline + n : n) + " 0.30.0 " + keyOfClient(n);
        benchmark::DoNotOptimize(dispatchLine(server.state, line));
    }
    if (dispatchLine(server.state, "HELLO " + clientOf(2 * kOnline + 1) + " 0.30.0") != "ERR rate_limit\n")
        state.SkipWithError("presence is not full");
}
BENCHMARK(BM_HelloWithPresenceFull)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The rooms at their cap less two, each with two members waiting; arg 0: a member POLLs its private room;
// arg 1: two players pair in a Quick Match and leave again.
void BM_RoomRequestWithRoomsFull(benchmark::State& state) {
    static qv::WorkshopState* rooms = [] {
        auto* filled = new qv::WorkshopState{qv::WorkshopOptions{"0.30.0", benchClock}};
        for (uint64_t i = 0; filled->rooms.rooms.size() + 2 < qv::kMaxRooms; ++i) {
            const std::string created =
                dispatchLine(*filled, "CREATE " + hexId(i, 'd') + " random 8 1 50 0 1 lobby");
            dispatchLine(*filled, "JOIN " + hexId(i, 'e') + " " + created.substr(3, 6) + " lobby");
        }
        return filled;
    }();
    const std::string poll = "POLL " + hexId(7, 'e');
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(dispatchLine(*rooms, poll));
        } else {
            dispatchLine(*rooms, "QUICK " + keyOf(1));
            benchmark::DoNotOptimize(dispatchLine(*rooms, "QUICK " + keyOf(2)));
            dispatchLine(*rooms, "LEAVE " + keyOf(1));
            dispatchLine(*rooms, "LEAVE " + keyOf(2));
        }
    }
    if (rooms->rooms.rooms.size() + 2 != qv::kMaxRooms) state.SkipWithError("the rooms are not all there");
}
BENCHMARK(BM_RoomRequestWithRoomsFull)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond); // each pairing rests a code

} // namespace

BENCHMARK_MAIN();

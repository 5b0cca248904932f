// Server time of single workshop requests while the server holds what many other clients stored: presence
// full of online clients, rooms up to their cap; and the memory of rooms opened and left by the hundred
// thousand, and of the server filled to every cap at once.
#include "bench/process_memory.h"
#include "tools/workshop-server/workshop.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <string>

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

using qv::bench::residentMiB;

std::string roomCodeOf(const std::string& reply) {
    return reply.substr(3, 6);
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

// One kept-alive client opens a room and leaves it, 900,000 times: the heap the resting codes take, and how
// many of 50 other players' rooms still open afterwards.
void BM_RestNineHundredThousandCodes(benchmark::State& state) {
    for (auto _ : state) {
        qv::WorkshopState server{qv::WorkshopOptions{"0.30.0", benchClock}};
        const size_t before = heapInUse();
        for (int i = 0; i < 900000; ++i) {
            dispatchLine(server, "CREATE " + keyOf(1) + " random 8 1 50 0 1 lobby");
            dispatchLine(server, "LEAVE " + keyOf(1));
        }
        state.counters["resting_MiB"] = double(heapInUse() - before) / double(1 << 20);
        int opened = 0;
        for (uint64_t i = 0; i < 50; ++i)
            opened += dispatchLine(server, "CREATE " + hexId(i, 'd') + " random 8 1 50 0 1 lobby")
                          .starts_with("OK ");
        state.counters["of_50_opened"] = opened;
    }
}
BENCHMARK(BM_RestNineHundredThousandCodes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The server filled to every cap at once, as clients making up keys by the thousand would fill it: presence,
// resting codes, waiting rooms of two, named pilots each with ten look-ups and a best, every list entry
// (friendships) and every inbox map. The figures are of this whole process, which holds little else.
void BM_EveryCapFull(benchmark::State& state) {
    for (auto _ : state) {
        const double residentBefore = residentMiB("VmRSS");
        auto* server = new qv::WorkshopState{qv::WorkshopOptions{"0.30.0", benchClock}};
        const size_t heapBefore = heapInUse();
        size_t phaseStart = heapBefore;
        auto phase = [&](const char* name) { // the heap one kind of content took
            const size_t now = heapInUse();
            state.counters[name] = double(now - phaseStart) / double(1 << 20);
            phaseStart = now;
        };
        auto send = [&](const std::string& line) { return dispatchLine(*server, line); };
        const uint64_t pilots = server->players.pilotLimit;
        std::vector<std::string> codes(pilots);
        for (uint64_t i = 0; i < pilots; ++i) {
            send("SOCIAL " + keyOf(i) + " NAME pilot" + std::to_string(i));
            codes[i] = send("SOCIAL " + keyOf(i) + " LIST").substr(6, 8);
        }
        // Friendships two by two: 150,000 list entries, then a map for each of 30,000 friends.
        for (uint64_t i = 0;
             i + 1 < pilots && server->players.contactEntries < server->players.contactEntryLimit; i += 2) {
            send("SOCIAL " + keyOf(i) + " ADD " + codes[i + 1]);
            send("SOCIAL " + keyOf(i + 1) + " ADD " + codes[i]);
        }
        for (uint64_t i = 0; server->players.mails < server->players.mailLimit; i += 2)
            send("SOCIAL " + keyOf(i) + " SEND " + codes[i + 1] + " QV1-5-7-0-50-1-0-1");
        benchNow += 61 * qv::kSecondNs; // a fresh minute of look-ups for each pilot
        for (uint64_t i = 0; i < pilots; ++i) {
            const std::string other = codes[(i + 2) % pilots]; // on none of its lists
            for (size_t n = 0; n < qv::kLookupsPerWindow; ++n)
                send("SOCIAL " + keyOf(i) + " INVITE " + other);
            send("SCORE2 " + keyOf(i) + " 1003 " + std::to_string(i % 4) + " " + std::to_string(1 + i % 100) +
                 " " + std::to_string(5 + i % 50) + " " + std::to_string(i % 1000));
        }
        phase("pilots_MiB");
        for (size_t i = 0; i < qv::kMaxRestingCodes; ++i) {
            send("CREATE " + hexId(1, 'd') + " random 8 1 50 0 1 lobby");
            send("LEAVE " + hexId(1, 'd'));
        }
        phase("resting_MiB");
        for (uint64_t i = 0; server->rooms.rooms.size() < qv::kMaxRooms; ++i) {
            const std::string code =
                roomCodeOf(send("CREATE " + hexId(i, 'd') + " random 8 1 50 0 1 lobby host"));
            send("JOIN " + hexId(i, 'e') + " " + code + " lobby guest");
        }
        phase("rooms_MiB");
        for (uint64_t i = 1; i <= kOnline; ++i)
            send("HELLO " + clientOf(i) + " 0.30.0 " + keyOf(i));
        phase("presence_MiB");
        const qv::Players& players = server->players;
        if (players.pilots.size() != players.pilotLimit ||
            players.contactEntries != players.contactEntryLimit || players.mails != players.mailLimit ||
            players.bestCount != players.bestLimit || server->rooms.rooms.size() != qv::kMaxRooms ||
            server->rooms.resting.byTime.size() != qv::kMaxRestingCodes ||
            server->presence.clients.size() != kOnline)
            state.SkipWithError("not every cap is full");
        state.counters["heap_MiB"] = double(heapInUse() - heapBefore) / double(1 << 20);
        state.counters["resident_MiB"] = residentMiB("VmRSS");
        state.counters["resident_before_MiB"] = residentBefore;
        state.counters["peak_MiB"] = residentMiB("VmHWM");
        delete server;
    }
}
BENCHMARK(BM_EveryCapFull)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The workshop server with many clients at once, on a clock moved by hand: presence by pilot key and its
// expiry, the budgets of look-ups by room and friend code, and rooms that other clients' rooms leave alone.
#include "tools/workshop-server/workshop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace qv {
namespace {

int64_t crowdNow = 0;
int64_t crowdClock() {
    return crowdNow;
}

std::string hexOf(uint64_t n, char tag) {
    char text[33];
    std::snprintf(text, sizeof text, "%c%031llx", tag, static_cast<unsigned long long>(n));
    return text;
}

const std::string A(32, 'a'), B(32, 'b'), C(32, 'c'), D(32, 'd'), E(32, 'e');

struct WorkshopCrowd : ::testing::Test {
    WorkshopState state{WorkshopOptions{"0.30.0", crowdClock}};
    void SetUp() override { crowdNow = 1000 * kSecondNs; }
    std::string send(const std::string& line) { return dispatchLine(state, line); }
    std::string hello(const std::string& client, const std::string& key = "") {
        return send("HELLO " + client + " 0.30.0" + (key.empty() ? "" : " " + key));
    }
    bool online(const std::string& key) { return pilotOnline(state.presence, key, crowdNow); }
    std::string friendCode(const std::string& key) { return send("SOCIAL " + key + " LIST").substr(6, 8); }
    static std::string roomCode(const std::string& reply) { return reply.substr(3, 6); }
};

TEST_F(WorkshopCrowd, PresenceFollowsEveryClientOfAKey) {
    hello(C, A);
    hello(D, A);
    EXPECT_EQ(send("BYE " + C), "OK\n");
    EXPECT_TRUE(online(A)) << "still running on another client";
    hello(D, B); // the client's pilot changed
    EXPECT_FALSE(online(A));
    EXPECT_TRUE(online(B));
    crowdNow += kPresenceTimeoutNs;
    EXPECT_TRUE(online(B));
    crowdNow += 1;
    EXPECT_FALSE(online(B)) << "silent past the timeout";
    hello(E); // expires D
    EXPECT_FALSE(online(B));
    EXPECT_EQ(state.presence.clients.size(), 1u);
    hello(D, B);
    EXPECT_TRUE(online(B)) << "back with its next HELLO";
    send("BYE " + D);
    EXPECT_FALSE(online(B));
    EXPECT_EQ(send("BYE " + A), "OK\n") << "a client never seen";
}

TEST_F(WorkshopCrowd, TheFriendsListShowsWhoIsOnline) {
    const std::string a = friendCode(A), b = friendCode(B), c = friendCode(C);
    for (const std::string& other : {b, c})
        send("SOCIAL " + A + " ADD " + other);
    send("SOCIAL " + B + " ADD " + a);
    hello(D, B);
    hello(E, C);
    EXPECT_EQ(send("SOCIAL " + A + " LIST"),
              "PILOT " + a + " .\nFRIEND " + b + " . online\nPENDING " + c + " . online\n");
    crowdNow += kPresenceTimeoutNs / 2;
    hello(D, B);
    crowdNow += kPresenceTimeoutNs / 2 + 1;
    EXPECT_EQ(send("SOCIAL " + A + " LIST"),
              "PILOT " + a + " .\nFRIEND " + b + " . online\nPENDING " + c + " . offline\n");
}

TEST_F(WorkshopCrowd, FullPresenceRefusesNewClientsUntilSomeFallSilent) {
    for (uint64_t i = 0; i < kPresenceCap; ++i)
        ASSERT_EQ(hello(hexOf(i, 'c'), hexOf(i % 100, 'a')), "VERSION 0.30.0\n");
    EXPECT_EQ(hello(A), "ERR rate_limit\n");
    crowdNow += kPresenceTimeoutNs / 2;
    EXPECT_EQ(hello(hexOf(7, 'c'), B), "VERSION 0.30.0\n") << "a client already here is always answered";
    EXPECT_EQ(send("BYE " + hexOf(8, 'c')), "OK\n");
    EXPECT_EQ(hello(A), "VERSION 0.30.0\n") << "the place the BYE left";
    EXPECT_EQ(hello(C), "ERR rate_limit\n");
    crowdNow += kPresenceTimeoutNs / 2 + 1;
    EXPECT_EQ(hello(C), "VERSION 0.30.0\n");
    EXPECT_EQ(state.presence.clients.size(), 3u) << "only 7, A and C were seen within the timeout";
    EXPECT_TRUE(online(B));
    EXPECT_FALSE(online(hexOf(7, 'a')));
}

// One kind of look-up by code: how to try a code with a token, the reply to a code that names nothing, and
// a code that names something (made on demand with its own fresh token).
struct CodeKind {
    const char* name;
    std::function<std::string(WorkshopCrowd&, const std::string& token, const std::string& code)> attempt;
    std::function<std::string(uint64_t)> wrongCode;
    const char* miss;
    std::function<std::string(WorkshopCrowd&)> rightCode;
    std::function<bool(const std::string& reply)> found;
};

const CodeKind kCodeKinds[] = {
    {"room codes",
     [](WorkshopCrowd& t, const std::string& token, const std::string& code) {
         return t.send("JOIN " + token + " " + code + " lobby");
     },
     [](uint64_t i) { return std::to_string(100000 + (i * 7919) % 900000); }, "ERR room_unavailable\n",
     [](WorkshopCrowd& t) {
         return WorkshopCrowd::roomCode(t.send("CREATE " + A + " random 8 1 50 0 1 lobby"));
     },
     [](const std::string& reply) { return reply.starts_with("OK "); }},
    {"friend codes",
     [](WorkshopCrowd& t, const std::string& token, const std::string& code) {
         return t.send("SOCIAL " + token + " INVITE " + code);
     },
     [](uint64_t i) { return std::to_string(10000000 + (i * 7919) % 90000000); }, "ERR unknown_code\n",
     [](WorkshopCrowd& t) { return t.friendCode(A); },
     [](const std::string& reply) { return reply.find("\nINVITER ") != std::string::npos; }},
};

struct WorkshopCodes : WorkshopCrowd, ::testing::WithParamInterface<size_t> {
    const CodeKind& kind = kCodeKinds[GetParam()];
};

TEST_P(WorkshopCodes, WalkingThemWithFreshTokensIsCutShortAcrossTheServer) {
    const std::string right = kind.rightCode(*this);
    int answered = 0;
    for (uint64_t i = 0; i < 20000; ++i) {
        std::string code = kind.wrongCode(i);
        if (code == right) continue;
        std::string reply = kind.attempt(*this, hexOf(i / 10, 'f'), code);
        if (reply != "ERR rate_limit\n") ++answered;
        crowdNow += kSecondNs / 1000; // a thousand tries a second
    }
    EXPECT_LE(answered, 1000) << kind.name;
    EXPECT_GE(answered, 100) << kind.name << ": a burst of mistakes is still answered";
    EXPECT_LE(state.lookups.roomCodesByToken.order.size(), size_t(kCodeMissBurst + 10)) << kind.name;
    // Whatever refilled at the end of the walk goes to its next tries; then even the right code is refused,
    // so the walk learns nothing from it.
    for (uint64_t i = 0;
         kind.attempt(*this, hexOf(5000 + i, 'f'), kind.wrongCode(30000 + i)) != "ERR rate_limit\n";)
        ASSERT_LT(++i, 3u);
    EXPECT_EQ(kind.attempt(*this, E, right), "ERR rate_limit\n") << kind.name;
    // It comes back one miss at a time.
    crowdNow += kCodeMissRefillNs;
    EXPECT_EQ(kind.attempt(*this, D, kind.wrongCode(1)), kind.miss) << kind.name;
    EXPECT_EQ(kind.attempt(*this, D, kind.wrongCode(2)), "ERR rate_limit\n") << kind.name;
    crowdNow += kCodeMissRefillNs;
    const std::string now = kind.rightCode(*this); // the room of the first one has timed out by now
    EXPECT_TRUE(kind.found(kind.attempt(*this, E, now))) << kind.name << ": a find costs nothing";
    EXPECT_TRUE(kind.found(kind.attempt(*this, C, now))) << kind.name;
    EXPECT_EQ(kind.attempt(*this, D, kind.wrongCode(3)), kind.miss) << kind.name;
}

TEST_P(WorkshopCodes, APlayerWhoMistypesOneAFewTimesGetsIn) {
    const std::string right = kind.rightCode(*this);
    for (uint64_t i = 0; i < 5; ++i)
        if (kind.wrongCode(i) != right) {
            EXPECT_EQ(kind.attempt(*this, B, kind.wrongCode(i)), kind.miss);
        }
    EXPECT_TRUE(kind.found(kind.attempt(*this, B, right))) << kind.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorkshopCodes, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "RoomCodes" : "FriendCodes"; });

TEST_F(WorkshopCrowd, OneTokenTriesTenWrongRoomCodesAMinute) {
    auto join = [&](const std::string& token, int i) {
        return send("JOIN " + token + " " + std::to_string(200000 + i) + " lobby");
    };
    for (int i = 0; i < kRoomMissesPerToken; ++i)
        EXPECT_EQ(join(B, i), "ERR room_unavailable\n");
    const std::string code = roomCode(send("CREATE " + A + " random 8 1 50 0 1 lobby"));
    EXPECT_EQ(send("JOIN " + B + " " + code + " lobby"), "ERR rate_limit\n");
    EXPECT_EQ(join(C, 0), "ERR room_unavailable\n") << "another token has its own minute";
    for (int64_t step : {20 * kSecondNs, 20 * kSecondNs, kRoomMissWindowNs - 40 * kSecondNs - 1}) {
        crowdNow += step; // A keeps the room open meanwhile
        send("POLL " + A);
    }
    EXPECT_EQ(join(B, 99), "ERR rate_limit\n");
    crowdNow += 1;
    EXPECT_TRUE(send("JOIN " + B + " " + code + " lobby").starts_with("OK " + code + " 2 "));
}

TEST_F(WorkshopCrowd, ClosingARoomLeavesAMemberWhoMovedOnInHisNewRoom) {
    const std::string first = roomCode(send("QUICK " + A));
    send("QUICK " + B); // the game starts: whoever leaves keeps a seat in the roster
    send("LEAVE " + B);
    const std::string second = roomCode(send("CREATE " + B + " random 8 1 50 0 1 lobby"));
    ASSERT_NE(second, first);
    send("LEAVE " + A); // the first room closes
    EXPECT_EQ(state.rooms.rooms.size(), 1u);
    EXPECT_TRUE(send("POLL " + B).starts_with("OK " + second + " 1 0 0 waiting"));
    EXPECT_EQ(send("POLL " + A), "ERR expired\n");
}

TEST_F(WorkshopCrowd, QuickMatchPairsOnlyARoomStillWaiting) {
    send("QUICK " + A);
    send("LEAVE " + A); // its room closes before anyone comes
    const std::string waiting = roomCode(send("QUICK " + B));
    EXPECT_EQ(state.rooms.rooms.size(), 1u);
    const std::string live = roomCode(send("QUICK " + C + " live"));
    crowdNow += kMemberTimeoutNs / 2;
    EXPECT_EQ(roomCode(send("QUICK " + D + " live")), live) << "C still waits alone";
    crowdNow += kMemberTimeoutNs / 2 + 1;
    const std::string fresh = send("QUICK " + E);
    EXPECT_NE(roomCode(fresh), waiting) << "B fell silent and its room closed";
    EXPECT_NE(fresh.find(" 1 0 0 waiting "), std::string::npos);
    EXPECT_EQ(state.rooms.rooms.size(), 2u);
}

TEST_F(WorkshopCrowd, ARestingCodeComesBackAfterTheDelay) {
    state.random.seed(11);
    const std::string code = roomCode(send("CREATE " + A + " random 8 1 50 0 1 lobby"));
    send("LEAVE " + A);
    crowdNow += kCodeReuseDelayNs;
    state.random.seed(11);
    EXPECT_NE(roomCode(send("CREATE " + B + " random 8 1 50 0 1 lobby")), code);
    send("LEAVE " + B);
    crowdNow += 1;
    state.random.seed(11);
    EXPECT_EQ(roomCode(send("CREATE " + C + " random 8 1 50 0 1 lobby")), code);
}

// Rooms opened and left by the hundred thousand: the resting codes stop at their cap with the oldest handed
// back early, and other players' rooms still open, up to the cap of rooms and no sooner.
TEST_F(WorkshopCrowd, RestingCodesStopAtTheirCapAndRoomsOpenUpToTheirs) {
    state.random.seed(5);
    const std::string first = roomCode(send("CREATE " + A + " random 8 1 50 0 1 lobby"));
    send("LEAVE " + A);
    for (size_t i = 1; i <= kMaxRestingCodes; ++i) {
        send("CREATE " + A + " random 8 1 50 0 1 lobby");
        send("LEAVE " + A);
    }
    const RestingCodes& resting = state.rooms.resting;
    EXPECT_EQ(resting.byTime.size(), kMaxRestingCodes);
    EXPECT_EQ(size_t(std::count(resting.marked.begin(), resting.marked.end(), true)), kMaxRestingCodes);
    EXPECT_FALSE(resting.marked[size_t(std::stoi(first) - kFirstRoomCode)]) << "the oldest came back early";
    for (size_t i = 0; state.rooms.rooms.size() < kMaxRooms; ++i)
        ASSERT_TRUE(send("CREATE " + hexOf(i, 'f') + " random 8 1 50 0 1 lobby").starts_with("OK ")) << i;
    EXPECT_EQ(send("CREATE " + B + " random 8 1 50 0 1 lobby"), "ERR rate_limit\n");
    EXPECT_EQ(send("QUICK " + B), "ERR rate_limit\n");
    EXPECT_EQ(state.rooms.byCode.size(), kMaxRooms);
}

// However the random tries fall, a room gets the one code that is free.
TEST_F(WorkshopCrowd, TheLastFreeCodeIsFound) {
    for (int32_t free : {0, 449999, kRoomCodeCount - 1}) {
        std::fill(state.rooms.resting.marked.begin(), state.rooms.resting.marked.end(), true);
        state.rooms.resting.marked[size_t(free)] = false;
        EXPECT_EQ(roomCode(send("CREATE " + A + " random 8 1 50 0 1 lobby")),
                  std::to_string(kFirstRoomCode + free));
        send("LEAVE " + A);
    }
}

// While the server-wide budget of unknown friend codes is spent, a code on the pilot's own lists is still
// answered: a request is accepted, a friend or a request already sent looked up again, the own code refused.
TEST_F(WorkshopCrowd, CodesOnTheOwnListsAreAnsweredWhileTheBudgetIsSpent) {
    const std::string a = friendCode(A), b = friendCode(B), c = friendCode(C), d = friendCode(D);
    send("SOCIAL " + B + " ADD " + a); // B asks A
    send("SOCIAL " + A + " ADD " + c); // A asks C
    send("SOCIAL " + D + " ADD " + a);
    send("SOCIAL " + A + " ADD " + d); // A and D are friends
    for (uint64_t i = 0;
         send("SOCIAL " + hexOf(i, 'f') + " INVITE 0" + std::to_string(1000000 + i)) != "ERR rate_limit\n";)
        ASSERT_LT(++i, 2u * kCodeMissBurst);
    EXPECT_EQ(send("SOCIAL " + E + " INVITE " + b), "ERR rate_limit\n") << "a code not on E's lists";
    EXPECT_EQ(send("SOCIAL " + B + " INVITE " + d), "ERR rate_limit\n") << "nor D's on B's";
    const std::string before = send("SOCIAL " + A + " LIST");
    for (int i = 0; i < 3 * int(kLookupsPerWindow); ++i) { // past the pilot's own minute too
        EXPECT_NE(send("SOCIAL " + A + " INVITE " + c).find("\nINVITER " + c + " "), std::string::npos);
        EXPECT_NE(send("SOCIAL " + A + " INVITE " + d).find("\nINVITER " + d + " "), std::string::npos);
        EXPECT_EQ(send("SOCIAL " + A + " ADD " + d), before);
        EXPECT_EQ(send("SOCIAL " + A + " ADD " + a), "ERR own_code\n");
    }
    const std::string accepted = send("SOCIAL " + A + " ADD " + b);
    EXPECT_NE(accepted.find("\nFRIEND " + b + " "), std::string::npos) << accepted;
    EXPECT_EQ(accepted.find("REQUEST " + b), std::string::npos);
    EXPECT_EQ(send("SOCIAL " + A + " ADD " + b), send("SOCIAL " + A + " LIST")) << "and again";
}

} // namespace
} // namespace qv

// The room client with a scripted transport and clock: request lines, the schedule, the token check, retries.
#include "services/rooms/session.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <stdexcept>

namespace qv {
namespace {

// The session clock counts nanoseconds, so frame(1010) sets it to 1,010,000,000.
constexpr int64_t kMs = 1000000;

// The scripted server answers each line with the next reply; "!" fails the request instead.
struct Script {
    // Guards both containers, as a request may run on a thread other than the test's.
    std::mutex mutex;
    std::vector<std::string> sent;
    // An empty queue fails the request just as "!" does, so a request without a scripted reply
    // becomes a failure instead of a wait.
    std::deque<std::string> replies;
};
Script script;
int64_t clockNow = 0;

// The line is recorded before the outcome is chosen, so failed requests count in sent() too; the
// retry test relies on this to see START twice.
std::string scriptedPost(const std::string& line) {
    std::lock_guard lock(script.mutex);
    script.sent.push_back(line);
    if (script.replies.empty() || script.replies.front() == "!") {
        if (!script.replies.empty()) script.replies.pop_front();
        throw std::runtime_error("Connection failed");
    }
    std::string reply = script.replies.front();
    script.replies.pop_front();
    return reply;
}
int64_t scriptedClock() {
    return clockNow;
}

// The ROOM line is the roster. MalformedReplyCountsAsAFailure sends the same text without it, and
// the whole reply is then refused.
const std::string kWaiting = "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 1 2 1 0 1 .\n";
// In the second line the 3 announces three entries, Home, Far and Mid, each a name followed by
// five numbers.
const std::string kPlaying = "OK 123456 1 1 0 playing 0 0 turn\n"
                             "0 0 3 Home 0 0 1 10 1 Far 140 0 2 10 1 Mid 70 0 0 5 1 0\n-\nROOM 2 2 2 0 1\n";

// Each test gets its own room, but the script and the clock are globals shared by all of them.
struct SessionTest : ::testing::Test {
    RoomSession room{scriptedPost, scriptedClock};
    // Without this reset, replies left over from one test would answer the requests of the next,
    // and its sent lines would spoil the counts.
    void SetUp() override {
        std::lock_guard lock(script.mutex);
        script.sent.clear();
        script.replies.clear();
        clockNow = 0;
    }
    void reply(std::string text) {
        std::lock_guard lock(script.mutex);
        script.replies.push_back(std::move(text));
    }
    // One frame at the given time; the request it starts is let finish before the next frame.
    std::optional<RoomUpdate> frame(int64_t ms) {
        clockNow = ms * kMs;
        auto update = pumpRoom(room);
        // The reply is ready after this wait but is applied only by the next pumpRoom. That is why
        // tests need two frames per exchange: frame(0) sends JOIN and frame(10) shows its effect.
        waitRoomRequest(room);
        return update;
    }
    std::vector<std::string> sent() {
        std::lock_guard lock(script.mutex);
        return script.sent;
    }
    // Keeps the text before the first space of each line and adds a space, so the expected strings
    // end in one, as in "JOIN POLL ".
    std::string verbsSent() {
        std::string verbs;
        for (const std::string& line : sent())
            verbs += line.substr(0, line.find(' ')) + " ";
        return verbs;
    }
};

// QUICK carries neither the lobby word nor the player name, even when a name is given. JOIN and
// CREATE put "lobby" after the argument and add the name only if it is not empty.
TEST_F(SessionTest, JoinLinesCarryTokenArgumentLobbyAndName) {
    struct Case {
        const char* verb;
        const char* argument;
        const char* name;
        const char* tail; // after the token
    };
    for (Case c :
         {Case{"QUICK", "live", "ann", " live"}, Case{"QUICK", "", "ann", ""},
          Case{"JOIN", "123456", "", " 123456 lobby"}, Case{"JOIN", "123456", "ann", " 123456 lobby ann"},
          Case{"CREATE", "random 12 1 50 2 1 live", "", " random 12 1 50 2 1 live lobby"}}) {
        // A new session for each case keeps the queue at exactly one line. Nothing is pumped, so
        // the line can be read before it is sent.
        RoomSession session{scriptedPost, scriptedClock};
        joinRoom(session, c.verb, c.argument, c.name);
        ASSERT_EQ(session.queue.size(), 1u);
        EXPECT_EQ(session.queue.front(), std::string(c.verb) + " " + session.token + c.tail);
        EXPECT_EQ(session.token.size(), 32u);
        EXPECT_EQ(session.status, "connecting");
        EXPECT_EQ(session.statusLine, "Connecting to " + std::string(webHost()));
        EXPECT_EQ(session.screen, OnlineScreen::InRoom);
        EXPECT_EQ(session.quick, std::string(c.verb) == "QUICK");
    }
}

TEST_F(SessionTest, PollsEverySecondAndQueuedLinesGoOutWithTheReply) {
    joinRoom(room, "JOIN", "123456", "ann");
    reply(kPlaying);
    frame(0); // JOIN
    frame(10);
    EXPECT_EQ(room.status, "playing");
    // The second is counted from the frame that collected the last reply, not from the one that
    // sent the request: collected at 10 ms, the next POLL is due at 1010, and 1009 is still too
    // early.
    frame(1009);
    EXPECT_EQ(sent().size(), 1u);
    reply(kPlaying);
    frame(1010); // POLL
    EXPECT_EQ(sent().back(), "POLL " + room.token);

    // A POLL in flight: the commit goes out in the frame that collects its reply.
    room.plannedOrders = {{0, 2, 4}, {0, 1, 3}};
    // The commit is only queued here because the POLL sent at 1010 has not been collected, yet
    // orders are blocked at once so the turn cannot be changed or sent twice.
    commitTurn(room);
    EXPECT_TRUE(room.actionSent);
    EXPECT_TRUE(ordersBlocked(room));
    reply(kPlaying);
    frame(1020);
    // After the token and two more numbers, 2 is the count of orders, followed by three numbers
    // for each: 0 2 4 and 0 1 3.
    EXPECT_EQ(sent().back(), "TURN " + room.token + " 1 0 2 0 2 4 0 1 3");
    EXPECT_TRUE(room.actionSent); // a POLL's reply does not answer the commit
    EXPECT_EQ(verbsSent(), "JOIN POLL TURN ");
}

TEST_F(SessionTest, LivePlayPollsFourTimesASecond) {
    joinRoom(room, "QUICK", "live", "");
    reply("OK 123456 1 1 0 playing 0 0 live 0 1\n0 0 3 a 0 0 1 10 1 b 140 0 2 10 1 c 70 0 0 5 1 0\n0\n");
    frame(0);
    frame(5);
    EXPECT_TRUE(room.live);
    reply("OK 123456 1 1 0 playing 0 0 live 0 1\n0 0 3 a 0 0 1 10 1 b 140 0 2 10 1 c 70 0 0 5 1 0\n0\n");
    // The reply was collected at 5 ms and a live room waits 250 ms, so 254 is one millisecond
    // short and 255 sends.
    frame(254);
    EXPECT_EQ(sent().size(), 1u);
    frame(255);
    // No reply is scripted for this POLL, so it fails, but its line was recorded first and still
    // counts.
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(SessionTest, FailedActionIsRetriedFirstAfterTwoSecondsAndPollsAreNot) {
    joinRoom(room, "JOIN", "123456", "");
    reply(kWaiting);
    frame(0);
    frame(10);
    // Set by hand because requestStart needs at least two players.
    room.players = 2; // a second player joined
    requestStart(room);
    voteRematch(room); // not finished: refused
    ASSERT_EQ(room.queue.size(), 1u);
    reply("!");
    frame(20); // START fails
    // Queued while START is in flight, so that the check below can tell putting START back at the
    // front from appending it.
    room.queue.push_back("LAUNCH later");
    frame(30);
    EXPECT_EQ(room.statusLine, "Connection interrupted. Retrying...");
    ASSERT_EQ(room.queue.size(), 2u);
    EXPECT_EQ(room.queue.front(), "START " + room.token);
    // The failure was collected at 30 ms, so the two-second pause ends at 2030. Until then just
    // JOIN and the first START have gone out.
    frame(2029);
    EXPECT_EQ(sent().size(), 2u);
    reply(kWaiting);
    frame(2030);
    EXPECT_EQ(sent().back(), "START " + room.token);

    // A failed POLL is simply made afresh.
    room.queue.clear();
    // Collects the reply to START, which puts the next POLL at 3040. Its failure is collected at
    // 3050, and the next attempt is due two seconds later, at 5050.
    frame(2040);
    reply("!");
    frame(3040); // POLL fails
    frame(3050);
    EXPECT_TRUE(room.queue.empty());
    reply(kWaiting);
    frame(5050);
    EXPECT_EQ(sent().back(), "POLL " + room.token);
    EXPECT_EQ(verbsSent(), "JOIN START START POLL POLL ");
}

TEST_F(SessionTest, MalformedReplyCountsAsAFailure) {
    joinRoom(room, "JOIN", "123456", "");
    reply("OK 123456 1 0 0 waiting 0 0\n-\n-\n"); // no roster
    frame(0);
    frame(10);
    EXPECT_EQ(room.statusLine, "Connection interrupted. Retrying...");
    // The refused JOIN returns to the queue like one whose connection failed, and the status stays
    // "connecting" because nothing from the bad reply is applied.
    ASSERT_EQ(room.queue.size(), 1u);
    EXPECT_TRUE(room.queue.front().starts_with("JOIN "));
    EXPECT_EQ(room.status, "connecting");
}

TEST_F(SessionTest, LeavingDropsTheReplyInFlightAndStopsPolling) {
    joinRoom(room, "JOIN", "123456", "");
    reply(kWaiting);
    frame(0);
    frame(10);
    reply(kPlaying);
    clockNow = 1010 * kMs;
    pumpRoom(room); // POLL in flight
    waitRoomRequest(room);
    // Kept before leaving, since LEAVE must name the membership being given up.
    std::string oldToken = room.token;
    leaveRoom(room);
    reply("OK");
    frame(1020); // the POLL's reply is dropped; LEAVE goes out
    // The dropped reply said "playing"; had it been applied, the room would have come back to life
    // and been polled again.
    EXPECT_EQ(room.status, "");
    EXPECT_EQ(sent().back(), "LEAVE " + oldToken);
    frame(1030);
    frame(5000);
    EXPECT_EQ(verbsSent(), "JOIN POLL LEAVE ");
}

// One request is in flight at a time and the queue keeps its order, so the old JOIN's reply is
// collected first, then LEAVE goes out, then the new JOIN. The second scripted reply, "OK",
// therefore belongs to LEAVE.
TEST_F(SessionTest, ReplyOfAnEarlierSessionIsDropped) {
    joinRoom(room, "JOIN", "123456", "");
    reply(kPlaying);
    clockNow = 0;
    pumpRoom(room); // the first JOIN in flight
    waitRoomRequest(room);
    leaveRoom(room);
    joinRoom(room, "JOIN", "654321", "");
    reply("OK");
    reply(kWaiting);
    frame(10); // the old reply is dropped; LEAVE goes out
    // The old reply was kPlaying, so a status of "playing" here would mean it had leaked into the
    // new session.
    EXPECT_EQ(room.status, "connecting");
    frame(20); // LEAVE's reply is dropped; the new JOIN goes out
    frame(30);
    EXPECT_EQ(room.status, "waiting");
    EXPECT_EQ(verbsSent(), "JOIN LEAVE JOIN ");
}

// An ERR answer is a final result and not a connection failure, so JOIN is neither retried nor
// followed by polls, even ten seconds later. The player stays on the room screen.
TEST_F(SessionTest, ClosedRoomIsNotPolled) {
    joinRoom(room, "JOIN", "123456", "");
    reply("ERR room_unavailable");
    frame(0);
    frame(10);
    frame(5000);
    frame(10000);
    EXPECT_EQ(room.status, "closed");
    EXPECT_EQ(verbsSent(), "JOIN ");
    EXPECT_EQ(room.screen, OnlineScreen::InRoom);
}

TEST_F(SessionTest, LaunchesAreNumberedAndCappedAtEightWaiting) {
    room.live = true;
    room.status = "playing";
    room.token = "t";
    room.game = 3;
    sendLaunches(room, {{0, 1, 5}, {0, 2, 6}});
    ASSERT_EQ(room.queue.size(), 2u);
    // The fields are token, game 3, launch number 1 and the order 0 1 5; the next launch takes
    // number 2.
    EXPECT_EQ(room.queue[0], "LAUNCH t 3 1 0 1 5");
    EXPECT_EQ(room.queue[1], "LAUNCH t 3 2 0 2 6");
    // The cap is tested once per call and not per order: two are waiting, so all seven are
    // accepted and the total becomes nine. The next call finds the cap passed and adds nothing,
    // which leaves the last number at 9.
    sendLaunches(room, std::vector<TurnOrder>(7, TurnOrder{1, 0, 1})); // may go past eight in one call
    EXPECT_EQ(room.pendingLaunches.size(), 9u);
    EXPECT_TRUE(ordersBlocked(room));
    sendLaunches(room, {{0, 1, 1}});
    EXPECT_EQ(room.queue.size(), 9u);
    EXPECT_EQ(room.pendingLaunches.back().seq, 9);
    commitTurn(room); // never in a real-time room
    EXPECT_EQ(room.queue.size(), 9u);
}

// Starting needs a waiting room, seat 1, two players and no quick match. Each check breaks one
// condition and restores it before the next, so a failure points at a single rule.
TEST_F(SessionTest, PredicatesFollowTheRoomState) {
    room.status = "waiting";
    room.seat = 1;
    room.players = 2;
    EXPECT_TRUE(canStartRoom(room));
    room.quick = true;
    EXPECT_FALSE(canStartRoom(room));
    room.quick = false;
    room.seat = 2;
    EXPECT_FALSE(canStartRoom(room));
    room.seat = 1;
    room.players = 1;
    EXPECT_FALSE(canStartRoom(room));

    room.status = "playing";
    room.screen = OnlineScreen::InRoom;
    EXPECT_FALSE(ordersBlocked(room));
    EXPECT_TRUE(onlineGameOnBoard(room));
    room.member = false;
    EXPECT_TRUE(ordersBlocked(room));
    room.member = true;
    room.acted = true;
    EXPECT_TRUE(ordersBlocked(room));
    room.status = "finished";
    room.token = "t";
    room.acted = false;
    room.players = 2;
    // acted was cleared first, so it is the finished status alone that blocks orders here.
    EXPECT_TRUE(ordersBlocked(room));
    voteRematch(room);
    EXPECT_EQ(room.queue.back(), "AGAIN t 0");
    voteRematch(room);
    EXPECT_EQ(room.queue.size(), 1u); // one vote only
    showOnlineMenu(room);
    // The game is still finished and not left, but with the menu on screen it no longer counts as
    // being on the board.
    EXPECT_FALSE(onlineGameOnBoard(room));
}

} // namespace
} // namespace qv

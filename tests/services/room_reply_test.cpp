// The room reply reader: every check with its message, and how each kind of reply changes the session.
#include "services/rooms/session.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

// Feeds reply texts straight into parseRoomReply and checks the session fields, the returned
// update or the error message. No server is involved: the transport throws if it is called, and
// the clock returns a variable that the tests move. A reply is a header line, a board line, a line
// with the previous board or the live impacts, and then the roster. Several tests send replies in
// sequence to one session, because what is decoded depends on the game, turn and orders it already
// holds.
constexpr int64_t kMs = 1000000;
// In nanoseconds and shared by all tests here, so the fixture sets it again before each of its
// tests.
int64_t clockNow = 0;
int64_t testClock() {
    return clockNow;
}
std::string noTransport(const std::string&) {
    throw std::runtime_error("Connection failed");
}

// Three planets at tick `tick`: seat 1 at 0, seat 2 at 1, neutral at 2, and optionally one fleet of seat 2.
std::string board(int64_t tick, bool fleet = false) {
    // Each planet is a name, a position, the owning seat, the garrison and one more number. The
    // fleet count comes last: 0 ends the board, while 1 is followed by the fleet, which arrives 10
    // ticks after the given tick.
    std::string text = std::to_string(tick) + " 0 3 Home 0 0 1 10 1 Far 140 0 2 10 1 Mid 70 0 0 5 1 ";
    if (fleet) return text + "1 2 1 2 3 " + std::to_string(tick) + " " + std::to_string(tick + 10);
    return text + "0";
}

// Turns the outcome into text so that tables can list it. Only runtime errors are caught; another
// exception type escapes and fails the test.
std::string failureOf(RoomSession& session, const std::string& reply) {
    try {
        parseRoomReply(session, reply);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "accepted";
}

struct ReplyTest : ::testing::Test {
    RoomSession room{noTransport, testClock};
    void SetUp() override {
        // Starts at 1000 ms, not 0, so a timestamp taken from the clock differs from a zero field.
        clockNow = 1000 * kMs;
        room.status = "connecting";
        room.screen = OnlineScreen::InRoom;
    }
};

TEST_F(ReplyTest, MalformedRepliesAreRefusedWithTheirMessage) {
    std::string b = board(0);
    struct Case {
        bool quick;
        std::string reply;
        const char* failure;
    };
    // The cases follow the reading order: header, roster, AI seats, then the boards. Quick matches
    // may omit the roster, which lets the later cases reach the board checks. A capacity of 55
    // with 5 AI seats makes 60 and is refused, while the waiting-room test accepts 54 with 5,
    // which makes 59. In the last case the current board is fine and the previous one names seat
    // 61.
    const Case cases[] = {
        {false, "", "Invalid match response"},
        {false, "HELLO", "Invalid match response"},
        {false, "ok 1 1 0 0 waiting 0 0", "Invalid match response"},
        {false, "OK 123456 1 0 0 waiting 0", "Invalid match response"},
        {false, "OK 123456 x 0 0 waiting 0 0", "Invalid match response"},
        {false, "OK 123456 0 0 0 waiting 0 0", "Invalid match response"},
        {false, "OK 123456 60 0 0 waiting 0 0", "Invalid match response"},
        {false, "OK 123456 1 0 99999999999 waiting 0 0", "Invalid match response"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\n", "Missing room roster"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nPLAYERS 2", "Invalid room roster"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 2 2 2 0", "Invalid room roster"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 2 1 2 0 1 a b", "Invalid room roster"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 2 60 2 0 1 a b", "Invalid room roster"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 3 2 2 0 1 a b", "Invalid room roster"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 2 2 3 0 1 a b", "Invalid room roster"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 2 2 2 3 1 a b", "Invalid room roster"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 2 2 2 0 2 a b", "Invalid room roster"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 3 4 3 0 1 a b", "Missing player name"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 1 4 1 0 1 seventeen-bytes-x", "Missing player name"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 1 4 1 0 1 a BOTS", "Invalid AI seats"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 1 4 1 0 1 a BOTS 6", "Invalid AI seats"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 1 4 1 0 1 a BOTS -1", "Invalid AI seats"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 1 55 1 0 1 a BOTS 5", "Invalid AI seats"},
        {false, "OK 123456 1 0 0 waiting 0 0\n-\n-\nROOM 1 4 1 0 1 a b", "Invalid AI seats"},
        {true, "OK 123456 1 1 0 playing 0 0 live\n" + b + "\n0\n", "Missing launch acknowledgement"},
        {true, "OK 123456 1 1 0 finished 0 0 live 3\n" + b + "\n0\n", "Missing launch acknowledgement"},
        {true, "OK 123456 1 1 0 playing 0 0 live 0 1\n2 0 2 a 0 0 1 1 1 b 1 1 1 1 1 0\n0\n", "Invalid map"},
        {true, "OK 123456 1 1 0 playing 0 0 live 0 1\n" + b + "\n513\n", "Invalid impact count"},
        {true, "OK 123456 1 1 0 playing 0 0 turn\n" + b + "\n-\n", "accepted"},
        {true, "OK 123456 1 0 1 playing 0 0 turn\n" + b + "\n0 0 3 a 0 0 61 1 1 b 1 1 1 1 1 c 2 2 0 1 1 0\n",
         "Invalid seat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // A new session for each case keeps a partly read reply from influencing the next one.
        RoomSession session{noTransport, testClock};
        session.status = "connecting";
        session.quick = c.quick;
        EXPECT_EQ(failureOf(session, c.reply), c.failure);
    }
}

TEST_F(ReplyTest, RefusedReplyChangesNothingButTheOrderLimit) {
    room.plannedOrders = {{0, 2, 3}};
    room.statusLine = "before";
    // Everything up to the broken roster is valid and differs from the session, so a field stored
    // too early would show. The order limit is the one value kept from a refused reply.
    EXPECT_EQ(failureOf(room, "OK 654321 2 4 5 playing 1 0 turn 7\n" + board(100) + "\n-\nROOM 9"),
              "Invalid room roster");
    EXPECT_EQ(room.orderLimit, 7);
    EXPECT_EQ(room.status, "connecting");
    EXPECT_EQ(room.statusLine, "before");
    EXPECT_EQ(room.seat, 0);
    EXPECT_EQ(room.roomCode, "");
    EXPECT_EQ(room.plannedOrders.size(), 1u);
}

TEST_F(ReplyTest, OrderLimitComesFromTheModeWord) {
    struct Case {
        const char* mode;
        int32_t limit;
    };
    // Only the turn mode carries a limit, and it is held between 1 and 60. A missing or unreadable
    // number gives 32, as does any other mode word, even with a number after it.
    for (Case c :
         {Case{"", 32}, Case{" turn", 32}, Case{" turn 0", 1}, Case{" turn 99", 60}, Case{" turn 12", 12},
          Case{" turn -5", 1}, Case{" turn x", 32}, Case{" live", 32}, Case{" other 7", 32}}) {
        SCOPED_TRACE(c.mode);
        // 50 is none of the expected limits, so a reply that left the field untouched would fail.
        room.orderLimit = 50;
        parseRoomReply(room,
                       std::string("OK 123456 1 0 0 waiting 0 0") + c.mode + "\n-\n-\nROOM 1 2 1 0 1 .\n");
        EXPECT_EQ(room.orderLimit, c.limit);
    }
}

TEST_F(ReplyTest, WaitingRoomReadsTheRosterAndAiSeats) {
    // Page 3 lies beyond what three names can fill, so the reply has to pull it back.
    room.rosterPage = 3;
    auto update =
        parseRoomReply(room, "OK 123456 2 0 0 waiting 0 0\n\n-\nROOM 3 54 3 1 1\nann . bob\nBOTS 5\n");
    // A waiting room has no board, so there is no update although the session fields change.
    EXPECT_FALSE(update.has_value());
    // The dot stands for an empty name and keeps its place in the list. The names and the AI seat
    // count may continue on further lines.
    EXPECT_EQ(room.roster, (std::vector<std::string>{"ann", "", "bob"}));
    EXPECT_EQ(room.roomCode, "123456");
    EXPECT_EQ(room.seat, 2);
    EXPECT_EQ(room.players, 3);
    EXPECT_EQ(room.capacity, 54);
    EXPECT_EQ(room.actedCount, 1);
    EXPECT_EQ(room.aiSeats, 5);
    EXPECT_EQ(room.status, "waiting");
    EXPECT_EQ(room.rosterPage, 0); // (3 - 1) / 6
    EXPECT_EQ(room.statusLine, "");
}

TEST_F(ReplyTest, QuickMatchMayLeaveOutTheRoster) {
    room.quick = true;
    // Without a roster the counts come from the status: one player while waiting, two once
    // playing. The capacity is 2.
    parseRoomReply(room, "OK 123456 1 0 0 waiting 0 0\n-\n-");
    EXPECT_EQ(room.players, 1);
    EXPECT_EQ(room.capacity, 2);
    EXPECT_TRUE(room.member);
    EXPECT_TRUE(room.roster.empty());
    // The two flags after the status say whether this player and the opponent have acted, so 1 1
    // gives a count of 2.
    auto update = parseRoomReply(room, "OK 123456 2 1 0 playing 1 1\n" + board(0) + "\n-");
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(room.players, 2);
    EXPECT_EQ(room.active, 2);
    EXPECT_EQ(room.actedCount, 2);
    EXPECT_TRUE(room.acted);
    // Seen from seat 2: the server's seat 2 planet is ours.
    EXPECT_EQ(update->board.planets[1].owner, 1);
    EXPECT_EQ(update->board.planets[0].owner, 2);
}

TEST_F(ReplyTest, TurnBasedRepliesDecodeOnlyWhatChanged) {
    const std::string room3 = "\nROOM 2 2 2 0 1\n";
    // The dash on the third line means there is no previous board.
    auto first = parseRoomReply(room, "OK 123456 1 1 0 playing 0 0 turn\n" + board(0) + "\n-" + room3);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->sameTurnOpen);
    EXPECT_FALSE(first->previousTurnBoard.has_value());

    // The same game, turn, players and status: nothing to decode.
    room.plannedOrders = {{0, 2, 4}};
    EXPECT_FALSE(parseRoomReply(room, "OK 123456 1 1 0 playing 0 0 turn\n" + board(0) + "\n-" + room3));
    EXPECT_EQ(room.plannedOrders.size(), 1u);

    // One acted: the same turn stays open and keeps the planned orders.
    auto open =
        parseRoomReply(room, "OK 123456 1 1 0 playing 0 1 turn\n" + board(0) + "\n-\nROOM 3 3 3 1 1\n");
    ASSERT_TRUE(open.has_value());
    // Another player acting changes the counts but not the turn, so the orders being planned must
    // survive.
    EXPECT_TRUE(open->sameTurnOpen);
    EXPECT_EQ(room.plannedOrders.size(), 1u);

    // After a rejection the same reply is taken and the orders go.
    room.resync = true;
    room.actionSent = true;
    auto again =
        parseRoomReply(room, "OK 123456 1 1 0 playing 0 1 turn\n" + board(0) + "\n-\nROOM 3 3 3 1 1\n");
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(again->sameTurnOpen);
    EXPECT_TRUE(room.plannedOrders.empty());
    EXPECT_FALSE(room.resync);
    EXPECT_FALSE(room.actionSent);

    // The next turn carries the board it started from; two turns on does not.
    room.plannedOrders = {{0, 2, 4}};
    auto next = parseRoomReply(room, "OK 123456 1 1 1 playing 0 0 turn\n" + board(20) + "\n" +
                                         board(0, true) + "\nROOM 3 3 3 0 1\n");
    ASSERT_TRUE(next.has_value());
    // Going from turn 0 to turn 1 hands over the starting board with its fleet, so the move
    // between the two can be shown.
    ASSERT_TRUE(next->previousTurnBoard.has_value());
    EXPECT_EQ(next->previousTurnBoard->fleets.size(), 1u);
    EXPECT_EQ(next->board.tick, 20);
    EXPECT_TRUE(room.plannedOrders.empty());
    auto skipped = parseRoomReply(room, "OK 123456 1 1 3 playing 0 0 turn\n" + board(60) + "\n" + board(40) +
                                            "\nROOM 3 3 3 0 1\n");
    ASSERT_TRUE(skipped.has_value());
    // Going from turn 1 to turn 3, the board at tick 40 belongs to turn 2, which this session did
    // not see, so it is left out.
    EXPECT_FALSE(skipped->previousTurnBoard.has_value());
}

TEST_F(ReplyTest, LaunchAcknowledgementsSettlePendingLaunches) {
    room.quick = true;
    // Builds a live reply. ack is the highest launch number the server has handled, and result is
    // 1 for success or 0 for failure.
    auto live = [&](int32_t game, int64_t tick, int32_t ack, int32_t result, const std::string& impacts,
                    const char* status = "playing") {
        return parseRoomReply(room, "OK 123456 1 " + std::to_string(game) + " 0 " + status + " 0 0 live " +
                                        std::to_string(ack) + " " + std::to_string(result) + "\n" +
                                        board(tick) + "\n" + impacts + "\n");
    };
    // A new live game starts the numbering after the acknowledged number and reads every impact.
    auto start = live(1, 30, 2, 1, "2 10 1 2 0 2 3 0 1 20 1 2 0 2 3 0 1");
    ASSERT_TRUE(start.has_value());
    EXPECT_FALSE(start->continuesLiveGame);
    EXPECT_EQ(start->impacts.size(), 2u);
    // The acknowledged number 2 makes 3 the next one to use.
    EXPECT_EQ(room.nextLaunchSeq, 3);
    // Set to the board's tick, not to that of the latest impact, which was 20.
    EXPECT_EQ(room.lastImpactTick, 30);

    room.pendingLaunches = {{3, 0, 2, 1}, {4, 0, 2, 1}, {5, 0, 2, 1}};
    // Acknowledging 4 settles launches 3 and 4 and leaves 5 waiting. Of the two impacts, the one
    // at tick 10 lies before the last board at 30 and is skipped, while 35 is new.
    auto failed = live(1, 40, 4, 0, "2 10 1 2 0 2 3 0 1 35 31 2 1 0 2 1 0");
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->continuesLiveGame);
    ASSERT_EQ(failed->impacts.size(), 1u); // only what arrived after the last board's tick
    EXPECT_EQ(failed->impacts[0].fleet.arriveTick, 35);
    EXPECT_EQ(failed->impacts[0].fleet.seat, 2);
    ASSERT_EQ(room.pendingLaunches.size(), 1u);
    EXPECT_EQ(room.pendingLaunches[0].seq, 5);
    EXPECT_EQ(room.statusLine, "Fleet could not launch. Check the source garrison.");
    // After two seconds the next reply clears the message. That reply repeats the failure for
    // number 4, which must not bring it back.
    clockNow += 2000 * kMs;
    live(1, 45, 4, 0, "0");
    EXPECT_EQ(room.statusLine, "");

    room.pendingLaunches = {{5, 0, 2, 1}, {6, 0, 2, 1}};
    live(1, 50, 6, 1, "0");
    EXPECT_TRUE(room.pendingLaunches.empty());
    EXPECT_EQ(room.statusLine, "");

    room.pendingLaunches = {{7, 0, 2, 1}};
    // Number 7 was not acknowledged, but a finished game cannot take it any more, so it is
    // dropped.
    live(1, 55, 6, 1, "0", "finished");
    EXPECT_TRUE(room.pendingLaunches.empty());

    // The next game number is a fresh game: numbering restarts from its acknowledgement.
    room.pendingLaunches = {{7, 0, 2, 1}};
    // The tick falls back to 0 here, so the game number and not the tick marks a new game.
    auto rematch = live(2, 0, 0, 1, "0");
    ASSERT_TRUE(rematch.has_value());
    EXPECT_FALSE(rematch->continuesLiveGame);
    EXPECT_TRUE(room.pendingLaunches.empty());
    EXPECT_EQ(room.nextLaunchSeq, 1);
}

TEST_F(ReplyTest, ErrorCodesSetTheMessageAndCloseTheRoom) {
    struct Case {
        const char* reply;
        bool quick;
        const char* line;
        const char* status; // after a "connecting" session
        bool resync;
    };
    const char* support = "The client and server need matching private-room support.";
    // Three kinds of outcome: a refusal that leaves the session as it was, rejected orders that
    // also ask for a fresh board, and errors that close the room. For bad_request the text depends
    // on whether it is a quick match. An unknown or missing code gets the general message.
    const Case cases[] = {
        {"ERR need_players", false, "Waiting for another player.", "connecting", false},
        {"ERR host_only", false, "Only the host can start.", "connecting", false},
        {"ERR illegal_orders", false, "Orders rejected. Refreshing the board.", "connecting", true},
        {"ERR already_committed\n", false, "Orders rejected. Refreshing the board.", "connecting", true},
        {"ERR room_unavailable", false, "That room is full or no longer available.", "closed", false},
        {"ERR expired", false, "This session has expired.", "closed", false},
        {"ERR rate_limit", false, "Too many attempts. Try again in a minute.", "closed", false},
        {"ERR upgrade_required", true, support, "closed", false},
        {"ERR bad_request", false, support, "closed", false},
        {"ERR bad_request", true, "Match unavailable. Try again.", "closed", false},
        {"ERR what", false, "Match unavailable. Try again.", "closed", false},
        {"ERR", false, "Match unavailable. Try again.", "closed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        RoomSession session{noTransport, testClock};
        session.status = "connecting";
        session.quick = c.quick;
        // Set beforehand to show that an error also ends the wait for the sent action, even where
        // the session goes on.
        session.actionSent = true;
        EXPECT_FALSE(parseRoomReply(session, c.reply).has_value());
        EXPECT_EQ(session.statusLine, c.line);
        EXPECT_EQ(session.status, c.status);
        EXPECT_EQ(session.resync, c.resync);
        EXPECT_FALSE(session.actionSent);
    }
    // Once a private room is playing, bad_request no longer suggests that client and server do not
    // match, so the general text is used.
    RoomSession playing{noTransport, testClock};
    playing.status = "playing";
    parseRoomReply(playing, "ERR bad_request");
    EXPECT_EQ(playing.statusLine, "Match unavailable. Try again.");
}

TEST_F(ReplyTest, ClosedRoomSaysSo) {
    // The header still names seat 1, but the closed status alone ends the membership, and no board
    // is needed.
    parseRoomReply(room, "OK 123456 1 2 3 closed 0 0\n-\n-\nROOM 1 2 0 0 0\n");
    EXPECT_EQ(room.status, "closed");
    EXPECT_EQ(room.statusLine, "The room closed or expired.");
    EXPECT_FALSE(room.member);
}

} // namespace
} // namespace qv

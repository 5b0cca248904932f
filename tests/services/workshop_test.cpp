// The workshop server's verbs on their own (with a clock moved by hand) and its HTTP side on loopback.
#include "services/net/transport.h"
#include "services/rooms/session.h"
#include "tools/workshop-server/server.h"

#include <gtest/gtest.h>

#include <httplib.h>

namespace qv {
namespace {

// Kept outside the fixture because the server takes its clock as a plain function. SetUp puts it
// back to 1000 s, so time moved in one test does not reach the next.
int64_t manualNow = 0;
int64_t manualClock() {
    return manualNow;
}

// Tokens in the accepted form, one per player.
const std::string A(32, 'a'), B(32, 'b'), C(32, 'c'), D(32, 'd');

struct WorkshopTest : ::testing::Test {
    WorkshopState state{WorkshopOptions{"0.31.0", manualClock}};
    void SetUp() override { manualNow = 1000 * kSecondNs; }
    std::string send(const std::string& line) { return dispatchLine(state, line); }
    // Keeps the first line, which holds the room's code, seat, match, turn and status, for checks
    // where the board and roster below it do not matter.
    std::string header(const std::string& line) {
        std::string reply = send(line);
        return reply.substr(0, reply.find('\n'));
    }
    // The room code of a reply's header.
    static std::string codeOf(const std::string& reply) { return reply.substr(3, 6); }
};

TEST_F(WorkshopTest, RefusesMalformedLines) {
    struct Case {
        std::string line;
        const char* reply;
    };
    // The lines run against one state, in order. A version has three parts of digits, each at most
    // six long: "1234567.0.0" is refused. CREATE and JOIN without the word "lobby" are answered
    // with upgrade_required, and LEAVE gives OK even to a token that is in no room.
    const Case cases[] = {
        {"", "ERR bad_request\n"},
        {"POLL", "ERR bad_request\n"},
        {"FROB " + A, "ERR bad_request\n"},
        {"POLL ABC", "ERR bad_request\n"},
        {"POLL " + A.substr(1), "ERR bad_request\n"},
        {"HELLO " + A, "ERR bad_request\n"},
        {"HELLO " + A + " 0.30.0 notakey", "ERR bad_request\n"},
        {"HELLO " + A + " 0.30", "ERR bad_request\n"},
        {"HELLO " + A + " 0.30.0.1", "ERR bad_request\n"},
        {"HELLO " + A + " 0.30.", "ERR bad_request\n"},
        {"HELLO " + A + " 0..0", "ERR bad_request\n"},
        {"HELLO " + A + " 1234567.0.0", "ERR bad_request\n"},
        {"HELLO " + A + " -1.30.0", "ERR bad_request\n"},
        {"HELLO " + A + " v0.30.0", "ERR bad_request\n"},
        {"HELLO " + A + " " + A, "ERR bad_request\n"},
        {"HELLO " + std::string(32, 'A') + " 0.30.0", "ERR bad_request\n"},
        {"HELLO " + A.substr(1) + "g 0.30.0", "ERR bad_request\n"},
        {"HELLO " + A + " 0.30.0 " + B + " " + C, "ERR bad_request\n"},
        {"QUICK " + A + " lobby", "ERR bad_request\n"},
        {"CREATE " + A + " random 8 1 50 1 1", "ERR upgrade_required\n"},
        {"CREATE " + A + " random 8 1 50 1 lobby", "ERR bad_request\n"},
        {"CREATE " + A + " random 2 0 50 0 1 lobby", "ERR bad_request\n"},
        {"CREATE " + A + " random 8 1 50 6 1 lobby", "ERR bad_request\n"},
        {"CREATE " + A + " random 8 1 50 1 4 lobby", "ERR bad_request\n"},
        {"CREATE " + A + " random 4 0 50 2 1 lobby", "ERR bad_request\n"}, // no room for two people
        {"CREATE " + A + " map QV1-nonsense 1 1 lobby", "ERR bad_request\n"},
        {"CREATE " + A + " random 8 1 50 1 1 lobby seventeen_bytes_x", "ERR bad_request\n"},
        {"CREATE " + A + " random 8 1 50 1 1 lobby bad!name", "ERR bad_request\n"},
        {"CREATE " + A + " random 8 1 50 1 1 lobby two names", "ERR bad_request\n"},
        {"JOIN " + A + " 12345 lobby", "ERR bad_request\n"},
        {"JOIN " + A + " 123456", "ERR upgrade_required\n"},
        {"JOIN " + A + " 123456 lobby", "ERR room_unavailable\n"},
        {"START " + A, "ERR expired\n"},
        {"TURN " + A + " 1 0 1 0 1", "ERR bad_request\n"},
        {"TURN " + A + " 1 0 0", "ERR expired\n"},
        {"LAUNCH " + A + " 1 1 0 1", "ERR bad_request\n"},
        {"POLL " + A, "ERR expired\n"},
        {"LEAVE " + A, "OK\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(send(c.line), c.reply) << c.line;
    // None of the lines, whichever way it was refused, may leave a room behind.
    EXPECT_TRUE(state.rooms.rooms.empty());
}

TEST_F(WorkshopTest, HelloAnnouncesTheVersionAndTracksPresence) {
    std::string key(32, 'e');
    // The optional last word is the key under which presence is tracked, apart from the token.
    EXPECT_EQ(send("HELLO " + A + " 0.30.0 " + key), "VERSION 0.31.0\n");
    EXPECT_TRUE(pilotOnline(state.presence, key, manualNow));
    // One nanosecond past the timeout is enough to count as offline without a BYE.
    EXPECT_FALSE(pilotOnline(state.presence, key, manualNow + kPresenceTimeoutNs + 1));
    // BYE names just the token, so the server has to remember which key that token announced.
    EXPECT_EQ(send("BYE " + A), "OK\n");
    EXPECT_FALSE(pilotOnline(state.presence, key, manualNow));
    EXPECT_EQ(send("HELLO " + B + " 0.30.0"), "VERSION 0.31.0\n");
    // Leading zeros and six digits are accepted.
    EXPECT_EQ(send("HELLO " + C + " 007.1.999999"), "VERSION 0.31.0\n");
}

TEST_F(WorkshopTest, PrivateRoomVerbsAreSafeToRepeat) {
    std::string created = send("CREATE " + A + " random 8 1 50 1 1 lobby ann");
    // A client that missed the reply sends the line again. It has to get the same bytes back, and
    // the room count below shows that no second room was opened.
    EXPECT_EQ(send("CREATE " + A + " random 8 1 50 1 1 lobby ann"), created);
    EXPECT_EQ(state.rooms.rooms.size(), 1u);
    std::string code = codeOf(created);
    // After the code come the member's seat, the match, the turn, the status and the number of
    // commits. In the ROOM line, 1 of 6 places is taken and the reader has seat 1.
    EXPECT_EQ(created, "OK " + code + " 1 0 0 waiting 0 0 turn 32\n-\n-\nROOM 1 6 1 0 1 ann\nBOTS 1\n");

    // The bot in the room does not count: a second person is needed.
    EXPECT_EQ(send("START " + A), "ERR need_players\n");
    std::string joined = send("JOIN " + B + " " + code + " lobby");
    EXPECT_EQ(send("JOIN " + B + " " + code + " lobby"), joined);
    // B sees itself in seat 2, and "." in the roster because it gave no name.
    EXPECT_EQ(joined, "OK " + code + " 2 0 0 waiting 0 0 turn 32\n-\n-\nROOM 2 6 2 0 1 ann .\nBOTS 1\n");
    EXPECT_EQ(send("START " + B), "ERR host_only\n");

    std::string started = header("START " + A);
    EXPECT_EQ(started, "OK " + code + " 1 1 0 playing 0 0 turn 32");
    // Repeating START neither begins another match nor fails; the match number stays 1.
    EXPECT_EQ(header("START " + A), started);
    // Four places are still free, so the refusal comes from the match having begun.
    EXPECT_EQ(send("JOIN " + C + " " + code + " lobby"), "ERR room_unavailable\n");

    // The same commit again is fine; another one for the same turn is not.
    EXPECT_EQ(header("TURN " + A + " 1 0 1 0 1 3"), "OK " + code + " 1 1 0 playing 1 0 turn 32");
    // The order reads match 1, turn 0, one launch, from planet 0 to planet 1 with 3 ships. The
    // number after "playing" stays 1, so the repeat is not counted as a second commit.
    EXPECT_EQ(header("TURN " + A + " 1 0 1 0 1 3"), "OK " + code + " 1 1 0 playing 1 0 turn 32");
    EXPECT_EQ(send("TURN " + A + " 1 0 1 0 1 4"), "ERR already_committed\n");
    EXPECT_EQ(send("TURN " + B + " 1 0 1 0 1 3"), "ERR illegal_orders\n"); // not B's planet
    EXPECT_EQ(send("TURN " + B + " 1 1 0"), "ERR illegal_orders\n");       // not this turn
    // A commit without orders is valid. It is the last one missing, so the turn number goes to 1
    // and the commits return to 0.
    EXPECT_EQ(header("TURN " + B + " 1 0 0"), "OK " + code + " 2 1 1 playing 0 0 turn 32");
    // The last commit resolved the turn; the first commit sent again still counts as answered.
    EXPECT_EQ(header("TURN " + A + " 1 0 1 0 1 3"), "OK " + code + " 1 1 1 playing 0 0 turn 32");
}

TEST_F(WorkshopTest, QuickMatchPairsTwoAndCarriesNoNames) {
    std::string waiting = send("QUICK " + A);
    std::string code = codeOf(waiting);
    EXPECT_EQ(waiting, "OK " + code + " 1 0 0 waiting 0 0 turn 32\n-\n-\nROOM 1 2 1 0 1\n");
    // Asking again finds A's own waiting room; A is not paired with itself.
    EXPECT_EQ(send("QUICK " + A), waiting);
    std::string liveCode = codeOf(send("QUICK " + C + " live"));
    EXPECT_NE(liveCode, code); // the two kinds never pair
    // The second player starts the match at once, with no START, and B gets seat 2. A learns of it
    // with its next POLL.
    EXPECT_EQ(header("QUICK " + B), "OK " + code + " 2 1 0 playing 0 0 turn 32");
    EXPECT_EQ(header("POLL " + A), "OK " + code + " 1 1 0 playing 0 0 turn 32");
    EXPECT_EQ(header("QUICK " + D + " live"), "OK " + liveCode + " 2 1 0 playing 0 0 live 0 1");
    EXPECT_EQ(state.rooms.rooms.size(), 2u);
}

TEST_F(WorkshopTest, LaunchesAreAcknowledgedOncePerSequence) {
    std::string code = codeOf(send("QUICK " + A + " live"));
    send("QUICK " + B + " live");
    Room& room = state.rooms.rooms.begin()->second;
    // Read before the launch, with the clock standing still until the end of the test, so the
    // difference below comes from the launch alone.
    int32_t garrison = room.board.planets[0].garrison;
    EXPECT_EQ(header("LAUNCH " + A + " 1 1 0 1 5"), "OK " + code + " 1 1 0 playing 0 0 live 1 1");
    EXPECT_EQ(header("LAUNCH " + A + " 1 1 0 1 5"), "OK " + code + " 1 1 0 playing 0 0 live 1 1");
    // Two identical requests took 5 ships once: the sequence number 1 had already been handled.
    EXPECT_EQ(room.board.planets[0].garrison, garrison - 5);
    // The last two numbers are the latest sequence handled and whether it was accepted. Too many
    // ships use up number 2 with a refusal, "2 0".
    EXPECT_EQ(header("LAUNCH " + A + " 1 2 0 1 100000"), "OK " + code + " 1 1 0 playing 0 0 live 2 0");
    // Match 7 is not being played, so sequence 3 is not taken up and the answer still shows 2.
    EXPECT_EQ(header("LAUNCH " + A + " 7 3 0 1 1"), "OK " + code + " 1 1 0 playing 0 0 live 2 0");
    EXPECT_EQ(room.board.fleets.size(), 1u);
    // The board runs by the clock at ten ticks a second.
    manualNow += 2 * kSecondNs + kSecondNs / 20;
    // The board catches up when a request comes in. 2.05 s hold 20 whole ticks, and the half tick
    // left over must not be rounded up.
    send("POLL " + B);
    EXPECT_EQ(room.board.tick, 20);
}

TEST_F(WorkshopTest, SilentMembersExpireAndClosedCodesRest) {
    // Fixing the generator before the first CREATE makes it possible to bring up the same code
    // again below.
    state.random.seed(7);
    std::string code = codeOf(send("CREATE " + A + " random 8 1 50 0 1 lobby"));
    send("JOIN " + B + " " + code + " lobby");
    manualNow += 20 * kSecondNs;
    // This keeps A in the room: at 40 s it has been silent for 20 s, while B has not spoken since
    // the start.
    send("POLL " + A);
    manualNow += 20 * kSecondNs;
    // B has been silent for 40 s: gone from the roster, and A is host alone again.
    EXPECT_EQ(send("POLL " + A), "OK " + code + " 1 0 0 waiting 0 0 turn 32\n-\n-\nROOM 1 7 1 0 1 .\n");
    EXPECT_EQ(send("POLL " + B), "ERR expired\n");
    // The last member leaving closes the room, which is what sets its code to rest.
    EXPECT_EQ(send("LEAVE " + A), "OK\n");
    EXPECT_TRUE(state.rooms.rooms.empty());
    state.random.seed(7); // the same draw comes up, but the code is still resting
    std::string next = codeOf(send("CREATE " + C + " random 8 1 50 0 1 lobby"));
    EXPECT_NE(next, code);
}

TEST_F(WorkshopTest, RematchNeedsEveryVoteOnce) {
    std::string code = codeOf(send("QUICK " + A));
    send("QUICK " + B);
    Room& room = state.rooms.rooms.begin()->second;
    // Set by hand, which saves playing a match to its end; the votes are accepted in this status.
    room.status = "finished";
    EXPECT_EQ(header("AGAIN " + A + " 1"), "OK " + code + " 1 1 0 finished 1 0 turn 32");
    // The count after "finished" stays 1, so a repeated vote cannot stand in for B's.
    EXPECT_EQ(header("AGAIN " + A + " 1"), "OK " + code + " 1 1 0 finished 1 0 turn 32");
    EXPECT_EQ(header("AGAIN " + B + " 1"), "OK " + code + " 2 2 0 playing 0 0 turn 32");
    // A late repeat for match 1 is answered with the running match 2 and is not taken as a vote
    // for a third.
    EXPECT_EQ(header("AGAIN " + A + " 1"), "OK " + code + " 1 2 0 playing 0 0 turn 32");
}

TEST(WorkshopHttp, AnswersOnlyPostsToTheServicePathWithinTheBodyCap) {
    WorkshopServer server;
    ASSERT_TRUE(startWorkshop(server, 0));
    httplib::Client client("127.0.0.1", server.port);
    auto ok = client.Post("/quorvane/v1", "HELLO " + A + " 0.30.0", "text/plain");
    // The result is empty when no response arrived, so it is checked before it is dereferenced.
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "VERSION " QV_CLIENT_VERSION "\n");
    auto refused = client.Post("/quorvane/v1", "POLL nobody", "text/plain");
    ASSERT_TRUE(refused);
    // An error of the protocol travels in the body under status 200; other status codes are for
    // requests that do not reach the verbs, such as a wrong path or method.
    EXPECT_EQ(refused->status, 200);
    EXPECT_EQ(refused->body, "ERR bad_request\n");
    auto other = client.Post("/other", "HELLO " + A + " 0.30.0", "text/plain");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    auto get = client.Get("/quorvane/v1");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 404);
    auto large = client.Post("/quorvane/v1", std::string(kWorkshopBodyLimit + 1, 'x'), "text/plain");
    ASSERT_TRUE(large);
    EXPECT_NE(large->status, 200);
    // After the oversized request the server still answers, here through the game's own transport.
    EXPECT_EQ(postRequestTo(localEndpoint(static_cast<uint16_t>(server.port)), "BYE " + A), "OK\n");
}

// Lines drawn from the protocol's own words, mostly well formed: whatever the server answers, it answers with
// a reply the room client can read.
TEST_F(WorkshopTest, EveryRoomReplyIsReadableByTheClient) {
    std::mt19937 draw(12345);
    // Returns a copy, since the list's strings are gone once the call's statement ends.
    auto pick = [&](std::initializer_list<std::string> items) {
        return *(items.begin() + draw() % items.size());
    };
    const std::string tokens[] = {A, B, C, D};
    // A well-formed code to begin with. Replies replace it below, so that later JOIN lines meet
    // rooms that exist.
    std::string code = "123456";
    size_t read = 0;
    for (int i = 0; i < 20000; ++i) {
        // Each step moves the clock by 0 to 2.999 s, so in the course of the run live boards
        // advance and silent members can expire.
        manualNow += static_cast<int64_t>(draw() % 3000) * 1000000;
        std::string token = tokens[draw() % 4];
        // Used as match number in TURN and as sequence in LAUNCH; the values reach from a negative
        // one to the largest 32-bit integer.
        std::string n = pick({"0", "1", "2", "3", "5", "-1", "59", "60", "2147483647"});
        std::string line;
        switch (draw() % 10) {
        case 0:
            line = "CREATE " + token + " " +
                   pick({"random 8 1 50 1 1", "random 6 0 50 0 0 live", "random 9 2 80 2 3",
                         "map QV1-0-3-0-0-1-0-0 1 1"}) +
                   " lobby" + pick({"", " ann", " ."});
            break;
        case 1:
            line = "JOIN " + token + " " + code + " lobby" + pick({"", " bob"});
            break;
        case 2:
            line = "QUICK " + token + pick({"", " live"});
            break;
        case 3:
            line = "START " + token;
            break;
        case 4:
            line = "TURN " + token + " " + n + " " + pick({"0", "1", "2"}) + " " +
                   pick({"0", "1 0 1 3", "2 0 1 1 0 2 1", "1 7 0 5"});
            break;
        case 5:
            line = "LAUNCH " + token + " " + pick({"1", "2"}) + " " + n + " " + pick({"0", "1", "7"}) + " " +
                   pick({"1", "0", "8"}) + " " + pick({"1", "4", "1000"});
            break;
        case 6:
            line = "AGAIN " + token + " " + pick({"1", "2", "3"});
            break;
        case 7:
            line = "LEAVE " + token;
            break;
        // Draws 8 and 9 both poll, which makes it twice as frequent as any other verb.
        default:
            line = "POLL " + token;
            break;
        }
        std::string reply = send(line);
        ASSERT_FALSE(reply.empty());
        ASSERT_EQ(reply.back(), '\n') << line;
        // LEAVE answers "OK" followed directly by a line break, so it is skipped here along with
        // the errors.
        if (!reply.starts_with("OK ")) continue;
        if (reply.size() > 9) code = reply.substr(3, 6);
        // A token that is in no room has no room whose kind could be looked up for the session
        // below.
        auto found = state.rooms.byToken.find(token);
        if (found == state.rooms.byToken.end()) continue;
        // A new session for each reply, so a reply has to be readable without anything learned
        // from earlier ones. The quick flag comes from the room itself.
        RoomSession session{nullptr, manualClock};
        session.quick = state.rooms.rooms.at(found->second).quick;
        session.status = "connecting";
        try {
            // The parser reports an unreadable reply by throwing, and the failure then shows the
            // line along with its reply.
            parseRoomReply(session, reply);
            ++read;
        } catch (const std::exception& e) {
            FAIL() << line << "\n" << reply << e.what();
        }
    }
    // Guards against a run in which nearly every reply was skipped and the test would pass without
    // having read much.
    EXPECT_GT(read, 1000u);
}

} // namespace
} // namespace qv

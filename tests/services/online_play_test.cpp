// Whole games between room clients in one process and a workshop server on loopback, with a transport that
// can lose replies after the server has acted on them.
#include "core/replay/snapshot.h"
#include "services/net/transport.h"
#include "services/rooms/session.h"
#include "tests/services/loopback_server.h"
#include "tools/workshop-server/server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>

namespace qv {
namespace {

// Plays room games over real loopback HTTP while game time comes from one fake clock. Each frame
// moves sharedNow, pumps every player's RoomSession, applies any board update and then waits for
// the requests, so server and clients advance in step. Players post either straight to the
// workshop or through a proxy that withholds replies, which makes the sessions resend. The ports,
// the clock and the set of dropped lines are globals shared with server threads, so SetUp sets
// them afresh for each test, and tests lock the server's state to inspect it.
constexpr int64_t kMs = 1000000;
// Atomic, because the server's threads read the clock while a test moves it.
std::atomic<int64_t> sharedNow{0};
std::atomic<int> workshopPort{0};
int64_t sharedClock() {
    return sharedNow;
}

// The transport gets just the line, so the port is looked up at each call; SetUp has to set it
// first.
std::string postDirect(const std::string& line) {
    return postRequestTo(localEndpoint(static_cast<uint16_t>(workshopPort.load())), line);
}

// A proxy between the clients and the server that loses the reply to the first sending of every line but a
// POLL, after the server has acted on it.
std::atomic<int> proxyPort{0};
// Guards the set, since the proxy handles requests on the library's worker threads.
std::mutex droppedMutex;
std::set<std::string> droppedOnce;

void serveLossyProxy(test::LoopbackServer& proxy) {
    proxy.http.Post("/quorvane/v1", [](const httplib::Request& request, httplib::Response& response) {
        httplib::Client upstream("127.0.0.1", workshopPort.load());
        auto answer = upstream.Post("/quorvane/v1", request.body, "text/plain");
        bool drop = false;
        // POLL lines stay out of the set, so its size counts distinct other lines.
        if (!request.body.starts_with("POLL ")) {
            std::lock_guard lock(droppedMutex);
            // insert reports true for a text not seen before. A resent line must match byte for
            // byte to get its reply; a changed one would be new and lose its reply as well.
            drop = droppedOnce.insert(request.body).second;
        }
        // A failed upstream call and a withheld reply look the same to the client.
        if (!answer || drop) {
            response.status = 502;
            return;
        }
        response.set_content(answer->body, "text/plain");
    });
    proxy.start();
    proxyPort = proxy.port;
}

std::string postLossy(const std::string& line) {
    return postRequestTo(localEndpoint(static_cast<uint16_t>(proxyPort.load())), line);
}

// board stays empty until the first update, which the tests use as the sign that a game has begun.
// sawRejection latches, because a later status line may replace the rejection.
struct Player {
    RoomSession room;
    std::optional<Board> board;
    int32_t replayedTurns = 0;
    bool sawRejection = false;
    explicit Player(RoomTransport transport) : room(transport, sharedClock) {}
};

struct OnlinePlayTest : ::testing::Test {
    WorkshopServer server{WorkshopOptions{QV_CLIENT_VERSION, sharedClock}};
    // Declared after the server and so destroyed before it: the proxy is stopped and joined while
    // the workshop still exists.
    test::LoopbackServer proxy;
    void SetUp() override {
        sharedNow = 1000 * kMs;
        droppedOnce.clear();
        ASSERT_TRUE(startWorkshop(server, 0));
        workshopPort = server.port;
        serveLossyProxy(proxy);
    }

    // What the main loop does with an update; a resolved turn played from its start must end on the new
    // board.
    static void take(Player& player, const RoomUpdate& update) {
        // Playing the turn out locally must give the same snapshot as the server's board.
        // replayedTurns then lets a test compare with room.turn to show that no turn was skipped.
        if (update.previousTurnBoard) {
            Board replay = *update.previousTurnBoard;
            startTurnResolution(replay);
            advanceBoard(replay, 20 * 100);
            EXPECT_EQ(writeSnapshot(replay), writeSnapshot(update.board));
            ++player.replayedTurns;
        }
        player.board = update.board;
    }

    static void frame(const std::vector<Player*>& players, int64_t stepMs = 100) {
        // The clock moves first, then all players are pumped, and the waiting has a loop of its
        // own so that their requests can overlap at the server.
        sharedNow += stepMs * kMs;
        for (Player* player : players) {
            if (auto update = pumpRoom(player->room)) take(*player, *update);
            player->sawRejection |= player->room.statusLine.starts_with("Orders rejected");
        }
        for (Player* player : players)
            waitRoomRequest(player->room);
    }

    static bool frameUntil(const std::vector<Player*>& players, const std::function<bool()>& done,
                           int maxFrames = 600) {
        // done runs before each frame and may act, as the tests that commit turns inside it do.
        // The default 600 frames of 100 ms are 60 s of game time.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            frame(players);
        }
        return done();
    }

    size_t roomsOpen() {
        std::lock_guard lock(server.state.mutex);
        return server.state.rooms.rooms.size();
    }
};

// Everything from every planet we own to the first planet we do not.
std::vector<TurnOrder> attack(const Board& board) {
    std::vector<TurnOrder> orders;
    int32_t target = -1;
    // On a player's own board the own seat is 1, so this finds the first planet held by a rival or
    // by nobody. With none left, target stays -1 and no orders result.
    for (size_t i = 0; i < board.planets.size() && target < 0; ++i)
        if (board.planets[i].owner != 1) target = static_cast<int32_t>(i);
    for (size_t i = 0; i < board.planets.size() && target >= 0; ++i)
        if (board.planets[i].owner == 1 && board.planets[i].garrison > 0)
            orders.push_back(TurnOrder{static_cast<int32_t>(i), target, board.planets[i].garrison});
    return orders;
}

TEST_F(OnlinePlayTest, PrivateRoomIsJoinedByCodePlayedToTheEndAndRematched) {
    Player ann(postLossy), bob(postLossy);
    std::vector<Player*> both{&ann, &bob};
    joinRoom(ann.room, "CREATE", "random 5 0 50 0 1", "ann");
    ASSERT_TRUE(frameUntil(both, [&] { return ann.room.status == "waiting"; }));
    ASSERT_EQ(ann.room.roomCode.size(), 6u);
    joinRoom(bob.room, "JOIN", ann.room.roomCode, "bob");
    // Both sides are awaited, since each learns of the join through its own requests.
    ASSERT_TRUE(frameUntil(both, [&] { return ann.room.players == 2 && bob.room.status == "waiting"; }));
    EXPECT_EQ(ann.room.roster, (std::vector<std::string>{"ann", "bob"}));
    EXPECT_EQ(bob.room.seat, 2);
    EXPECT_FALSE(canStartRoom(bob.room));

    requestStart(ann.room);
    ASSERT_TRUE(frameUntil(both, [&] { return ann.board && bob.board; }));
    EXPECT_EQ(ann.room.game, 1);

    // Ann attacks every turn, Bob holds; the game must end with a winner.
    bool finished = frameUntil(
        both,
        [&] {
            for (Player* player : {&ann, &bob}) {
                // Passes over a player who cannot give orders at the moment. plannedOrders is
                // filled before commitTurn, which gets no orders as an argument.
                if (player->room.status != "playing" || ordersBlocked(player->room) || !player->board)
                    continue;
                player->room.plannedOrders =
                    player == &ann ? attack(*player->board) : std::vector<TurnOrder>{};
                commitTurn(player->room);
            }
            return ann.room.status == "finished" && bob.room.status == "finished";
        },
        40000);
    ASSERT_TRUE(finished);
    ASSERT_TRUE(ann.board->winner.has_value());
    EXPECT_EQ(*ann.board->winner, 1);
    EXPECT_EQ(*bob.board->winner, 2); // seen from Bob's seat
    EXPECT_GT(ann.room.turn, 1);
    // Equal counts mean that each resolved turn reached the client with its starting board, lost
    // replies included.
    EXPECT_EQ(ann.replayedTurns, ann.room.turn);
    EXPECT_EQ(bob.replayedTurns, bob.room.turn);

    voteRematch(ann.room);
    voteRematch(bob.room);
    ASSERT_TRUE(frameUntil(both, [&] { return ann.room.game == 2 && bob.room.game == 2; }));
    EXPECT_EQ(ann.room.status, "playing");
    EXPECT_EQ(ann.room.turn, 0);
    EXPECT_FALSE(ann.sawRejection);
    EXPECT_FALSE(bob.sawRejection);
    // The rematch reuses the room instead of opening a second one.
    EXPECT_EQ(roomsOpen(), 1u);
    std::lock_guard lock(droppedMutex);
    EXPECT_GT(droppedOnce.size(),
              2u * static_cast<size_t>(ann.room.turn)); // every commit lost its first reply
}

TEST_F(OnlinePlayTest, QuickMatchPairsTwoSessions) {
    Player first(postDirect), second(postDirect);
    std::vector<Player*> both{&first, &second};
    joinRoom(first.room, "QUICK", "", "");
    // Waiting here fixes the seats: first is in the room before second asks.
    ASSERT_TRUE(frameUntil(both, [&] { return first.room.status == "waiting"; }));
    joinRoom(second.room, "QUICK", "", "");
    ASSERT_TRUE(frameUntil(both, [&] { return first.board && second.board; }));
    EXPECT_EQ(first.room.roomCode, second.room.roomCode);
    EXPECT_EQ(first.room.seat, 1);
    EXPECT_EQ(second.room.seat, 2);
    EXPECT_FALSE(first.room.live);
    // Each sees its own home as seat 1: the first planet for the first player, the last for the second.
    EXPECT_EQ(first.board->planets.front().owner, 1);
    EXPECT_EQ(second.board->planets.back().owner, 1);
    EXPECT_EQ(second.board->planets.front().owner, 2);
}

TEST_F(OnlinePlayTest, RealTimeLaunchesAreAcknowledgedAndNeverRepeated) {
    Player first(postLossy), second(postLossy);
    std::vector<Player*> both{&first, &second};
    joinRoom(first.room, "QUICK", "live", "");
    joinRoom(second.room, "QUICK", "live", "");
    ASSERT_TRUE(frameUntil(both, [&] { return first.board && second.board; }));
    ASSERT_TRUE(first.room.live);
    // Both asked at once, so either may hold seat 1: find the own home and the other's on the own board.
    int32_t home = -1, target = -1;
    for (size_t i = 0; i < first.board->planets.size(); ++i) {
        if (first.board->planets[i].owner == 1) home = static_cast<int32_t>(i);
        if (first.board->planets[i].owner == 2) target = static_cast<int32_t>(i);
    }
    ASSERT_GE(home, 0);
    ASSERT_GE(target, 0);
    sendLaunches(first.room, {TurnOrder{home, target, 5}});
    EXPECT_EQ(first.room.pendingLaunches.size(), 1u);
    ASSERT_TRUE(frameUntil(both, [&] { return first.room.pendingLaunches.empty(); }));
    // The launch took number 1; resending it did not use up another.
    EXPECT_EQ(first.room.nextLaunchSeq, 2);
    EXPECT_NE(first.room.statusLine, "Fleet could not launch. Check the source garrison.");

    std::lock_guard lock(server.state.mutex);
    const Room& room = server.state.rooms.rooms.begin()->second;
    // The fleet may be under way or have landed by now, so both lists are counted. A total of 2
    // would mean the resent line launched again. Seats on this board are the server's, not turned
    // to a player's view, so they are compared with room.seat.
    size_t launched = 0;
    for (const Fleet& fleet : room.board.fleets)
        launched += fleet.seat == first.room.seat ? 1 : 0;
    for (const Impact& impact : room.recentImpacts)
        launched += impact.fleet.seat == first.room.seat ? 1 : 0;
    EXPECT_EQ(launched, 1u);
    // Confirms that the reply to this launch was in fact lost, so the count above did test a
    // resend.
    EXPECT_TRUE(droppedOnce.contains("LAUNCH " + first.room.token + " 1 1 " + std::to_string(home) + " " +
                                     std::to_string(target) + " 5"));
    EXPECT_GT(room.board.tick, 0);
}

TEST_F(OnlinePlayTest, TurnGoesOnWithoutAMemberWhoLeft) {
    Player a(postDirect), b(postDirect), c(postDirect);
    std::vector<Player*> all{&a, &b, &c};
    joinRoom(a.room, "CREATE", "random 8 0 50 0 1", "");
    ASSERT_TRUE(frameUntil(all, [&] { return a.room.status == "waiting"; }));
    joinRoom(b.room, "JOIN", a.room.roomCode, "");
    ASSERT_TRUE(frameUntil(all, [&] { return b.room.status == "waiting"; }));
    joinRoom(c.room, "JOIN", a.room.roomCode, "cy");
    ASSERT_TRUE(frameUntil(all, [&] { return a.room.players == 3; }));
    EXPECT_EQ(a.room.roster, (std::vector<std::string>{"", "", "cy"}));
    requestStart(a.room);
    ASSERT_TRUE(frameUntil(all, [&] { return a.board && b.board && c.board; }));

    // With c gone before anyone commits, the commits of a and b are enough to resolve the turn.
    leaveRoom(c.room);
    commitTurn(a.room);
    commitTurn(b.room);
    ASSERT_TRUE(frameUntil(all, [&] { return a.room.turn == 1 && b.room.turn == 1; }));
    EXPECT_EQ(a.room.players, 2);
    EXPECT_EQ(c.room.screen, OnlineScreen::None);
    EXPECT_EQ(c.room.status, "");
}

TEST_F(OnlinePlayTest, AiSeatsPlayTheirTurnsOnTheServer) {
    Player ann(postDirect), bob(postDirect);
    std::vector<Player*> both{&ann, &bob};
    joinRoom(ann.room, "CREATE", "random 9 1 50 2 2", "");
    ASSERT_TRUE(frameUntil(both, [&] { return ann.room.status == "waiting"; }));
    EXPECT_EQ(ann.room.aiSeats, 2);
    joinRoom(bob.room, "JOIN", ann.room.roomCode, "");
    ASSERT_TRUE(frameUntil(both, [&] { return ann.room.players == 2; }));
    requestStart(ann.room);
    ASSERT_TRUE(frameUntil(both, [&] { return ann.board && bob.board; }));

    bool aiMoved = false;
    ASSERT_TRUE(frameUntil(
        both,
        [&] {
            for (Player* player : {&ann, &bob}) {
                if (player->room.status != "playing" || ordersBlocked(player->room) || !player->board)
                    continue;
                player->room.plannedOrders = attack(*player->board);
                commitTurn(player->room);
            }
            // The two people hold seats 1 and 2, so a seat of 3 or more is an AI's. The wait above
            // made sure that the board is present.
            for (const Fleet& fleet : ann.board->fleets)
                aiMoved |= fleet.seat >= 3;
            return ann.room.turn >= 8 || ann.room.status == "finished";
        },
        4000));
    EXPECT_TRUE(aiMoved);
    // The server draws a fresh map, so Ann may lose her last planet early; turns then resolve without her
    // and her polls may step over some. While she plays she sees every one.
    if (ann.room.member) {
        EXPECT_EQ(ann.replayedTurns, ann.room.turn);
    } else {
        EXPECT_LE(ann.replayedTurns, ann.room.turn);
    }
    EXPECT_FALSE(ann.sawRejection);
    EXPECT_FALSE(bob.sawRejection);
}

TEST_F(OnlinePlayTest, RealTimeBoardRunsByTheClockWithTheAiSeats) {
    Player ann(postDirect), bob(postDirect);
    std::vector<Player*> both{&ann, &bob};
    joinRoom(ann.room, "CREATE", "random 9 0 50 1 1 live", "");
    ASSERT_TRUE(frameUntil(both, [&] { return ann.room.status == "waiting"; }));
    joinRoom(bob.room, "JOIN", ann.room.roomCode, "");
    ASSERT_TRUE(frameUntil(both, [&] { return ann.room.players == 2; }));
    requestStart(ann.room);
    ASSERT_TRUE(frameUntil(both, [&] { return ann.board && bob.board; }));
    ASSERT_TRUE(ann.room.live);
    int64_t startTick = ann.board->tick;
    // Ten seconds of play: a hundred ticks, and the AI seat acts every 25.
    for (int i = 0; i < 100; ++i)
        frame(both);
    // A hundred frames of 100 ms make 100 ticks; asking for 95 leaves room for the client's board
    // to lag a little behind the server's.
    EXPECT_GE(ann.board->tick, startTick + 95);
    std::lock_guard lock(server.state.mutex);
    const Room& room = server.state.rooms.rooms.begin()->second;
    bool aiMoved = false;
    // The single AI seat follows the two people as seat 3. Landed fleets are checked too, since a
    // short flight may already be over.
    for (const Fleet& fleet : room.board.fleets)
        aiMoved |= fleet.seat == 3;
    for (const Impact& impact : room.recentImpacts)
        aiMoved |= impact.fleet.seat == 3;
    EXPECT_TRUE(aiMoved);
}

} // namespace
} // namespace qv

// The Friends and records clients end to end against the workshop server's pilots and scores, over real
// HTTP on a loopback port of the test's own.
#include "services/friends/friendsui.h"
#include "services/net/lines.h"
#include "services/records/recordsclient.h"
#include "services/steadyclock.h"
#include "services/storage/campaignfiles.h"
#include "tests/services/tempdataroot.h"
#include "tools/workshop-server/server.h"

namespace qv {
namespace {

// Runs the Friends and records clients through whole exchanges with a workshop server that the
// fixture starts before each test and stops after it. Pilots differ only by the key keyOf builds,
// so two clients with the same number act for the same pilot. A client hands its line to launch,
// which finishes the HTTP request at once and leaves the outcome in a function for the next poll
// to call. The tests then read the client's own fields, and a refused command shows up there as a
// status text.
std::string keyOf(int n) {
    std::string key = "0123456789abcdef0123456789ab";
    // Adding 1000 keeps the tail at four digits: pilot 1 gives "1001" and pilot 99 gives "1099".
    // With the 28 fixed characters that makes a 32-character key, distinct for n from 0 to 9999.
    std::string tail = std::to_string(1000 + n);
    return key + tail.substr(tail.size() - 4);
}

// A running workshop server on a loopback port of the test's own; requests run to the end before the
// launcher returns, so every reply is there on the next poll.
class WorkshopPlayersTest : public testing::TempDataRoot {
  protected:
    // Static because launch is static and has no fixture to ask; SetUp points it at the new
    // server's port for each test.
    static inline Endpoint endpoint;
    WorkshopServer server;

    void SetUp() override {
        TempDataRoot::SetUp();
        ASSERT_TRUE(startWorkshop(server, 0));
        endpoint = localEndpoint(uint16_t(server.port));
    }
    void TearDown() override {
        stopWorkshop(server);
        TempDataRoot::TearDown();
    }
    static PollFunction launch(const std::string& line) {
        std::optional<std::string> body;
        std::string failure;
        try {
            body = postRequestTo(endpoint, line);
        } catch (const std::exception& e) {
            // A failed request is kept as text and thrown again from the poll, so the client meets
            // the error while polling and not while launching.
            failure = e.what();
        }
        // Captured by value, since the client calls this after launch has returned and its locals
        // are gone.
        return [body, failure]() -> std::optional<std::string> {
            if (!body) throw std::runtime_error(failure);
            return body;
        };
    }
    FriendsUi friendsOf(int pilot) {
        FriendsUi ui;
        ui.key = keyOf(pilot);
        ui.launch = launch;
        ui.view = FriendsView::FriendList;
        // The first LIST fills in the pilot's own code, which the tests need before another pilot
        // can add this one.
        send(ui, "LIST", "");
        return ui;
    }
    RecordsClient recordsOf(int pilot) {
        RecordsClient client;
        client.pilotKey = keyOf(pilot);
        client.launch = launch;
        return client;
    }
    // One command and its reply, read as the next frame would.
    static void send(FriendsUi& ui, const std::string& command, const std::string& success) {
        sendFriendsRequest(ui, command, success);
        ASSERT_TRUE(ui.request);
        pollFriends(ui, false);
        // One poll must finish the request. A refusal finishes it too, so callers check the status
        // text or the lists to tell the two apart.
        ASSERT_FALSE(ui.request);
    }
    // Submits a won level and lets the upload go and come back.
    static void win(RecordsClient& client, PendingScore score) {
        ASSERT_TRUE(submitLevelResult(client, score));
        pollRecords(client, false);
        pollRecords(client, false);
        // The score leaves the queue only if the upload was answered, so a lost reply fails here
        // and not in a later text check.
        ASSERT_TRUE(client.pendingScores.empty());
    }
};

TEST_F(WorkshopPlayersTest, TwoPilotsBecomeFriendsShareAMapAndRename) {
    FriendsUi ann = friendsOf(1), bob = friendsOf(2);
    ASSERT_EQ(ann.status, FriendsStatus::Ok);
    ASSERT_EQ(ann.ownCode.size(), 8u);
    EXPECT_NE(ann.ownCode, bob.ownCode);
    EXPECT_EQ(ann.ownName, "");

    send(bob, "ADD " + ann.ownCode, "Request sent.");
    EXPECT_EQ(bob.statusText, "Request sent.");
    // One ADD shows on both sides: the asker sees PENDING, the pilot asked sees REQUEST.
    EXPECT_EQ(bob.friends, (std::vector<FriendEntry>{{"PENDING", ann.ownCode, "", 1}}));
    send(ann, "LIST", "");
    EXPECT_EQ(ann.friends, (std::vector<FriendEntry>{{"REQUEST", bob.ownCode, "", 1}}));
    EXPECT_EQ(friendsBadgeCount(ann), 1);

    const std::string code = "QV1-77-9-1-40-2-0-2";
    // The success text is passed along but must not appear, because bob's request is still
    // unanswered and the server refuses the map.
    send(ann, "SEND " + bob.ownCode + " " + code, "Map sent to bob.");
    EXPECT_EQ(ann.statusText, "Both pilots must accept before sending a map.");
    // Adding a pilot who has already asked accepts that request, so the entry becomes FRIEND at
    // once and not a second PENDING.
    send(ann, "ADD " + bob.ownCode, "Friend added.");
    EXPECT_EQ(ann.friends, (std::vector<FriendEntry>{{"FRIEND", bob.ownCode, "", 1}}));
    // This HELLO carries ann's key and makes her present: the last number of her entry in bob's
    // list goes from 1 above to 2 below. Bob never says hello, so his entry stays at 1.
    EXPECT_EQ(postRequestTo(endpoint, "HELLO " + std::string(32, 'e') + " 0.30.0 " + keyOf(1)),
              "VERSION 0.30.0\n");
    send(ann, "NAME Ann_1", "Pilot name saved.");
    EXPECT_EQ(ann.ownName, "Ann_1");
    send(ann, "NAME Ann!", "Pilot name saved.");
    EXPECT_EQ(ann.statusText, "Could not complete the Friends request.");
    EXPECT_EQ(ann.ownName, "Ann_1");

    ann.view = FriendsView::ShareMap;
    send(ann, "SEND " + bob.ownCode + " " + code, "Map sent to bob.");
    EXPECT_EQ(ann.statusText, "Map sent to bob.");
    send(bob, "LIST", "");
    EXPECT_EQ(bob.friends, (std::vector<FriendEntry>{{"FRIEND", ann.ownCode, "Ann_1", 2}}));
    ASSERT_EQ(bob.inbox.size(), 1u);
    EXPECT_EQ(bob.inbox[0].sender, "Ann_1");
    EXPECT_EQ(mapCodeOf(bob.inbox[0].spec), code);
    send(bob, "DISMISS " + bob.inbox[0].mailId, "Map removed from inbox.");
    EXPECT_TRUE(bob.inbox.empty());

    send(bob, "REMOVE " + ann.ownCode, "Friend removed.");
    EXPECT_TRUE(bob.friends.empty());
    // Bob's REMOVE ends the friendship for both, so ann's next list is empty although she removed
    // nobody.
    send(ann, "LIST", "");
    EXPECT_TRUE(ann.friends.empty());
}

TEST_F(WorkshopPlayersTest, LookUpsByCodeAreRateLimited) {
    FriendsUi ann = friendsOf(1), bob = friendsOf(2);
    ann.view = FriendsView::FriendInvite;
    ann.inviteCode = bob.ownCode;
    send(ann, "INVITE " + bob.ownCode, "");
    EXPECT_EQ(ann.inviterName, "");
    send(bob, "NAME Bob", "");
    send(ann, "INVITE " + bob.ownCode, "");
    EXPECT_EQ(ann.inviterName, "Bob");
    std::string unknown = ann.ownCode == "00000000" ? "00000001" : "00000000";
    if (unknown == bob.ownCode) unknown = "99999999";
    send(ann, "ADD " + unknown, "Request sent.");
    EXPECT_EQ(ann.statusText, "No pilot has that code. Check all eight digits.");
    // Two invites and the ADD are three look-ups; i from 3 to 9 makes seven more, ten in all. The
    // next one is the eleventh and is refused, even though bob's code exists.
    for (int i = 3; i < 10; ++i)
        send(ann, "INVITE " + unknown, "");
    send(ann, "INVITE " + bob.ownCode, "");
    EXPECT_EQ(ann.statusText, "Please try again in a minute.");
    send(ann, "LIST", "");
    EXPECT_EQ(ann.status, FriendsStatus::Ok) << "the list itself is no look-up";
}

TEST_F(WorkshopPlayersTest, ScoresSetAndTakeLevelRecords) {
    FriendsUi named = friendsOf(1);
    send(named, "NAME Ann", "");
    RecordsClient ann = recordsOf(1), bob = recordsOf(2), cy = recordsOf(3);
    win(ann, {1, 3, 1, 15, 40, 1});
    EXPECT_EQ(ann.recordText, "First level record!");
    win(ann, {1, 3, 1, 12, 40, 1});
    EXPECT_EQ(ann.recordText, "You improved your level record!");
    // Turns count before ships: 13 turns with 90 ships does not beat 12 turns with 40, so the old
    // best stays and no record text appears.
    win(ann, {1, 3, 1, 13, 90, 1});
    EXPECT_EQ(ann.recordText, "");
    EXPECT_EQ(ann.resultText, "Your best: 12 turns / 40 ships");
    win(bob, {1, 3, 1, 12, 40, 1});
    EXPECT_EQ(bob.recordText, "Level record tied with Ann!");
    win(cy, {1, 3, 1, 10, 5, 1});
    // Ann and bob both held the record with 12 turns and 40 ships; only ann has a name, so bob is
    // counted as "1 more".
    EXPECT_EQ(cy.recordText, "Level record! Previously Ann and 1 more");
    win(bob, {1, 3, 1, 9, 5, 1});
    EXPECT_EQ(bob.recordText, "Level record! Previously ") << "a holder without a name";
    // A score on another difficulty or level is a board of its own.
    win(bob, {1, 3, 2, 30, 5, 1});
    EXPECT_EQ(bob.recordText, "First level record!");

    // The pilots share this device; without its bests, the server's own bests of the pilot come back.
    std::filesystem::remove_all(data() / "campaign-records-1-1");
    openLevelRecords(ann, 1, 1);
    pollRecords(ann, true);
    pollRecords(ann, true);
    ASSERT_TRUE(ann.recordsLoaded);
    // Bob's 9 turns are the record, while ann's own best is still the 12 she uploaded.
    EXPECT_EQ(ann.levelRecords[3].recordTurns, 9);
    EXPECT_EQ(ann.levelRecords[3].ownTurns, 12);
    EXPECT_EQ(ann.levelRecords[3].targetTurns, 9);
    EXPECT_FALSE(ann.levelRecords[3].youHold);
    EXPECT_EQ(ann.levelRecords[2].holders, 0) << "levels without a record are left out";
    // The bests fetched from the server are also written back to the device, in place of the
    // removed ones.
    EXPECT_EQ(loadLevelBests(1, 1)[3], (LevelBest{12, 40}));
}

TEST_F(WorkshopPlayersTest, LeaderboardPagesAndNearLandOnTheOwnRow) {
    // Pilot n clears level 1 in 10 + n turns, so pilot 0 leads and pilot 29 is last.
    for (int n = 0; n < 30; ++n) {
        RecordsClient pilot = recordsOf(n);
        win(pilot, {2, 1, 0, 10 + n, 50, 2});
    }
    RecordsClient me = recordsOf(20);
    win(me, {2, 2, 0, 40, 7, 2}); // a second level lifts pilot 20 above those with one level and fewer points
    openBoard(me, 2, 0, false);
    pollRecords(me, true);
    pollRecords(me, true);
    ASSERT_TRUE(me.board);
    // The board counts pilots and not scores, so pilot 20's second level leaves the total at 30.
    EXPECT_EQ(me.board->total, 30);
    ASSERT_EQ(me.board->rows.size(), 30u);
    EXPECT_EQ(me.board->rows[0].rank, 1);
    EXPECT_EQ(me.board->rows[0].points, levelPoints(2, 1, 10));
    EXPECT_EQ(me.page, 0);
    pageBoard(me, 1);
    EXPECT_EQ(me.page, 1);
    // A copy, because opening the board again below replaces the one it came from.
    const BoardRow own = me.board->own;
    EXPECT_TRUE(own.isOwn);
    EXPECT_EQ(own.cleared, 2);
    EXPECT_EQ(own.points, levelPoints(2, 1, 30) + levelPoints(2, 2, 40));
    // This board starts at the top, so rank r stands at index r - 1.
    EXPECT_EQ(me.board->rows[size_t(own.rank - 1)], own);

    openBoard(me, 2, 0, true);
    pollRecords(me, true);
    pollRecords(me, true);
    ASSERT_TRUE(me.board);
    // Pages hold six rows. With offset 0, rank 10 is index 9, so page 1 and row 3 on it, which is
    // rows[9] again.
    EXPECT_EQ(me.page, (own.rank - 1 - me.board->offset) / 6);
    EXPECT_TRUE(me.board->rows[size_t(me.page * 6 + (own.rank - 1 - me.board->offset) % 6)].isOwn);

    RecordsClient stranger = recordsOf(99);
    openBoard(stranger, 2, 0, true);
    pollRecords(stranger, true);
    pollRecords(stranger, true);
    ASSERT_TRUE(stranger.board);
    // A pilot without a score has rank 0 and no row to land on, so the view stays on the first
    // page.
    EXPECT_EQ(stranger.board->own.rank, 0);
    EXPECT_EQ(stranger.page, 0);
}

} // namespace
} // namespace qv

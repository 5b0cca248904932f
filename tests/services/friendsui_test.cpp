// The Friends client: snapshot and error replies, the refresh timer, invite look-ups and typing, over a
// scripted transport and clock.
#include "services/friends/friendsreply.h"
#include "services/friends/friendsui.h"

#include "tests/services/scriptedtransport.h"
#include "tests/services/tempdataroot.h"

#include <deque>

namespace qv {
namespace {

using testing::ScriptedTransport;

// Drives a FriendsUi one poll at a time and checks what it sends and shows. A test opens a view
// and polls, which launches a request; it then scripts an answer or a failure, and the next poll
// takes that in and updates lists, status and timers. The transport's clock and request log are
// static, so the fixture resets them before each test. The two snapshot tests skip the fixture and
// hand reply texts straight to the parsers.
const std::string kKey = "0123456789abcdef0123456789abcdef";
const std::string kSeedCode = "QV1-5-7-0-50-1-0-1";

// The key hooks below are plain functions, so pending keys live at namespace scope and outlast a
// FriendsUi.
std::deque<int> typed;
bool backspace = false;
int nextTyped() {
    if (typed.empty()) return 0;
    int c = typed.front();
    typed.pop_front();
    return c;
}
// Reading the press also clears it, so the next call sees none.
bool backspaceOnce() {
    return std::exchange(backspace, false);
}

class FriendsTest : public testing::TempDataRoot {
  protected:
    // The base set-up goes first, since data() belongs to it. A start at 1000 s keeps time 0 in
    // the past, which lets the invite test force a due refresh with nextRefresh = 0.
    void SetUp() override {
        TempDataRoot::SetUp();
        ScriptedTransport::reset();
        ScriptedTransport::nowNs = 1000 * kNsPerSecond;
        writeFile(data() / "pilot.key", kKey);
    }
    // The key file must be in the state a test wants before this call: the missing-key test
    // removes it first and then expects an empty key.
    FriendsUi makeUi() {
        FriendsUi ui;
        ui.launch = ScriptedTransport::launch;
        ui.now = ScriptedTransport::now;
        ui.readChar = nextTyped;
        ui.backspacePressed = backspaceOnce;
        return ui;
    }
    size_t sent() const { return ScriptedTransport::requests.size(); }
};

TEST(FriendsSnapshot, ListOrderPresenceAndInbox) {
    FriendsUi ui;
    ui.now = ScriptedTransport::now;
    // Mixes good lines with ones to be skipped: two maps without a readable code, an unknown NEWS
    // line and a FRIEND line that ends before its name. None of them spoils the rest.
    std::string reply = "PILOT 11112222 . trailing words\n"
                        "PENDING 00000001 ann online\n"
                        "FRIEND 00000002 bob\n"
                        "REQUEST 00000003 cy offline\n"
                        "FRIEND 00000004 dee online\n"
                        "MAP m1 bob " +
                        kSeedCode +
                        "\n"
                        "MAP m2 bob QV1-not-a-code\n"
                        "MAP m3 bob\n"
                        "NEWS 1 2 3\n"
                        "FRIEND 00000005\n";
    ASSERT_TRUE(parseFriendsReply(ui, reply));
    EXPECT_EQ(ui.ownCode, "11112222");
    EXPECT_EQ(ui.ownName, "") << "\".\" is a pilot without a name";
    // Kinds come out as REQUEST, FRIEND, PENDING whatever their order in the reply, and bob stays
    // ahead of dee as sent. The last number is the presence: 0 without a word, 1 for offline, 2
    // for online.
    EXPECT_EQ(ui.friends, (std::vector<FriendEntry>{{"REQUEST", "00000003", "cy", 1},
                                                    {"FRIEND", "00000002", "bob", 0},
                                                    {"FRIEND", "00000004", "dee", 2},
                                                    {"PENDING", "00000001", "ann", 2}}));
    ASSERT_EQ(ui.inbox.size(), 1u);
    EXPECT_EQ(ui.inbox[0].mailId, "m1");
    EXPECT_EQ(ui.inbox[0].spec, *parseMapCode(kSeedCode));
    EXPECT_EQ(friendsBadgeCount(ui), 2);
}

TEST(FriendsSnapshot, TheOwnPilotIsStrictWhileBadListLinesAreSkipped) {
    struct Case {
        std::string reply;
        bool good;
    };
    const Case cases[] = {
        {"PILOT 12345678 ann\n", true},
        {"PILOT 12345678\n", false},
        {"PILOT 12345678\nFRIEND 87654321 bob online\n", true}, // the next line's first word is the name
        {"PILOT 1234567 ann\n", false},
        {"PILOT 123456789 ann\n", false},
        {"PILOT 1234567a ann\n", false},
        {"PILOT 12345678 abcdefghijklmnop\n", true},
        {"PILOT 12345678 abcdefghijklmnopq\n", false},
        {"PILOT 12345678 ann\nFRIEND 8765432 bob\n", true},
        {"PILOT 12345678 ann\nREQUEST 87654321 abcdefghijklmnopq\n", true},
        {"PILOT 12345678 ann\nINVITER x1234567 bob\n", true},
        {"PILOT 12345678 ann\nMAP m1 abcdefghijklmnopq " + kSeedCode + "\n", true},
        {"PILOT 12345678 ann\nFRIEND 87654321\n", true},
        {"PILOT 12345678 ann\nGOSSIP x y z\n", true},
        {"ERR rate_limit\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readFriendsSnapshot(c.reply).has_value(), c.good) << c.reply;
    std::optional<FriendsSnapshot> shifted =
        readFriendsSnapshot("PILOT 12345678\nFRIEND 87654321 bob online\n");
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->ownName, "FRIEND");
    EXPECT_TRUE(shifted->friends.empty());
}

TEST(FriendsSnapshot, BadLinesBetweenGoodOnesAreSkipped) {
    FriendsUi ui;
    ui.now = ScriptedTransport::now;
    ui.view = FriendsView::FriendInvite;
    ui.inviteCode = "00000009";
    const std::string reply = "PILOT 11112222 me\n"
                              "FRIEND 00000001 ann online\n"
                              "FRIEND 1234567 short online\n"
                              "REQUEST 00000002 abcdefghijklmnopq\n"
                              "PENDING 000000033 long\n"
                              "REQUEST 00000003 cy offline\n"
                              "INVITER 0000000x eve\n"
                              "MAP m0 abcdefghijklmnopq " +
                              kSeedCode +
                              "\n"
                              "MAP m1 bob QV1-not-a-code\n"
                              "GOSSIP a b c\n"
                              "MAP m2 bob " +
                              kSeedCode +
                              "\n"
                              "INVITER 00000009 abcdefghijklmnop\n"
                              "FRIEND 00000004 dee\n";
    ASSERT_TRUE(parseFriendsReply(ui, reply));
    EXPECT_EQ(ui.ownCode, "11112222");
    EXPECT_EQ(ui.friends, (std::vector<FriendEntry>{{"REQUEST", "00000003", "cy", 1},
                                                    {"FRIEND", "00000001", "ann", 2},
                                                    {"FRIEND", "00000004", "dee", 0}}));
    ASSERT_EQ(ui.inbox.size(), 1u);
    EXPECT_EQ(ui.inbox[0].mailId, "m2");
    EXPECT_EQ(ui.inviterName, "abcdefghijklmnop");
}

TEST_F(FriendsTest, ErrorsAndBadRepliesKeepTheLists) {
    FriendsUi ui = makeUi();
    ui.view = FriendsView::FriendList;
    pollFriends(ui, false);
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(ScriptedTransport::last().line, "SOCIAL " + kKey + " LIST");
    ScriptedTransport::answer("PILOT 12345678 me\nFRIEND 00000002 bob online\n");
    pollFriends(ui, false);
    ASSERT_EQ(ui.status, FriendsStatus::Ok);
    const std::vector<FriendEntry> list = ui.friends;

    struct Case {
        std::optional<std::string> reply; // none: the transport fails
        FriendsStatus status;
        const char* statusText;
    };
    // ERR with a word is a proper answer, so the status stays Ok and the word picks the text; an
    // unknown word gets the general one. A bare ERR, a PILOT line without a name and an unreadable
    // reply count as BadReply. For a failure the expected status depends on whether this machine
    // is known to be offline.
    const Case cases[] = {
        {"ERR rate_limit\n", FriendsStatus::Ok, "Please try again in a minute."},
        {"ERR unknown_code", FriendsStatus::Ok, "No pilot has that code. Check all eight digits."},
        {"ERR friends_only", FriendsStatus::Ok, "Both pilots must accept before sending a map."},
        {"ERR inbox_full", FriendsStatus::Ok, "Their inbox is full."},
        {"ERR list_full", FriendsStatus::Ok, "The friend list is full."},
        {"ERR what", FriendsStatus::Ok, "Could not complete the Friends request."},
        {"ERR", FriendsStatus::BadReply, ""},
        {"PILOT 12345678", FriendsStatus::BadReply, ""},
        {"HELLO there", FriendsStatus::BadReply, ""},
        {"", FriendsStatus::BadReply, ""},
        {std::nullopt, isKnownOffline() ? FriendsStatus::Offline : FriendsStatus::Unreachable, ""},
    };
    for (const Case& c : cases) {
        // A marker, so that an expected empty text shows the old one was cleared.
        ui.statusText = "before";
        sendFriendsRequest(ui, "ADD 00000009", "");
        ASSERT_TRUE(ui.request);
        if (c.reply)
            ScriptedTransport::answer(*c.reply);
        else
            ScriptedTransport::fail();
        pollFriends(ui, false);
        EXPECT_EQ(ui.status, c.status) << c.reply.value_or("failure");
        EXPECT_EQ(ui.statusText, c.statusText);
        EXPECT_EQ(ui.friends, list);
        EXPECT_EQ(ui.ownCode, "12345678");
    }
}

// The wait runs from the reply, not from the sending. The first request goes out at 1000 s and is
// answered at 1003 s, so the next is due at 1011 s and a poll at 1010.999 s sends nothing. Counted
// from the sending it would have been due at 1008 s.
TEST_F(FriendsTest, RefreshTiming) {
    FriendsUi ui = makeUi();
    ui.view = FriendsView::Inbox;
    pollFriends(ui, false);
    ASSERT_EQ(sent(), 1u);
    sendFriendsRequest(ui, "NAME zed", "Pilot name saved.");
    EXPECT_EQ(sent(), 1u) << "a command while a request is in flight is dropped";
    ScriptedTransport::advanceSeconds(3);
    ScriptedTransport::answer("PILOT 12345678 me\n");
    pollFriends(ui, false);
    ScriptedTransport::advanceSeconds(8 - 0.001);
    pollFriends(ui, false);
    EXPECT_EQ(sent(), 1u);
    ScriptedTransport::advanceSeconds(0.001);
    pollFriends(ui, false);
    ASSERT_EQ(sent(), 2u) << "8 s after the reply in a list view";

    // Closed while the second request is in flight: its reply at 1011 s starts the background
    // interval instead, due at 1056 s.
    ui.view = FriendsView::Closed;
    ScriptedTransport::answer("PILOT 12345678 me\n");
    pollFriends(ui, true);
    ScriptedTransport::advanceSeconds(45 - 0.001);
    pollFriends(ui, true);
    EXPECT_EQ(sent(), 2u);
    ScriptedTransport::advanceSeconds(0.001);
    // A poll without the flag at the due time leaves the refresh due, so the flagged poll right
    // after it sends at once.
    pollFriends(ui, false);
    EXPECT_EQ(sent(), 2u) << "no background refresh without the background flag";
    pollFriends(ui, true);
    EXPECT_EQ(sent(), 3u) << "45 s after the reply in the background";

    ui.view = FriendsView::EnterCode;
    ScriptedTransport::answer("PILOT 12345678 me\n");
    pollFriends(ui, true);
    ScriptedTransport::advanceSeconds(100);
    pollFriends(ui, true);
    EXPECT_EQ(sent(), 3u) << "no refresh while typing a code";
}

TEST_F(FriendsTest, WithoutAKeyTheBackgroundSendsNothing) {
    std::filesystem::remove(data() / "pilot.key");
    FriendsUi ui = makeUi();
    EXPECT_EQ(ui.key, "");
    for (int i = 0; i < 3; ++i) {
        // Each step exceeds the 45 s background interval, so a client with a key would send.
        ScriptedTransport::advanceSeconds(60);
        pollFriends(ui, true);
    }
    EXPECT_EQ(sent(), 0u);
    EXPECT_FALSE(std::filesystem::exists(data() / "pilot.key"));
    ui.view = FriendsView::FriendList;
    pollFriends(ui, true);
    EXPECT_EQ(sent(), 1u) << "opening the screen makes the key";
    EXPECT_EQ(ui.key.size(), 32u);
}

TEST_F(FriendsTest, AnUnusableKeyShowsTheProfileTextUntilAGoodSnapshot) {
    writeFile(data() / "pilot.key", "broken");
    FriendsUi ui = makeUi();
    sendFriendsRequest(ui, "LIST", "");
    EXPECT_EQ(sent(), 0u);
    EXPECT_EQ(ui.statusText, kNoPilotProfileText);
    writeFile(data() / "pilot.key", kKey);
    // The same FriendsUi sends once the file is repaired, so a bad key is not held against it.
    // Eight seconds make the list refresh due.
    ScriptedTransport::advanceSeconds(8);
    ui.view = FriendsView::FriendList;
    pollFriends(ui, false);
    ASSERT_EQ(sent(), 1u);
    ScriptedTransport::answer("PILOT 12345678 me\n");
    pollFriends(ui, false);
    EXPECT_EQ(ui.statusText, "");
}

TEST_F(FriendsTest, InviteLookupWaitsForTheOwnCode) {
    FriendsUi ui = makeUi();
    ui.view = FriendsView::FriendInvite;
    ui.inviteCode = "55556666";
    ui.inviteLookupDue = true;
    ui.nextRefresh = 0;
    // The own code is still unknown, so LIST goes out in place of the look-up.
    pollFriends(ui, false);
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(ScriptedTransport::last().line, "SOCIAL " + kKey + " LIST");
    // This reply supplies both the own code, which releases the waiting INVITE within the same
    // poll, and the inviter's name, as its code equals inviteCode.
    ScriptedTransport::answer("PILOT 12345678 me\nINVITER 55556666 zed\n");
    pollFriends(ui, false);
    ASSERT_EQ(sent(), 2u) << "the look-up follows the reply at once";
    EXPECT_EQ(ScriptedTransport::last().line, "SOCIAL " + kKey + " INVITE 55556666");
    EXPECT_EQ(ui.inviterName, "zed");
    ui.inviterName.clear();
    ScriptedTransport::answer("PILOT 12345678 me\nINVITER 99990000 other\n");
    pollFriends(ui, false);
    EXPECT_EQ(ui.inviterName, "") << "an answer for another code is ignored";
    // The answer for another code still ended the look-up: even 100 s later nothing more is asked.
    ScriptedTransport::advanceSeconds(100);
    pollFriends(ui, false);
    EXPECT_EQ(sent(), 2u) << "no refresh in the invite view once looked up";

    ui.inviteLookupDue = true;
    ui.nextRefresh = 0;
    pollFriends(ui, false);
    ASSERT_EQ(sent(), 3u);
    ScriptedTransport::fail();
    pollFriends(ui, false);
    EXPECT_TRUE(ui.inviteLookupDue) << "a failed look-up is tried again";
    ScriptedTransport::advanceSeconds(8);
    pollFriends(ui, false);
    EXPECT_EQ(sent(), 4u);
}

TEST_F(FriendsTest, ASentMapClosesTheScreenWithAToast) {
    FriendsUi ui = makeUi();
    ui.view = FriendsView::ShareMap;
    sendFriendsRequest(ui, "SEND 00000002 " + kSeedCode, "Map sent to bob.");
    // Marks the request in flight as a map, so its good reply closes the view and shows the
    // success text as a toast too.
    ui.mapSent = true;
    ScriptedTransport::answer("PILOT 12345678 me\n");
    pollFriends(ui, false);
    EXPECT_EQ(ui.view, FriendsView::Closed);
    EXPECT_EQ(ui.toastText, "Map sent to bob.");
    EXPECT_EQ(ui.toastExpiry, ScriptedTransport::nowNs + 3 * kNsPerSecond);
    EXPECT_EQ(ui.statusText, "Map sent to bob.");
    EXPECT_FALSE(ui.mapSent);
}

TEST_F(FriendsTest, TypingKeepsOnlyTheCharactersOfTheView) {
    struct Case {
        FriendsView view;
        std::string keys;
        std::string buffer;
    };
    // A name takes letters, digits, - and _ up to 16 characters, a code takes digits up to eight,
    // and a list view takes nothing. Dropped keys do not use up room: in 12ab345678 the a and b go
    // and eight digits still fit.
    const Case cases[] = {
        {FriendsView::ChooseName, "aB7!_", "aB7_"},
        {FriendsView::ChooseName, "abcdefghijklmnopq", "abcdefghijklmnop"},
        {FriendsView::ChooseName, "a-b c\xc3\xa9", "a-bc"},
        {FriendsView::EnterCode, "12ab345678", "12345678"},
        {FriendsView::EnterCode, "123456789", "12345678"},
        {FriendsView::FriendList, "123", ""},
    };
    for (const Case& c : cases) {
        FriendsUi ui = makeUi();
        ui.view = c.view;
        typed.assign(c.keys.begin(), c.keys.end());
        pollFriends(ui, false);
        EXPECT_EQ(ui.editBuffer, c.buffer) << c.keys;
        // The queue is shared, and a view that does not read keys would leave them for the next
        // case.
        typed.clear();
    }
    FriendsUi ui = makeUi();
    ui.view = FriendsView::EnterCode;
    ui.editBuffer = "123";
    backspace = true;
    pollFriends(ui, false);
    EXPECT_EQ(ui.editBuffer, "12");
    pollFriends(ui, false);
    EXPECT_EQ(ui.editBuffer, "12") << "one character a press";
}

} // namespace
} // namespace qv

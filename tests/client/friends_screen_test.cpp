// The Friends screen's click pass on small fixtures: views, readiness, paging, invites and the entries.
#include "client/screens/friends_open.h"
#include "client/screens/friends_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

// Filled by recordButton and emptied at the start of draw. A press adds labels too, so tests
// compare the vector that draw returns and do not read this one directly.
std::vector<std::string> drawnButtons;

// Records the label and whether it was enabled, in drawing order. A disabled button gets the
// suffix " (off)", so one exact string comparison checks presence and state together.
void recordButton(std::string_view text, bool, bool enabled, Rectangle, Vector2) {
    drawnButtons.push_back(std::string(text) + (enabled ? "" : " (off)"));
}
void noLabel(std::string_view, float, float, int, Color, bool) {}

// Starting at 100 seconds lets a test date a reply 60 seconds back, at 40, and stay above zero.
int64_t clockNs = 100 * kNsPerSecond;
int64_t testClock() {
    return clockNs;
}
// Hands back an empty PollFunction, so a request the screen starts has no transport behind it.
PollFunction neverStarts(const std::string&) {
    return {};
}

// Own code present, status Ok and a reply dated at the current clock. Tests start from this state
// and spoil one part of it, so a changed result points to that part.
FriendsUi readyUi() {
    FriendsUi ui;
    ui.key = "0123456789abcdef0123456789abcdef";
    ui.ownCode = "11112222";
    ui.launch = neverStarts;
    ui.now = testClock;
    ui.status = FriendsStatus::Ok;
    ui.lastGoodReply = clockNs;
    return ui;
}

// The click pass. Positions are fixed screen coordinates, so moving a button in the layout means
// changing the presses that aim at it.
void press(FriendsUi& ui, float x, float y, bool gameInProgress = false) {
    friendsScreen(ui, true, gameInProgress, recordButton, noLabel, x, y);
}

// The drawing pass of the same function, with the pointer at -1, -1, off the screen. The result is
// a copy, so later passes do not alter a list a test has kept.
std::vector<std::string> draw(FriendsUi& ui) {
    drawnButtons.clear();
    friendsScreen(ui, false, false, recordButton, noLabel, -1, -1);
    return drawnButtons;
}

// Matches the whole label: "Next" is not found when only "Next (off)" was drawn. A false result
// therefore covers both a missing and a disabled button.
bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(FriendsScreen, BeforeTheFirstReplyEverythingThatSendsIsOff) {
    FriendsUi ui = readyUi();
    // The only readiness value taken away. Status and reply time still look good, so the missing
    // own code alone must switch the buttons off.
    ui.ownCode.clear();
    ui.view = FriendsView::Pilot;
    const auto buttons = draw(ui);
    EXPECT_TRUE(has(buttons, "Edit name (off)"));
    EXPECT_TRUE(has(buttons, "Copy code (off)"));
    press(ui, 600, 130); // Edit name while off
    EXPECT_EQ(ui.view, FriendsView::Pilot);
}

TEST(FriendsScreen, ListPagingAndClamp) {
    FriendsUi ui = readyUi();
    ui.view = FriendsView::FriendList;
    for (int i = 0; i < 3; ++i)
        ui.friends.push_back({"FRIEND", "0000000" + std::to_string(i), "P" + std::to_string(i), 2});
    // Three entries fill one page exactly, so there is nothing to page to; the fourth, added next,
    // starts a second page.
    EXPECT_FALSE(has(draw(ui), "Next"));
    ui.friends.push_back({"FRIEND", "00000009", "P9", 2});
    auto buttons = draw(ui);
    EXPECT_TRUE(has(buttons, "Previous (off)"));
    EXPECT_TRUE(has(buttons, "Next"));
    press(ui, 600, 340);
    // pageStart is the index of the first entry shown, not a page number, so the second page
    // starts at 3.
    EXPECT_EQ(ui.pageStart, 3u);
    // Leaves pageStart at 3, just past the last entry. The clamp happens in the drawing pass, so
    // the draw has to come before the check.
    ui.friends.resize(3);
    draw(ui);
    EXPECT_EQ(ui.pageStart, 0u);
}

TEST(FriendsScreen, PresenceIsUnknownOnceTheReplyIsOld) {
    FriendsUi ui = readyUi();
    const FriendEntry friendOnline{"FRIEND", "12345678", "Ann", 2};
    EXPECT_EQ(shownPresence(ui, friendOnline), 2);
    ui.lastGoodReply = clockNs - 60 * kNsPerSecond;
    EXPECT_EQ(shownPresence(ui, friendOnline), 0);
    // Makes the reply fresh again first, so that the status alone can account for the 0 below.
    ui.lastGoodReply = clockNs;
    ui.status = FriendsStatus::Unreachable;
    EXPECT_EQ(shownPresence(ui, friendOnline), 0);
}

TEST(FriendsScreen, InviteMessagesAndTheOwnInvite) {
    FriendsUi ui = readyUi();
    ui.friends = {
        {"REQUEST", "22223333", "Bo", 0}, {"FRIEND", "33334444", "Cy", 1}, {"PENDING", "44445555", "Di", 0}};
    struct Case {
        std::string code, message;
    } cases[] = {{"11112222", "This is your own invite."},
                 {"33334444", "Already friends."},
                 {"44445555", "Friend request sent."},
                 {"22223333", "This pilot has invited you to be friends."},
                 {"99998888", "Send this pilot a friend request?"}};
    // One state serves all the cases, so each opening must replace the previous code. 33334444 is
    // found as a FRIEND entry, while 99998888 matches neither the list nor the own code and gets
    // the question.
    for (const Case& c : cases) {
        openFriendInvite(ui, c.code, FriendsView::Closed);
        EXPECT_EQ(inviteMessage(ui), c.message);
    }
    openFriendInvite(ui, "11112222", FriendsView::Closed);
    ui.inviterName = "Me";
    // openFriendInvite leaves a look-up due. Clearing it makes the draw behave as if the look-up
    // were over, so the button is off because the code is the pilot's own.
    ui.inviteLookupDue = false;
    EXPECT_TRUE(has(draw(ui), "Send request (off)"));
    press(ui, 300, 320); // Back
    EXPECT_EQ(ui.view, FriendsView::Closed);
}

TEST(FriendsScreen, ShareViewListsOnlyFriends) {
    FriendsUi ui = readyUi();
    ui.friends = {{"REQUEST", "22223333", "Bo", 0},
                  {"FRIEND", "33334444", "Cy", 1},
                  {"FRIEND", "55556666", "Ed", 2},
                  {"PENDING", "44445555", "Di", 0}};
    // The two functions give a half-open range of indexes: 1 up to but not including 3, so two
    // friends. This relies on FRIEND entries standing next to each other in the list.
    EXPECT_EQ(firstFriendEntry(ui), 1u);
    EXPECT_EQ(endOfFriendEntries(ui), 3u);
    MapSpec map;
    map.name = "Sector 1";
    openFriends(ui, map);
    // Empties the request slot after openFriends, so the draw starts with no request under way.
    ui.request = {};
    const auto buttons = draw(ui);
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "Send map"), 2);
    ui.friends = {{"REQUEST", "22223333", "Bo", 0}};
    EXPECT_FALSE(has(draw(ui), "Send map"));
}

TEST(FriendsScreen, PlayMapAsksBeforeReplacingAGame) {
    FriendsUi ui = readyUi();
    MapSpec map;
    map.name = "Sector 2";
    openSharedMap(ui, map);
    // The last argument says a game is running, so the first press only asks. The confirming
    // button covers the same point, so an identical second press accepts.
    press(ui, 200, 340, true);
    EXPECT_EQ(ui.view, FriendsView::ConfirmReplace);
    press(ui, 200, 340, true);
    EXPECT_EQ(ui.view, FriendsView::Closed);
    ASSERT_TRUE(ui.mapToPlay);
    // Taking the map also empties the slot, so the second call returns nothing and one press
    // cannot start the map twice.
    EXPECT_EQ(takeMapToPlay(ui)->name, "Sector 2");
    EXPECT_FALSE(takeMapToPlay(ui));

    openSharedMap(ui, map);
    press(ui, 200, 340, false);
    EXPECT_EQ(ui.view, FriendsView::Closed);
    EXPECT_TRUE(ui.mapToPlay);
}

TEST(FriendsScreen, EntryLimitsAndNameRules) {
    FriendsUi ui = readyUi();
    ui.view = FriendsView::EnterCode;
    // Two presses more than the eight digits a code holds; the extra ones are dropped.
    for (int i = 0; i < 10; ++i)
        press(ui, 300, 190); // the "1" key
    EXPECT_EQ(ui.editBuffer, "11111111");
    press(ui, 620, 420); // Continue
    EXPECT_EQ(ui.view, FriendsView::FriendInvite);
    EXPECT_EQ(ui.inviteCode, "11111111");

    ui.view = FriendsView::ChooseName;
    ui.editBuffer.clear();
    // Four presses too many: the buffer stops at 16 characters. The 17-letter name below fails for
    // the same limit.
    for (int i = 0; i < 20; ++i)
        press(ui, 200, 190); // the "A" key
    EXPECT_EQ(ui.editBuffer.size(), 16u);
    EXPECT_TRUE(isValidPilotName("Ann-2_x"));
    EXPECT_FALSE(isValidPilotName(""));
    EXPECT_FALSE(isValidPilotName("bad name"));
    EXPECT_FALSE(isValidPilotName(std::string(17, 'a')));
    ui.editBuffer = "two words"; // copied from the server by "Edit name"
    // Nine characters are within the limit, so the space alone turns saving off.
    EXPECT_TRUE(has(draw(ui), "Save name (off)"));
}

TEST(FriendsScreen, LaunchRequestsOpenTheirViews) {
    FriendsUi ui = readyUi();
    // A string in the request is handled as a pilot's code, a MapSpec as a shared map. Neither has
    // a screen behind it, so both return to Closed.
    openLaunchRequest(ui, LaunchRequest{std::string("12345678")});
    EXPECT_EQ(ui.view, FriendsView::FriendInvite);
    EXPECT_EQ(ui.inviteReturnView, FriendsView::Closed);
    EXPECT_TRUE(ui.inviteLookupDue);
    MapSpec map;
    map.name = "Linked";
    openLaunchRequest(ui, LaunchRequest{map});
    EXPECT_EQ(ui.view, FriendsView::SharedMap);
    EXPECT_EQ(ui.returnView, FriendsView::Closed);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST(FriendsScreen, AnUnnamedPilotFoundByCodeCanBeAsked) {
    FriendsUi ui = readyUi();
    openFriendInvite(ui, "55556666", FriendsView::AddFriend);
    ui.inviteLookupDue = false;
    EXPECT_TRUE(has(draw(ui), "Retry")); // the look-up has not found anyone
    // inviterName stays empty here, so the screen has to go by this flag and not by the name to
    // tell found from not found.
    ui.inviterFound = true;              // found, and the server sent "." for the name
    const auto buttons = draw(ui);
    EXPECT_TRUE(has(buttons, "Send request"));
    EXPECT_FALSE(has(buttons, "Retry"));
    // Opening again, even with the same code, drops the earlier result, so an old find cannot
    // vouch for a new look-up.
    openFriendInvite(ui, "55556666", FriendsView::AddFriend);
    EXPECT_FALSE(ui.inviterFound);
}

} // namespace
} // namespace qv

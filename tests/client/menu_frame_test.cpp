// The idle title menu's frame key: present only while the title menu is what the canvas shows, and
// different whenever anything it draws differs.
#include "client/app/game_screen.h"
#include "client/app/menu_frame.h"
#include "services/rooms/session.h"
#include "tests/client/board_fixtures.h"
#include "tests/services/tempdataroot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using qv::fixtures::noTransport;
using qv::fixtures::zeroClock;

// Checks the optional key that menuFrameKey builds from a match, a room session, the screen state,
// the mouse position and the canvas size. One test compares keys after single changes to the title
// menu, the other expects no key once something else is on screen. Both run table rows against
// freshly built state, so no row sees what an earlier one changed.
class MenuFrameTest : public qv::testing::TempDataRoot {};

TEST_F(MenuFrameTest, AnythingDrawnChangesTheKey) {
    qv::Match match = qv::makeGeneratedMatch(1, 7, 1, 0, 50, 1);
    qv::RoomSession room{noTransport, zeroClock};
    qv::GameScreenState screen;
    const Vector2 hover{100.0f, 100.0f};
    const std::optional<qv::MenuFrameKey> idle = qv::menuFrameKey(match, room, screen, hover, 1280, 720);
    // The key must exist before it serves as the reference, since an empty optional would differ
    // from each real key below.
    ASSERT_TRUE(idle);
    // Unchanged input must give an equal key, otherwise an idle menu would look different on each
    // call.
    EXPECT_EQ(qv::menuFrameKey(match, room, screen, hover, 1280, 720), idle);

    EXPECT_NE(qv::menuFrameKey(match, room, screen, {101.0f, 100.0f}, 1280, 720), idle);
    EXPECT_NE(qv::menuFrameKey(match, room, screen, hover, 1280, 800), idle);

    struct Change {
        const char* name;
        // Each row gets both the match and the screen state and changes just one of them. Flags
        // that may start either way are flipped rather than set, so the row is a real change
        // whatever the default is.
        std::function<void(qv::Match&, qv::GameScreenState&)> apply;
    } changes[] = {
        {"resumable", [](qv::Match& m, qv::GameScreenState&) { m.resumable = true; }},
        {"options", [](qv::Match&, qv::GameScreenState& s) { s.optionsOpen = true; }},
        {"presets", [](qv::Match&, qv::GameScreenState& s) { s.fleetButtons = !s.fleetButtons; }},
        {"placement", [](qv::Match&, qv::GameScreenState& s) { s.layout.floating = !s.layout.floating; }},
        {"hide path", [](qv::Match&, qv::GameScreenState& s) { s.hidePathBehind = !s.hidePathBehind; }},
        {"save failed", [](qv::Match&, qv::GameScreenState& s) { s.optionsSaveFailed = true; }},
        {"pilot name", [](qv::Match&, qv::GameScreenState& s) { s.friendsUi.ownName = "Ada"; }},
        {"badge",
         [](qv::Match&, qv::GameScreenState& s) {
             s.friendsUi.friends.push_back({"REQUEST", "1", "B", 0});
         }},
        {"update notice", [](qv::Match&, qv::GameScreenState& s) { s.updateNotice = "0.31.0"; }},
        {"toast",
         [](qv::Match&, qv::GameScreenState& s) {
             s.friendsUi.toastText = "Map sent";
             // The expiry is counted from the screen's own now(), which keeps the toast current
             // when the key is built a moment later.
             s.friendsUi.toastExpiry = s.friendsUi.now() + 1000000000;
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // The match is generated with the same arguments as the reference one, leaving the row's
        // change as the intended difference.
        qv::Match m = qv::makeGeneratedMatch(1, 7, 1, 0, 50, 1);
        qv::GameScreenState s;
        c.apply(m, s);
        const std::optional<qv::MenuFrameKey> key = qv::menuFrameKey(m, room, s, hover, 1280, 720);
        // All these changes leave the title menu showing, so a key is still required. Without this
        // check a missing key would pass the next line, because an empty optional is unequal to
        // idle.
        ASSERT_TRUE(key);
        EXPECT_NE(key, idle);
    }
}

TEST_F(MenuFrameTest, OtherScreensAlwaysDraw) {
    qv::RoomSession room{noTransport, zeroClock};
    struct Case {
        const char* name;
        // The session is passed as well, because the online row changes nothing but the room's
        // screen.
        std::function<void(qv::Match&, qv::GameScreenState&, qv::RoomSession&)> apply;
    } cases[] = {
        {"playing",
         [](qv::Match& m, qv::GameScreenState&, qv::RoomSession&) { m.phase = qv::MatchPhase::Playing; }},
        {"setup",
         [](qv::Match& m, qv::GameScreenState&, qv::RoomSession&) { m.phase = qv::MatchPhase::Setup; }},
        {"campaign", [](qv::Match&, qv::GameScreenState& s, qv::RoomSession&) { s.campaign.screen = 1; }},
        {"My Maps", [](qv::Match&, qv::GameScreenState& s, qv::RoomSession&) { s.myMaps.open = true; }},
        {"online",
         [](qv::Match&, qv::GameScreenState&, qv::RoomSession& r) { r.screen = qv::OnlineScreen::Menu; }},
        {"Friends", [](qv::Match&, qv::GameScreenState& s,
                       qv::RoomSession&) { s.friendsUi.view = qv::FriendsView::FriendList; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::Match m = qv::makeGeneratedMatch(1, 7, 1, 0, 50, 1);
        qv::GameScreenState s;
        // A new session for each row keeps the online row's screen from hiding the menu in the
        // Friends row after it.
        qv::RoomSession r{noTransport, zeroClock};
        c.apply(m, s, r);
        // The result is tested as an optional: the row passes when no key is returned, whatever
        // the mouse position and size.
        EXPECT_FALSE(qv::menuFrameKey(m, r, s, {0.0f, 0.0f}, 1280, 720));
    }
}

} // namespace

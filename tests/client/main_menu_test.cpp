// Presses on the title menu, the Options overlay, the corner buttons and the update dialog, and which
// screen is chosen; all without a window.
#include "client/app/game_screen.h"
#include "client/screens/main_menu.h"
#include "client/screens/screen_select.h"
#include "core/maps/maplinks.h"
#include "core/model/match.h"
#include "services/rooms/session.h"
#include "services/storage/settings.h"
#include "tests/client/board_fixtures.h"
#include "tests/services/tempdataroot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using qv::ActiveScreen;
using qv::MatchPhase;

using qv::fixtures::centreOf;
using qv::fixtures::noTransport;
using qv::fixtures::zeroClock;

// Drives the menu click functions with canvas points and checks what changes in the match, the
// room, the screen state and the files of the data folder. The fixture gives each test a temporary
// data folder and swaps the Friends transport and the URL opener for recorders, which append to
// static lists that SetUp empties. The later tests skip the presses: they set up combinations of
// state and ask which screen, corner buttons or update notice follow from them.
std::vector<std::string>& sentLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Records the Friends request instead of sending it; it never completes.
qv::PollFunction recordRequest(const std::string& line) {
    sentLines().push_back(line);
    return [] { return std::optional<std::string>(); };
}

// Shared by the whole process like sentLines, so a test that counts openings per press must clear
// it before each press.
std::vector<std::string>& openedUrls() {
    static std::vector<std::string> urls;
    return urls;
}
bool recordUrl(const std::string& url) {
    openedUrls().push_back(url);
    return true;
}

// Builds an equal spec on each call, which lets a test compare a stored map with a fresh one
// instead of keeping a copy.
qv::MapSpec seededMap() {
    qv::SeedSpec seed;
    seed.seed = 0x1234abcd;
    seed.planets = 8;
    seed.density = 50;
    seed.rivals = 1;
    seed.turnBased = 1;
    seed.aiLevel = 1;
    return qv::makeSeededSpec(seed);
}

// A data folder of its own, the Friends client's requests recorded and no browser.
class MenusTest : public qv::testing::TempDataRoot {
  protected:
    void SetUp() override {
        TempDataRoot::SetUp();
        screen = std::make_unique<qv::GameScreenState>();
        // Both must be set before a press opens a Friends view: the request goes through launch,
        // and the key becomes part of the recorded line, as in "SOCIAL k3y LIST".
        screen->friendsUi.launch = recordRequest;
        screen->friendsUi.key = "k3y";
        sentLines().clear();
        openedUrls().clear();
        // The opener is global. The one replaced is kept so that TearDown can put it back;
        // otherwise later tests in this process would go on recording.
        previousOpener = qv::setUrlOpener(recordUrl);
    }
    void TearDown() override {
        qv::setUrlOpener(previousOpener);
        TempDataRoot::TearDown();
    }
    // An option is stored as the presence of a file, so only its existence is checked, not its
    // content.
    bool marker(const char* name) const { return std::filesystem::is_regular_file(data() / name); }
    size_t savedMaps() const {
        std::error_code ec;
        size_t n = 0;
        // With the error code, a maps folder that doesn't exist counts as 0 instead of throwing,
        // so the count can be taken before anything has been saved.
        for (auto it = std::filesystem::directory_iterator(data() / "maps", ec);
             !ec && it != std::filesystem::directory_iterator(); ++it)
            ++n;
        return n;
    }

    // A generated match starts on the title menu with nothing to resume; tests that need a game in
    // play set phase and resumable themselves.
    qv::Match match = qv::makeGeneratedMatch(1, 7, 1, 0, 50, 1);
    qv::RoomSession room{noTransport, zeroClock};
    std::unique_ptr<qv::GameScreenState> screen;
    qv::UrlOpener previousOpener = nullptr;
};

// In each row the point and resumable are the input and the remaining columns are the state
// expected after one press. Rows that hit nothing, or "Back to game" without a game, expect the
// starting values.
TEST_F(MenusTest, TitleMenuPresses) {
    struct Case {
        const char* name;
        Vector2 point;
        bool resumable;
        int32_t phase;
        int32_t campaignScreen;
        int32_t roomScreen;
        bool quit;
        bool optionsOpen;
    } cases[] = {
        {"Custom Game", centreOf(qv::MenuRect::CustomGame), false, MatchPhase::Setup, 0, 0, false, false},
        {"Campaign", centreOf(qv::MenuRect::Campaign), false, MatchPhase::Menu, 1, 0, false, false},
        {"Online", centreOf(qv::MenuRect::Online), false, MatchPhase::Menu, 0, 1, false, false},
        {"Replays", centreOf(qv::MenuRect::Replays), false, MatchPhase::Menu, 0, 0, false, false},
        {"Back to game", centreOf(qv::MenuRect::BackToGame), true, MatchPhase::Playing, 0, 0, false, false},
        {"Back to game, nothing to resume", centreOf(qv::MenuRect::BackToGame), false, MatchPhase::Menu, 0, 0,
         false, false},
        {"Exit", centreOf(qv::MenuRect::Exit), false, MatchPhase::Menu, 0, 0, true, false},
        {"Options", centreOf(qv::MenuRect::Options), true, MatchPhase::Menu, 0, 0, false, true},
        {"Options, left edge", {265.0f, 414.0f}, false, MatchPhase::Menu, 0, 0, false, true},
        {"between the buttons", {371.0f, 436.0f}, true, MatchPhase::Menu, 0, 0, false, false},
        {"title", {480.0f, 100.0f}, true, MatchPhase::Menu, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Match, room and screen state are built anew for each row, because a press such as Exit
        // or Options leaves a flag set that the next row would inherit.
        qv::Match m = qv::makeGeneratedMatch(1, 7, 1, 0, 50, 1);
        m.resumable = c.resumable;
        qv::RoomSession r{noTransport, zeroClock};
        qv::GameScreenState s;
        qv::clickMainMenu(m, r, s, c.point);
        EXPECT_EQ(m.phase, c.phase);
        EXPECT_EQ(s.campaign.screen, c.campaignScreen);
        EXPECT_EQ(r.screen, c.roomScreen);
        EXPECT_EQ(m.quit, c.quit);
        EXPECT_EQ(s.optionsOpen, c.optionsOpen);
    }
}

// Turning the presets on moves the share to the nearest of 25, 50 and 100, and a tie goes to the
// lower one: 37.5 lies midway between 25 and 50 and becomes 25, 75 becomes 50. 80 is 20 away from
// 100 but 30 from 50, so it becomes 100. Shares below the range, such as 10, rise to 25.
TEST_F(MenusTest, PresetButtonsSnapTheShare) {
    struct Case {
        double share, expected;
    } cases[] = {{37.5, 25.0}, {75.0, 50.0}, {80.0, 100.0}, {10.0, 25.0}, {50.0, 50.0}, {100.0, 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        match.sendShare = c.share;
        // Each round starts from the slider, so that the press is a real change of mode and the
        // share is snapped.
        screen->fleetButtons = false;
        qv::clickOptions(match, room, *screen, centreOf(qv::OptionsRect::Presets));
        EXPECT_TRUE(screen->fleetButtons);
        EXPECT_DOUBLE_EQ(match.sendShare, c.expected);
        EXPECT_TRUE(marker("fleet-buttons"));
        // Back to the slider keeps whatever share the presets left.
        qv::clickOptions(match, room, *screen, centreOf(qv::OptionsRect::Slider));
        EXPECT_FALSE(screen->fleetButtons);
        EXPECT_DOUBLE_EQ(match.sendShare, c.expected);
        EXPECT_FALSE(marker("fleet-buttons"));
    }
    // The flag follows the last write, so this covers the final removal of the marker as well as
    // its creation.
    EXPECT_FALSE(screen->optionsSaveFailed);
}

TEST_F(MenusTest, PlacementAndHidePathAreWrittenAsTheyChange) {
    // The marker stands for the bottom bar, so floating is the state without a file. Starting from
    // floating makes the first press a change that has to create it.
    screen->layout.floating = true;
    qv::clickOptions(match, room, *screen, centreOf(qv::OptionsRect::BottomBar));
    EXPECT_FALSE(screen->layout.floating);
    EXPECT_TRUE(marker("fleet-bottom-bar"));
    qv::clickOptions(match, room, *screen, centreOf(qv::OptionsRect::Floating));
    EXPECT_TRUE(screen->layout.floating);
    EXPECT_FALSE(marker("fleet-bottom-bar"));

    // The whole row toggles, not only the box.
    qv::clickOptions(match, room, *screen, {650.0f, 340.0f});
    EXPECT_TRUE(screen->hidePathBehind);
    EXPECT_TRUE(marker("fleet-hide-path-behind"));
    qv::clickOptions(match, room, *screen, centreOf(qv::OptionsRect::CheckBox));
    EXPECT_FALSE(screen->hidePathBehind);
    EXPECT_FALSE(marker("fleet-hide-path-behind"));
}

TEST_F(MenusTest, AFailedWriteKeepsTheValueAndShowsUntilTheNextGoodWrite) {
    // A file where the data folder should be: no marker can be made.
    writeFile(root_ / "Quorvane", "");
    // The blocked write must not undo the choice: the option changes in memory and only the
    // failure flag tells that it wasn't stored.
    qv::clickOptions(match, room, *screen, centreOf(qv::OptionsRect::Presets));
    EXPECT_TRUE(screen->fleetButtons);
    EXPECT_TRUE(screen->optionsSaveFailed);
    // With the blocking file gone, the folder can be made again. The next press is on a different
    // option, which shows that there is one failure flag for all of them and that a good write of
    // another option clears it.
    std::filesystem::remove(root_ / "Quorvane");
    qv::clickOptions(match, room, *screen, centreOf(qv::OptionsRect::HidePathRow));
    EXPECT_FALSE(screen->optionsSaveFailed);
    EXPECT_TRUE(marker("fleet-hide-path-behind"));
}

TEST_F(MenusTest, OptionsIsModalAndDoneFollowsTheMapButtons) {
    screen->optionsOpen = true;
    // A default state supplies the starting value to compare with, so the test doesn't depend on
    // which fleet control is the default.
    const qv::GameScreenState before;
    qv::clickOptions(match, room, *screen, {100.0f, 100.0f});
    qv::clickOptions(match, room, *screen, {480.0f, 89.0f});
    EXPECT_TRUE(screen->optionsOpen);
    EXPECT_EQ(screen->fleetButtons, before.fleetButtons);

    // No map buttons on the title menu: "Done" is the wide centred one.
    EXPECT_FALSE(qv::optionsMapButtonsShown(match, room));
    // This is where "Done" sits when the map buttons are shown. They aren't shown here, so the
    // press must find nothing, or a hidden button would close the overlay.
    qv::clickOptions(match, room, *screen, centreOf(qv::OptionsRect::DoneWithMap));
    EXPECT_TRUE(screen->optionsOpen);
    qv::clickOptions(match, room, *screen, centreOf(qv::OptionsRect::Done));
    EXPECT_FALSE(screen->optionsOpen);
}

// Starts from a state where all four conditions hold: a map, a game in play, something to resume
// and no room. Each is then broken alone and restored before the next, so each false has a single
// cause.
TEST_F(MenusTest, MapButtonsShownOnlyForAnOfflineGameFromAMap) {
    qv::Match fromMap = qv::makeMatchFromMap(seededMap());
    fromMap.phase = MatchPhase::Playing;
    fromMap.resumable = true;
    EXPECT_TRUE(qv::optionsMapButtonsShown(fromMap, room));
    room.screen = qv::OnlineScreen::InRoom;
    EXPECT_FALSE(qv::optionsMapButtonsShown(fromMap, room));
    room.screen = qv::OnlineScreen::None;
    fromMap.resumable = false;
    EXPECT_FALSE(qv::optionsMapButtonsShown(fromMap, room));
    fromMap.resumable = true;
    fromMap.phase = MatchPhase::Menu;
    EXPECT_FALSE(qv::optionsMapButtonsShown(fromMap, room));
    fromMap.phase = MatchPhase::Playing;
    fromMap.mapSpec.reset();
    EXPECT_FALSE(qv::optionsMapButtonsShown(fromMap, room));
}

// mapSaveState moves between three values, each with its own button text: 0 is "Save map", 1 is
// "Saved" and 2 is "Retry save". A press tries to save in states 0 and 2 and does nothing in 1.
TEST_F(MenusTest, SaveMapSavesOnceAndSavedDoesNothing) {
    qv::Match fromMap = qv::makeMatchFromMap(seededMap());
    fromMap.phase = MatchPhase::Playing;
    fromMap.resumable = true;
    EXPECT_STREQ(qv::saveMapButtonText(fromMap.mapSaveState), "Save map");

    // "Saved" is pressed: nothing is written.
    fromMap.mapSaveState = 1;
    qv::clickOptions(fromMap, room, *screen, centreOf(qv::OptionsRect::SaveMap));
    EXPECT_EQ(savedMaps(), 0u);
    EXPECT_EQ(fromMap.mapSaveState, 1);

    // A failed save offers a retry, and the retry saves.
    fromMap.mapSaveState = 0;
    // A plain file named maps stands where the folder has to be, so the save fails. It must be
    // removed before the retry, which needs that path for the folder.
    writeFile(data() / "maps", "");
    qv::clickOptions(fromMap, room, *screen, centreOf(qv::OptionsRect::SaveMap));
    EXPECT_EQ(fromMap.mapSaveState, 2);
    EXPECT_STREQ(qv::saveMapButtonText(fromMap.mapSaveState), "Retry save");
    std::filesystem::remove(data() / "maps");
    qv::clickOptions(fromMap, room, *screen, centreOf(qv::OptionsRect::SaveMap));
    EXPECT_EQ(fromMap.mapSaveState, 1);
    // One file after three presses: neither the press on "Saved" nor the failed attempt left
    // anything behind.
    EXPECT_EQ(savedMaps(), 1u);
    EXPECT_STREQ(qv::saveMapButtonText(fromMap.mapSaveState), "Saved");
}

TEST_F(MenusTest, ShareMapClosesOptionsAndOpensTheShareView) {
    qv::Match fromMap = qv::makeMatchFromMap(seededMap());
    fromMap.phase = MatchPhase::Playing;
    fromMap.resumable = true;
    screen->optionsOpen = true;
    qv::clickOptions(fromMap, room, *screen, centreOf(qv::OptionsRect::ShareMap));
    EXPECT_FALSE(screen->optionsOpen);
    EXPECT_EQ(screen->friendsUi.view, qv::FriendsView::ShareMap);
    ASSERT_TRUE(screen->friendsUi.mapToShare);
    // The map is compared by value with a newly built spec, so the share view must hold the
    // match's own map and not merely some map.
    EXPECT_EQ(*screen->friendsUi.mapToShare, seededMap());
    // Opening the share view asks for the friend list, exactly once, with the same line the corner
    // buttons send.
    EXPECT_EQ(sentLines(), std::vector<std::string>{"SOCIAL k3y LIST"});
}

// The edge rows pin the hit areas: x = 875.9 still belongs to Friends, while 879 falls in the gap
// between the buttons and y = 63 lies below them. A miss must return false, so that the press can
// be offered to whatever is underneath.
TEST_F(MenusTest, CornerButtons) {
    struct Case {
        const char* name;
        Vector2 point;
        bool hit;
        qv::FriendsView view;
    } cases[] = {
        {"Pilot", centreOf(qv::CornerRect::Pilot), true, qv::FriendsView::Pilot},
        {"Friends", centreOf(qv::CornerRect::Friends), true, qv::FriendsView::FriendList},
        {"Friends, right edge", {875.9f, 30.0f}, true, qv::FriendsView::FriendList},
        {"between them", {879.0f, 30.0f}, false, qv::FriendsView::Closed},
        {"below them", {843.0f, 63.0f}, false, qv::FriendsView::Closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::FriendsUi ui;
        ui.launch = recordRequest;
        ui.key = "k3y";
        // Leftovers of an earlier visit. Values other than the defaults are needed here, or the
        // checks after a hit couldn't tell a reset from fields that were never touched.
        ui.statusText = "old";
        ui.pageStart = 3;
        ui.mapToShare = seededMap();
        // The list outlives the loop's objects; without this the second hit would be compared with
        // two lines.
        sentLines().clear();
        EXPECT_EQ(qv::clickCornerButtons(ui, c.point), c.hit);
        EXPECT_EQ(ui.view, c.view);
        if (c.hit) {
            EXPECT_EQ(sentLines(), std::vector<std::string>{"SOCIAL k3y LIST"});
            EXPECT_TRUE(ui.statusText.empty());
            EXPECT_EQ(ui.pageStart, 0u);
            EXPECT_FALSE(ui.mapToShare);
        } else {
            EXPECT_TRUE(sentLines().empty());
        }
    }
}

TEST(CornerButtonFaces, BadgeAndPilotLetter) {
    // Counts from 1 to 99 are written out; from 100 on the text stays "99+", so its width has a
    // bound.
    const std::pair<int, const char*> badges[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {150, "99+"}};
    for (const auto& [count, text] : badges)
        EXPECT_EQ(qv::friendsBadgeText(count), text) << count;
    // The initial is a whole UTF-8 character, not a byte. The third name begins with a two-byte
    // character and the fourth with a three-byte one; taking only the first byte would give
    // invalid text.
    const std::pair<const char*, const char*> names[] = {
        {"", ""}, {"Zed", "Z"}, {"\xC3\x89lan", "\xC3\x89"}, {"\xE2\x98\x85star", "\xE2\x98\x85"}};
    for (const auto& [name, letter] : names)
        EXPECT_EQ(qv::pilotInitial(name), letter) << name;
}

// The notice string is also the dialog's open state: clickUpdateDialog empties it to close. Both
// buttons do so but only Download opens a page, and a press elsewhere, even outside the box,
// leaves the dialog up.
TEST_F(MenusTest, UpdateDialogPresses) {
    struct Case {
        const char* name;
        Vector2 point;
        bool opened;
        bool closed;
    } cases[] = {
        {"Download", centreOf(qv::UpdateRect::Download), true, true},
        {"Later", centreOf(qv::UpdateRect::Later), false, true},
        {"inside the box", {480.0f, 245.0f}, false, false},
        {"outside the box", {20.0f, 20.0f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openedUrls().clear();
        // Set again for each row, since a row that closes the dialog leaves the string empty.
        std::string notice = "0.31.0";
        qv::clickUpdateDialog(notice, c.point);
        EXPECT_EQ(notice.empty(), c.closed);
        EXPECT_EQ(openedUrls().size(), c.opened ? 1u : 0u);
    }
    EXPECT_EQ(qv::downloadPageUrl(), "https://" + std::string(qv::webHost()) + "/Quorvane/#downloads");
}

// Several rows set more than one condition to show which wins. My Maps comes before a room and a
// match in play; a room's screen comes before the campaign, as in "online menu", where both are 1;
// the campaign comes before the title. The match's phase and winner decide only when none of these
// is open.
TEST_F(MenusTest, ActiveScreenInOrder) {
    struct Case {
        const char* name;
        bool myMaps;
        int32_t roomScreen;
        int32_t campaignScreen;
        int32_t phase;
        bool won;
        bool impactShown;
        bool campaignLevel;
        ActiveScreen expected;
    } cases[] = {
        {"title menu", false, 0, 0, MatchPhase::Menu, false, false, false, ActiveScreen::MainMenu},
        {"My Maps over the title", true, 0, 0, MatchPhase::Menu, false, false, false, ActiveScreen::Setup},
        {"My Maps during a match", true, 0, 0, MatchPhase::Playing, false, false, false, ActiveScreen::Setup},
        {"My Maps in a room", true, 5, 0, MatchPhase::Playing, false, false, false, ActiveScreen::Setup},
        {"private-room setup", false, 2, 1, MatchPhase::Menu, false, false, false, ActiveScreen::Setup},
        {"online menu", false, 1, 1, MatchPhase::Menu, false, false, false, ActiveScreen::Online},
        {"campaign over the title", false, 0, 1, MatchPhase::Menu, false, false, false,
         ActiveScreen::Campaign},
        {"custom setup", false, 0, 0, MatchPhase::Setup, false, false, false, ActiveScreen::Setup},
        {"playing", false, 0, 0, MatchPhase::Playing, false, false, false, ActiveScreen::Game},
        {"won, label still shown", false, 0, 0, MatchPhase::Playing, true, true, false, ActiveScreen::Game},
        {"won", false, 0, 0, MatchPhase::Playing, true, false, false, ActiveScreen::PlayAgain},
        {"won a campaign level", false, 0, 0, MatchPhase::Playing, true, false, true, ActiveScreen::Campaign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::Match m = qv::makeGeneratedMatch(1, 7, 1, 0, 50, 1);
        m.phase = c.phase;
        if (c.won) m.board.winner = 1;
        // One impact still shown is enough to hold a won game on the board; without it the win
        // leads to PlayAgain, or back to the campaign if the match has a campaign level.
        if (c.impactShown) m.shownImpacts.push_back({});
        if (c.campaignLevel) m.campaignLevel = std::make_pair(1, 2);
        qv::RoomSession r{noTransport, zeroClock};
        r.screen = c.roomScreen;
        qv::GameScreenState s;
        s.myMaps.open = c.myMaps;
        s.campaign.screen = c.campaignScreen;
        EXPECT_EQ(qv::activeScreen(m, r, s), c.expected);
    }
}

TEST_F(MenusTest, FinishedOnlineGameKeepsTheBoardUntilItsLabelsFade) {
    qv::Match m = qv::makeGeneratedMatch(1, 7, 1, 0, 50, 1);
    m.phase = MatchPhase::Playing;
    m.board.winner = 2;
    room.screen = qv::OnlineScreen::InRoom;
    room.status = "finished";
    room.token = "t0k";
    room.roomCode = "123456";
    // Stops the test if the room doesn't count as an online game, since the checks below would
    // then be about an offline one.
    ASSERT_TRUE(qv::onlineGameOnBoard(room)) << "the fixture must hold an online game";
    m.shownImpacts.push_back({});
    EXPECT_EQ(qv::activeScreen(m, room, *screen), ActiveScreen::Game);
    m.shownImpacts.clear();
    // Ticks left in the turn hold the board just as a shown impact does. They are set only after
    // the impacts are cleared, so each is proved on its own.
    m.board.turnTicksLeft = 5;
    EXPECT_EQ(qv::activeScreen(m, room, *screen), ActiveScreen::Game);
    m.board.turnTicksLeft = 0;
    EXPECT_EQ(qv::activeScreen(m, room, *screen), ActiveScreen::Online);
    // The winner is still set, so it is the room's status and not the board that ends an online
    // game: back at "playing", the board is shown again.
    room.status = "playing";
    EXPECT_EQ(qv::activeScreen(m, room, *screen), ActiveScreen::Game);
}

// One match, room and screen state run through the whole test, and most conditions are undone
// before the next is tried. The notice is the stricter of the two: in each step where it is
// wanted, the corner buttons are shown as well.
TEST_F(MenusTest, CornerButtonsAndUpdateNoticeConditions) {
    // The first title menu: both.
    EXPECT_TRUE(qv::cornerButtonsShown(match, room, *screen));
    EXPECT_TRUE(qv::updateNoticeWanted(match, room, *screen));
    // A game to go back to: the buttons, but no update notice.
    match.resumable = true;
    EXPECT_TRUE(qv::cornerButtonsShown(match, room, *screen));
    EXPECT_FALSE(qv::updateNoticeWanted(match, room, *screen));
    match.resumable = false;
    // Options over the title hides both.
    screen->optionsOpen = true;
    EXPECT_FALSE(qv::cornerButtonsShown(match, room, *screen));
    EXPECT_FALSE(qv::updateNoticeWanted(match, room, *screen));
    screen->optionsOpen = false;
    // A room hides both.
    room.screen = qv::OnlineScreen::Menu;
    EXPECT_FALSE(qv::cornerButtonsShown(match, room, *screen));
    EXPECT_FALSE(qv::updateNoticeWanted(match, room, *screen));
    room.screen = qv::OnlineScreen::None;
    // A match in play hides both; a campaign screen over it brings the buttons back.
    match.phase = MatchPhase::Playing;
    // Left set to the end of the test. It rules out the notice on the title menu, but not after
    // the lost game further down.
    match.resumable = true;
    EXPECT_FALSE(qv::cornerButtonsShown(match, room, *screen));
    screen->campaign.screen = 1;
    EXPECT_TRUE(qv::cornerButtonsShown(match, room, *screen));
    EXPECT_FALSE(qv::updateNoticeWanted(match, room, *screen));
    screen->campaign.screen = 0;
    // A lost game, its labels faded: both.
    match.board.eliminated = true;
    EXPECT_TRUE(qv::cornerButtonsShown(match, room, *screen));
    EXPECT_TRUE(qv::updateNoticeWanted(match, room, *screen));
    // A held stepper and an open Friends view each block the notice on their own; the hold is
    // released first so that the second result isn't owed to it.
    screen->stepperHold.active = true;
    EXPECT_FALSE(qv::updateNoticeWanted(match, room, *screen));
    screen->stepperHold.active = false;
    screen->friendsUi.view = qv::FriendsView::FriendList;
    EXPECT_FALSE(qv::updateNoticeWanted(match, room, *screen));
}

} // namespace

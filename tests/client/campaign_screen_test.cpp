// The campaign, leaderboard and level records screens without a window: unlock rules, the result screen
// and its marks, blurbs, the leaderboard's paging, swipes and NEAR, and the level records list.
#include "client/app/campaign_result.h"
#include "client/input/pointer_events.h"
#include "client/screens/campaign_screen.h"
#include "client/screens/records_screen.h"
#include "client/screens/text_measure.h"
#include "core/maps/campaign.h"
#include "core/model/match.h"
#include "services/rooms/session.h"
#include "services/storage/campaignfiles.h"
#include "tests/client/board_fixtures.h"
#include "tests/services/tempdataroot.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qv;
namespace c = qv::campaign_rects;
namespace rr = qv::records_rects;

using fixtures::centreOf;
using fixtures::noTransport;
using fixtures::zeroClock;

// Board and records requests that never complete.
PollFunction neverReplies(const std::string&) {
    // The empty optional means no reply yet, so a request stays pending for the whole test and the
    // tests place boards and records in the client by hand.
    return [] { return std::optional<std::string>(); };
}

// Base of the screen tests: one match and one CampaignUi that clicks act on, over a data root of
// the test's own. Marks written to storage by one test are therefore not seen by another.
struct CampaignFixture : qv::testing::TempDataRoot {
    Match match = makeMenuMatch();
    std::unique_ptr<CampaignUi> ui;
    void SetUp() override {
        // The base goes first so that the temporary data root stands before anything here can read
        // or write marks.
        TempDataRoot::SetUp();
        ui = std::make_unique<CampaignUi>();
        ui->records.launch = neverReplies;
        ui->records.now = zeroClock;
    }
    // Clicks the middle of a button's rectangle, whatever is on screen. The state of the match and
    // of ui decides what the click means, so the same rectangle can do different things, or
    // nothing, in different steps.
    void press(Rectangle rect) {
        const Vector2 at = centreOf(rect);
        clickCampaign(match, *ui, at.x, at.y);
    }
    // Writes the marks straight to storage and leaves the ones held in ui alone; a test that needs
    // them on screen calls selectCampaign afterwards. The universe comes before the difficulty
    // here, while selectCampaign takes the difficulty first. A failed ASSERT leaves this helper
    // only, not the test that called it.
    void markCleared(int32_t universe, int32_t difficulty, std::initializer_list<int32_t> levels) {
        for (int32_t level : levels)
            ASSERT_TRUE(markLevelCleared(universe, level, difficulty));
    }
    // The match of a level, finished: won by the local player or lost to a rival.
    void finish(int32_t universe, int32_t level, int32_t difficulty, bool won) {
        // No turn is played: the level is built anew and a winner is set on its board, which is
        // enough for the result screen. The campaign screen is closed so that the next click lands
        // on the result and not on a campaign page.
        match = makeCampaignMatch(universe, level, difficulty);
        match.board.winner = won ? 1 : 2;
        ui->screen = CampaignScreen::Closed;
    }
    // Checks that a level has just been started. The missing winner tells a new board from the
    // finished one of the same level, which matters after a retry.
    void expectLevelOnBoard(int32_t universe, int32_t level, int32_t difficulty) {
        // Must be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(match.campaignLevel);
        EXPECT_EQ(*match.campaignLevel, std::make_pair(universe, level));
        EXPECT_EQ(match.board.difficulty, difficulty);
        EXPECT_EQ(match.board.mode, 1);
        EXPECT_TRUE(match.board.hazards.empty());
        EXPECT_EQ(match.board.planets, campaignLevelMap(universe, level));
        EXPECT_EQ(match.phase, MatchPhase::Playing);
        EXPECT_TRUE(match.resumable);
        EXPECT_FALSE(match.board.winner);
    }
};

TEST(CampaignBlurbs, UniversesDescribeTheNextLevel) {
    // The wording depends on the universe. In universe 4 two levels share a map: level 3 is map (3
    // + 1) / 2 = 2 and odd, so the home leg; level 4 is map 2 again and even, so the away leg;
    // level 20 ends on map 10.
    EXPECT_EQ(levelBlurb(1, 4), "Turn based  /  One rival");
    EXPECT_EQ(levelBlurb(2, 1), "Race for the Crown. It produces 7 ships per turn.");
    EXPECT_EQ(levelBlurb(4, 3), "Map 2 of 10  /  Home leg");
    EXPECT_EQ(levelBlurb(4, 4), "Map 2 of 10  /  Away leg - swap starting worlds");
    EXPECT_EQ(levelBlurb(4, 20), "Map 10 of 10  /  Away leg - swap starting worlds");
    // The levels of universe 3 come from seeds, so the loop searches for specs with the wording to
    // be tested. The two flags prove that both kinds were met; without them the test could pass
    // having compared nothing.
    bool single = false, plural = false;
    for (int32_t level = 1; level <= levelCount(3); ++level) {
        const SeedSpec spec = campaignLevelSpec(3, level, levelSeed(3, level));
        const std::string blurb = levelBlurb(3, level);
        if (spec.rivals == 1 && spec.crowns == 1) {
            EXPECT_EQ(blurb, std::to_string(spec.planets) + " planets  /  1 rival  /  1 Crown");
            single = true;
        }
        if (spec.rivals >= 2 && spec.crowns == 0) {
            // Zero takes the plural as well: "0 Crowns", against "1 Crown" above.
            EXPECT_EQ(blurb, std::to_string(spec.planets) + " planets  /  " + std::to_string(spec.rivals) +
                                 " rivals  /  0 Crowns");
            plural = true;
        }
    }
    EXPECT_TRUE(single && plural);
}

TEST_F(CampaignFixture, DifficultyAndUniverseScreensAndBack) {
    ui->screen = CampaignScreen::Difficulty;
    press(c::difficulty(2));
    EXPECT_EQ(ui->screen, CampaignScreen::Universe);
    EXPECT_EQ(ui->difficulty, 2);
    press(c::universe(4));
    EXPECT_EQ(ui->universe, 4);
    // Nothing is cleared in this data root, so the next level is 1: the first map and, being odd,
    // its home leg.
    EXPECT_EQ(ui->levelBlurb, "Map 1 of 10  /  Home leg");
    // Back climbs one screen at a time, from the universe to the difficulties and from there out
    // of the campaign.
    press(c::Back);
    EXPECT_EQ(ui->screen, CampaignScreen::Difficulty);
    press(c::Back);
    EXPECT_EQ(ui->screen, CampaignScreen::Closed);
}

// Nothing cleared: "Leaderboard" stands at x 380 and there are no cleared levels to replay.
TEST_F(CampaignFixture, UnlockRulesOfTheUniverseScreen) {
    selectCampaign(*ui, 1, 1);
    // Without a cleared level this spot must not react, so the screen stays as it was.
    press(c::ReplayCleared);
    EXPECT_EQ(ui->screen, CampaignScreen::Universe);
    // The argument asks for the button's place while nothing is cleared, which is the state here.
    press(c::leaderboard(false));
    EXPECT_EQ(ui->screen, CampaignScreen::Leaderboard);
    EXPECT_FALSE(ui->records.near);

    // Levels 1, 2 and 4 leave a gap at 3. The marks on disk have changed, so the universe is
    // selected again before the next click.
    markCleared(1, 1, {1, 2, 4});
    selectCampaign(*ui, 1, 1);
    press(c::Revisit); // the first uncleared level is the next one: no revisit button
    EXPECT_EQ(ui->screen, CampaignScreen::Universe);
    press(c::ReplayCleared);
    EXPECT_EQ(ui->screen, CampaignScreen::LevelRecords);
    EXPECT_EQ(ui->recordsPage, 0);

    // Skipping 3 moves the next level past it: 1, 2 and 4 are cleared and 3 is skipped, so Play
    // starts 5. Level 3 is still uncleared, and Revisit now leads back to it.
    ASSERT_TRUE(markLevelSkipped(1, 3, 1));
    selectCampaign(*ui, 1, 1);
    press(c::Play);
    EXPECT_EQ(ui->screen, CampaignScreen::Closed);
    expectLevelOnBoard(1, 5, 1);

    // Play closed the campaign screen, so it has to be opened again before Revisit can be pressed.
    selectCampaign(*ui, 1, 1);
    press(c::Revisit);
    expectLevelOnBoard(1, 3, 1);
}

// Entering a universe with every level cleared offers a replay of the last level.
TEST_F(CampaignFixture, AllClearedReplaysTheLastLevel) {
    for (int32_t level = 1; level <= 10; ++level)
        markCleared(2, 0, {level});
    // Difficulty 0, universe 2: the reverse of the order used by markCleared and
    // expectLevelOnBoard.
    selectCampaign(*ui, 0, 2);
    press(c::Play);
    expectLevelOnBoard(2, 10, 0);
}

// The marks entry of a level won in another difficulty than the one on screen is read before it is written.
TEST_F(CampaignFixture, ClearingALevelKeepsTheOtherMarksOfItsEntry) {
    markCleared(1, 2, {1, 2});
    // Puts difficulty 1 and universe 3 on screen, so the level recorded next belongs to an entry
    // that is not the one shown.
    selectCampaign(*ui, 1, 3);
    recordLevelCleared(*ui, 1, 3, 2);
    EXPECT_FALSE(ui->marksSaveFailed);
    // The marks are indexed by difficulty and then by universe minus one, so [2][0] is difficulty
    // 2 of universe 1.
    const LevelMarks& marks = ui->marks[2][0];
    // The copy in memory must equal the one in storage. Had only level 3 been set in an entry that
    // was not read first, levels 1 and 2 would be absent from it.
    EXPECT_EQ(marks, campaignLevelMarks(1, 2));
    EXPECT_TRUE(marks.cleared[1] && marks.cleared[2] && marks.cleared[3]);
}

TEST_F(CampaignFixture, AWonLevelIsRecordedOnceAndOnlyOffline) {
    RoomSession room(noTransport, zeroClock);
    finish(1, 2, 1, true);
    // While an online screen is open the win is left alone, and resultRecorded stays false so that
    // a later call can still record it.
    room.screen = OnlineScreen::Menu;
    recordCampaignResult(match, room, *ui);
    EXPECT_FALSE(match.resultRecorded);
    room.screen = OnlineScreen::None;
    recordCampaignResult(match, room, *ui);
    EXPECT_TRUE(match.resultRecorded);
    EXPECT_TRUE(campaignLevelMarks(1, 1).cleared[2]);
    // Deleting the marker makes a second write visible: if the next call recorded the win again,
    // level 2 would be cleared once more. It stays uncleared because resultRecorded is already
    // set.
    std::filesystem::remove(campaignMarkerPath(1, 2, 1));
    recordCampaignResult(match, room, *ui); // a second decided frame of the same match
    EXPECT_FALSE(campaignLevelMarks(1, 1).cleared[2]);
    // A defeat leaves no mark and does not set the flag either. The flag is fresh here because
    // finish builds a new match.
    finish(1, 3, 1, false);
    recordCampaignResult(match, room, *ui);
    EXPECT_FALSE(match.resultRecorded);
}

// The result screen works with the finished match's difficulty and universe, not the ones on screen.
TEST_F(CampaignFixture, ResultScreenFollowsTheFinishedMatch) {
    RoomSession room(noTransport, zeroClock);
    // The screen is put on difficulty 0 and universe 3 while the match is played on 2 and 1, so a
    // value taken from the wrong side shows up in the checks below.
    selectCampaign(*ui, 0, 3);
    // Nine of the ten levels are cleared in advance; recording the win of level 10 completes the
    // universe.
    markCleared(1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    finish(1, 10, 2, true);
    recordCampaignResult(match, room, *ui);
    // Universe complete: no "Continue to next level"; the primary button is "Choose a level".
    press(c::ContinueNext);
    // The match is still there, so the click on the absent button did nothing.
    EXPECT_TRUE(match.campaignLevel);
    press(c::Primary);
    EXPECT_EQ(ui->screen, CampaignScreen::Universe);
    EXPECT_EQ(ui->difficulty, 2);
    EXPECT_EQ(ui->universe, 1);
    // Going to the level choice also drops the finished match and returns it to the menu phase.
    EXPECT_FALSE(match.campaignLevel);
    EXPECT_EQ(match.phase, MatchPhase::Menu);

    selectCampaign(*ui, 0, 3);
    finish(1, 10, 2, true);
    press(c::Secondary); // "Main menu"
    // Unlike "Choose a level", the main menu does not take over the match's difficulty: the 0
    // selected above remains.
    EXPECT_EQ(ui->difficulty, 0);
    EXPECT_FALSE(match.campaignLevel);

    // Won, not complete: the next level of the match's own marks, on its difficulty.
    selectCampaign(*ui, 0, 3);
    // Levels 1 and 2 are cleared and 5 is won next, so the marks hold 1, 2 and 5. The next level
    // is the gap at 3, not 6.
    markCleared(4, 3, {1, 2});
    finish(4, 5, 3, true);
    recordCampaignResult(match, room, *ui);
    press(c::Primary);
    expectLevelOnBoard(4, 3, 3);

    finish(4, 7, 3, false);
    press(c::Primary); // "Retry"
    // Retry repeats the lost level itself, although the marks would give 3 as the next one.
    expectLevelOnBoard(4, 7, 3);

    finish(4, 7, 3, false);
    press(c::Secondary); // "Levels"
    EXPECT_EQ(ui->screen, CampaignScreen::Universe);
    EXPECT_EQ(ui->universe, 4);
    EXPECT_EQ(ui->difficulty, 3);
}

TEST_F(CampaignFixture, ContinueAfterADefeatSkipsTheLevel) {
    finish(2, 4, 1, false);
    // After a defeat the button first stores a skip for the lost level, then starts the one right
    // after it: 4 leads to 5, even though levels 1 to 3 have no marks here.
    press(c::ContinueNext);
    EXPECT_FALSE(ui->marksSaveFailed);
    EXPECT_TRUE(campaignLevelMarks(2, 1).skipped[4]);
    // The skip must be in memory too, at difficulty 1 and universe 2, and not only in storage.
    EXPECT_TRUE(ui->marks[1][1].skipped[4]);
    expectLevelOnBoard(2, 5, 1);

    // The last level has nothing to continue to.
    finish(2, 10, 1, false);
    press(c::ContinueNext);
    // Level and winner are both unchanged, so the finished match was neither replaced nor started
    // again.
    EXPECT_EQ(*match.campaignLevel, std::make_pair(2, 10));
    EXPECT_TRUE(match.board.winner);

    // A skip that cannot be written keeps the player on the result screen.
    noRoot();
    finish(2, 6, 1, false);
    press(c::ContinueNext);
    EXPECT_TRUE(ui->marksSaveFailed);
    EXPECT_EQ(*match.campaignLevel, std::make_pair(2, 6));
    // A board started afresh would have no winner, so this tells staying on the result from a
    // silent retry of level 6.
    EXPECT_TRUE(match.board.winner);
}

// A reply built by hand, ranked from 1 in row order. An ownIndex of -1 means the player is not
// ranked: no row is marked and own stays unset.
LeaderboardPage boardOf(int32_t rows, int32_t ownIndex) {
    LeaderboardPage page;
    // Larger than the number of rows on purpose: paging goes by the rows received, not by this
    // total.
    page.total = 40;
    for (int32_t i = 0; i < rows; ++i) {
        BoardRow row;
        row.rank = i + 1;
        row.name = "Pilot " + std::to_string(i);
        row.isOwn = i == ownIndex;
        page.rows.push_back(row);
    }
    // The own entry repeats the marked row, so ownIndex has to be below rows.
    if (ownIndex >= 0) page.own = page.rows[size_t(ownIndex)];
    return page;
}

// Opens the leaderboard directly with 13 rows, which at six a page gives pages 0 to 2 with a
// single row on the last. The own row, index 7, is on page 1.
struct LeaderboardFixture : CampaignFixture {
    void SetUp() override {
        CampaignFixture::SetUp();
        ui->screen = CampaignScreen::Leaderboard;
        ui->records.board = boardOf(13, 7);
    }
    // The result tells whether the leaderboard took the event; false leaves it to others, such as
    // the buttons.
    bool pointer(int type, float x, float y, float value = 0) {
        return handleLeaderboardPointer(*ui, type, x, y, value);
    }
    int32_t page() const { return ui->records.page; }
};

TEST_F(LeaderboardFixture, PagesOfSixByButtonsWheelAndSwipes) {
    press(rr::BoardNext);
    press(rr::BoardNext);
    EXPECT_EQ(page(), 2);
    // Page 2 holds the thirteenth row and is the last, so another press changes nothing.
    press(rr::BoardNext);
    EXPECT_EQ(page(), 2);
    press(rr::BoardPrevious);
    EXPECT_EQ(page(), 1);
    // A positive wheel value goes back a page and a negative one goes forward, but only over the
    // rows: y 400 lies below them and is not taken.
    EXPECT_TRUE(pointer(Wheel, 480, 250, 1));
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(pointer(Wheel, 480, 250, -1));
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(pointer(Wheel, 480, 400, -1));
    EXPECT_EQ(page(), 1);

    struct Swipe {
        float from, to;
        int32_t page;
    };
    // The cases run in sequence, each from the page the previous one left, starting on page 1. A
    // drag of 25 turns nothing and one of 26 does: up from 300 to 274 goes forward to page 2, down
    // from 200 to 226 goes back to page 1.
    const Swipe swipes[] = {{300, 275, 1}, {300, 274, 2}, {200, 225, 2}, {200, 226, 1}};
    for (const Swipe& s : swipes) {
        EXPECT_TRUE(pointer(Down, 480, s.from));
        EXPECT_TRUE(pointer(Up, 480, s.to));
        EXPECT_EQ(page(), s.page) << s.from << " to " << s.to;
    }
    EXPECT_FALSE(pointer(Down, 480, 400)); // below the rows: the buttons take it
    // The press before it was not taken, so its release is not either, although y 250 is over the
    // rows.
    EXPECT_FALSE(pointer(Up, 480, 250));
    ui->screen = CampaignScreen::Universe;
    EXPECT_FALSE(pointer(Down, 480, 250));
}

TEST_F(LeaderboardFixture, TappingTheOwnRowOfTheTopViewJumpsNear) {
    // Rows of page 1 are 6 to 11; the own row (index 7) is the second on that page.
    press(rr::BoardNext);
    // Rows start at y 164 and are 30 high; the 5 moves the point inside the row. That gives 169
    // for index 6 and 199 for index 7.
    const float otherRow = 164 + 30 * 0 + 5, ownRow = 164 + 30 * 1 + 5;
    pointer(Down, 480, otherRow);
    // A movement of 3 is still a tap and not a swipe, but this row is another pilot's, so the view
    // and its board stay.
    pointer(Up, 480, otherRow + 3);
    EXPECT_FALSE(ui->records.near);
    EXPECT_TRUE(ui->records.board);
    pointer(Down, 480, ownRow);
    pointer(Up, 480, ownRow);
    EXPECT_TRUE(ui->records.near);
    EXPECT_FALSE(ui->records.board); // asked afresh

    // In the near view a tap on the own row changes nothing.
    ui->records.board = boardOf(6, 2);
    // A new request changes this id, so an equal id afterwards proves that nothing was asked.
    const int32_t request = ui->records.requestId;
    pointer(Down, 480, 164 + 60 + 5);
    pointer(Up, 480, 164 + 60 + 5);
    EXPECT_EQ(ui->records.requestId, request);
}

TEST_F(LeaderboardFixture, ButtonsTopNearTryAgainAndBack) {
    press(rr::OwnStrip);
    EXPECT_TRUE(ui->records.near);
    // Changing the view dropped the board, so one is supplied again before the next button.
    ui->records.board = boardOf(6, 2);
    press(rr::BoardTop);
    EXPECT_FALSE(ui->records.near);
    // Not ranked: the strip does nothing.
    ui->records.board = boardOf(6, -1);
    int32_t request = ui->records.requestId;
    press(rr::OwnStrip);
    EXPECT_EQ(ui->records.requestId, request);
    press(rr::BoardTop); // already the top view
    EXPECT_EQ(ui->records.requestId, request);
    // A failed board: the strip is "Try again" in the same view.
    ui->records.board.reset();
    ui->records.boardMessage = "Leaderboard unavailable. Try again when online.";
    press(rr::OwnStrip);
    // Exactly one new request, with the old message cleared while it is pending.
    EXPECT_EQ(ui->records.requestId, request + 1);
    EXPECT_FALSE(ui->records.near);
    EXPECT_TRUE(ui->records.boardMessage.empty());
    press(rr::BoardBack);
    EXPECT_EQ(ui->screen, CampaignScreen::Universe);
}

// Leaderboard rows up to the reply's limits (int32 rank and cleared, int64 points and ships) through the
// fixed measurer. Every cell stays inside its column, so clear of its neighbours and inside the own-rank
// strip; a value that fits its column is drawn as the plain label was: same text, size, x and y.
TEST(LeaderboardRows, NumbersStayInTheirColumnsAndOrdinaryOnesDrawAsBefore) {
    // The measurer is shared by the whole program and is put back at the end. The checks in
    // between are EXPECTs, which carry on after a failure; an ASSERT could return early and leave
    // the replacement in place for later tests.
    const TextMeasurer previous = setTextMeasurer(fixtures::spacedMeasure);
    const TextColumn columns[] = {rr::RankColumn, rr::PilotColumn, rr::ClearedColumn, rr::PointsColumn,
                                  rr::ShipsColumn};
    // Used for the centred columns only. Rank and pilot are aligned left, so their entries are
    // fillers and their left edges are checked instead.
    const float centres[] = {0, 0, 528, 637, 749};
    EXPECT_EQ(columns[0].left, 170.0f);
    EXPECT_EQ(columns[1].left, 286.0f);
    for (size_t i = 0; i < 5; ++i) {
        if (columns[i].centred) {
            EXPECT_EQ(columns[i].left + columns[i].width / 2, centres[i]);
        }
        if (i > 0) {
            // Neighbouring columns keep a gap of at least 4, so text that stays inside its own
            // column cannot touch the next.
            EXPECT_LE(columns[i - 1].left + columns[i - 1].width + 4, columns[i].left) << i;
        }
    }
    EXPECT_LE(columns[4].left + columns[4].width + 4, rr::OwnStrip.x + rr::OwnStrip.width);

    constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
    // The largest int32 still fits the rank and cleared columns, so the third case changes no
    // cell. The largest int64 does not fit points or ships: the own row has both and changes two
    // cells, and the last two cases try each column alone.
    struct Case {
        int32_t rank;
        const char* name;
        int32_t cleared;
        int64_t points, ships;
        bool ownRow;
        int changed; // cells not drawn as the plain label was
    } cases[] = {
        {1, "Ann", 1, 0, 0, false, 0},
        {87, "WWWWWWWWWWWWWWWW", 100, 1234567, 4321, false, 0},
        {kMax32, "Pilot", kMax32, 9999999999, 999999, false, 0},
        {kMax32, "", kMax32, kMax64, kMax64, true, 2},
        {3, "Bo", 2, kMax64, 5, false, 1},
        {4, "Cy", 3, 7, kMax64, false, 1},
    };
    RecordsClient records;
    for (const Case& c : cases) {
        BoardRow row;
        row.rank = c.rank;
        row.name = c.name;
        row.cleared = c.cleared;
        row.points = c.points;
        row.ships = c.ships;
        // What each cell would say without any fitting. On the own row a fixed label stands in
        // place of the pilot's name.
        const std::string plain[] = {"#" + std::to_string(c.rank), c.ownRow ? "Your rank / Nearby" : c.name,
                                     std::to_string(c.cleared), formatPoints(c.points),
                                     std::to_string(c.ships)};
        const std::array<FittedText, 5> cells = leaderboardRowCells(records, row, c.ownRow, 170);
        int changed = 0;
        for (size_t i = 0; i < 5; ++i) {
            const TextColumn& column = columns[i];
            const FittedText& cell = cells[i];
            SCOPED_TRACE(plain[i]);
            // Measured with the text and size the cell really uses, so the column limits hold for
            // fitted values as well as plain ones.
            const float width = fixtures::spacedMeasure(cell.text, float(cell.size));
            EXPECT_GT(cell.size, 0);
            EXPECT_GE(cell.x, column.left);
            EXPECT_LE(cell.x + width, column.left + column.width);
            const float plainWidth = fixtures::spacedMeasure(plain[i], float(column.size));
            const float plainX = column.centred ? centres[i] - plainWidth * 0.5f : column.left;
            // The plain label's own width decides what is expected: if it fits, the cell must be
            // identical to it; if not, the cell is only counted, and just the limits checked above
            // apply.
            if (plainWidth <= column.width) {
                EXPECT_EQ(cell.text, plain[i]);
                EXPECT_EQ(cell.size, column.size);
                EXPECT_EQ(cell.x, plainX);
                EXPECT_EQ(cell.y, 170.0f);
            } else {
                ++changed;
            }
        }
        // Ties the count to the table, so the oversized values are known to exceed their columns
        // and the fitting is really exercised.
        EXPECT_EQ(changed, c.changed) << c.rank << " " << c.points << " " << c.ships;
    }
    setTextMeasurer(previous);
}

// Six cleared levels with a gap at 6: five fill the first page of the list and level 7 is alone on
// the second.
struct LevelRecordsFixture : CampaignFixture {
    void SetUp() override {
        CampaignFixture::SetUp();
        markCleared(1, 1, {1, 2, 3, 4, 5, 7});
        selectCampaign(*ui, 1, 1);
        press(c::ReplayCleared);
        // Eleven entries let the level number serve as the index for levels 1 to 10; entry 0
        // belongs to no level.
        ui->records.levelRecords.assign(11, LevelRecord{});
    }
    void own(int32_t level, int64_t turns, int64_t target = 0) {
        ui->records.levelRecords[size_t(level)].ownTurns = turns;
        ui->records.levelRecords[size_t(level)].targetTurns = target;
    }
};

TEST_F(LevelRecordsFixture, BestOpportunitiesPutsUntimedFirstThenLargerGains) {
    // Levels 1 and 5 took a single turn and have nothing to gain, while 2, 3 and 7 are above their
    // targets. Level 4 gets no time at all, which must put it first.
    own(1, 1);
    own(2, 40, 10);
    own(3, 40, 30);
    own(5, 1);
    own(7, 60, 12);
    EXPECT_EQ(clearedLevels(*ui), (std::vector<int32_t>{1, 2, 3, 4, 5, 7}));
    press(rr::BestOpportunities);
    const std::vector<int32_t> order = clearedLevels(*ui);
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0], 4); // cleared without a time
    // Starts at 2 because each step looks at the entry before it, and order[0] is the untimed
    // level, which is not placed by its gain.
    for (size_t i = 2; i < order.size(); ++i) {
        const int64_t before = pointsGain(ui->records.levelRecords[size_t(order[i - 1])], 1, order[i - 1]);
        const int64_t after = pointsGain(ui->records.levelRecords[size_t(order[i])], 1, order[i]);
        EXPECT_GE(before, after);
        // Equal gains are ordered by level number, so the list does not depend on how the sort
        // treats ties.
        if (before == after) {
            EXPECT_LT(order[i - 1], order[i]);
        }
    }
    EXPECT_EQ(std::vector<int32_t>(order.end() - 2, order.end()),
              (std::vector<int32_t>{1, 5})); // equal: no gain
    press(rr::LevelOrder);
    EXPECT_EQ(clearedLevels(*ui).front(), 1);
}

TEST_F(LevelRecordsFixture, PagesRowsAndPlayingALevel) {
    // Five rows to a page, and an empty list still counts as one page.
    EXPECT_EQ(recordsPageCount(0), 1);
    EXPECT_EQ(recordsPageCount(5), 1);
    EXPECT_EQ(recordsPageCount(6), 2);
    press(rr::ListNext);
    EXPECT_EQ(ui->recordsPage, 1);
    press(rr::ListNext);
    EXPECT_EQ(ui->recordsPage, 1);
    press(rr::levelRow(1)); // nothing in the second row of the last page
    EXPECT_EQ(ui->screen, CampaignScreen::LevelRecords);
    press(rr::levelRow(0));
    EXPECT_EQ(ui->screen, CampaignScreen::LevelRecord);
    // Page 1 begins at index 5 of the cleared levels 1, 2, 3, 4, 5, 7, which is level 7.
    EXPECT_EQ(ui->selectedLevel, 7);
    // The same button leaves the single record for the list here and, further down, the list for
    // the universe.
    press(rr::ListBack);
    EXPECT_EQ(ui->screen, CampaignScreen::LevelRecords);
    press(rr::BestOpportunities);
    // Changing the order returns to the first page; the list stood on page 1 before.
    EXPECT_EQ(ui->recordsPage, 0);
    press(rr::levelRow(2));
    // No level has a time in this test, so all are equal and the order falls back to the level
    // number: the third row is level 3.
    EXPECT_EQ(ui->selectedLevel, 3);
    press(rr::PlayLevel);
    EXPECT_EQ(ui->screen, CampaignScreen::Closed);
    expectLevelOnBoard(1, 3, 1);

    // Playing closed the campaign, so the list is set directly to try its Back button.
    ui->screen = CampaignScreen::LevelRecords;
    press(rr::ListBack);
    EXPECT_EQ(ui->screen, CampaignScreen::Universe);
}

} // namespace

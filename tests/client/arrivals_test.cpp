// Arrival steps and windows, group membership and totals, the tooltip's pages and the arrivals panel.
#include "client/board/arrivals.h"
#include "client/board/board_layout.h"
#include "client/board/team_name.h"
#include "client/screens/text_measure.h"
#include "tests/client/board_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv {
namespace {

using namespace fixtures;

// Builds small matches by hand and compares the arrival steps, groups, totals, tooltip and panel
// computed from them with worked numbers. Data runs one way: fleets and a display clock give a
// step, a picked fleet or route gives a group key, and the totals, tooltip pages and panel rows
// are summed from those. The tooltip tests fit the view and set the match's path focus before
// building the tip, which reads both. The text measurer is shared outside the fixture, so it is
// swapped before a test and put back afterwards.
class ArrivalsTest : public ::testing::Test {
  protected:
    // The stub measures half the font size per character, so the pixel values below can be worked
    // out without a font. setTextMeasurer hands back the measurer it replaces, which TearDown
    // needs.
    void SetUp() override { previous = setTextMeasurer(halfSizeMeasure); }
    void TearDown() override { setTextMeasurer(previous); }
    TextMeasurer previous = nullptr;
};

// Fleets name planets by their index here: 0 belongs to seat 1, 1 to seat 2 and 2 is neutral.
// Reordering the list changes what the fleets below mean.
std::vector<Planet> threePlanets() {
    return {planet(0, 76, 1), planet(300, 76, 2), planet(150, 250, 0)};
}

TEST_F(ArrivalsTest, StepsAndWindows) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        // A step is 10 ticks in mode 0 and 20 in mode 1, and a started step counts whole. From
        // tick 100, arrival 125 is 2.5 steps away, so step 3 with window 121..130. An arrival at
        // the current tick is step 0, and its window is that single tick.
        int32_t mode;
        int64_t tick, fraction, arrive;
        int32_t step;
        int64_t first, last;
    } cases[] = {
        {0, 100, 0, 125, 3, 121, 130},
        {0, 100, 0, 100, 0, 100, 100},
        {0, 100, 50, 101, 1, 101, 110}, // clock 100.5: base 100
        {1, 40, 0, 61, 2, 61, 80},
        {1, 40, 0, 60, 1, 41, 60},
        {1, 40, 0, 41, 1, 41, 60},
        // Ticks at the end of the range saturate instead of wrapping.
        {0, 100, 0, kMax, std::numeric_limits<int32_t>::max(), kMax - 9, kMax},
        {1, 40, 0, kMax, std::numeric_limits<int32_t>::max(), kMax - 19, kMax},
    };
    for (const Case& c : cases) {
        Board board(c.mode, threePlanets(), 1, {});
        board.tick = c.tick;
        board.tickFraction = c.fraction;
        const Fleet f = fleet(2, 0, 1, 5, 0, c.arrive);
        const double clock = boardClock(board);
        EXPECT_EQ(arrivalStep(board, c.arrive, clock), c.step) << c.mode << " " << c.arrive;
        const ArrivalGroupKey key = fleetGroupKey(board, f, clock);
        EXPECT_EQ(key.target, 1u);
        EXPECT_FALSE(key.own);
        // std::get throws if the detail holds another alternative, so a key of the wrong kind
        // fails here instead of yielding a meaningless window.
        const auto& group = std::get<ArrivalFleetGroup>(key.detail);
        EXPECT_EQ(group.windowFirst, c.first) << c.mode << " " << c.arrive;
        EXPECT_EQ(group.windowLast, c.last) << c.mode << " " << c.arrive;
        EXPECT_EQ(group.fleet, f);
    }
}

TEST_F(ArrivalsTest, GroupMembership) {
    // Real time at tick 100: the picked rival fleet arrives at 125 (window 121..130).
    Match m = match(0, threePlanets(), {},
                    {fleet(2, 0, 1, 5, 90, 125), fleet(3, 2, 1, 7, 90, 128), fleet(2, 0, 1, 4, 90, 131),
                     fleet(1, 0, 1, 9, 90, 125), fleet(2, 0, 2, 6, 90, 125)},
                    100);
    const ArrivalGroupKey key = fleetGroupKey(m.board, m.board.fleets[0], displayClock(m));
    // The result is the fleet's ship count, or 0 for a fleet outside the group. The third fleet
    // misses the window by one tick (131 against 130), the fourth is the player's own and the
    // fifth flies to planet 2.
    const int32_t expected[] = {5, 7, 0, 0, 0}; // any rival seat, inside the window, bound for the target
    for (size_t i = 0; i < m.board.fleets.size(); ++i)
        EXPECT_EQ(fleetInGroup(key, m, m.board.fleets[i]), expected[i]) << i;

    // A route key gathers every fleet of that side bound for the target, whatever its source or tick.
    const ArrivalGroupKey route = routeGroupKey(2, 0, 1, 0.5f);
    // Without a window the fleet arriving at 131 joins with its 4 ships; the own fleet and the one
    // bound elsewhere still give 0.
    const int32_t onRoute[] = {5, 7, 4, 0, 0};
    for (size_t i = 0; i < m.board.fleets.size(); ++i)
        EXPECT_EQ(fleetInGroup(route, m, m.board.fleets[i]), onRoute[i]) << i;

    // This asks whether a fleet is the picked one, not whether it is a member: fleets[1] counts 7
    // ships in the group above and still gives false.
    EXPECT_TRUE(isGroupFleet(key, m.board.fleets[0]));
    EXPECT_FALSE(isGroupFleet(key, m.board.fleets[1]));
    EXPECT_FALSE(isGroupFleet(route, m.board.fleets[0]));
    // Routes match by side, source and target. Seats 2 and 3 are both rivals, so they match, and
    // the differing fractions 0.5 and 0.9 play no part.
    EXPECT_TRUE(sameRouteGroup(route, routeGroupKey(3, 0, 1, 0.9f)));
    EXPECT_FALSE(sameRouteGroup(route, routeGroupKey(1, 0, 1, 0.5f)));
    EXPECT_FALSE(sameRouteGroup(route, routeGroupKey(2, 2, 1, 0.5f)));
    EXPECT_FALSE(sameRouteGroup(route, key));
}

TEST_F(ArrivalsTest, TotalsByStepAndSeat) {
    Match m = match(1, threePlanets(), {},
                    {fleet(2, 0, 1, 5, 0, 30), fleet(2, 2, 1, 7, 0, 35), fleet(3, 0, 1, 4, 0, 30),
                     fleet(2, 0, 1, 6, 0, 75), fleet(2, 0, 2, 9, 0, 30)},
                    25);
    const ArrivalTotals totals = arrivalTotals(m.board, 1, displayClock(m));
    // Entries are keyed by step, then seat. Arrivals at 30 and 35 both fall in step 1 from tick
    // 25, so seat 2 gets 5 + 7 = 12 there; 75 is 2.5 steps away and lands in step 3. The fleet
    // bound for planet 2 is left out.
    const ArrivalTotals expected{{{1, 2}, 12}, {{1, 3}, 4}, {{3, 2}, 6}};
    EXPECT_EQ(totals, expected);
}

// A fleet that ends in a core brings nothing: it is in no group and no total.
TEST_F(ArrivalsTest, FleetsLostInACoreCountNowhere) {
    // The core sits on the straight line from planet 0 to planet 1, while the line from planet 2
    // passes well clear of the vortex. Both fleets arrive at 43, so the core alone tells them
    // apart.
    Match m = match(0, {planet(0, 76, 1), planet(300, 76, 2), planet(150, 300, 0)},
                    {hazard("vortex", 150, 76, 60, 12, 0)},
                    {fleet(2, 0, 1, 5, 0, 43), fleet(2, 2, 1, 3, 0, 43)}, 1);
    ASSERT_TRUE(routeBetween(m.board, 0, 1).lost);
    const ArrivalGroupKey key = fleetGroupKey(m.board, m.board.fleets[0], displayClock(m));
    EXPECT_EQ(fleetInGroup(key, m, m.board.fleets[0]), 0);
    const ArrivalTotals totals = arrivalTotals(m.board, 1, displayClock(m));
    // Stops the test before begin() is dereferenced, which is undefined on an empty container.
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals.begin()->second, 3);
    // The key was made from the lost fleet, yet the surviving fleet in the same window stands for
    // the group.
    const GroupArrivalTotals group = groupArrivalTotals(key, m.board, displayClock(m));
    EXPECT_EQ(group.representative, &m.board.fleets[1]);
}

TEST_F(ArrivalsTest, TooltipSumsOneGroupAndListsARouteByStep) {
    // Two rival fleets 3 ticks apart within one second: one line.
    Match m = match(0, threePlanets(), {}, {fleet(2, 0, 1, 5, 90, 122), fleet(3, 2, 1, 7, 90, 125)}, 100);
    ScreenLayout layout;
    fitView(layout, m.board.planets, m.board.hazards);
    m.pathFocus = fleetGroupKey(m.board, m.board.fleets[1], displayClock(m));
    // From tick 100, arrivals at 122 and 125 are 2.2 and 2.5 steps away, so both round up to 3 and
    // their 5 and 7 ships share a line.
    const GroupArrivalTotals group = groupArrivalTotals(*m.pathFocus, m.board, displayClock(m));
    EXPECT_EQ(group.representative, &m.board.fleets[1]);
    ArrivalTooltip tip = buildArrivalTooltip(m, layout);
    EXPECT_EQ(tip.lines, std::vector<std::string>{"12 ships in 3 seconds"});
    EXPECT_EQ(tip.pages, 1);
    // The box goes right of and above the anchor: 10 + 6 + 8 = 30 tall, text 21 chars at 9.
    EXPECT_FLOAT_EQ(tip.box.width, 21 * 9.0f + 18.0f);
    EXPECT_FLOAT_EQ(tip.box.height, 30.0f);

    // A route focus shows one line per step of every rival fleet bound for the target.
    Match turns = match(1, threePlanets(), {},
                        {fleet(2, 0, 1, 1, 0, 30), fleet(3, 2, 1, 2, 0, 50), fleet(2, 0, 1, 4, 0, 55)}, 25);
    turns.pathFocus = routeGroupKey(2, 0, 1, 0.5f);
    tip = buildArrivalTooltip(turns, layout);
    EXPECT_EQ(tip.lines, (std::vector<std::string>{"1 ship in 1 turn", "6 ships in 2 turns"}));
    const Vector2 f = planetToCanvas(layout, turns.board.planets[0]);
    const Vector2 t = planetToCanvas(layout, turns.board.planets[1]);
    EXPECT_FLOAT_EQ(tip.anchor.x, (f.x + t.x) / 2.0f);
}

TEST_F(ArrivalsTest, TooltipPages) {
    // 16 arrival steps, one fleet a turn, in the bottom-bar layout: 15 rows fit, so pages of 14.
    std::vector<Fleet> fleets;
    for (int64_t i = 1; i <= 16; ++i)
        fleets.push_back(fleet(2, 0, 1, 3, 0, 20 * i));
    struct Case {
        // Sixteen lines split into 14 and 2. A page asked for outside 0..1 is clamped to the
        // nearest one, so 7 gives page 1 and -3 gives page 0.
        int32_t asked, page;
        size_t lines;
    } cases[] = {{0, 0, 14}, {1, 1, 2}, {7, 1, 2}, {-3, 0, 14}};
    for (const Case& c : cases) {
        Match m = match(1, threePlanets(), {}, fleets, 1);
        ScreenLayout layout;
        // Set before fitView, so that the fit and the later boardViewRect work from the same kind
        // of layout.
        layout.floating = false;
        fitView(layout, m.board.planets, m.board.hazards);
        m.pathFocus = routeGroupKey(2, 0, 1, 0.5f);
        m.tooltipPage = c.asked;
        const ArrivalTooltip tip = buildArrivalTooltip(m, layout);
        EXPECT_EQ(tip.pages, 2);
        EXPECT_EQ(tip.page, c.page);
        ASSERT_EQ(tip.lines.size(), c.lines);
        EXPECT_EQ(tip.lines[0], c.page == 0 ? "3 ships in 1 turn" : "3 ships in 15 turns");
        // Rows are 22 high with 8 of padding, and the pager takes 34 at the bottom: 350 for the
        // full page, 86 for the last.
        EXPECT_FLOAT_EQ(tip.box.height, static_cast<float>(c.lines) * 22.0f + 8.0f + 34.0f);
        EXPECT_FLOAT_EQ(tip.pager.y, tip.box.y + tip.box.height - 34.0f);
        EXPECT_FLOAT_EQ(tip.pager.height, 34.0f);
        const Rectangle view = boardViewRect(layout);
        EXPECT_GE(tip.box.y, view.y + 3.0f);
        EXPECT_LE(tip.box.y + tip.box.height, view.y + view.height - 3.0f);
    }
}

TEST_F(ArrivalsTest, NoTooltipWithoutArrivalsOrOffTheBoard) {
    Match m = match(1, threePlanets(), {}, {fleet(2, 0, 1, 3, 0, 30)}, 1);
    ScreenLayout layout;
    fitView(layout, m.board.planets, m.board.hazards);
    m.pathFocus = routeGroupKey(1, 0, 1, 0.5f); // nothing of seat 1 comes
    EXPECT_TRUE(buildArrivalTooltip(m, layout).lines.empty());
    m.pathFocus = routeGroupKey(2, 0, 1, 0.5f);
    layout.centreX += 5000.0f; // the anchor leaves the view
    EXPECT_TRUE(buildArrivalTooltip(m, layout).lines.empty());
    // Index 99 is past the three planets, as when a focus outlives the board it was made for; the
    // result is an empty tooltip.
    m.pathFocus = routeGroupKey(2, 0, 99, 0.5f); // a stale key
    EXPECT_TRUE(buildArrivalTooltip(m, layout).lines.empty());
}

TEST_F(ArrivalsTest, TimeWords) {
    struct Case {
        int32_t steps;
        bool turnBased;
        const char* text;
    } cases[] = {{0, true, "Now"},    {0, false, "Now"},       {1, true, "Next turn"},
                 {1, false, "In 1s"}, {2, true, "In 2 turns"}, {3, true, "In 3 turns"},
                 {4, false, "In 4s"}};
    for (const Case& c : cases)
        EXPECT_EQ(arrivalTimeText(c.steps, c.turnBased), c.text);
}

TEST_F(ArrivalsTest, TeamNames) {
    RoomSession offline;
    // Seats past the named colours, and negative ones, fall back to "P" and the number.
    struct Case {
        int32_t seat;
        const char* name;
    } cases[] = {{1, "You"},  {0, "Neutral"}, {2, "Orange"}, {3, "Violet"}, {4, "Green"},
                 {5, "Pink"}, {6, "Blue"},    {7, "P7"},     {-2, "P-2"}};
    for (const Case& c : cases)
        EXPECT_EQ(teamName(c.seat, offline), c.name);
}

TEST_F(ArrivalsTest, PanelOfAPlanetWithNothingIncoming) {
    Match m = match(1, threePlanets(), {}, {}, 1);
    RoomSession room;
    const ArrivalTotals totals = arrivalTotals(m.board, 1, displayClock(m));
    EXPECT_EQ(arrivalsHeader(totals, true), "Next turn at");
    EXPECT_EQ(arrivalsHeader(totals, false), "Arrivals at");
    const std::vector<ArrivalsSummaryItem> summary = arrivalsSummary(totals, true, room);
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].text, "No incoming ships");
    EXPECT_EQ(summary[0].seat, -1);
    m.arrivalsPage = 0;
    const ArrivalsPanelLayout panel = arrivalsPanelLayout(m, 1);
    EXPECT_TRUE(panel.open);
    EXPECT_EQ(panel.pages, 1);
    // The same as 82 plus one 29-high row: the empty panel keeps a row's space but has no 54-high
    // pager strip.
    EXPECT_FLOAT_EQ(panel.panel.height, 111.0f);
    EXPECT_FLOAT_EQ(panel.panel.y, 463.0f - 111.0f);
    EXPECT_FLOAT_EQ(panel.close.y, panel.panel.y + 4.0f);
}

TEST_F(ArrivalsTest, PanelPagesOfSixRows) {
    // Seven (step, seat) entries: two pages.
    std::vector<Fleet> fleets;
    for (int64_t i = 1; i <= 7; ++i)
        fleets.push_back(fleet(2, 0, 1, 3, 0, 20 * i));
    struct Case {
        int32_t asked, page;
        bool previous, next;
    } cases[] = {{0, 0, false, true}, {1, 1, true, false}, {9, 1, true, false}};
    for (const Case& c : cases) {
        Match m = match(1, threePlanets(), {}, fleets, 1);
        m.arrivalsPage = c.asked;
        const ArrivalsPanelLayout panel = arrivalsPanelLayout(m, 1);
        EXPECT_EQ(panel.pages, 2);
        EXPECT_EQ(panel.page, c.page);
        // The row count stays 6 on the second page, which holds a single entry, so the panel keeps
        // its height of 310 while paging.
        EXPECT_EQ(panel.rows, 6);
        EXPECT_FLOAT_EQ(panel.panel.height, 82.0f + 29.0f * 6 + 54.0f);
        EXPECT_EQ(panel.previousEnabled, c.previous);
        EXPECT_EQ(panel.nextEnabled, c.next);
    }
}

TEST_F(ArrivalsTest, SummaryShowsTheFirstStepAsFarAsItFits) {
    RoomSession room;
    // Real time: the first step is the earliest entry's. Each name takes 9 a character at size 18.
    const ArrivalTotals two{{{2, 1}, 5}, {{2, 3}, 12}, {{4, 2}, 1}};
    std::vector<ArrivalsSummaryItem> items = arrivalsSummary(two, false, room);
    EXPECT_EQ(arrivalsHeader(two, false), "In 2s at");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "You 5");
    EXPECT_FLOAT_EQ(items[0].x, 22.0f);
    EXPECT_EQ(items[0].seat, 1);
    EXPECT_EQ(items[1].text, "Violet 12");
    EXPECT_FLOAT_EQ(items[1].x, 22.0f + 45.0f + 12.0f);

    // Five seats at once: "Violet 5" ends at 235 and still leaves room for "+2"; "Green 5" from 247 with
    // its "+1" would pass 279, so the two not drawn become "+2".
    const ArrivalTotals five{{{1, 1}, 5}, {{1, 2}, 5}, {{1, 3}, 5}, {{1, 4}, 5}, {{1, 5}, 5}};
    items = arrivalsSummary(five, true, room);
    // With 9 a character and gaps of 12, the items start at 22, 79, 163 and 247: three names, then
    // the overflow mark.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2].text, "Violet 5");
    EXPECT_FLOAT_EQ(items[3].x, 247.0f);
    EXPECT_EQ(items[3].text, "+2");
    EXPECT_EQ(items[3].seat, -1);

    // Nothing next turn, something later.
    items = arrivalsSummary(ArrivalTotals{{{3, 2}, 4}}, true, room);
    ASSERT_EQ(items.size(), 1u);
    // Turn-based play does not jump ahead to the first occupied step as real time does; it says
    // that the coming turn is empty.
    EXPECT_EQ(items[0].text, "None / next in 3 turns");
}

} // namespace
} // namespace qv

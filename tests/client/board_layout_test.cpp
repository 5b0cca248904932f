// Fleet poses, label placement, the bright and dim layers, hover picking and planet texts, without a window.
#include "client/board/arrivals.h"
#include "client/board/board_layout.h"
#include "client/screens/text_measure.h"
#include "tests/client/board_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

using namespace fixtures;

// A layout at zoom 1 whose board space is the canvas: map (x, 76) lands on board (x + 80, 192).
ScreenLayout canvasLayout(bool floating = true) {
    ScreenLayout layout;
    layout.floating = floating;
    layout.centreX = 480.0f;
    // The view's height depends on the floating flag, so that must be set first. Half the height
    // below 102 puts the top edge of the view at canvas y 102 in either layout.
    layout.centreY = 102.0f + boardViewHeight(layout) / 2.0f;
    return layout;
}

// isfinite rejects NaN as well as both infinities, so a division by a zero distance shows up here.
bool finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

class BoardLayoutTest : public ::testing::Test {
  protected:
    // Label widths come from the shared text measurer, so the stub makes them predictable; the old
    // one is kept for TearDown.
    void SetUp() override { previous = setTextMeasurer(halfSizeMeasure); }
    void TearDown() override { setTextMeasurer(previous); }
    TextMeasurer previous = nullptr;
};

// Source radius 18, target radius 20: the glyph flies from 33 past the source to 33 before the target.
TEST_F(BoardLayoutTest, StraightPoseFollowsTheClock) {
    struct Case {
        int64_t tick;
        double offset;
        bool hide;
        // The glyph covers 347 - 113 = 234 units, so half the flight puts it at 113 + 117 = 230
        // and three quarters at 288.5. With the path hidden, the line starts at the glyph and
        // progress equals the time fraction; otherwise the line starts at the source's centre and
        // progress stays 0.
        float x, timeFraction, progress, lineStartX;
    } cases[] = {
        {0, 0.0, false, 113.0f, 0.0f, 0.0f, 80.0f},  {5, 0.0, false, 230.0f, 0.5f, 0.0f, 80.0f},
        {5, 2.5, false, 288.5f, 0.75f, 0.0f, 80.0f}, {9, 5.0, false, 347.0f, 1.0f, 0.0f, 80.0f},
        {5, 0.0, true, 230.0f, 0.5f, 0.5f, 230.0f},
    };
    for (const Case& c : cases) {
        Match m =
            match(0, {planet(0, 76, 1, 1), planet(300, 76, 2, 2)}, {}, {fleet(2, 0, 1, 5, 0, 10)}, c.tick);
        // The offset is added to the tick: 5 + 2.5 of 10 gives 0.75. Tick 9 with offset 5 is past
        // the arrival, and the fraction is held at 1.
        m.displayOffset = c.offset;
        const FleetPose pose = fleetScreenPose(m, canvasLayout(), m.board.fleets[0], c.hide);
        EXPECT_FLOAT_EQ(pose.position.x, c.x) << c.tick << " " << c.offset;
        EXPECT_FLOAT_EQ(pose.position.y, 192.0f);
        EXPECT_FLOAT_EQ(pose.timeFraction, c.timeFraction);
        EXPECT_FLOAT_EQ(pose.progress, c.progress);
        EXPECT_FLOAT_EQ(pose.lineStart.x, c.lineStartX);
        EXPECT_FLOAT_EQ(pose.lineEnd.x, 380.0f);
        EXPECT_FLOAT_EQ(pose.heading.x, 1.0f);
        // A pose points into the match's fleet vector instead of copying the fleet, so it must not
        // outlive the match or a reallocation of that vector.
        EXPECT_EQ(pose.fleet, &m.board.fleets[0]);
    }
}

TEST_F(BoardLayoutTest, HiddenPathStaysWholeForAStandingOrderFleet) {
    Match m = match(1, {planet(0, 76, 1), planet(300, 76, 0), planet(0, 300, 1)}, {},
                    {fleet(1, 0, 1, 5, 0, 10), fleet(1, 2, 1, 5, 0, 10)}, 5);
    // The map key is the source planet and the braces list the targets, so this order covers the
    // route 0 to 1 that the first fleet flies.
    m.planner.standingOrders[0] = StandingOrder{3, 10, {1}};
    const FleetPose sent = fleetScreenPose(m, canvasLayout(), m.board.fleets[0], true);
    EXPECT_FLOAT_EQ(sent.lineStart.x, 80.0f);
    EXPECT_FLOAT_EQ(sent.progress, 0.0f);
    // Planet 2 has no standing order, so hiding works as usual for this fleet although it flies to
    // the same target: its line starts at the glyph.
    const FleetPose other = fleetScreenPose(m, canvasLayout(), m.board.fleets[1], true);
    EXPECT_FLOAT_EQ(other.lineStart.x, other.position.x);
    EXPECT_FLOAT_EQ(other.lineStart.y, other.position.y);
    EXPECT_GT(other.progress, 0.0f);
}

// On a map with hazards the glyph keeps clear of both discs: 31 units after the source (radius 18 + 13)
// and 29 before the target (radius 20 + 9), unless the route ends in a core.
TEST_F(BoardLayoutTest, HazardRoutePoseKeepsOffTheDiscs) {
    // The field lies at y 400 with radius 30, far from the line at y 76, so the route stays
    // straight. Its presence alone switches the gaps: 80 + 31 = 111 at the start and 380 - 29 =
    // 351 at the end.
    struct Case {
        Hazard hazard;
        int64_t tick;
        float x;
    } cases[] = {
        {hazard("asteroids", 150, 400, 30, 0, 0), 0, 111.0f},
        {hazard("asteroids", 150, 400, 30, 0, 0), 9, 351.0f},
    };
    for (const Case& c : cases) {
        Match m = match(0, {planet(0, 76, 1, 1), planet(300, 76, 2, 2)}, {c.hazard},
                        {fleet(2, 0, 1, 5, 0, 10)}, c.tick);
        // Tick 9 plus 5 is past the arrival at 10, so this case shows the clamped end position
        // rather than nine tenths of the way.
        m.displayOffset = c.tick == 9 ? 5.0 : 0.0;
        const FleetPose pose = fleetScreenPose(m, canvasLayout(), m.board.fleets[0], false);
        EXPECT_NEAR(pose.position.x, c.x, 1e-3f);
        EXPECT_NEAR(pose.heading.x, 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(pose.lineEnd.x, 380.0f);
    }

    // A route swallowed by a core has no gap: the glyph reaches the route's end.
    Match lost = match(0, {planet(0, 76, 1), planet(300, 76, 2)}, {hazard("vortex", 150, 76, 60, 12, 0)},
                       {fleet(2, 0, 1, 5, 0, 10)}, 9);
    lost.displayOffset = 5.0;
    // Checked first, because on a route that reaches its planet the gap would remain and the
    // expectations below would not apply.
    ASSERT_TRUE(routeBetween(lost.board, 0, 1).lost);
    const FleetPose pose = fleetScreenPose(lost, canvasLayout(), lost.board.fleets[0], false);
    EXPECT_NEAR(pose.position.x, pose.lineEnd.x, 1e-3f);
    EXPECT_NEAR(pose.position.y, pose.lineEnd.y, 1e-3f);
}

// Boards from the server are bounded only by the snapshot reader: planets on one spot, ticks at the ends
// of the range, production at the end of int32. Poses, labels, keys and the tooltip stay finite.
TEST_F(BoardLayoutTest, OutsideBoardsStayFinite) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
    // Each board aims at one kind of arithmetic. Planets on one spot give a zero length, equal
    // ticks a zero span, and the whole tick range a difference beyond int64. Doubles cannot tell
    // 2^62 from 2^62 + 1, so that span becomes 0 once converted. Far corners lie further apart
    // than int32 can hold, and huge production goes into the planet's radius.
    struct Case {
        const char* name;
        std::vector<Planet> planets;
        bool hazards;
        Fleet fleet;
        int64_t tick;
    } cases[] = {
        {"one spot, zero ticks",
         {planet(50, 50, 1), planet(50, 50, 2), planet(9, 9, 0)},
         false,
         fleet(1, 0, 1, 5, 0, 0),
         0},
        {"one spot with hazards",
         {planet(50, 50, 1), planet(50, 50, 2), planet(9, 9, 0)},
         true,
         fleet(1, 0, 1, 5, 0, 1),
         0},
        {"whole tick range",
         {planet(0, 0, 1), planet(300, 0, 2), planet(9, 9, 0)},
         false,
         fleet(2, 0, 1, 5, kMin, kMax),
         0},
        {"span lost in rounding",
         {planet(0, 0, 1), planet(300, 0, 2), planet(9, 9, 0)},
         true,
         fleet(2, 0, 1, 5, int64_t{1} << 62, (int64_t{1} << 62) + 1),
         int64_t{1} << 62},
        {"huge production",
         {planet(0, 0, 1, kBig), planet(300, 0, 2, kBig), planet(9, 9, 0, kBig)},
         true,
         fleet(1, 0, 1, 5, 0, 40),
         3},
        {"far corners",
         {planet(-kBig, -kBig, 1), planet(kBig, kBig, 2), planet(0, 0, 0)},
         false,
         fleet(2, 0, 1, 5, 0, kMax),
         7},
    };
    for (const Case& c : cases) {
        for (const int32_t mode : {0, 1}) {
            std::vector<Hazard> hazards;
            // Maps with hazards take their glyph gaps by other rules than empty ones, so the
            // boards are split between the two.
            if (c.hazards) hazards.push_back(hazard("vortex", 150, 300, 40, 8, 50));
            Match m = match(mode, c.planets, hazards, {c.fleet}, c.tick);
            const ScreenLayout layout = canvasLayout();
            // Hiding the path also moves the start of the line to the glyph, so both settings are
            // tried.
            for (const bool hide : {false, true}) {
                const FleetPose pose = fleetScreenPose(m, layout, m.board.fleets[0], hide);
                EXPECT_TRUE(finite(pose.position) && finite(pose.heading) && finite(pose.lineStart) &&
                            finite(pose.lineEnd))
                    << c.name;
                EXPECT_TRUE(std::isfinite(pose.timeFraction) && std::isfinite(pose.progress)) << c.name;
            }
            const BoardScene scene = buildBoardScene(m, layout, true);
            for (const FleetLabel& label : scene.labels) {
                EXPECT_TRUE(finite(label.anchor) && std::isfinite(label.rect.x) &&
                            std::isfinite(label.rect.y))
                    << c.name;
                // A value below zero would mean that the distance to an arrival wrapped around or
                // that a fleet already due counted backwards.
                EXPECT_GE(label.value, 0) << c.name;
            }
            const ArrivalGroupKey key = fleetGroupKey(m.board, m.board.fleets[0], displayClock(m));
            const auto& group = std::get<ArrivalFleetGroup>(key.detail);
            // The window's ends saturate near the limits of int64; if one of them wrapped, the
            // first would pass the last.
            EXPECT_LE(group.windowFirst, group.windowLast) << c.name;
            // The tooltip takes its group from the path focus, so the key has to be stored before
            // the tip is built.
            m.pathFocus = key;
            const ArrivalTooltip tip = buildArrivalTooltip(m, layout);
            EXPECT_TRUE(finite(tip.anchor) && std::isfinite(tip.box.x) && std::isfinite(tip.box.y)) << c.name;
        }
    }
}

TEST_F(BoardLayoutTest, FleetsOfOneRouteAndTickShareTheirArrivalLabel) {
    struct Case {
        int64_t secondArrival;
        // At tick 1, arrival 10 is one turn away and 30 is two. Equal arrivals on one route leave
        // a single arrival label, while different ones keep a label each.
        std::vector<int32_t> steps;
    } cases[] = {{10, {1}}, {30, {1, 2}}};
    for (const Case& c : cases) {
        Match m = match(1, {planet(0, 76, 1), planet(300, 76, 2)}, {},
                        {fleet(1, 0, 1, 5, 0, 10), fleet(1, 0, 1, 7, 0, c.secondArrival)}, 1);
        const BoardScene scene = buildBoardScene(m, canvasLayout(), false);
        size_t counts = 0;
        std::vector<int32_t> steps;
        for (const FleetLabel& label : scene.labels) {
            // An empty suffix marks a ship count; arrival labels carry a unit, "t" for turns here.
            if (label.suffix[0] == '\0') {
                ++counts;
            } else {
                EXPECT_STREQ(label.suffix, "t");
                steps.push_back(label.value);
            }
        }
        // Ship counts are not merged, even when the two fleets share their arrival label.
        EXPECT_EQ(counts, 2u);
        EXPECT_EQ(steps, c.steps);
    }
}

// The first label sits above its anchor; a second one at the same anchor cannot go on the first ring,
// where every side touches the first (above) or comes within 12 of its ship (below, right, left).
TEST_F(BoardLayoutTest, PlaceLabelWalksTheRings) {
    const ScreenLayout layout = canvasLayout();
    // The planet is far from the anchors used below, so it cannot influence the placement.
    const std::vector<Planet> planets{planet(700, 400, 1)};
    std::vector<FleetLabel> labels;
    const Vector2 a{300.0f, 300.0f};
    const Rectangle first = placeLabel(labels, planets, layout, a, 20.0f);
    // The 20-wide label is centred on x 300. With a height of 19 and its top at 269, it ends at
    // 288, 12 above the anchor.
    EXPECT_FLOAT_EQ(first.x, 290.0f);
    EXPECT_FLOAT_EQ(first.y, 269.0f);
    EXPECT_FLOAT_EQ(first.height, 19.0f);
    // placeLabel returns a rectangle without recording it, so the caller must append the label for
    // the next call to avoid it. The empty suffix makes its anchor count as a ship.
    labels.push_back({first, 5, {}, a, ""});
    const Rectangle second = placeLabel(labels, planets, layout, a, 20.0f);
    // The second ring's centre is 42.5 above the anchor, so the label spans 248 to 267 and leaves
    // 2 below it before the first label at 269.
    EXPECT_FLOAT_EQ(second.x, 290.0f);
    EXPECT_FLOAT_EQ(second.y, 300.0f - 42.5f - 9.5f);

    // Outside the visible board the label goes above without any test.
    const Rectangle outside = placeLabel(labels, planets, layout, {-500.0f, 300.0f}, 20.0f);
    EXPECT_FLOAT_EQ(outside.x, -510.0f);
    EXPECT_FLOAT_EQ(outside.y, 269.0f);

    // Near the top edge the candidates are held inside the visible board.
    const Rectangle top = placeLabel({}, planets, layout, {300.0f, 104.0f}, 20.0f);
    // Unheld, the label would start at 104 - 31 = 73, above the view's top edge at 102; 104 leaves
    // a margin of 2.
    EXPECT_GE(top.y, 104.0f);
}

TEST_F(BoardLayoutTest, LabelFitsKeepsClearOfLabelsShipsAndPlanets) {
    const ScreenLayout layout = canvasLayout();
    const std::vector<Planet> planets{planet(420, 76, 1, 1)}; // board (500, 192), radius 18
    // The first label has no suffix, so its anchor (200, 300) is a ship's; the second is an
    // arrival label, and its anchor (650, 300) does not block.
    const std::vector<FleetLabel> labels{{{100, 100, 30, 19}, 3, {}, {200, 300}, ""},
                                         {{600, 400, 30, 19}, 2, {}, {650, 300}, "s"}};
    // The third rectangle starts 5 right of the ship's anchor, inside the 12 that avoidShips
    // guards. The one near the planet starts 15 right of its centre, inside 18 + 2, and is refused
    // even though avoidShips is off.
    struct Case {
        Rectangle rect;
        bool avoidShips;
        bool fits;
    } cases[] = {
        {{120, 110, 30, 19}, true, false},  // over a label
        {{205, 290, 30, 19}, true, false},  // within 12 of a ship count's anchor
        {{205, 290, 30, 19}, false, true},  // ... which only counts when asked
        {{655, 290, 30, 19}, true, true},   // arrival labels' anchors are no ships
        {{515, 180, 30, 19}, false, false}, // touching a planet's disc plus 2
        {{300, 400, 30, 19}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(labelFits(labels, planets, layout, c.avoidShips, c.rect), c.fits)
            << c.rect.x << "," << c.rect.y;
    }
}

TEST_F(BoardLayoutTest, FocusAndSelectionDecideTheBrightLayer) {
    // 0 and 1 are the player's, 2 neutral, 3 a rival's; a standing order links 0 to 2.
    const std::vector<Fleet> fleets{fleet(1, 0, 3, 5, 0, 30), fleet(2, 3, 1, 5, 0, 30),
                                    fleet(1, 1, 3, 5, 0, 30)};
    // With no focus, everything is bright. A selection keeps what leaves the selected planets, and
    // a focus planet keeps what leaves it or flies to it. A path focus overrides the selection for
    // fleets, but the selection still keeps its standing-order link bright, as the last case
    // shows.
    struct Case {
        const char* name;
        std::vector<int32_t> selection;
        std::optional<int32_t> focusPlanet;
        bool pathFocus;
        std::vector<size_t> bright;
        size_t brightLinks;
    } cases[] = {
        {"nothing", {}, std::nullopt, false, {0, 1, 2}, 1},
        {"selection", {0}, std::nullopt, false, {0}, 1},
        {"focus planet", {}, 1, false, {1, 2}, 0},
        {"path focus", {}, std::nullopt, true, {1}, 0},
        {"path focus and selection", {0}, std::nullopt, true, {1}, 1},
    };
    for (const Case& c : cases) {
        Match m = match(1, {planet(0, 76, 1), planet(300, 76, 1), planet(0, 300, 0), planet(300, 300, 2)}, {},
                        fleets, 1);
        m.planner.standingOrders[0] = StandingOrder{3, 10, {2}};
        m.selection = c.selection;
        m.focusPlanet = c.focusPlanet;
        // The key is made from this case's own board. Fleet 1 is the one rival bound for planet 1,
        // so its group holds just that fleet.
        if (c.pathFocus) m.pathFocus = fleetGroupKey(m.board, m.board.fleets[1], displayClock(m));
        const BoardScene scene = buildBoardScene(m, canvasLayout(), false);
        std::vector<size_t> bright;
        // Poses point into the fleet vector, so subtracting the address of its first element
        // recovers the index.
        for (const FleetPose& pose : scene.bright)
            bright.push_back(static_cast<size_t>(pose.fleet - &m.board.fleets[0]));
        EXPECT_EQ(bright, c.bright) << c.name;
        // A fleet belongs to exactly one layer: one missing from both would not be drawn, and one
        // in both would be drawn twice.
        EXPECT_EQ(scene.bright.size() + scene.dim.size(), fleets.size()) << c.name;
        EXPECT_EQ(scene.brightLinks.size(), c.brightLinks) << c.name;
        EXPECT_EQ(scene.brightLinks.size() + scene.dimLinks.size(), 1u) << c.name;
        // Two labels (count and arrival) per bright fleet, all bright ones first.
        EXPECT_EQ(scene.brightCount, 2 * c.bright.size()) << c.name;
        // No two fleets fly the same route here, so no arrival labels merge and the full two per
        // fleet remain.
        EXPECT_EQ(scene.labels.size(), 2 * fleets.size()) << c.name;
    }
}

TEST_F(BoardLayoutTest, HoveredPlanetNeedsPlanHazardsAndTheBoard) {
    const std::vector<Planet> planets{
        planet(0, 76, 1), planet(300, 76, 0)}; // canvas (80, 192), (380, 192); 148 in the bottom bar
    const Hazard field = hazard("asteroids", 150, 400, 30, 0, 0);
    // An empty plan is enough, since only its presence is tested.
    const std::optional<SendPlan> plan = SendPlan{};
    struct Case {
        const char* name;
        bool hazards, withPlan, floating;
        Vector2 hover;
        // The result is a planet index, or -1 for none. The vertical distances 227 - 192 = 35 and
        // 229 - 192 = 37 lie on either side of the 36 limit.
        int32_t expected;
    } cases[] = {
        {"on a planet", true, true, true, {380, 192}, 1},
        {"within 36", true, true, true, {380, 227}, 1},
        {"beyond 36", true, true, true, {380, 229}, -1},
        {"no hazards", false, true, true, {380, 192}, -1},
        {"no plan", true, false, true, {380, 192}, -1},
        {"over the send panel", true, true, true, {80, 192}, -1},
        {"panel ignored in the bottom bar", true, true, false, {80, 148}, 0},
        {"above the board", true, true, true, {80, 90}, -1},
    };
    for (const Case& c : cases) {
        Match m = match(1, planets, c.hazards ? std::vector<Hazard>{field} : std::vector<Hazard>{});
        // The panel covers planet 0 at both of its heights, 192 when floating and 148 with the
        // bottom bar, so the layout decides whether it blocks the hover.
        m.sendPanelRect = PanelRect{40, 130, 100, 90};
        const ScreenLayout layout = canvasLayout(c.floating);
        EXPECT_EQ(hoveredPlanet(m, layout, c.withPlan ? plan : std::nullopt, c.hover), c.expected) << c.name;
    }
}

TEST_F(BoardLayoutTest, RouteSegmentsStartAtTheProgress) {
    Match straight = match(0, {planet(0, 76, 1), planet(300, 76, 2)});
    std::vector<RouteSegment> segments;
    routeSegments(straight, canvasLayout(), 0, 1, 0.25f, segments);
    ASSERT_EQ(segments.size(), 1u);
    // A quarter of the 300 units is 75, so the line starts at 80 + 75 = 155. It runs to the
    // target's centre without the gap a glyph keeps.
    EXPECT_FLOAT_EQ(segments[0].a.x, 155.0f);
    EXPECT_FLOAT_EQ(segments[0].b.x, 380.0f);

    // A deflecting field on the line bends the route into several pieces; later progress drops the first.
    Match bent = match(0, {planet(0, 76, 1), planet(300, 76, 2)}, {hazard("asteroids", 150, 80, 50, 0, 60)});
    const Route& route = routeBetween(bent.board, 0, 1);
    // Confirms that the field really bends the route; with two points the piecewise checks below
    // would prove nothing.
    ASSERT_GT(route.points.size(), 2u);
    // Emptied so that the count below covers this call's pieces alone.
    segments.clear();
    routeSegments(bent, canvasLayout(), 0, 1, 0.0f, segments);
    ASSERT_EQ(segments.size(), route.points.size() - 1);
    // Consecutive pieces must meet end to end, or the drawn route would show breaks.
    for (size_t i = 1; i < segments.size(); ++i) {
        EXPECT_FLOAT_EQ(segments[i].a.x, segments[i - 1].b.x);
        EXPECT_FLOAT_EQ(segments[i].a.y, segments[i - 1].b.y);
    }
    std::vector<RouteSegment> late;
    routeSegments(bent, canvasLayout(), 0, 1, 0.6f, late);
    ASSERT_FALSE(late.empty());
    EXPECT_LT(late.size(), segments.size());
    // The first remaining piece begins at the interpolated point, not at the nearest bend, so the
    // line meets a glyph in the middle of a piece.
    const RoutePoint start = pointAlongRoute(route, 0.6f);
    const Vector2 expected = mapToBoard(canvasLayout(), start.x, start.y);
    EXPECT_NEAR(late[0].a.x, expected.x, 1e-3f);
    EXPECT_NEAR(late[0].a.y, expected.y, 1e-3f);
    EXPECT_FLOAT_EQ(late.back().b.x, segments.back().b.x);
}

TEST_F(BoardLayoutTest, OrderPreviewTexts) {
    // 301 units at 7 a tick: 43 ticks, three turns or 4.3 s.
    for (const int32_t mode : {0, 1}) {
        Match m =
            match(mode, {planet(0, 76, 1), planet(301, 76, 0)}, {hazard("asteroids", 150, 400, 30, 0, 0)});
        // The texts rest on this figure: 43 / 20 rounds up to three turns, while 43 / 10 is shown
        // unrounded as 4.3 seconds.
        ASSERT_EQ(routeBetween(m.board, 0, 1).ticks, 43);
        EXPECT_EQ(orderPreviewText(m, 0, 1, 12), mode == 1 ? "12 arrive / 3t" : "12 arrive / 4.3s");
    }
    Match lost = match(0, {planet(0, 76, 1), planet(300, 76, 0)}, {hazard("vortex", 150, 76, 60, 12, 0)});
    // A route ending in the core replaces the whole text, so no count or time is promised for
    // ships that do not arrive.
    EXPECT_EQ(orderPreviewText(lost, 0, 1, 12), "Lost in core");
}

TEST_F(BoardLayoutTest, PlanetTexts) {
    // Planets stand in a row 40 apart with production 2, which gives radius 20. Planet 0 is the
    // one examined; count must be at least 1, since its name is set.
    auto board = [](size_t count, int32_t owner) {
        std::vector<Planet> planets;
        for (size_t i = 0; i < count; ++i)
            planets.push_back(planet(static_cast<int32_t>(40 * i), 76, owner, 2));
        planets[0].name = "Sol";
        return planets;
    };
    // Radius 20 around board y 192.
    struct Case {
        // The sixteenth planet switches to compact texts. The name shrinks from 19 to 16, and the
        // production moves from above the disc, whose top is at 172, to inside it at 195. The
        // garrison then rises from 182 to 177 to make room, but a neutral planet shows no
        // production, so its garrison stays at 182.
        size_t planets;
        int32_t owner;
        float garrisonTop;
        int nameSize;
        float nameTop;
        const char* production;
        int productionSize;
        float productionTop;
    } cases[] = {
        {15, 1, 182, 19, 221, "+2", 16, 152},
        {16, 1, 177, 16, 217, "+2", 13, 195},
        {16, 0, 182, 16, 217, "", 13, 195},
    };
    for (const Case& c : cases) {
        const Match m = match(1, board(c.planets, c.owner));
        const PlanetTexts texts = planetTexts(m, canvasLayout(), std::nullopt, 0);
        EXPECT_EQ(texts.garrison, "10");
        EXPECT_FLOAT_EQ(texts.garrisonTop, c.garrisonTop);
        EXPECT_EQ(texts.nameSize, c.nameSize);
        EXPECT_FLOAT_EQ(texts.nameTop, c.nameTop);
        EXPECT_EQ(texts.production, c.production);
        EXPECT_EQ(texts.productionSize, c.productionSize);
        EXPECT_FLOAT_EQ(texts.productionTop, c.productionTop);
    }

    // Online, seated third in the room: seat 1 shows the room's seat 3 and seat 3 shows P1.
    struct Seat {
        int32_t owner;
        const char* name;
    } seats[] = {{1, "Sol P3"}, {3, "Sol P1"}, {2, "Sol P2"}, {0, "Sol"}};
    for (const Seat& s : seats) {
        // Seats 1 and 3 trade places because the local player is held as seat 1 on the board; seat
        // 2 keeps its number and a neutral planet gets no suffix.
        Match m = match(1, board(3, s.owner));
        m.localSeat = 3;
        EXPECT_EQ(planetTexts(m, canvasLayout(), std::nullopt, 0).name, s.name);
    }

    // The pending order's ships leave the garrison; with Auto on a standing order shows its keep.
    Match m = match(1, board(3, 1));
    m.selection = {0};
    SendPlan plan;
    plan.amounts[0] = 4;
    // Checked before a standing order exists: 10 in the garrison less 4 in the plan leaves 6.
    EXPECT_EQ(planetTexts(m, canvasLayout(), plan, 0).garrison, "6");
    m.planner.standingOrders[0] = StandingOrder{7, 10, {1}};
    // The text changes with this flag on the plan as well as the order itself. The first number of
    // the order, 7, then replaces the 6 left after sending.
    plan.hasStanding = true;
    const PlanetTexts keep = planetTexts(m, canvasLayout(), plan, 0);
    EXPECT_EQ(keep.garrison, "7");
    // The flag tells the caller that the number is a keep level and not the ships present.
    EXPECT_TRUE(keep.garrisonIsKeep);
}

} // namespace
} // namespace qv

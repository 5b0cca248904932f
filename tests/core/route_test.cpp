// Routes around hazards: shapes, cuts at cores, travel ticks, loss passages and arrival projections.
#include "core/model/board.h"
#include "core/model/route.h"
#include "tests/fixtures/hazard_maps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv {
namespace {

using fixtures::hazardAt;

Board boardOf(const fixtures::HazardMap& map) {
    Board board;
    board.planets = map.planets;
    board.hazards = map.hazards;
    return board;
}

double distance(RoutePoint p, double x, double y) {
    const double dx = p.x - x;
    const double dy = p.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

TEST(RouteTicks, LengthIsTakenInFixedPointAtSevenUnitsATick) {
    struct Case {
        double length;
        int32_t ticks;
    };
    const Case cases[] = {{7.0, 1}, {7.0001, 2}, {0.0, 1}, {3.5, 1}, {14.0, 2}, {14.00001, 3}, {700.0, 100}};
    for (const Case& c : cases) {
        const Route route = buildRoute({}, {0.0, 0.0}, {c.length, 0.0});
        EXPECT_EQ(route.ticks, c.ticks) << "length " << c.length;
    }
}

TEST(RouteTicks, PassageTicksCountFromTheEntryDistance) {
    // Entered at distance 0 (the source lies inside the field) the loss still waits one tick.
    const Route inside = buildRoute({hazardAt(0, 0, 50, 0, 0, 10)}, {0.0, 0.0}, {100.0, 0.0});
    ASSERT_EQ(inside.passages.size(), 1u);
    EXPECT_EQ(inside.passages[0], (HazardPassage{1, 0}));
    // Entered at 290 units: 41.43 ticks, so the loss applies on the 42nd tick after departure.
    const Route along = buildRoute({hazardAt(350, 0, 60, 0, 0, 10)}, {0.0, 0.0}, {700.0, 0.0});
    ASSERT_EQ(along.passages.size(), 1u);
    EXPECT_EQ(along.passages[0], (HazardPassage{42, 0}));
    EXPECT_EQ(along.points.size(), 2u);
}

TEST(RouteShape, StraightWithoutDeflector) {
    // A loss field alone does not bend; a deflector off the line is not met.
    const std::vector<Hazard> hazards = {hazardAt(350, 0, 60, 0, 0, 10), hazardAt(350, 300, 60, 80, 0, 0)};
    const Route route = buildRoute(hazards, {0.0, 0.0}, {700.0, 0.0});
    ASSERT_EQ(route.points.size(), 2u);
    EXPECT_EQ(route.points[1], (RoutePoint{700.0, 0.0}));
    EXPECT_EQ(route.lengths, (std::vector<double>{0.0, 700.0}));
    EXPECT_FALSE(route.lost);
}

TEST(RouteShape, OneDeflectorGivesEntrySevenBendsAndExit) {
    const fixtures::HazardMap map = fixtures::deflectorMap(60);
    const Route route = buildRoute(map.hazards, {0.0, 0.0}, {700.0, 0.0});
    ASSERT_EQ(route.points.size(), 11u); // A, entry, seven bends, exit, B
    const Hazard& h = map.hazards[0];
    EXPECT_NEAR(distance(route.points[1], h.x, h.y), h.radius, 1e-9);
    EXPECT_NEAR(distance(route.points[9], h.x, h.y), h.radius, 1e-9);
    EXPECT_EQ(route.points[1].y, 0.0);
    EXPECT_EQ(route.points[9].y, 0.0);
    for (size_t i = 2; i <= 8; ++i)
        EXPECT_GT(route.points[i].y, 0.0) << "bend " << i - 1;
    // The middle bend is pulled 60 % of the way from the line to the centre.
    EXPECT_DOUBLE_EQ(route.points[5].y, 0.6 * h.y);
    EXPECT_GT(route.lengths.back(), 700.0);
    EXPECT_EQ(route.ticks,
              static_cast<int32_t>(std::ceil(std::round(route.lengths.back() * 65536.0) / 458752.0)));
}

TEST(RouteShape, FullDeflectionPutsTheMiddleBendOnTheCentre) {
    const fixtures::HazardMap map = fixtures::deflectorMap(100);
    const Route route = buildRoute(map.hazards, {0.0, 0.0}, {700.0, 0.0});
    ASSERT_EQ(route.points.size(), 11u);
    EXPECT_DOUBLE_EQ(route.points[5].x, 350.0);
    EXPECT_DOUBLE_EQ(route.points[5].y, 40.0);
}

TEST(RouteShape, OnlyTheFirstEnteredDeflectorBends) {
    struct Case {
        const char* name;
        std::vector<Hazard> hazards;
        int32_t bentBy; // y of the centre the bends lean to
    };
    const Case cases[] = {
        {"nearer second in list", {hazardAt(500, -30, 60, 50, 0, 0), hazardAt(200, 30, 60, 50, 0, 0)}, 30},
        {"nearer first in list", {hazardAt(200, 30, 60, 50, 0, 0), hazardAt(500, -30, 60, 50, 0, 0)}, 30},
        {"tie goes to the earlier", {hazardAt(300, 30, 60, 50, 0, 0), hazardAt(300, -30, 60, 50, 0, 0)}, 30},
        {"tie, other order", {hazardAt(300, -30, 60, 50, 0, 0), hazardAt(300, 30, 60, 50, 0, 0)}, -30},
    };
    for (const Case& c : cases) {
        const Route route = buildRoute(c.hazards, {0.0, 0.0}, {700.0, 0.0});
        ASSERT_EQ(route.points.size(), 11u) << c.name;
        for (size_t i = 2; i <= 8; ++i)
            EXPECT_GT(route.points[i].y * c.bentBy, 0.0) << c.name;
    }
}

TEST(RouteShape, StraightLineThroughCoreIsCutAtItsEdge) {
    const fixtures::HazardMap map = fixtures::coreMap(0);
    const Route route = buildRoute(map.hazards, {0.0, 0.0}, {700.0, 0.0});
    EXPECT_TRUE(route.lost);
    ASSERT_EQ(route.points.size(), 2u);
    EXPECT_DOUBLE_EQ(route.points[1].x, 310.0);
    EXPECT_EQ(route.points[1].y, 0.0);
    EXPECT_EQ(route.ticks, 45); // 310 / 7 = 44.3
}

TEST(RouteShape, DeflectingVortexSpiralsInAndTurnsOneWay) {
    Board board = boardOf(fixtures::coreMap(50));
    const Route& there = routeBetween(board, 0, 1);
    const Route& back = routeBetween(board, 1, 0);
    EXPECT_EQ(board.routes.size(), 2u);
    for (const Route* route : {&there, &back}) {
        EXPECT_TRUE(route->lost);
        ASSERT_GE(route->points.size(), 4u);
        // Cut where the spiral first touches the core, never inside it.
        EXPECT_NEAR(distance(route->points.back(), 350.0, 0.0), 40.0, 1e-9);
        EXPECT_NEAR(distance(route->points[1], 350.0, 0.0), 120.0, 1e-9);
    }
    // The first turn from the entry point goes the same way round, so the two are not mirror images.
    EXPECT_LT(there.points[2].y, 0.0);
    EXPECT_GT(back.points[2].y, 0.0);
    EXPECT_EQ(there.points.size(), back.points.size());
}

TEST(RouteShape, PointsCloserThanAMillionthAreNotAdded) {
    Route route;
    appendRoutePoint(route, 1.0, 1.0);
    appendRoutePoint(route, 1.0 + 5e-7, 1.0);
    appendRoutePoint(route, 4.0, 5.0);
    appendRoutePoint(route, 4.0, 5.0);
    EXPECT_EQ(route.points, (std::vector<RoutePoint>{{1.0, 1.0}, {4.0, 5.0}}));
    EXPECT_EQ(route.lengths, (std::vector<double>{0.0, 5.0}));
}

TEST(RouteShape, PlanetsOnOneSpotMeetNothing) {
    // Only a board from outside can have this; the route must stay finite and unbent.
    const std::vector<Hazard> hazards = {hazardAt(0, 0, 100, 100, 50, 30)};
    const Route route = buildRoute(hazards, {0.0, 0.0}, {0.0, 0.0});
    EXPECT_EQ(route.points.size(), 1u);
    EXPECT_TRUE(route.passages.empty());
    EXPECT_FALSE(route.lost);
    EXPECT_EQ(route.ticks, 1);
}

TEST(RouteShape, PassagesFollowTheEntryOrderAlongThePath) {
    const std::vector<Hazard> hazards = {hazardAt(500, 0, 40, 0, 0, 10), hazardAt(150, 0, 40, 0, 0, 20),
                                         hazardAt(150, 0, 40, 0, 0, 5)};
    const Route route = buildRoute(hazards, {0.0, 0.0}, {700.0, 0.0});
    ASSERT_EQ(route.passages.size(), 3u);
    EXPECT_EQ(route.passages[0], (HazardPassage{16, 1})); // entered at 110
    EXPECT_EQ(route.passages[1], (HazardPassage{16, 2})); // same distance: list order
    EXPECT_EQ(route.passages[2], (HazardPassage{66, 0})); // entered at 460
}

TEST(RouteShape, LossFieldsBeyondTheCutAreNotPassed) {
    const std::vector<Hazard> hazards = {hazardAt(350, 0, 120, 0, 40, 0), hazardAt(550, 0, 40, 0, 0, 10),
                                         hazardAt(250, 0, 40, 0, 0, 10)};
    const Route route = buildRoute(hazards, {0.0, 0.0}, {700.0, 0.0});
    EXPECT_TRUE(route.lost);
    EXPECT_EQ(route.passages, (std::vector<HazardPassage>{{30, 2}}));
}

TEST(PointAlongRoute, ClampsAndInterpolates) {
    Route route;
    appendRoutePoint(route, 0.0, 0.0);
    appendRoutePoint(route, 10.0, 0.0);
    appendRoutePoint(route, 10.0, 10.0);
    struct Case {
        double fraction;
        RoutePoint point;
    };
    const Case cases[] = {{-0.5, {0.0, 0.0}},  {0.0, {0.0, 0.0}},   {0.25, {5.0, 0.0}}, {0.5, {10.0, 0.0}},
                          {0.75, {10.0, 5.0}}, {1.0, {10.0, 10.0}}, {3.0, {10.0, 10.0}}};
    for (const Case& c : cases)
        EXPECT_EQ(pointAlongRoute(route, c.fraction), c.point) << c.fraction;
    Route single;
    appendRoutePoint(single, 3.0, 4.0);
    EXPECT_EQ(pointAlongRoute(single, 0.5), (RoutePoint{3.0, 4.0}));
}

// Two fleets of seat 1 through one loss field: the projection carries the remainder from the first
// loss into the second, the single-order estimate reads the stored one for both.
TEST(ArrivalProjection, CarriesTheRemainderBetweenFleets) {
    Board board = boardOf(fixtures::lossMap());
    board.lossRemainders[{0, 1}] = fixtures::kLossMapCarried;
    board.tick = 1;
    const int32_t travel = routeBetween(board, 0, 1).ticks;
    board.fleets = {{1, 0, 1, 5, 0, travel}, {1, 0, 1, 5, 1, 1 + travel}};
    EXPECT_EQ(fleetArrivalShips(board, size_t{0}), 4);
    EXPECT_EQ(fleetArrivalShips(board, size_t{1}), 5);
    EXPECT_EQ(arrivalShips(board, board.fleets[0]), 4);
    EXPECT_EQ(arrivalShips(board, board.fleets[1]), 4);
    EXPECT_EQ(board.lossRemainders.at({0, 1}), fixtures::kLossMapCarried);
    // The element form and a copy of the fleet read the same slot.
    EXPECT_EQ(fleetArrivalShips(board, board.fleets[1]), 5);
    const Fleet copy = board.fleets[1];
    EXPECT_EQ(fleetArrivalShips(board, copy), 5);
}

TEST(ArrivalProjection, SeatsCarryTheirOwnRemaindersAndPastLossesCountNoMore) {
    Board board = boardOf(fixtures::lossMap());
    board.lossRemainders[{0, 1}] = fixtures::kLossMapCarried;
    board.tick = 50; // the first fleet has passed the field already (tick 42)
    board.fleets = {{1, 0, 1, 5, 0, 100}, {2, 1, 0, 5, 10, 110}, {1, 0, 1, 5, 10, 110}};
    EXPECT_EQ(fleetArrivalShips(board, size_t{0}), 5);
    EXPECT_EQ(fleetArrivalShips(board, size_t{1}), 5); // seat 2 starts from 0: T = 50
    EXPECT_EQ(fleetArrivalShips(board, size_t{2}), 4);
    EXPECT_EQ(arrivalShips(board, board.fleets[0]), 5);
}

TEST(ArrivalProjection, LostRoutesArriveWithNothing) {
    Board board = boardOf(fixtures::coreMap(0));
    board.fleets = {{1, 0, 1, 30, 0, 45}};
    EXPECT_EQ(fleetArrivalShips(board, size_t{0}), 0);
    EXPECT_EQ(arrivalShips(board, board.fleets[0]), 0);
    EXPECT_EQ(fleetArrivalShips(board, size_t{5}), 0);
}

TEST(ArrivalProjection, NoHazardsMeansShipsArriveWhole) {
    Board board;
    board.planets = {fixtures::planetAt("A", 0, 0, 1, 5), fixtures::planetAt("B", 70, 0, 2, 5)};
    board.fleets = {{1, 0, 1, 9, 0, 10}};
    EXPECT_EQ(fleetArrivalShips(board, size_t{0}), 9);
    EXPECT_EQ(arrivalShips(board, board.fleets[0]), 9);
    EXPECT_TRUE(board.routes.empty());
}

TEST(ArrivalProjection, ACacheOfTheWrongLengthIsRebuilt) {
    Board board = boardOf(fixtures::lossMap());
    board.fleets = {{1, 0, 1, 50, 0, 100}};
    EXPECT_EQ(fleetArrivalShips(board, size_t{0}), 45);
    board.fleets.push_back({1, 0, 1, 20, 0, 100});
    EXPECT_EQ(fleetArrivalShips(board, size_t{1}), 18);
    EXPECT_EQ(board.arrivalCache, (std::vector<int32_t>{45, 18}));
}

// The projection made after the second launch is what the ticks then really do.
TEST(ArrivalProjection, MatchesTheLossesTheTicksApply) {
    const fixtures::HazardMap map = fixtures::lossMap();
    Board board(1, map.planets, 1, map.hazards); // turn based: rivals only act at commits
    board.lossRemainders[{0, 1}] = fixtures::kLossMapCarried;
    ASSERT_TRUE(launchFleet(board, 1, 0, 1, 5));
    EXPECT_EQ(fleetArrivalShips(board, size_t{0}), 4);
    startTurnResolution(board);
    advanceBoard(board, 2000);
    ASSERT_EQ(board.tick, 20);
    ASSERT_TRUE(launchFleet(board, 1, 0, 1, 5));
    EXPECT_EQ(fleetArrivalShips(board, size_t{0}), 4);
    EXPECT_EQ(fleetArrivalShips(board, size_t{1}), 5);
    EXPECT_EQ(arrivalShips(board, board.fleets[0]), 4);
    EXPECT_EQ(arrivalShips(board, board.fleets[1]), 4);

    std::vector<Impact> impacts;
    for (int turn = 0; turn < 6; ++turn) {
        startTurnResolution(board);
        for (const Impact& impact : advanceBoard(board, 2000))
            impacts.push_back(impact);
        if (board.tick == 60) {
            // Between the two losses the cache, emptied by the ticks, still gives the same answer.
            EXPECT_EQ(board.fleets[0].ships, 4);
            EXPECT_EQ(fleetArrivalShips(board, size_t{1}), 5);
        }
    }
    ASSERT_EQ(impacts.size(), 2u);
    EXPECT_EQ(impacts[0].fleet.ships, 4);
    EXPECT_EQ(impacts[1].fleet.ships, 5);
    EXPECT_EQ(board.lossRemainders.at({0, 1}), fixtures::kLossMapCarried);
}

TEST(ArrivalProjection, DepartureTicksAtTheEndOfTheRangeDoNotOverflow) {
    // Only a board from outside holds such ticks; the passage tick saturates.
    Board board = boardOf(fixtures::lossMap());
    const int64_t late = std::numeric_limits<int64_t>::max() - 5;
    board.fleets = {{1, 0, 1, 50, late, std::numeric_limits<int64_t>::max()}};
    EXPECT_EQ(fleetArrivalShips(board, size_t{0}), 45);
    EXPECT_EQ(arrivalShips(board, board.fleets[0]), 45);
}

TEST(RouteCache, StrayIndexesGetAnEmptyRoute) {
    Board board = boardOf(fixtures::lossMap());
    const Route& route = routeBetween(board, 0, 7);
    EXPECT_TRUE(route.points.empty());
    EXPECT_EQ(route.ticks, 1);
    EXPECT_TRUE(board.routes.empty());
}

} // namespace
} // namespace qv

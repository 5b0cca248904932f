// The board's rules: launches, the tick, losses at passages, arrivals, production, the end test,
// advancing by hundredths, withdrawals and the clock helpers.
#include "core/model/board.h"

#include "tests/fixtures/hazard_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace qv {
namespace {

// Builds small boards by hand, calls one rule or runs some ticks, and compares planets, fleets,
// counters and impacts with exact values. A turn-based board moves only while turnTicksLeft is
// above zero, so tests set that field or call startTurnResolution before they advance.
// advanceBoard takes hundredths of a tick, and runTicks converts whole ticks for it. Tests of the
// loss rule plant a finished route in the board's cache, while others let the board build routes
// from hazard maps. The four limits here feed the saturation and overflow cases.
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// Production is paid on ticks divisible by 20, so the default of 1 matters only to tests that
// cross such a tick.
Planet planet(int32_t x, int32_t y, int32_t owner, int32_t garrison, int32_t production = 1) {
    return {"P" + std::to_string(x) + "," + std::to_string(y), x, y, owner, garrison, production};
}

// Three planets on a line, 7 units apart: seat 1 at 0, neutral at 1, seat 2 at 2.
Board lineBoard(int32_t mode = 1) {
    // A fleet covers 7 units a tick, so neighbours are one tick apart and the two ends two ticks.
    // Mode 1 is turn based and mode 0 is real time.
    return Board(mode, {planet(0, 0, 1, 10), planet(7, 0, 0, 5), planet(14, 0, 2, 10)}, 1, {});
}

// A turn-based board in the middle of resolving a turn: rivals never act on it.
Board resolvingBoard(std::vector<Planet> planets, int64_t tick) {
    Board board(1, std::move(planets), 1, {});
    board.tick = tick;
    // A full turn is 20 ticks. Setting the count directly lets ticks run from here without a call
    // to startTurnResolution.
    board.turnTicksLeft = 20;
    return board;
}

// from and to are indices into the board's planets. The arrival tick is taken as given and not
// computed from the distance, so a test has to pass one that suits its route.
Fleet fleet(int32_t seat, uint64_t from, uint64_t to, int32_t ships, int64_t depart, int64_t arrive) {
    return {seat, from, to, ships, depart, arrive};
}

// One tick is 100 hundredths. On a turn-based board the ticks beyond the end of the turn don't
// run, so a longer stretch needs a new turn first.
std::vector<Impact> runTicks(Board& board, int64_t ticks) {
    return advanceBoard(board, ticks * 100);
}

TEST(BoardTest, ConstructorCountsRivalsFromTheLargestOwner) {
    struct Case {
        std::vector<int32_t> owners;
        int32_t rivals;
    };
    // The count is the largest owner less one, and at least 1. Owners 0, 1 and 4 give 3 rivals
    // although seats 2 and 3 hold no planet, and negative owners don't lower the result.
    const Case cases[] = {
        {{0, 1, 2}, 1},
        {{0, 1, 4}, 3},
        {{1, 1, 0}, 1},
        {{4, 6, 2}, 5},
        {{-5, 1, 0}, 1},
        {{kMin32, 1, 0}, 1},
        {{kMax32, 1, 0}, kMax32 - 1},
    };
    for (const Case& c : cases) {
        std::vector<Planet> planets;
        for (int32_t owner : c.owners)
            planets.push_back(planet(0, 0, owner, 1));
        const Board board(0, planets, 2, {});
        EXPECT_EQ(board.rivals, c.rivals) << c.owners[0] << "," << c.owners[1];
        EXPECT_EQ(board.planets, planets);
        EXPECT_EQ(board.difficulty, 2);
        EXPECT_FALSE(board.restored || board.eliminated || board.winner);
        EXPECT_EQ(board.tick + board.turnTicksLeft + board.tickFraction, 0);
    }
}

TEST(BoardTest, RestoreBoardKeepsTheGivenStateAtMediumDifficulty) {
    const std::vector<Planet> planets{planet(0, 0, 1, 3), planet(70, 0, 3, 4), planet(0, 70, 0, 2)};
    const std::vector<Fleet> fleets{fleet(3, 1, 0, 2, 38, 45)};
    const std::vector<Hazard> hazards{{"h1", "Drift", "asteroids", 30, 30, 10, 0, 0, 20}};
    // The key is the hazard's index and then the seat; the value is in hundredths of a ship. Seat
    // 3 has 42 hundredths carried over at hazard 0.
    const std::map<LossKey, int32_t> remainders{{{0, 3}, 42}};
    const Board board = restoreBoard(planets, fleets, 40, 3, 0, hazards, remainders);
    EXPECT_TRUE(board.restored);
    EXPECT_EQ(board.difficulty, 1);
    EXPECT_EQ(board.mode, 0);
    // Not passed in but derived from the owners, of which the largest is 3.
    EXPECT_EQ(board.rivals, 2);
    EXPECT_EQ(board.tick, 40);
    EXPECT_EQ(board.winner, 3);
    EXPECT_EQ(board.planets, planets);
    EXPECT_EQ(board.fleets, fleets);
    EXPECT_EQ(board.hazards, hazards);
    EXPECT_EQ(board.lossRemainders, remainders);
    EXPECT_EQ(board.turnTicksLeft, 0);
    EXPECT_EQ(board.tickFraction, 0);
}

TEST(BoardTest, LaunchRefusalsChangeNothing) {
    struct Case {
        const char* name;
        // A lambda that captures nothing converts to this pointer, so a row can change its board
        // before the launch.
        void (*setup)(Board&);
        int32_t seat;
        uint64_t from, to;
        int32_t ships;
    };
    // Each row aims at one rule. The neutral seat does own its source planet, so ownership can't
    // be what refuses it. The two resolving rows differ in seat: a local board holds back seat 1,
    // a restored board holds back seat 2 too.
    const Case cases[] = {
        {"winner", [](Board& b) { b.winner = 2; }, 1, 0, 1, 3},
        {"eliminated", [](Board& b) { b.eliminated = true; }, 2, 2, 1, 3},
        {"neutral seat", [](Board& b) { b.planets[1].owner = 0; }, 0, 1, 0, 3},
        {"source out of range", [](Board&) {}, 1, 3, 1, 3},
        {"target out of range", [](Board&) {}, 1, 0, 3, 3},
        {"huge index", [](Board&) {}, 1, 0, ~uint64_t{0}, 3},
        {"same planet", [](Board&) {}, 1, 0, 0, 3},
        {"local seat while resolving", [](Board& b) { b.turnTicksLeft = 5; }, 1, 0, 1, 3},
        {"restored board while resolving",
         [](Board& b) {
             b.restored = true;
             b.turnTicksLeft = 5;
         },
         2, 2, 1, 3},
        {"not the owner", [](Board&) {}, 2, 0, 1, 3},
        {"no ships", [](Board&) {}, 1, 0, 1, 0},
        {"negative ships", [](Board&) {}, 1, 0, 1, -4},
        {"more than the garrison", [](Board&) {}, 1, 0, 1, 11},
    };
    for (const Case& c : cases) {
        Board board = lineBoard();
        c.setup(board);
        // A recognisable entry, set after the row's setup, shows whether a refused launch touched
        // the cache.
        board.arrivalCache = {9};
        const Board before = board;
        EXPECT_FALSE(launchFleet(board, c.seat, c.from, c.to, c.ships)) << c.name;
        EXPECT_EQ(board.planets, before.planets) << c.name;
        EXPECT_TRUE(board.fleets.empty()) << c.name;
        EXPECT_EQ(board.arrivalCache, before.arrivalCache) << c.name;
    }
}

TEST(BoardTest, LaunchSendsTheWholeGarrisonAndStampsTicks) {
    Board board(0, {planet(0, 0, 1, 10), planet(21, 28, 0, 5), planet(8, 0, 2, 4)}, 1, {});
    board.tick = 12;
    board.arrivalCache = {1, 2};
    ASSERT_TRUE(launchFleet(board, 1, 0, 1, 10));
    // The last ship may leave; the planet then stands empty.
    EXPECT_EQ(board.planets[0].garrison, 0);
    // The cached values belonged to the old fleet list, so a launch has to drop them.
    EXPECT_TRUE(board.arrivalCache.empty());
    ASSERT_TRUE(launchFleet(board, 2, 2, 0, 3));
    // The offsets 21 and 28 make a distance of 35, five ticks, so 12 + 5 = 17. The second fleet
    // flies 8 units, which round up to two ticks and give 14.
    EXPECT_EQ(board.fleets, (std::vector<Fleet>{fleet(1, 0, 1, 10, 12, 17), fleet(2, 2, 0, 3, 12, 14)}));
    EXPECT_EQ(board.planets[2].garrison, 1);
}

TEST(BoardTest, RivalSeatsMayLaunchWhileALocalTurnResolves) {
    Board board = lineBoard();
    // Seat 1 gives its orders between turns, so only its launch is refused while the count is
    // above zero.
    board.turnTicksLeft = 20;
    EXPECT_TRUE(launchFleet(board, 2, 2, 1, 4));
    EXPECT_FALSE(launchFleet(board, 1, 0, 1, 4));
}

TEST(BoardTest, TravelTicksRoundUpTheStraightDistance) {
    struct Case {
        int32_t x0, y0, x1, y1;
        int32_t ticks;
    };
    // The result is the distance divided by 7, rounded up: 8 units give 1.14 and so 2 ticks. The
    // diagonal of 16384 by 16384 is about 23170.5 units, or 3310.07 ticks, hence 3311.
    const Case cases[] = {
        {0, 0, 7, 0, 1},
        {0, 0, 8, 0, 2},
        {0, 0, 21, 28, 5},
        {-8192, -8192, 8192, 8192, 3311},
        // Differences beyond int32 must not wrap around.
        {kMin32, kMin32, kMax32, kMax32, 867714429},
        {kMax32, 0, kMin32, 0, 613566757},
    };
    for (const Case& c : cases) {
        const Board board(0, {planet(c.x0, c.y0, 1, 1), planet(c.x1, c.y1, 2, 1)}, 1, {});
        EXPECT_EQ(travelTicks(board, 0, 1), c.ticks) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        // The way back takes as long as the way out.
        EXPECT_EQ(travelTicks(board, 1, 0), c.ticks);
    }
}

TEST(BoardTest, FleetArrivesOnTheTickThatReachesItsTravelTime) {
    Board board = resolvingBoard({planet(0, 0, 1, 10), planet(21, 0, 0, 2), planet(99, 0, 2, 5)}, 7);
    // The helper starts in the middle of a turn, where seat 1 may not launch. The count goes to
    // zero for the order, and startTurnResolution sets it again below.
    board.turnTicksLeft = 0;
    ASSERT_TRUE(launchFleet(board, 1, 0, 1, 4));
    // 21 units take three ticks, so the fleet that leaves at 7 arrives at 10.
    ASSERT_EQ(board.fleets[0].arriveTick, 10);
    startTurnResolution(board);
    EXPECT_TRUE(runTicks(board, 2).empty());
    EXPECT_EQ(board.fleets.size(), 1u);
    const std::vector<Impact> impacts = runTicks(board, 1);
    EXPECT_EQ(board.tick, 10);
    EXPECT_TRUE(board.fleets.empty());
    // An Impact holds the fleet, the planet's owner before the landing and whether the attack was
    // repelled. Here the owner was neutral seat 0.
    EXPECT_EQ(impacts, (std::vector<Impact>{{fleet(1, 0, 1, 4, 7, 10), 0, false}}));
    EXPECT_EQ(board.planets[1].owner, 1);
    EXPECT_EQ(board.planets[1].garrison, 2);
}

TEST(BoardTest, ArrivalRule) {
    struct Case {
        int32_t owner, garrison, seat, ships;
        int32_t newOwner, newGarrison;
    };
    // An attacker needs strictly more ships than the garrison. Subtracting a negative garrison
    // adds to what is left: one ship against kMin32 makes 2147483649, which doesn't fit int32, so
    // the result is held at kMax32.
    const Case cases[] = {
        {1, 5, 1, 3, 1, 8},           // reinforcement
        {0, 5, 2, 8, 2, 3},           // capture of a neutral planet
        {3, 5, 2, 6, 2, 1},           // capture
        {3, 5, 2, 5, 3, 0},           // a tie leaves the owner with nothing
        {3, 5, 2, 2, 3, 3},           // repelled
        {1, kMax32, 1, 5, 1, kMax32}, // reinforcement saturates
        {1, kMax32 - 2, 1, kMax32, 1, kMax32},
        {3, -5, 2, kMax32, 2, kMax32}, // capture of a planet whose garrison is negative
        {3, kMin32, 2, 1, 2, kMax32},
    };
    for (const Case& c : cases) {
        Planet p = planet(0, 0, c.owner, c.garrison);
        applyArrival(p, c.seat, c.ships);
        EXPECT_EQ(p.owner, c.newOwner) << c.owner << " " << c.garrison << " " << c.seat << " " << c.ships;
        EXPECT_EQ(p.garrison, c.newGarrison)
            << c.owner << " " << c.garrison << " " << c.seat << " " << c.ships;
    }
}

TEST(BoardTest, SameTickArrivalsSettleInListOrder) {
    Board board = resolvingBoard({planet(0, 0, 2, 10), planet(7, 0, 0, 5), planet(14, 0, 3, 10)}, 3);
    // Seat 2's eight ships beat the five neutral ones and leave 3, then seat 3's six beat those
    // and leave 3. In the other order seat 2 would end up with 7, so the outcome depends on the
    // list. The last fleet is due a tick later and must stay.
    board.fleets = {fleet(2, 0, 1, 8, 3, 4), fleet(3, 2, 1, 6, 3, 4), fleet(2, 0, 1, 2, 3, 5)};
    const std::vector<Impact> impacts = runTicks(board, 1);
    ASSERT_EQ(impacts.size(), 2u);
    EXPECT_EQ(impacts[0], (Impact{fleet(2, 0, 1, 8, 3, 4), 0, false}));
    EXPECT_EQ(impacts[1], (Impact{fleet(3, 2, 1, 6, 3, 4), 2, false}));
    EXPECT_EQ(board.planets[1].owner, 3);
    EXPECT_EQ(board.planets[1].garrison, 3);
    EXPECT_EQ(board.fleets, (std::vector<Fleet>{fleet(2, 0, 1, 2, 3, 5)}));
}

TEST(BoardTest, TieIsRepelledAndReinforcementMakesNoImpact) {
    Board board = resolvingBoard({planet(0, 0, 1, 10), planet(7, 0, 2, 5), planet(14, 0, 1, 10)}, 0);
    board.fleets = {fleet(1, 0, 1, 5, 0, 1), fleet(1, 0, 2, 4, 0, 1)};
    const std::vector<Impact> impacts = runTicks(board, 1);
    // Five against five leaves the owner in place with an empty planet. The fleet that joins
    // planet 2 lands on the same tick and makes no entry, as it meets its own side.
    EXPECT_EQ(impacts, (std::vector<Impact>{{fleet(1, 0, 1, 5, 0, 1), 2, true}}));
    EXPECT_EQ(board.planets[1].owner, 2);
    EXPECT_EQ(board.planets[1].garrison, 0);
    EXPECT_EQ(board.planets[2].garrison, 14);
}

TEST(BoardTest, ProductionFollowsTheArrivalsOfItsTick) {
    // The board stands at tick 39, so the next tick pays production and is also the one on which
    // the fleet lands.
    Board board = resolvingBoard(
        {planet(0, 0, 1, 10, 2), planet(7, 0, 0, 2, 3), planet(14, 0, 2, 10, 7), planet(21, 0, 0, 4, 5)}, 39);
    board.fleets = {fleet(1, 0, 1, 5, 38, 40)};
    runTicks(board, 1);
    EXPECT_EQ(board.tick, 40);
    EXPECT_EQ(board.planets[0].garrison, 12);
    EXPECT_EQ(board.planets[1].owner, 1);
    EXPECT_EQ(board.planets[1].garrison, 6); // 3 left after the capture, then 3 produced
    EXPECT_EQ(board.planets[2].garrison, 17);
    EXPECT_EQ(board.planets[3].garrison, 4); // neutral planets never produce
    // These 19 ticks end the turn at tick 59 and pay nothing. Without the startTurnResolution
    // below, tick 60 would never run.
    runTicks(board, 19);
    EXPECT_EQ(board.planets[0].garrison, 12);
    startTurnResolution(board);
    runTicks(board, 1);
    EXPECT_EQ(board.planets[0].garrison, 14);
}

TEST(BoardTest, ProductionSaturatesAtTheLargestGarrison) {
    // Both sums pass the int32 limit, one from just under it and one from the limit itself.
    // Starting at tick 19 makes the next tick a production tick.
    Board board = resolvingBoard({planet(0, 0, 1, kMax32 - 3, 7), planet(7, 0, 2, kMax32, 7)}, 19);
    runTicks(board, 1);
    EXPECT_EQ(board.planets[0].garrison, kMax32);
    EXPECT_EQ(board.planets[1].garrison, kMax32);
}

// A route from planet 0 to planet 1 planted in the board's cache, so that the fleet step's loss rule
// is seen apart from how routes are built. Two loss hazards of the same percentage.
struct PlantedRoute {
    Board board;
    // A passage is a number of ticks after departure and a hazard index, so {2, 0} crosses the
    // first hazard on the fleet's second tick. The route is 35 units long and takes five ticks.
    explicit PlantedRoute(int32_t lossPercent, std::vector<HazardPassage> passages = {{2, 0}},
                          bool lost = false)
        : board(resolvingBoard({planet(0, 0, 1, 10), planet(35, 0, 2, 1), planet(70, 0, 2, 1)}, 0)) {
        // Passages and loss keys refer to these hazards by their place in the list.
        board.hazards = {{"h1", "Drift", "asteroids", 0, 0, 1, 0, 0, lossPercent},
                         {"h2", "Shoal", "asteroids", 0, 0, 1, 0, 0, lossPercent}};
        Route route;
        route.points = {{0, 0}, {35, 0}};
        route.lengths = {0, 35};
        route.passages = std::move(passages);
        route.ticks = 5;
        route.lost = lost;
        // The key is the source and the target index, so only fleets flying from 0 to 1 use this
        // route.
        board.routes[{0, 1}] = route;
    }
};

TEST(BoardTest, LossesCarryTheirRemaindersPerSeatAndHazard) {
    struct Case {
        int32_t lossPercent, ships;
        std::optional<int32_t> remainder;
        int32_t shipsLeft, newRemainder;
    };
    // Ships times percentage plus the carried remainder gives hundredths: 5 * 10 + 60 = 110 loses
    // one ship and carries 10. The loss rounds down, so 5 * 10 + 0 = 50 loses none. With kMax32
    // ships at 100 percent the product no longer fits int32 and needs a wider type.
    const Case cases[] = {
        {10, 5, 60, 4, 10},
        {10, 5, 0, 5, 50},
        {25, 2, std::nullopt, 2, 50},
        {50, 1, 99, 0, 49},
        {100, 3, 0, 0, 0},
        {100, kMax32, 99, 0, 99},
        {1, kMax32, 0, kMax32 - 21474836, 47},
    };
    for (const Case& c : cases) {
        PlantedRoute planted(c.lossPercent);
        Board& board = planted.board;
        // Without an entry the remainder counts as zero, so two ships at 25 percent lose none and
        // leave 50.
        if (c.remainder) board.lossRemainders[{0, 1}] = *c.remainder;
        // Seat 2's remainder at the same hazard must come through unchanged, since seats don't
        // share one.
        board.lossRemainders[{0, 2}] = 77;
        board.fleets = {fleet(1, 0, 1, c.ships, 0, 5)};
        EXPECT_TRUE(runTicks(board, 1).empty());
        EXPECT_EQ(board.fleets[0].ships, c.ships) << "no loss before the passage";
        EXPECT_TRUE(runTicks(board, 1).empty());
        EXPECT_EQ(board.lossRemainders[(LossKey{0, 1})], c.newRemainder) << c.lossPercent << " " << c.ships;
        EXPECT_EQ(board.lossRemainders[(LossKey{0, 2})], 77);
        // A fleet that loses its last ship is removed in the same tick, before it could arrive,
        // and still leaves its remainder behind.
        if (c.shipsLeft == 0) {
            EXPECT_TRUE(board.fleets.empty()) << c.lossPercent << " " << c.ships;
            continue;
        }
        ASSERT_EQ(board.fleets.size(), 1u);
        EXPECT_EQ(board.fleets[0].ships, c.shipsLeft) << c.lossPercent << " " << c.ships;
        // Three more ticks reach the arrival at tick 5, where the Impact reports the reduced fleet
        // and not the number launched.
        const std::vector<Impact> impacts = runTicks(board, 3);
        ASSERT_EQ(impacts.size(), 1u);
        EXPECT_EQ(impacts[0].fleet.ships, c.shipsLeft);
    }
}

TEST(BoardTest, LossesOfOneTickFollowTheFleetList) {
    PlantedRoute planted(10, {{2, 0}, {3, 1}});
    Board& board = planted.board;
    board.lossRemainders[{0, 1}] = 60;
    // The third fleet leaves one tick later, so it crosses the hazards at ticks 3 and 4 while the
    // others cross them at 2 and 3.
    board.fleets = {fleet(1, 0, 1, 5, 0, 5), fleet(1, 0, 1, 5, 0, 5), fleet(1, 0, 1, 5, 1, 6)};
    struct Step {
        int32_t a, b, c, first, second;
    };
    // Tick 3 in numbers: the second hazard collects 4 * 10 and then 5 * 10, so 90 and no loss. At
    // the first hazard 60 + 50 = 110 costs the third fleet a ship and leaves 10. Tick 4 adds 4 *
    // 10 to the 90, which costs it another and leaves 30.
    const Step steps[] = {
        {5, 5, 5, 60, 0},  // tick 1: nothing due
        {4, 5, 5, 60, 0},  // tick 2: 50 + 60 loses one ship and leaves 10, then 50 + 10 loses none
        {4, 5, 4, 10, 90}, // tick 3: the second hazard for the first two, the first for the third
        {4, 5, 3, 10, 30}, // tick 4: the third fleet's second hazard, 40 + 90
    };
    for (const Step& step : steps) {
        runTicks(board, 1);
        ASSERT_EQ(board.fleets.size(), 3u);
        EXPECT_EQ(board.fleets[0].ships, step.a) << board.tick;
        EXPECT_EQ(board.fleets[1].ships, step.b) << board.tick;
        EXPECT_EQ(board.fleets[2].ships, step.c) << board.tick;
        EXPECT_EQ(board.lossRemainders[(LossKey{0, 1})], step.first) << board.tick;
        EXPECT_EQ(board.lossRemainders[(LossKey{1, 1})], step.second) << board.tick;
    }
}

TEST(BoardTest, FleetOnALostRouteVanishesAtItsArrivalTick) {
    PlantedRoute planted(0, {}, true);
    Board& board = planted.board;
    // The second fleet flies to planet 2 on a route that isn't lost, so it has to survive the
    // first one.
    board.fleets = {fleet(1, 0, 1, 9, 0, 5), fleet(1, 0, 2, 3, 0, 10)};
    EXPECT_TRUE(runTicks(board, 4).empty());
    EXPECT_EQ(board.fleets.size(), 2u);
    // The lost fleet is gone without an Impact, and the checks below find the target's owner and
    // garrison as they were.
    EXPECT_TRUE(runTicks(board, 1).empty());
    EXPECT_EQ(board.fleets, (std::vector<Fleet>{fleet(1, 0, 2, 3, 0, 10)}));
    EXPECT_EQ(board.planets[1].owner, 2);
    EXPECT_EQ(board.planets[1].garrison, 1);
}

// Plays turn-based turns until no fleet is left in flight and returns every Impact made.
std::vector<Impact> playOut(Board& board) {
    std::vector<Impact> impacts;
    // The limit ends the loop if a fleet never leaves the list. A finished board, for one, starts
    // no new turn, and its remaining fleets stay where they are.
    for (int turn = 0; turn < 50 && !board.fleets.empty(); ++turn) {
        startTurnResolution(board);
        // 2000 hundredths are the 20 ticks of one full turn.
        for (const Impact& impact : advanceBoard(board, 2000))
            impacts.push_back(impact);
    }
    return impacts;
}

TEST(BoardTest, FleetsLoseShipsCrossingALossField) {
    fixtures::HazardMap map = fixtures::lossMap();
    Board board(1, map.planets, 1, map.hazards);
    board.lossRemainders[{0, 1}] = fixtures::kLossMapCarried;
    ASSERT_TRUE(launchFleet(board, 1, 0, 1, 5));
    // Both fleets take the same route and share one remainder. The first in the list uses up the
    // carried part and loses a ship, and the second then loses none.
    ASSERT_TRUE(launchFleet(board, 1, 0, 1, 5));
    // Without a passage on this route the test would have no loss to observe.
    ASSERT_FALSE(routeBetween(board, 0, 1).passages.empty());
    // Taken before any tick runs, so the projection has to allow for the carried remainder and for
    // the fleet ahead in the list to agree with the landings.
    const int32_t projected[] = {fleetArrivalShips(board, size_t{0}), fleetArrivalShips(board, size_t{1})};
    const std::vector<Impact> impacts = playOut(board);
    ASSERT_EQ(impacts.size(), 2u);
    EXPECT_EQ(impacts[0].fleet.ships, 4);
    EXPECT_EQ(impacts[1].fleet.ships, 5);
    EXPECT_EQ(impacts[0].fleet.ships, projected[0]);
    EXPECT_EQ(impacts[1].fleet.ships, projected[1]);
    EXPECT_TRUE(impacts[0].repelled && impacts[1].repelled);
    EXPECT_EQ(board.lossRemainders[(LossKey{0, 1})], 60);
}

TEST(BoardTest, FleetsVanishWithoutImpactInAFullLossFieldOrACore) {
    fixtures::HazardMap loss = fixtures::lossMap();
    // At 100 percent the whole fleet is lost at the passage, so both maps can share the
    // expectations below.
    loss.hazards[0].lossPercent = 100;
    fixtures::HazardMap core = fixtures::coreMap();
    for (const fixtures::HazardMap& map : {loss, core}) {
        Board board(1, map.planets, 1, map.hazards);
        ASSERT_TRUE(launchFleet(board, 1, 0, 1, 30));
        const int64_t arrive = board.fleets[0].arriveTick;
        EXPECT_TRUE(playOut(board).empty());
        EXPECT_TRUE(board.fleets.empty());
        // playOut moves in turns of 20 ticks, so the board may run past the arrival tick before
        // the loop sees that the fleet is gone.
        EXPECT_LE(board.tick, arrive + 20);
        EXPECT_EQ(board.planets[1].owner, 2);
    }
}

TEST(BoardTest, AdvanceRunsWholeTicksAndKeepsTheFraction) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t turnTicksLeft;
        int64_t fraction, hundredths;
        int64_t ticks, fractionAfter;
        int32_t turnTicksAfter;
        double clock;
    };
    // Real time carries the rest over: 80 + 250 = 330 hundredths are three ticks and 30 left. A
    // turn-based board stops at the end of its turn and drops what remains. Negative time counts
    // as none, and in the last row adding the fraction 99 to kMax64 would overflow int64.
    const Case cases[] = {
        {"real time", 0, 0, 80, 250, 3, 30, 0, 3.3},
        {"real time, under one tick", 0, 0, 10, 89, 0, 99, 0, 0.99},
        {"real time, nothing given", 0, 0, 40, 0, 0, 40, 0, 0.4},
        {"real time, negative", 0, 0, 40, -500, 0, 40, 0, 0.4},
        {"turn based, idle", 1, 0, 0, 500, 0, 0, 0, 0.0},
        {"turn based, rest dropped", 1, 3, 0, 5000, 3, 0, 0, 3.0},
        {"turn based, mid turn", 1, 20, 0, 250, 2, 50, 18, 2.5},
        {"turn based, largest amount", 1, 1, 99, kMax64, 1, 0, 0, 1.0},
    };
    for (const Case& c : cases) {
        Board board = lineBoard(c.mode);
        board.turnTicksLeft = c.turnTicksLeft;
        board.tickFraction = c.fraction;
        advanceBoard(board, c.hundredths);
        EXPECT_EQ(board.tick, c.ticks) << c.name;
        EXPECT_EQ(board.tickFraction, c.fractionAfter) << c.name;
        EXPECT_EQ(board.turnTicksLeft, c.turnTicksAfter) << c.name;
        // The clock is the tick plus its hundredths, so 3 and 30 read as 3.3.
        EXPECT_DOUBLE_EQ(boardClock(board), c.clock) << c.name;
    }
}

TEST(BoardTest, FinishedBoardsStopAndClearTheirCounters) {
    Board board = lineBoard(1);
    board.planets[1].owner = 2;
    board.fleets = {fleet(1, 0, 2, 20, 0, 2), fleet(1, 0, 1, 20, 0, 2)};
    board.turnTicksLeft = 20;
    board.tickFraction = 30;
    // Ten ticks are asked for, but both landings at tick 2 leave seat 1 as the one seat on the
    // board, and the run stops there.
    const std::vector<Impact> impacts = advanceBoard(board, 1000);
    EXPECT_EQ(impacts.size(), 2u);
    EXPECT_EQ(board.tick, 2);
    EXPECT_EQ(board.winner, 1);
    EXPECT_EQ(board.tickFraction, 0);
    EXPECT_EQ(board.turnTicksLeft, 0);
    startTurnResolution(board);
    // A decided match can't be set in motion again by starting another turn.
    EXPECT_EQ(board.turnTicksLeft, 0);
    EXPECT_TRUE(advanceBoard(board, 1000).empty());
    EXPECT_EQ(board.tick, 2);
    // Seat 1 now owns planet 2 with ten ships on it, so the winner is what refuses this order.
    EXPECT_FALSE(launchFleet(board, 1, 2, 0, 1));
}

TEST(BoardTest, EliminatedLocalBoardFreezes) {
    Board board(0, {planet(0, 0, 1, 1), planet(7, 0, 2, 5), planet(14, 0, 3, 5)}, 1, {});
    // Three ships against one take the local player's last planet on the first tick.
    board.fleets = {fleet(2, 1, 0, 3, 0, 1)};
    board.tickFraction = 50;
    advanceBoard(board, 500);
    EXPECT_TRUE(board.eliminated);
    // Seats 2 and 3 both still hold planets, so nobody has won although play stops.
    EXPECT_FALSE(board.winner);
    EXPECT_EQ(board.tick, 1);
    EXPECT_EQ(board.tickFraction, 0);
    EXPECT_TRUE(advanceBoard(board, 500).empty());
    // Seat 2 owns the planet and has the ships; the frozen board refuses rivals too.
    EXPECT_FALSE(launchFleet(board, 2, 1, 2, 1));
}

TEST(BoardTest, EndTest) {
    struct Case {
        const char* name;
        std::vector<int32_t> owners;
        std::vector<int32_t> fleetSeats;
        bool restored;
        std::optional<int32_t> winner;
        bool eliminated;
    };
    // A seat from 1 to 63 is still in while it has a planet or a fleet. Exactly one such seat
    // wins, and a missing seat 1 marks a local board as eliminated. Both can be true at once, as
    // in the row where a rival is alone. With no seat left there is no winner.
    const Case cases[] = {
        {"all neutral", {0, 0, 0}, {}, false, std::nullopt, true},
        {"all neutral, restored", {0, 0, 0}, {}, true, std::nullopt, false},
        {"two seats", {1, 2, 0}, {}, false, std::nullopt, false},
        {"fleets keep a seat in", {0, 2, 0}, {1}, false, std::nullopt, false},
        {"local player alone", {1, 0, 0}, {}, false, 1, false},
        {"rival alone", {0, 2, 2}, {2}, false, 2, true},
        {"rival alone, restored", {0, 2, 2}, {}, true, 2, false},
        {"two rivals", {3, 2, 0}, {}, false, std::nullopt, true},
        {"seat 63 counts", {1, 63, 0}, {}, false, std::nullopt, false},
        {"seats beyond 0..63 are skipped", {1, 64, -1}, {65, kMin32, kMax32}, false, 1, false},
        {"only skipped seats", {0, 64, 0}, {-7}, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        std::vector<Planet> planets;
        for (int32_t owner : c.owners)
            planets.push_back(planet(0, 0, owner, 1));
        Board board(1, planets, 1, {});
        board.restored = c.restored;
        for (int32_t seat : c.fleetSeats)
            board.fleets.push_back(fleet(seat, 0, 1, 1, 0, 9));
        checkMatchEnd(board);
        EXPECT_EQ(board.winner, c.winner) << c.name;
        EXPECT_EQ(board.eliminated, c.eliminated) << c.name;
    }
}

TEST(BoardTest, StartTurnResolution) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t turnTicksLeft;
        std::optional<int32_t> winner;
        bool eliminated;
        int32_t after;
    };
    // A turn starts only on a turn-based board that is neither finished nor eliminated. A turn
    // under way keeps its 7 ticks and isn't topped up to 20, while a negative count is treated as
    // idle.
    const Case cases[] = {
        {"idle turn", 1, 0, std::nullopt, false, 20}, {"already resolving", 1, 7, std::nullopt, false, 7},
        {"real time", 0, 0, std::nullopt, false, 0},  {"finished", 1, 0, 2, false, 0},
        {"eliminated", 1, 0, std::nullopt, true, 0},  {"negative count", 1, -3, std::nullopt, false, 20},
    };
    for (const Case& c : cases) {
        Board board = lineBoard(c.mode);
        board.turnTicksLeft = c.turnTicksLeft;
        board.winner = c.winner;
        board.eliminated = c.eliminated;
        startTurnResolution(board);
        EXPECT_EQ(board.turnTicksLeft, c.after) << c.name;
    }
}

TEST(BoardTest, WithdrawOrdersTakesBackThisTicksLaunchesFromOnePlanet) {
    Board board(1, {planet(0, 0, 1, 4), planet(7, 0, 1, 6), planet(14, 0, 2, 5)}, 1, {});
    board.tick = 20;
    // The first and last fleets left planet 0 on the current tick and can be recalled. The second
    // left at tick 0, the third comes from another planet and the fourth belongs to seat 2.
    board.fleets = {fleet(1, 0, 2, 3, 20, 22), fleet(1, 0, 2, 2, 0, 22), fleet(1, 1, 2, 1, 20, 22),
                    fleet(2, 2, 0, 2, 20, 22), fleet(1, 0, 1, 5, 20, 21)};
    board.arrivalCache = {1, 1, 1, 1, 1};
    ASSERT_TRUE(withdrawOrders(board, 0));
    // The 3 and 5 recalled ships join the 4 at home.
    EXPECT_EQ(board.planets[0].garrison, 12);
    EXPECT_TRUE(board.arrivalCache.empty());
    // The fleets that stay keep their order, which decides how later losses and arrivals on the
    // same tick turn out.
    EXPECT_EQ(board.fleets, (std::vector<Fleet>{fleet(1, 0, 2, 2, 0, 22), fleet(1, 1, 2, 1, 20, 22),
                                                fleet(2, 2, 0, 2, 20, 22)}));
    // The remaining fleet from planet 0 left on an earlier tick, so there is nothing more to take
    // back.
    EXPECT_FALSE(withdrawOrders(board, 0));
}

TEST(BoardTest, WithdrawOrdersRefusals) {
    struct Case {
        const char* name;
        void (*setup)(Board&);
        uint64_t planet;
    };
    const Case cases[] = {
        {"real time", [](Board& b) { b.mode = 0; }, 0},
        {"turn resolving", [](Board& b) { b.turnTicksLeft = 4; }, 0},
        {"finished", [](Board& b) { b.winner = 1; }, 0},
        {"eliminated", [](Board& b) { b.eliminated = true; }, 0},
        {"no such planet", [](Board&) {}, 3},
        {"not the local player's planet", [](Board&) {}, 2},
        {"no launch from there", [](Board&) {}, 1},
        {"launches of an earlier tick", [](Board& b) { b.tick = 21; }, 0},
    };
    for (const Case& c : cases) {
        Board board(1, {planet(0, 0, 1, 4), planet(7, 0, 1, 6), planet(14, 0, 2, 5)}, 1, {});
        board.tick = 20;
        // Without a setup, planet 0 has a launch that could be recalled, so in the rows that name
        // it the refusal comes from the change made to the board.
        board.fleets = {fleet(1, 0, 2, 3, 20, 22), fleet(2, 2, 1, 2, 20, 21)};
        c.setup(board);
        board.arrivalCache = {1, 1};
        // Copied after the setup, so that just the effect of the refused call is compared.
        const Board before = board;
        EXPECT_FALSE(withdrawOrders(board, c.planet)) << c.name;
        EXPECT_EQ(board.fleets, before.fleets) << c.name;
        EXPECT_EQ(board.planets, before.planets) << c.name;
        EXPECT_EQ(board.arrivalCache, before.arrivalCache) << c.name;
    }
}

TEST(BoardTest, WithdrawnShipsSaturateTheGarrison) {
    Board board(1, {planet(0, 0, 1, kMax32 - 1), planet(7, 0, 2, 6)}, 1, {});
    // The garrison is one below the limit and both recalled fleets push it over, so the sum has to
    // be clamped and must not wrap.
    board.fleets = {fleet(1, 0, 1, kMax32, 0, 1), fleet(1, 0, 1, 9, 0, 1)};
    ASSERT_TRUE(withdrawOrders(board, 0));
    EXPECT_EQ(board.planets[0].garrison, kMax32);
}

TEST(BoardTest, TurnsUntil) {
    struct Case {
        int64_t boardTick, tick, turns;
    };
    // Turns end at multiples of 20, so what counts is the turn the tick falls in and not the
    // distance. From 19, tick 21 is only two ticks away but lies in the second turn, because the
    // first ends at 20. Ticks that are not in the future give 0.
    const Case cases[] = {
        {0, 20, 1},
        {0, 21, 2},
        {19, 21, 2},
        {0, 1, 1},
        {20, 40, 1},
        {20, 41, 2},
        {5, 5, 0},
        {5, 4, 0},
        {0, kMin64, 0},
        {0, kMax64, 461168601842738791},
        {kMax64 - 1, kMax64, 1},
    };
    for (const Case& c : cases) {
        Board board = lineBoard();
        board.tick = c.boardTick;
        EXPECT_EQ(turnsUntil(board, c.tick), c.turns) << c.boardTick << " " << c.tick;
    }
}

TEST(BoardTest, RestoredBoardNeverMarksTheLocalPlayerEliminatedAndRefusesLaunchesWhileResolving) {
    Board board = restoreBoard({planet(0, 0, 2, 5), planet(7, 0, 3, 5), planet(14, 0, 0, 5)}, {}, 40,
                               std::nullopt, 1, {}, {});
    startTurnResolution(board);
    // The local board would accept these orders from rival seats during a turn; a restored one
    // refuses both.
    EXPECT_FALSE(launchFleet(board, 2, 0, 2, 1));
    EXPECT_FALSE(launchFleet(board, 3, 1, 2, 1));
    runTicks(board, 20);
    // Seat 1 has no planet and no fleet, which would eliminate it on a local board.
    EXPECT_FALSE(board.eliminated);
    EXPECT_EQ(board.tick, 60);
    // The 20 ticks have used up the turn, so the order refused earlier is now accepted.
    EXPECT_TRUE(launchFleet(board, 2, 0, 2, 1));
}

// Two rivals, each beside a weak neutral planet that any difficulty attacks as soon as it acts.
Board rivalBoard(int32_t mode, int32_t difficulty, bool restored) {
    // Each rival's neutral neighbour is 35 units away, five ticks, while the other groups are at
    // least 1000 units off.
    std::vector<Planet> planets{planet(0, 0, 1, 5), planet(1000, 0, 2, 100), planet(1035, 0, 0, 1, 3),
                                planet(0, 1000, 3, 100), planet(35, 1000, 0, 1, 3)};
    // restoreBoard takes no difficulty, so that argument counts only for local boards.
    if (restored) return restoreBoard(planets, {}, 0, std::nullopt, mode, {}, {});
    return Board(mode, planets, difficulty, {});
}

TEST(BoardTest, RealTimeRivalsActOnTheirCadenceOnLocalBoardsOnly) {
    struct Case {
        const char* name;
        int32_t mode, difficulty;
        bool restored;
        std::optional<int64_t> firstLaunch;
    };
    // Easy first launches at tick 60 and the other two at 25. The last two rows expect no launch
    // in the 70 ticks played.
    const Case cases[] = {
        {"easy", 0, 0, false, 60},
        {"medium", 0, 1, false, 25},
        {"hard", 0, 2, false, 25},
        {"restored", 0, 1, true, std::nullopt},
        {"turn based", 1, 1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        Board board = rivalBoard(c.mode, c.difficulty, c.restored);
        std::optional<int64_t> firstLaunch;
        std::vector<int32_t> seats;
        // One tick at a time, so the fleets found were launched together and departTick is the
        // tick on which the rivals first acted.
        for (int tick = 0; tick < 70 && !firstLaunch; ++tick) {
            // This has no effect in real time. In the turn-based row it keeps ticks running past
            // the first turn, so the missing launch isn't just a board standing still.
            startTurnResolution(board);
            advanceBoard(board, 100);
            for (const Fleet& f : board.fleets) {
                if (f.seat == 1) continue;
                firstLaunch = f.departTick;
                seats.push_back(f.seat);
            }
        }
        EXPECT_EQ(firstLaunch, c.firstLaunch) << c.name;
        // Seat 2 acts before seat 3; Hard may launch several fleets a seat.
        seats.erase(std::unique(seats.begin(), seats.end()), seats.end());
        if (c.firstLaunch) {
            EXPECT_EQ(seats, (std::vector<int32_t>{2, 3})) << c.name;
        }
    }
}

// Boards from outside may hold any int32 position, garrison and ship count and any tick: ticks run
// without overflow (the sanitizer build checks this).
TEST(BoardTest, ExtremeBoardsRunWithoutOverflow) {
    // The first two planets are as far apart as int32 positions allow. Their garrisons are full
    // before production adds more, and the neutral planet holds the smallest garrison.
    std::vector<Planet> planets{planet(kMin32, kMin32, 1, kMax32, kMax32),
                                planet(kMax32, kMax32, 2, kMax32, 7),
                                planet(kMax32, kMin32, 0, kMin32, kMin32), planet(0, 0, 2, 0, kMax32)};
    std::vector<Fleet> fleets{
        fleet(1, 0, 1, kMax32, kMin64, kMax64 - 50), fleet(2, 1, 0, kMax32, 0, kMax64 - 75),
        fleet(1, 0, 2, kMax32, kMax64 - 100, kMax64 - 99), fleet(2, 1, 3, kMax32, kMax64 - 100, kMax64 - 98)};
    Board board = restoreBoard(planets, fleets, kMax64 - 100, std::nullopt, 0, {}, {});
    EXPECT_TRUE(launchFleet(board, 1, 0, 1, 7));
    // The flight takes far more than the 100 ticks left, so the arrival is held at the largest
    // tick instead of wrapping to a negative one.
    EXPECT_EQ(board.fleets.back().arriveTick, kMax64);
    // 200 ticks are asked for and 100 remain, so the board stops at kMax64. Fleets due on that
    // very tick must still land.
    runTicks(board, 200);
    EXPECT_EQ(board.tick, kMax64);
    EXPECT_TRUE(board.fleets.empty());
    EXPECT_FALSE(board.winner);

    PlantedRoute planted(100, {{1, 0}, {kMax32, 1}});
    planted.board.tick = kMax64 - 3;
    // The first fleet's passages lie far in the past, so it keeps its ships and takes planet 1.
    // The second crosses the full-loss hazard one tick after it leaves and vanishes. Adding the
    // second passage's offset to its departure would overflow int64.
    planted.board.fleets = {fleet(1, 0, 1, kMax32, kMin64, kMax64),
                            fleet(1, 0, 1, kMax32, kMax64 - 3, kMax64)};
    runTicks(planted.board, 5);
    EXPECT_TRUE(planted.board.fleets.empty());
    EXPECT_EQ(planted.board.planets[1].owner, 1);
}

} // namespace
} // namespace qv

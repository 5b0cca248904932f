// The classic rivals: projections, the deficit walk, the simple move, Hard's plans and the entry points.
#include "core/ai/rivals.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

Planet planet(int32_t x, int32_t y, int32_t owner, int32_t garrison, int32_t production = 1) {
    return {"P", x, y, owner, garrison, production};
}

Fleet arrival(int32_t seat, int32_t ships, int64_t tick) {
    return {seat, 0, 0, ships, 0, tick};
}

TEST(ProjectPlanetTest, ProducesBetweenArrivalsAndSettlesEachOne) {
    struct Case {
        Planet start;
        int64_t now, until;
        std::vector<Fleet> arrivals;
        int32_t owner, garrison;
    };
    const Case cases[] = {
        // Tick 20 adds 2 (12), 15 captures with 3, tick 40 adds 2 for the new owner: 5.
        {planet(0, 0, 2, 10, 2), 5, 50, {arrival(1, 15, 30)}, 1, 5},
        // Neutral planets never grow; the arrival after until is ignored.
        {planet(0, 0, 0, 10, 5), 0, 45, {arrival(2, 4, 30), arrival(1, 50, 46)}, 0, 6},
        // Production at the arrival tick counts after the arrival: captured at 40, produces 3 for the new
        // owner.
        {planet(0, 0, 1, 6, 3), 30, 41, {arrival(2, 7, 40)}, 2, 4},
        // A tie leaves the owner with nothing, then it grows again (ticks 20 and 40; 60 is not before until).
        {planet(0, 0, 1, 8, 1), 0, 60, {arrival(2, 8, 10)}, 1, 2},
        // No arrivals: the production of tick 20 only.
        {planet(0, 0, 2, 1, 4), 19, 40, {}, 2, 5},
    };
    for (const Case& c : cases) {
        const Planet p = projectPlanet(c.start, c.now, c.until, c.arrivals);
        EXPECT_EQ(p.owner, c.owner) << c.until;
        EXPECT_EQ(p.garrison, c.garrison) << c.until;
    }
}

TEST(ArrivalDeficitTest, LargestDipBeforeRecovery) {
    struct Case {
        std::vector<Fleet> arrivals;
        int64_t start;
        int32_t production;
        int64_t deficit;
    };
    const Case cases[] = {
        {{arrival(2, 5, 10), arrival(1, 12, 15), arrival(2, 3, 45)}, 0, 1, 7},
        {{arrival(2, 5, 10)}, 0, 1, 0},
        // Arrivals not after the start tick are not walked.
        {{arrival(1, 30, 5), arrival(1, 4, 12)}, 5, 2, 4},
        // From a production tick the walk counts that tick's production too: 1 - 4.
        {{arrival(1, 4, 25)}, 20, 1, 3},
        {{arrival(1, 4, 25)}, 21, 1, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(arrivalDeficit(c.arrivals, c.start, c.production, 2), c.deficit) << c.start;
}

// Seat 2 holds 20 ships at 0; a neutral planet of 10 ships lies 5 ticks away; seat 1 is far off.
Board simpleBoard() {
    return Board(0, {planet(0, 0, 2, 20), planet(35, 0, 0, 10, 3), planet(3000, 0, 1, 50)}, 1, {});
}

TEST(SimpleMoveTest, MediumSendsWhatCapturesAndEasyCannotAfford) {
    Board medium = simpleBoard();
    planSimpleMove(medium, 2, kMedium);
    ASSERT_EQ(medium.fleets.size(), 1u);
    EXPECT_EQ(medium.fleets[0], (Fleet{2, 0, 1, 11, 0, 5}));

    Board easy = simpleBoard();
    planSimpleMove(easy, 2, kEasy);
    EXPECT_TRUE(easy.fleets.empty()); // offer 10 < 11, and no second planet to reinforce from
}

TEST(SimpleMoveTest, SendsAtLeastHalfTheOfferAndSkipsTargetsAlreadyUnderWay) {
    Board board(0,
                {planet(0, 0, 2, 40), planet(35, 0, 0, 3, 3), planet(0, 70, 0, 3, 3), planet(3000, 0, 1, 50)},
                1, {});
    planSimpleMove(board, 2, kMedium);
    ASSERT_EQ(board.fleets.size(), 1u);
    EXPECT_EQ(board.fleets[0].to, 1u);
    EXPECT_EQ(board.fleets[0].ships, 18); // need 4 but half of the offer of 36
    planSimpleMove(board, 2, kMedium);
    ASSERT_EQ(board.fleets.size(), 2u);
    EXPECT_EQ(board.fleets[1].to, 2u);
}

TEST(SimpleMoveTest, TiesGoToTheLowerTargetThenTheLowerSource) {
    // Planets 1 and 2 are mirror images; sources 3 and 4 are equally far from both.
    Board board(0,
                {planet(3000, 0, 1, 50), planet(-35, 0, 0, 5, 2), planet(35, 0, 0, 5, 2),
                 planet(0, 35, 2, 30), planet(0, -35, 2, 30)},
                1, {});
    planSimpleMove(board, 2, kMedium);
    ASSERT_EQ(board.fleets.size(), 1u);
    EXPECT_EQ(board.fleets[0].to, 1u);
    EXPECT_EQ(board.fleets[0].from, 3u);
}

TEST(SimpleMoveTest, ReinforcesTheFrontFromTheFirstPlanetWithTwelveShips) {
    // Nothing can be taken: seat 1 holds 100 ships. Planet 2 is the one nearest to it.
    Board board(0, {planet(0, 0, 2, 30), planet(500, 0, 1, 100), planet(400, 0, 2, 5), planet(10, 0, 2, 13)},
                1, {});
    planSimpleMove(board, 2, kMedium);
    ASSERT_EQ(board.fleets.size(), 1u);
    EXPECT_EQ(board.fleets[0].from, 0u);
    EXPECT_EQ(board.fleets[0].to, 2u);
    EXPECT_EQ(board.fleets[0].ships, 15);

    Board poor(0, {planet(0, 0, 2, 11), planet(500, 0, 1, 100), planet(400, 0, 2, 5)}, 1, {});
    planSimpleMove(poor, 2, kMedium);
    EXPECT_TRUE(poor.fleets.empty());
}

TEST(HardPlanTest, CombinesTwoSourcesWhenOneIsNotEnough) {
    // A neutral planet of 30 ships: the near source (spare 18) lands first, the far one (spare 23) the rest.
    Board board(
        0, {planet(0, 0, 0, 30, 5), planet(70, 0, 2, 20), planet(0, 140, 2, 25), planet(4000, 4000, 1, 500)},
        2, {});
    const HardPlan plan = planHardMove(board, 2);
    ASSERT_EQ(plan.orders.size(), 2u);
    EXPECT_EQ(plan.orders[0], (Fleet{2, 1, 0, 18, 0, 10}));
    EXPECT_EQ(plan.orders[1], (Fleet{2, 2, 0, 13, 0, 20}));
    EXPECT_DOUBLE_EQ(plan.score, 5.0 / (20 + 8 + 1.6 * 31));

    runAi(board, 2, kHard);
    ASSERT_GE(board.fleets.size(), 2u);
    EXPECT_EQ(board.fleets[0], plan.orders[0]);
    EXPECT_EQ(board.fleets[1], plan.orders[1]);
}

TEST(HardPlanTest, KeepsWhatIncomingAttacksNeedAndDefendsFirst) {
    // Planet 1 (seat 2, 20 ships) faces 15 arriving at tick 8: its spare is 20 - 15 = 5, one short of the 6
    // that the neutral planet next door needs, and the planet itself holds.
    Board board(0, {planet(3000, 0, 1, 40), planet(0, 0, 2, 20), planet(35, 0, 0, 5, 4)}, 2, {});
    board.fleets = {{1, 0, 1, 15, 0, 8}};
    const HardPlan plan = planHardMove(board, 2);
    EXPECT_TRUE(plan.orders.empty());

    // With 30 arriving the planet is projected lost; a second planet defends it with the factor of 2.5.
    Board threatened(0, {planet(3000, 0, 1, 40), planet(0, 0, 2, 20), planet(0, 35, 2, 40)}, 2, {});
    threatened.fleets = {{1, 0, 1, 30, 0, 8}};
    const HardPlan defence = planHardMove(threatened, 2);
    ASSERT_EQ(defence.orders.size(), 1u);
    EXPECT_EQ(defence.orders[0].from, 2u);
    EXPECT_EQ(defence.orders[0].to, 1u);
    // Arriving at tick 5 it must cover the dip of 30 against 20 ships: 10, plus a margin of 3.
    EXPECT_EQ(defence.orders[0].ships, 13);
    EXPECT_DOUBLE_EQ(defence.score, 1 * 2.5 / (5 + 8 + 1.6 * 13));
}

TEST(AiTurnOrdersTest, ReturnsTheLaunchableOrdersAndTheRivalsOwn) {
    Board board = simpleBoard();
    const std::vector<Fleet> given = {{2, 0, 2, 3, 0, 0}, {2, 1, 0, 3, 0, 0}, {2, 0, 1, 50, 0, 0}};
    const std::vector<Fleet> easy = aiTurnOrders(board, 2, kEasy, given);
    ASSERT_EQ(easy.size(), 1u); // only the first can leave; Easy then cannot afford an attack
    EXPECT_EQ(easy[0], (Fleet{2, 0, 2, 3, 0, 429}));
    EXPECT_TRUE(board.fleets.empty());

    const std::vector<Fleet> medium = aiTurnOrders(board, 2, kMedium, {});
    ASSERT_EQ(medium.size(), 1u);
    EXPECT_EQ(medium[0], (Fleet{2, 0, 1, 11, 0, 5}));

    EXPECT_TRUE(aiTurnOrders(board, 4, kHard, given).empty()); // seat 4 owns nothing
}

TEST(RunAiTest, RestoredBoardsAreLeftAlone) {
    for (int32_t difficulty = 0; difficulty <= 3; ++difficulty) {
        Board board = restoreBoard(simpleBoard().planets, {}, 0, std::nullopt, 0, {}, {});
        runAi(board, 2, difficulty);
        EXPECT_TRUE(board.fleets.empty()) << difficulty;
    }
}

} // namespace
} // namespace qv

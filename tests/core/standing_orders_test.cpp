// The planner operations on a Match use that match's selection, "Auto" flag, planner and board.
#include "core/model/standing_orders.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Checks that the Match versions of the planner calls take selection, flag, planner and board from
// the match itself. The board is at tick 20 because standing orders do not run at tick 0.
Match twoPlanetMatch() {
    Match match(1, {{"Home", 0, 0, 1, 30, 2}, {"Wild", 140, 0, 0, 5, 1}, {"Far", 900, 0, 2, 30, 2}}, 1, {});
    match.board.tick = 20;
    return match;
}

TEST(StandingOrdersOnMatch, RunOnTheMatchsPlannerAndBoard) {
    Match match = twoPlanetMatch();
    std::vector<TurnOrder> orders;
    ASSERT_TRUE(addStandingOrder(match, 0, 1, 0, &orders, 10));
    EXPECT_EQ(standingOrderLinks(match), (std::set<std::pair<int32_t, int32_t>>{{0, 1}}));
    runStandingOrders(match, &orders, 32);
    // The garrison of 30 keeps 10 and sends the other 20.
    EXPECT_EQ(orders, (std::vector<TurnOrder>{{0, 1, 20}}));
    EXPECT_EQ(match.planner.lastStandingTick, 20);
    EXPECT_TRUE(standingOrderLinks(match).empty()); // the fleet now flies the link
    cancelPlanetOrders(match, 0, &orders);
    EXPECT_TRUE(orders.empty());
    EXPECT_TRUE(match.planner.standingOrders.empty());
    EXPECT_EQ(match.board.planets[0].garrison, 30);
}

TEST(StandingOrdersOnMatch, SendPlanFollowsTheSelectionAndAuto) {
    Match match = twoPlanetMatch();
    match.selection = {0};
    EXPECT_EQ(sendAmounts(match, 50.0).amounts[0], 15);
    // With a high-water mark of 40 and a keep of 6, 34 ships go and the percentage plays no part.
    // Applying 25 percent then sends 10 of 40, so the keep becomes 30.
    match.planner.standingOrders[0] = {6, 40, {1}};
    match.autoOrders = true;
    const SendPlan plan = sendAmounts(match, 50.0);
    EXPECT_TRUE(plan.hasStanding);
    EXPECT_EQ(plan.perSource, 34);
    applySendPercent(match, 25.0);
    EXPECT_EQ(match.planner.standingOrders.at(0).keep, 30);
}

} // namespace
} // namespace qv

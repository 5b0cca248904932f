// The planner operations on a Match: each passes the match's own selection, planner and board.
#include "core/model/standing_orders.h"

namespace qv {

// Forwards each call to the function of the same name that takes the parts of a match separately,
// so the rules are kept there and nothing is decided here. Running the orders hands over the whole
// planner, because the tick of the last run is kept beside the orders. The two send functions also
// pass the selection and the "Auto" flag.
bool addStandingOrder(Match& match, int32_t from, int32_t to, int32_t ships, std::vector<TurnOrder>* orders,
                      std::optional<int32_t> keep) {
    return addStandingOrder(match.planner.standingOrders, match.board, from, to, ships, orders, keep);
}

void cancelPlanetOrders(Match& match, int32_t planet, std::vector<TurnOrder>* orders) {
    cancelPlanetOrders(match.planner.standingOrders, match.board, planet, orders);
}

std::set<std::pair<int32_t, int32_t>> standingOrderLinks(const Match& match) {
    return standingOrderLinks(match.planner.standingOrders, match.board);
}

void runStandingOrders(Match& match, std::vector<TurnOrder>* orders, int32_t limit) {
    runStandingOrders(match.planner, match.board, orders, limit);
}

SendPlan sendAmounts(const Match& match, double percent) {
    return sendAmounts(match.selection, match.autoOrders, match.board, match.planner.standingOrders, percent);
}

void applySendPercent(Match& match, double percent) {
    applySendPercent(match.selection, match.autoOrders, match.board, match.planner.standingOrders, percent);
}

} // namespace qv

// The planner operations in the form the game screen and the main loop call them: on a Match, with its
// selection, its "Auto" flag, its standing orders and its board.
#pragma once

#include "core/model/match.h"
#include "core/model/turns.h"

namespace qv {

bool addStandingOrder(Match& match, int32_t from, int32_t to, int32_t ships, std::vector<TurnOrder>* orders,
                      std::optional<int32_t> keep);
void cancelPlanetOrders(Match& match, int32_t planet, std::vector<TurnOrder>* orders);
std::set<std::pair<int32_t, int32_t>> standingOrderLinks(const Match& match);
void runStandingOrders(Match& match, std::vector<TurnOrder>* orders, int32_t limit);
SendPlan sendAmounts(const Match& match, double percent);
void applySendPercent(Match& match, double percent);

} // namespace qv

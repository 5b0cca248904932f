// The computer rivals' entry points. Until the planners are in, rivals pass.
#include "core/ai/rivals.h"

namespace qv {

void runAi(Board&, int32_t, int32_t) {}

std::vector<Fleet> aiTurnOrders(const Board&, int32_t, int32_t, std::vector<Fleet> orders) { return orders; }

} // namespace qv

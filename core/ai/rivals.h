// The computer rivals' entry points: acting on the live board in real time, and planning a turn's orders.
#pragma once

#include "core/model/board.h"

#include <cstdint>
#include <vector>

namespace qv {

void runAi(Board& board, int32_t seat, int32_t difficulty);
std::vector<Fleet> aiTurnOrders(const Board& board, int32_t seat, int32_t difficulty, std::vector<Fleet> orders);

} // namespace qv

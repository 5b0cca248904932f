// The text form of a board (what replay frames hold and the room server sends), of a hostile arrival,
// and of a turn's order list. Readers are strict: the first bad field throws a std::runtime_error.
#pragma once

#include "core/model/board.h"
#include "core/model/turns.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

std::string writeSnapshot(const Board& board);

// Seats are renumbered so that `perspective` becomes seat 1; a negative fleet cap picks the mode's default.
Board readSnapshot(std::string_view text, int32_t perspective, int32_t mode, int64_t fleetCap = -1);

std::string writeImpact(const Impact& impact);

// Impacts arriving at or before `minArriveTick` are checked, then dropped.
std::vector<Impact> readImpacts(std::string_view text, const Board& board, int32_t perspective,
                                int64_t minArriveTick);

// The body of a turn commit: the count, then from, to and ships of each order.
std::string writeTurnOrders(const std::vector<TurnOrder>& orders);

} // namespace qv

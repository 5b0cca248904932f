// The order list of a turn commit as text.
#include "core/model/turns.h"
#include "core/replay/snapshot.h"

#include <string>

namespace qv {

std::string writeTurnOrders(const std::vector<TurnOrder>& orders) {
    std::string out = std::to_string(orders.size());
    for (const TurnOrder& order : orders) {
        for (const int32_t value : {order.from, order.to, order.ships}) {
            out += ' ';
            out += std::to_string(value);
        }
    }
    return out;
}

} // namespace qv

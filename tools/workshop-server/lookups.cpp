// The look-up budgets: a refilling token bucket for the whole server and a sliding minute per token.
#include "tools/workshop-server/lookups.h"

#include <algorithm>

namespace qv {

bool missAllowed(MissBudget& budget, int64_t now) {
    if (now > budget.refilledAt) {
        const int64_t gained = (now - budget.refilledAt) / kCodeMissRefillNs;
        // The refill time moves on by whole misses, so the remainder still counts: 30 s after the
        // last refill gains 2 and leaves 6 s towards the next.
        budget.refilledAt += gained * kCodeMissRefillNs;
        budget.left = std::min(kCodeMissBurst, budget.left + gained);
    }
    return budget.left > 0;
}

void countMiss(MissBudget& budget) {
    budget.left = std::max<int64_t>(0, budget.left - 1);
}

bool tokenMissAllowed(TokenMisses& misses, std::string_view token, int64_t now) {
    while (!misses.order.empty() && now - misses.order.front().first >= kRoomMissWindowNs) {
        auto count = misses.counts.find(misses.order.front().second);
        // countTokenMiss adds to order and counts together, so the token is found here; its entry
        // goes with its last miss, which keeps counts free of zeros.
        if (--count->second == 0) misses.counts.erase(count);
        misses.order.pop_front();
    }
    auto count = misses.counts.find(token);
    return count == misses.counts.end() || count->second < kRoomMissesPerToken;
}

void countTokenMiss(TokenMisses& misses, std::string_view token, int64_t now) {
    // Expiry reads from the front alone, so now must not go back between calls.
    misses.order.emplace_back(now, std::string(token));
    auto count = misses.counts.try_emplace(std::string(token), 0).first;
    ++count->second;
}

} // namespace qv

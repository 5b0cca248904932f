// Small integer helpers shared by the rivals' projections, which may meet absurd numbers on boards read from
// outside: sums are formed in 64 bits and saturate back into a garrison.
#pragma once

#include "core/model/records.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qv {

inline int32_t saturateShips(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Production over the given number of production ticks.
inline int32_t producedGarrison(int32_t garrison, int32_t production, int64_t ticks) {
    return saturateShips(int64_t{garrison} + int64_t{production} * ticks);
}
inline void addProduction(Planet& p, int64_t ticks) {
    p.garrison = producedGarrison(p.garrison, p.production, ticks);
}

} // namespace qv

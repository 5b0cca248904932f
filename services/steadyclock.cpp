// The steady clock in nanoseconds.
#include "services/steadyclock.h"

#include <chrono>

namespace qv {

int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace qv

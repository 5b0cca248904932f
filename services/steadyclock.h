// The steady clock of the service clients, as a plain function so that tests can put a scripted one in.
#pragma once

#include <cstdint>

namespace qv {

using NowFunction = int64_t (*)();

// Nanoseconds of the steady clock.
int64_t steadyNowNs();

inline constexpr int64_t kNsPerSecond = 1000000000;

} // namespace qv

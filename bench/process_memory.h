// The resident memory of a benchmark's own process, as /proc tells it.
#pragma once

#include <fstream>
#include <string>

namespace qv::bench {

// In MiB: "VmRSS" now, "VmHWM" the peak since the process started or its peak was last reset.
inline double residentMiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    double kib = 0;
    while (status >> word)
        if (word == key + ":" && status >> kib) return kib / 1024.0;
    return 0;
}

} // namespace qv::bench

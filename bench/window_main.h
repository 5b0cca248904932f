// The main function of the client benchmarks: runs them in a 960x540 window, or skips them without a display.
#pragma once

#include <benchmark/benchmark.h>
#include <raylib.h>

#include <cstdio>
#include <cstdlib>

namespace qv::bench {

inline int runInWindow(int argc, char** argv, const char* name) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("%s: no display; run it under xvfb-run -a (skipped)\n", name);
        return 0;
    }
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(960, 540, name);
    if (!IsWindowReady()) {
        std::printf("%s: no window could be opened (skipped)\n", name);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseWindow();
    return 0;
}

} // namespace qv::bench

// What a match records while it is played so that it can be replayed: board states as snapshot
// frames, and the hostile arrivals.
#pragma once

#include "core/model/board.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct ReplayFrame {
    int64_t tick = 0;
    std::string snapshot;
    bool operator==(const ReplayFrame&) const = default;
};

struct ReplayRecorder {
    int32_t mode = 1; // 0 real time, 1 turn based; follows the board at every frame
    bool hasHazards = false;
    std::vector<ReplayFrame> frames; // strictly ascending ticks
    std::vector<Impact> impacts;     // in the order they were recorded
    bool operator==(const ReplayRecorder&) const = default;
};

// One frame per tick: a second frame at the same tick replaces the first; an earlier tick is ignored.
void recordFrame(ReplayRecorder& recorder, const Board& board);
void recordImpacts(ReplayRecorder& recorder, const std::vector<Impact>& impacts);
// After real-time play advanced the board by one or more ticks.
void recordTick(ReplayRecorder& recorder, const Board& board, const std::vector<Impact>& impacts);

} // namespace qv

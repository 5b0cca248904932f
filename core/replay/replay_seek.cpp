// Seeking a replay: restore the nearest earlier frame, then simulate forward.
#include "core/replay/replay_file.h"

#include "core/replay/snapshot.h"

#include <algorithm>

namespace qv {

void seekReplay(const ReplayRecorder& recorder, int64_t target, Board& board, int64_t& frameIndex) {
    const auto& frames = recorder.frames;
    if (frames.empty()) return;
    target = std::clamp(target, frames.front().tick, frames.back().tick);
    const auto after = std::upper_bound(frames.begin(), frames.end(), target,
                                        [](int64_t t, const ReplayFrame& f) { return t < f.tick; });
    const int64_t index = int64_t(after - frames.begin()) - 1;
    if (index != frameIndex || board.tick > target) {
        const std::string& text = frames[size_t(index)].snapshot;
        board = readSnapshot(text, 1, recorder.mode, replayFleetCap(text));
        frameIndex = index;
    }
    while (board.tick < target && !board.winner && !board.eliminated) {
        if (recorder.mode == 1) startTurnResolution(board);
        const int64_t before = board.tick;
        advanceBoard(board, std::min<int64_t>(target - board.tick, kTicksPerTurn) * 100);
        if (board.tick == before) break; // a board that cannot move would otherwise hold the seek forever
    }
}

} // namespace qv

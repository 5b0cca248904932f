// Filling a replay recorder during play.
#include "core/replay/recorder.h"

#include "core/replay/snapshot.h"

namespace qv {

void recordFrame(ReplayRecorder& recorder, const Board& board) {
    if (!recorder.frames.empty() && board.tick < recorder.frames.back().tick) return;
    recorder.mode = board.mode;
    recorder.hasHazards = !board.hazards.empty();
    std::string text = writeSnapshot(board);
    text.shrink_to_fit(); // the writer reserves generously; a long match keeps thousands of frames
    if (recorder.frames.empty() || recorder.frames.back().tick != board.tick)
        recorder.frames.push_back({board.tick, std::move(text)});
    else
        recorder.frames.back().snapshot = std::move(text);
}

void recordImpacts(ReplayRecorder& recorder, const std::vector<Impact>& impacts) {
    recorder.impacts.insert(recorder.impacts.end(), impacts.begin(), impacts.end());
}

void recordTick(ReplayRecorder& recorder, const Board& board, const std::vector<Impact>& impacts) {
    recordImpacts(recorder, impacts);
    if (board.winner || board.eliminated) {
        recordFrame(recorder, board);
        return;
    }
    if (board.mode != 0) return;
    // A rival launch shows in the fleet list's tail; the local player's launches are framed by the input.
    const bool rivalLaunched = !board.fleets.empty() && board.fleets.back().departTick == board.tick;
    if (board.tick % 100 == 0 || rivalLaunched) recordFrame(recorder, board);
}

} // namespace qv

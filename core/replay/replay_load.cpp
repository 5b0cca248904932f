// Loading a replay file back into a recorder, refusing it whole at the first fault.
#include "core/replay/replay_file.h"

#include "core/replay/replay_read.h"
#include "core/replay/snapshot.h"

#include <algorithm>

namespace qv {

namespace fs = std::filesystem;

namespace {

// Turns a replay's text into a recorder, checking frames against the header and against one
// another. loadReplay opens the file, hands the chunks to readReplay and closes the descriptor
// after success and refusal alike. A frame line replaces the board that the following arrival
// lines are read against, so the order of lines matters. The recorder is given out only at an END
// line with nothing after it.
std::optional<ReplayRecorder> readReplay(ReplayChunks& in) {
    ReplayListEntry header;
    if (!readReplayHead(in, header)) return std::nullopt;

    ReplayRecorder recorder;
    recorder.mode = header.mode;
    recorder.hasHazards = header.hasHazards;
    try {
        Board previous;
        std::string line;
        bool ended = false;
        // No line can be longer than the whole file may be.
        while (nextReplayLine(in, line, in.limit, &ended)) {
            if (line == "END") {
                // END without its line feed counts as a cut-off file. The test for no frames must
                // come before front() and back() are used.
                if (!ended || recorder.frames.empty()) return std::nullopt;
                if (recorder.frames.front().tick != header.firstTick) return std::nullopt;
                if (recorder.frames.back().tick != header.lastTick) return std::nullopt;
                // Leftover buffered bytes are looked for first, then one more byte is asked for;
                // `failed` tells a read error from the true end.
                if (in.pos != in.buffer.size() || readMoreReplay(in, 1) || in.failed) return std::nullopt;
                std::stable_sort(
                    recorder.impacts.begin(), recorder.impacts.end(),
                    [](const Impact& a, const Impact& b) { return a.fleet.arriveTick < b.fleet.arriveTick; });
                return recorder;
            }
            const std::string_view body = std::string_view(line).substr(std::min<size_t>(2, line.size()));
            if (line.starts_with("F ")) {
                Board board = readSnapshot(body, 1, header.mode, replayFleetCap(body));
                if (board.hazards.empty() == header.hasHazards || board.tick > header.lastTick)
                    return std::nullopt;
                // Ticks must rise strictly, which the binary search in seekReplay relies on: after
                // tick 200 a second 200 is refused.
                if (!recorder.frames.empty() &&
                    (board.tick <= previous.tick || board.planets.size() != previous.planets.size()))
                    return std::nullopt;
                recorder.frames.push_back({board.tick, std::string(body)});
                previous = std::move(board);
            } else if (line.starts_with("B ") && !recorder.frames.empty()) {
                const std::vector<Impact> impacts = readImpacts("1 " + std::string(body), previous, 1, -1);
                recorder.impacts.insert(recorder.impacts.end(), impacts.begin(), impacts.end());
            } else {
                return std::nullopt;
            }
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The lines ran out, or one could not be read, before END.
    return std::nullopt;
}

} // namespace

std::optional<ReplayRecorder> loadReplay(const fs::path& path, size_t limit) {
    // A huge file is refused by its size before anything is read; the rest is read a piece at a time.
    ReplayChunks in = openReplayFile(path, limit);
    if (in.fd < 0) return std::nullopt;
    std::optional<ReplayRecorder> recorder = readReplay(in);
    closeReplayFile(in);
    return recorder;
}

} // namespace qv

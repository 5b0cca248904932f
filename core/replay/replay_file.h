// Replay files: the text format, saving safely through a temporary file, listing a folder's replays by
// their headers, loading one back with strict checks, and seeking a loaded replay to any tick.
#pragma once

#include "core/model/board.h"
#include "core/replay/recorder.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct ReplayListEntry {
    std::filesystem::path path;
    std::string name;
    std::string title;
    int32_t mode = 1;
    bool victory = false;
    bool hasHazards = false; // the file's magic is "QVR2"
    int64_t firstTick = 0;
    int64_t lastTick = 0;
    bool operator==(const ReplayListEntry&) const = default;
};

inline constexpr size_t kMaxReplayName = 64;
inline constexpr size_t kMaxReplayTitle = 128;
inline constexpr int64_t kMaxReplayTick = 2147483647;
// The largest replay file: an hour of five Very Hard rivals on a 60-planet map with hazards records 21.5 to
// 23 MB (bench/README.md, "Replay size"), so 256 MiB (268 MB) holds more than eleven hours of the busiest
// match, while a stray huge file is refused before it is read. The save refuses what would not fit.
inline constexpr size_t kMaxReplayFileBytes = size_t{256} << 20;

enum class ReplaySave : int32_t {
    Saved = 0,
    TooLong = 1, // the file would pass the size bound, or a tick the reader's bound: nothing was written
    Failed = 2,  // an invalid name, title or recording, or the folder or file could not be written
};

// A replay name: 1 to 64 bytes, not only blanks, no control byte; bytes from 128 up are allowed.
bool isValidReplayText(std::string_view text);

// The exact size of the file the save writes for these, counted without building it.
uint64_t replayFileBytes(const ReplayRecorder& recorder, std::string_view name, std::string_view title);

// Writes a new file in the folder (made when missing); never replaces an existing file. A file that would
// hold more than `limit` bytes is refused before anything is made, so that what is saved always lists and
// loads under the same bound.
ReplaySave saveReplayFile(const ReplayRecorder& recorder, const std::filesystem::path& folder,
                          std::string_view name, std::string_view title, bool victory,
                          size_t limit = kMaxReplayFileBytes);

// The same under a chosen file name; the temporary file is its ".tmp" sibling.
ReplaySave saveReplayFileAs(const ReplayRecorder& recorder, const std::filesystem::path& target,
                            std::string_view name, std::string_view title, bool victory,
                            size_t limit = kMaxReplayFileBytes);

// Reads and checks the first four lines.
bool readReplayHeader(std::istream& in, ReplayListEntry& entry);

// Newest first; files that do not read, or hold more than `limit` bytes, are skipped. Absent when the folder
// cannot be read.
std::optional<std::vector<ReplayListEntry>> listReplays(const std::filesystem::path& folder,
                                                        size_t limit = kMaxReplayFileBytes);

// Absent when the file is missing, unreadable, holds more than `limit` bytes or is not a valid replay. The
// file is read line by line, so only the recorder it fills is held whole.
std::optional<ReplayRecorder> loadReplay(const std::filesystem::path& path,
                                         size_t limit = kMaxReplayFileBytes);

// Makes `board` the replay's state at `target` (clamped to the recorded ticks). `frameIndex` is the frame
// the board was last restored from; start with -1. Playing forward keeps simulating the current board.
void seekReplay(const ReplayRecorder& recorder, int64_t target, Board& board, int64_t& frameIndex);

// The first `wanted` bytes of a replay file (all of it when shorter). Absent when the path is not a regular
// file that opens, or the file holds more than `limit` bytes, by its size when opened or by what reading
// finds (a file may grow meanwhile): nothing past the bound is read.
std::optional<std::string> readReplayFile(const std::filesystem::path& path, size_t wanted,
                                          size_t limit = kMaxReplayFileBytes);
// One line of a replay file up to its line feed, which must come within `limit` bytes. With `ended` given, a
// last line without a line feed is returned too and `ended` tells which it was.
bool readReplayLine(std::istream& in, std::string& line, size_t limit, bool* ended = nullptr);
// The fleet cap a replay frame is read with: bounded by what its text can hold.
int64_t replayFleetCap(std::string_view snapshot);

} // namespace qv

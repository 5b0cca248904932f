// Reading a replay file from an open descriptor in pieces, never more than one byte past its size bound.
#pragma once

#include "core/replay/replay_file.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace qv {

// Line 4 holds four numbers and white space; a longer line is not a header worth reading on.
inline constexpr size_t kMaxReplayCountsLine = 4096;
// The four header lines at their longest, with their line feeds.
inline constexpr size_t kMaxReplayHeaderBytes =
    4 + kMaxReplayName + kMaxReplayTitle + kMaxReplayCountsLine + 4;

// What was read of an open replay file and not yet taken. The file may grow while it is read: reading stops
// one byte past `limit` and counts as failed.
struct ReplayChunks {
    int fd = -1;
    size_t limit = 0;
    size_t total = 0;    // bytes read from the file so far
    bool failed = false; // a read failed, or the file held more than `limit` bytes
    std::string buffer;
    size_t pos = 0; // where the untaken bytes of `buffer` begin
};

// Opens without blocking (a pipe put in place of a listed file is refused, not waited on): the descriptor is
// -1 unless the path is a regular file that opens and holds at most `limit` bytes when opened. The caller
// closes it with closeReplayFile.
ReplayChunks openReplayFile(const std::filesystem::path& path, size_t limit);
void closeReplayFile(ReplayChunks& in);

// Appends up to `most` further bytes to the buffer; false at the end of the file or on a failure.
bool readMoreReplay(ReplayChunks& in, size_t most = size_t{1} << 16);

// The next line up to its line feed, which must come within `limit` bytes; false at the end, on a failure or
// on a longer line. With `ended` given, a last line without a line feed is returned too, as readReplayLine.
bool nextReplayLine(ReplayChunks& in, std::string& line, size_t limit, bool* ended = nullptr);

// Reads and checks the header at the start of the file (readReplayHeader) from no more than its longest
// size, leaving `in` at the line after it.
bool readReplayHead(ReplayChunks& in, ReplayListEntry& entry);

} // namespace qv

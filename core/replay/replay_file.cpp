// Saving, listing and loading replay files.
#include "core/replay/replay_file.h"

#include "core/replay/replay_read.h"
#include "core/replay/snapshot.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace fs = std::filesystem;

namespace {

// The save writes in pieces of about this size: a long replay is never built whole in memory.
constexpr size_t kWritePiece = size_t{1} << 20;

std::string replayHead(const ReplayRecorder& recorder, std::string_view name, std::string_view title,
                       bool victory) {
    std::string out = recorder.hasHazards ? "QVR2\n" : "QVR1\n";
    out.append(name).push_back('\n');
    out.append(title).push_back('\n');
    out += recorder.mode == 1 ? "1 " : "0 ";
    out += victory ? "1 " : "0 ";
    out += std::to_string(recorder.frames.front().tick) + ' ' + std::to_string(recorder.frames.back().tick) +
           '\n';
    return out;
}

// write may take only part of the data, so the rest is offered again until none is left. An
// interrupted call is repeated, and a result of 0 counts as failure so that the loop cannot spin.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(size_t(n));
    }
    return true;
}

// The whole file in the order it is read back; `written` counts its bytes.
bool writeReplay(int fd, const ReplayRecorder& recorder, std::string_view name, std::string_view title,
                 bool victory, uint64_t& written) {
    std::string piece = replayHead(recorder, name, title, victory);
    piece.reserve(kWritePiece + (size_t{1} << 16));
    const auto flush = [&](bool always) {
        if (!always && piece.size() < kWritePiece) return true;
        written += piece.size();
        const bool ok = writeAll(fd, piece);
        piece.clear();
        return ok;
    };
    for (const ReplayFrame& frame : recorder.frames) {
        piece.append("F ").append(frame.snapshot).push_back('\n');
        if (!flush(false)) return false;
    }
    for (const Impact& impact : recorder.impacts) {
        piece.append("B ").append(writeImpact(impact)).push_back('\n');
        if (!flush(false)) return false;
    }
    piece += "END\n";
    return flush(true);
}

// Moves the finished file into place without ever replacing a file that appeared at the target meanwhile.
bool moveNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only errors that mean the flag or the call is unsupported lead to the fallback; an existing
    // target is a plain failure.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // File systems without the flag: a hard link fails when the target exists.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    // The target is complete once the link exists, so a failed unlink only leaves the temporary
    // name behind and does not undo the save.
    return true;
}

// Why the readers would refuse the file, if they would: a saved file always lists and loads. Else `bytes` is
// the size the file will have.
std::optional<ReplaySave> refusal(const ReplayRecorder& recorder, std::string_view name,
                                  std::string_view title, size_t limit, uint64_t& bytes) {
    if (recorder.frames.empty() || !isValidReplayText(name)) return ReplaySave::Failed;
    if (title.size() > kMaxReplayTitle || title.find('\n') != std::string_view::npos)
        return ReplaySave::Failed;
    if (recorder.frames.front().tick < 0) return ReplaySave::Failed;
    if (recorder.frames.back().tick > kMaxReplayTick) return ReplaySave::TooLong;
    bytes = replayFileBytes(recorder, name, title);
    if (bytes > limit) return ReplaySave::TooLong;
    return std::nullopt;
}

ReplaySave saveChecked(const ReplayRecorder& recorder, const fs::path& target, std::string_view name,
                       std::string_view title, bool victory, uint64_t bytes) {
    fs::path temp = target;
    temp.replace_extension(".tmp");

    // A missing target reports an error code too; only "not found" lets the save go on.
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) return ReplaySave::Failed;

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return ReplaySave::Failed;
    uint64_t written = 0;
    // The count must come out as the size that was checked against the bound.
    bool ok = writeReplay(fd, recorder, name, title, victory, written) && written == bytes;
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && moveNoReplace(temp, target)) return ReplaySave::Saved;
    ::unlink(temp.c_str());
    return ReplaySave::Failed;
}

} // namespace

bool isValidReplayText(std::string_view text) {
    if (text.empty() || text.size() > kMaxReplayName) return false;
    bool visible = false;
    // Reading bytes as unsigned lets those of 128 and above pass, so UTF-8 text is accepted; as
    // signed values they would fall below 32. The size limit counts bytes too, not characters.
    for (unsigned char c : text) {
        if (c < 32 || c == 127) return false;
        if (c != ' ') visible = true;
    }
    return visible;
}

uint64_t replayFileBytes(const ReplayRecorder& recorder, std::string_view name, std::string_view title) {
    if (recorder.frames.empty()) return 0;
    // The header and every impact line are short: each is counted by writing it alone.
    uint64_t bytes = replayHead(recorder, name, title, false).size();
    for (const ReplayFrame& frame : recorder.frames)
        bytes += 3 + frame.snapshot.size();
    for (const Impact& impact : recorder.impacts)
        bytes += 3 + writeImpact(impact).size();
    return bytes + 4;
}

ReplaySave saveReplayFile(const ReplayRecorder& recorder, const fs::path& folder, std::string_view name,
                          std::string_view title, bool victory, size_t limit) {
    if (folder.empty()) return ReplaySave::Failed;
    uint64_t bytes = 0;
    if (const std::optional<ReplaySave> refused = refusal(recorder, name, title, limit, bytes))
        return *refused;

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return ReplaySave::Failed;

    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    const uint32_t salt = std::random_device{}();
    const std::string stem = std::to_string(millis) + '-' + std::to_string(salt);
    return saveChecked(recorder, folder / (stem + ".qvr"), name, title, victory, bytes);
}

ReplaySave saveReplayFileAs(const ReplayRecorder& recorder, const fs::path& target, std::string_view name,
                            std::string_view title, bool victory, size_t limit) {
    uint64_t bytes = 0;
    if (const std::optional<ReplaySave> refused = refusal(recorder, name, title, limit, bytes))
        return *refused;
    return saveChecked(recorder, target, name, title, victory, bytes);
}

bool readReplayHeader(std::istream& in, ReplayListEntry& entry) {
    std::string magic, name, title, counts;
    if (!readReplayLine(in, magic, 4) || (magic != "QVR1" && magic != "QVR2")) return false;
    if (!readReplayLine(in, name, kMaxReplayName) || !isValidReplayText(name)) return false;
    if (!readReplayLine(in, title, kMaxReplayTitle)) return false;
    if (!readReplayLine(in, counts, kMaxReplayCountsLine)) return false;

    std::istringstream fields(counts);
    int32_t mode = 0;
    bool victory = false;
    int64_t first = 0, last = 0;
    fields >> mode >> victory >> first >> last;
    if (fields.fail() || (mode != 0 && mode != 1)) return false;
    if (first < 0 || first > last || last > kMaxReplayTick) return false;
    fields >> std::ws;
    if (!fields.eof()) return false;

    entry.name = std::move(name);
    entry.title = std::move(title);
    entry.mode = mode;
    entry.victory = victory;
    entry.hasHazards = magic == "QVR2";
    entry.firstTick = first;
    entry.lastTick = last;
    return true;
}

std::optional<std::vector<ReplayListEntry>> listReplays(const fs::path& folder, size_t limit) {
    if (folder.empty()) return std::nullopt;
    std::error_code ec;
    if (fs::status(folder, ec).type() == fs::file_type::not_found) return std::vector<ReplayListEntry>{};
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<ReplayListEntry> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        const fs::path& path = it->path();
        if (path.extension() != ".qvr") continue;
        // Only plain files: opening a pipe or a device would block or read forever.
        if (!it->is_regular_file(ec)) continue;
        // Only the header is read; a file too large to load is not listed.
        ReplayChunks in = openReplayFile(path, limit);
        if (in.fd < 0) continue;
        ReplayListEntry entry;
        entry.path = path;
        if (readReplayHead(in, entry)) entries.push_back(std::move(entry));
        closeReplayFile(in);
    }
    if (ec) return std::nullopt;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ReplayListEntry& a, const ReplayListEntry& b) { return b.path < a.path; });
    return entries;
}

std::optional<std::string> readReplayFile(const fs::path& path, size_t wanted, size_t limit) {
    ReplayChunks in = openReplayFile(path, limit);
    if (in.fd < 0) return std::nullopt;
    // Asked for all of it, one byte past the bound tells a file that grew beyond it from one that ends there.
    const size_t want = wanted >= limit ? limit + 1 : wanted;
    while (in.buffer.size() < want && readMoreReplay(in, want - in.buffer.size())) {
    }
    closeReplayFile(in);
    if (in.failed) return std::nullopt;
    return std::move(in.buffer);
}

// The cap grows with the length of the text: 1200 bytes allow 100, and fewer than 12 allow none.
int64_t replayFleetCap(std::string_view snapshot) {
    return std::min<int64_t>(int64_t(snapshot.size() / 12), kMaxReplayTick);
}

// Without ended, a last line that lacks its newline is refused, as the header needs. With it, such
// a line is returned if it is not empty and ended is set to false. Reading goes through the buffer
// directly, so the stream's own state flags do not change.
bool readReplayLine(std::istream& in, std::string& line, size_t limit, bool* ended) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    if (!buf) return false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (ended) *ended = false;
            return ended && !line.empty();
        }
        if (c == '\n') {
            if (ended) *ended = true;
            return true;
        }
        // Tested after the newline, so a line of exactly limit bytes passes: "QVR1" fits a limit
        // of 4, and a fifth byte fails. The line never grows past the limit, whatever the file
        // holds.
        if (line.size() >= limit) return false;
        line.push_back(char(c));
    }
}

} // namespace qv

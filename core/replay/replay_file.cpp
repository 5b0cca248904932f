// Saving, listing and loading replay files.
#include "core/replay/replay_file.h"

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

// Line 4 holds four numbers and white space; a longer line is not a header worth reading on.
constexpr size_t kMaxCountsLine = 4096;
// The four header lines at their longest, with their line feeds.
constexpr size_t kMaxHeaderBytes = 4 + kMaxReplayName + kMaxReplayTitle + kMaxCountsLine + 4;

std::string replayText(const ReplayRecorder& recorder, std::string_view name, std::string_view title,
                       bool victory) {
    std::string out = recorder.hasHazards ? "QVR2\n" : "QVR1\n";
    out.append(name).push_back('\n');
    out.append(title).push_back('\n');
    out += recorder.mode == 1 ? "1 " : "0 ";
    out += victory ? "1 " : "0 ";
    out += std::to_string(recorder.frames.front().tick) + ' ' + std::to_string(recorder.frames.back().tick) +
           '\n';
    for (const ReplayFrame& frame : recorder.frames)
        out.append("F ").append(frame.snapshot).push_back('\n');
    for (const Impact& impact : recorder.impacts)
        out.append("B ").append(writeImpact(impact)).push_back('\n');
    out += "END\n";
    return out;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(size_t(n));
    }
    return true;
}

// Moves the finished file into place without ever replacing a file that appeared at the target meanwhile.
bool moveNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // File systems without the flag: a hard link fails when the target exists.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// Refuses what the header reader would refuse, so that a saved file always lists and loads.
bool isSavable(const ReplayRecorder& recorder, std::string_view name, std::string_view title) {
    if (recorder.frames.empty() || !isValidReplayText(name)) return false;
    if (title.size() > kMaxReplayTitle || title.find('\n') != std::string_view::npos) return false;
    return recorder.frames.front().tick >= 0 && recorder.frames.back().tick <= kMaxReplayTick;
}

} // namespace

bool isValidReplayText(std::string_view text) {
    if (text.empty() || text.size() > kMaxReplayName) return false;
    bool visible = false;
    for (unsigned char c : text) {
        if (c < 32 || c == 127) return false;
        if (c != ' ') visible = true;
    }
    return visible;
}

bool saveReplayFile(const ReplayRecorder& recorder, const fs::path& folder, std::string_view name,
                    std::string_view title, bool victory) {
    if (folder.empty() || !isSavable(recorder, name, title)) return false;

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return false;

    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t millis = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    const uint32_t salt = std::random_device{}();
    const std::string stem = std::to_string(millis) + '-' + std::to_string(salt);
    return saveReplayFileAs(recorder, folder / (stem + ".qvr"), name, title, victory);
}

bool saveReplayFileAs(const ReplayRecorder& recorder, const fs::path& target, std::string_view name,
                      std::string_view title, bool victory) {
    if (!isSavable(recorder, name, title)) return false;
    fs::path temp = target;
    temp.replace_extension(".tmp");

    // A missing target reports an error code too; only "not found" lets the save go on.
    std::error_code ec;
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) return false;

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, replayText(recorder, name, title, victory));
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && moveNoReplace(temp, target)) return true;
    ::unlink(temp.c_str());
    return false;
}

bool readReplayHeader(std::istream& in, ReplayListEntry& entry) {
    std::string magic, name, title, counts;
    if (!readReplayLine(in, magic, 4) || (magic != "QVR1" && magic != "QVR2")) return false;
    if (!readReplayLine(in, name, kMaxReplayName) || !isValidReplayText(name)) return false;
    if (!readReplayLine(in, title, kMaxReplayTitle)) return false;
    if (!readReplayLine(in, counts, kMaxCountsLine)) return false;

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

std::optional<std::vector<ReplayListEntry>> listReplays(const fs::path& folder) {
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
        std::optional<std::string> head = readReplayFile(path, kMaxHeaderBytes);
        if (!head) continue;
        std::istringstream in(std::move(*head));
        ReplayListEntry entry;
        entry.path = path;
        if (readReplayHeader(in, entry)) entries.push_back(std::move(entry));
    }
    if (ec) return std::nullopt;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ReplayListEntry& a, const ReplayListEntry& b) { return b.path < a.path; });
    return entries;
}

std::optional<std::string> readReplayFile(const fs::path& path, size_t wanted, size_t limit) {
    // Never blocking: a pipe put in place of the file after it was listed is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && uint64_t(st.st_size) <= limit) {
        // One byte past the bound tells a file that grew beyond it from one that ends there.
        const size_t want = std::min(wanted, limit) + (wanted >= limit ? 1 : 0);
        std::string text(std::min(want, size_t(st.st_size) + 1), '\0');
        size_t have = 0;
        bool failed = false;
        while (have < want) {
            if (have == text.size()) text.resize(std::min(want, std::max<size_t>(text.size() * 2, 4096)));
            const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failed = true;
            if (n <= 0) break;
            have += size_t(n);
        }
        text.resize(have);
        if (!failed && have <= limit) bytes = std::move(text);
    }
    ::close(fd);
    return bytes;
}

int64_t replayFleetCap(std::string_view snapshot) {
    return std::min<int64_t>(int64_t(snapshot.size() / 12), kMaxReplayTick);
}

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
        if (line.size() >= limit) return false;
        line.push_back(char(c));
    }
}

} // namespace qv

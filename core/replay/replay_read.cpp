// Reading replay files in pieces within their size bound: the open, the header and the lines after it.
#include "core/replay/replay_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

// Feeds a replay to its parser through one buffer, with `pos` marking how far it has been taken.
// openReplayFile checks type and size on the descriptor it has opened, so the checks and the later
// reads concern the same file. readReplayHead runs first, and nextReplayLine goes on from the byte
// where it stopped. Both refill through readMoreReplay, which keeps `total` and sets `failed`.
ReplayChunks openReplayFile(const std::filesystem::path& path, size_t limit) {
    ReplayChunks in;
    in.limit = limit;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return in;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 && uint64_t(st.st_size) <= limit)
        in.fd = fd;
    else
        ::close(fd);
    return in;
}

void closeReplayFile(ReplayChunks& in) {
    if (in.fd >= 0) ::close(in.fd);
    in.fd = -1;
}

bool readMoreReplay(ReplayChunks& in, size_t most) {
    if (in.failed || in.fd < 0 || most == 0) return false;
    // Space is reclaimed only when all bytes are taken, so untaken ones keep their place and new
    // ones follow them.
    if (in.pos == in.buffer.size()) {
        in.buffer.clear();
        in.pos = 0;
    }
    // One byte past the bound tells a file that grew beyond it from one that ends there.
    const size_t room = std::min(most, in.limit - std::min(in.total, in.limit) + 1);
    const size_t have = in.buffer.size();
    in.buffer.resize(have + room);
    ssize_t n = 0;
    do {
        n = ::read(in.fd, in.buffer.data() + have, room);
    } while (n < 0 && errno == EINTR);
    in.buffer.resize(have + size_t(std::max<ssize_t>(n, 0)));
    if (n < 0) in.failed = true;
    if (n <= 0) return false;
    in.total += size_t(n);
    if (in.total > in.limit) in.failed = true;
    return !in.failed;
}

bool nextReplayLine(ReplayChunks& in, std::string& line, size_t limit, bool* ended) {
    line.clear();
    for (;;) {
        if (in.pos == in.buffer.size() && !readMoreReplay(in)) {
            if (ended) *ended = false;
            return ended && !line.empty() && !in.failed;
        }
        const char* start = in.buffer.data() + in.pos;
        const size_t available = in.buffer.size() - in.pos;
        const char* feed = static_cast<const char*>(std::memchr(start, '\n', available));
        const size_t take = feed ? size_t(feed - start) : available;
        // `line` never grows past `limit`, so the subtraction cannot wrap; with a limit of 10 and
        // 8 bytes held, a piece of 3 is refused.
        if (take > limit - line.size()) return false;
        line.append(start, take);
        in.pos += take;
        if (feed) {
            ++in.pos;
            if (ended) *ended = true;
            return true;
        }
    }
}

bool readReplayHead(ReplayChunks& in, ReplayListEntry& entry) {
    while (in.buffer.size() - in.pos < kMaxReplayHeaderBytes &&
           readMoreReplay(in, kMaxReplayHeaderBytes - (in.buffer.size() - in.pos))) {
    }
    if (in.failed) return false;
    std::istringstream head(in.buffer.substr(in.pos, kMaxReplayHeaderBytes));
    if (!readReplayHeader(head, entry)) return false;
    // The stream began at `pos`, so its position is the header's length; bytes read beyond the
    // header stay in the buffer for nextReplayLine.
    in.pos += size_t(head.tellg());
    return true;
}

} // namespace qv

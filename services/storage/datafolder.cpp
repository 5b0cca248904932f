// The per-user data folder on Linux, its marker files and the temporary-file writes.
#include "services/storage/datafolder.h"

#include "core/maps/generator.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qv {

namespace {

// Finds the per-user folder from the environment and does the low-level file work for the other
// storage code: creating markers, writing temporary files and reading small files whole. A missing
// folder travels onward as an empty path, which touchMarker refuses. File errors are reported
// through return values, and descriptors are closed on the failure returns too.
std::filesystem::path absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return std::filesystem::path(value);
}

// One write may take only part of the content, so the loop goes on from the bytes already done.
bool writeAll(int fd, std::string_view content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A result of zero counts as failure too; retrying it could loop without progress.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::filesystem::path userDataFolder() {
    std::filesystem::path root = absoluteEnv("LOCALAPPDATA");
    if (root.empty()) root = absoluteEnv("XDG_DATA_HOME");
    if (root.empty()) {
        std::filesystem::path home = absoluteEnv("HOME");
        if (!home.empty()) root = home / ".local" / "share";
    }
    if (root.empty()) return {};
    return root / "Quorvane";
}

std::filesystem::path userDataPath(std::string_view name) {
    std::filesystem::path folder = userDataFolder();
    if (folder.empty()) return {};
    // An absolute name would replace the folder in this join, so names must be relative.
    return folder / std::filesystem::path(std::string(name));
}

std::filesystem::path replaysFolder() {
    return userDataPath("replays");
}

bool touchMarker(const std::filesystem::path& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // A bare file name has no parent folder to create.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) return false;
    }
    // Non-blocking, so that a pipe of that name fails at once instead of waiting for a reader.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::filesystem::path writeTempBeside(const std::filesystem::path& target, std::string_view content,
                                      unsigned mode) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path temp = target;
        // The name extends the target's own path, so both lie in one folder and the caller can
        // rename or link the file into place.
        temp += "." + std::to_string(freshSeed()) + ".tmp";
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd < 0) {
            // Only a name already taken earns another attempt; other errors would most likely
            // repeat.
            if (errno == EEXIST) continue;
            return {};
        }
        // Flushed before the path is returned, so the caller does not move a file into place whose
        // content is still unwritten.
        bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
        // The close stands first in the expression, so it runs even after a failed write, and its
        // own error spoils the result.
        ok = (::close(fd) == 0) && ok;
        if (ok) return temp;
        ::unlink(temp.c_str());
        return {};
    }
    return {};
}

bool readSmallFile(const std::filesystem::path& path, size_t maxBytes, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    // The type is checked on the open descriptor, so it describes the very file that is read
    // below.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= maxBytes;
    if (ok) {
        // One byte more than allowed is asked for, so that a file that grew since fstat is refused too.
        out.resize(maxBytes + 1);
        size_t got = 0;
        while (got < out.size()) {
            ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        out.resize(got);
        if (got > maxBytes) ok = false;
    }
    ::close(fd);
    // A failed read leaves no partial text with the caller.
    if (!ok) out.clear();
    return ok;
}

} // namespace qv

// The device pilot key: read strictly, created once, first writer wins.
#include "services/storage/pilotkey.h"

#include "services/net/transport.h"
#include "services/storage/datafolder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

constexpr size_t kKeyLength = 32;

bool isKeyText(const std::string& text) {
    if (text.size() != kKeyLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Puts the temporary file in place as the key without ever replacing one that is there. A hard link
// lets exactly one racer win; where the file system has no hard links, a rename that refuses to
// replace does the same, so such a device still gets a key.
void linkIntoPlace(const std::filesystem::path& temp, const std::filesystem::path& key) {
    if (::link(temp.c_str(), key.c_str()) == 0) return;
    int err = errno;
    if (err == EEXIST) return;
    if (err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == EXDEV || err == ENOSYS)
        ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, key.c_str(), RENAME_NOREPLACE);
}

} // namespace

std::string readPilotKey(const std::filesystem::path& path) {
    std::string text;
    if (!readSmallFile(path, kKeyLength, text) || !isKeyText(text)) return {};
    return text;
}

std::string pilotKey(bool create) {
    std::filesystem::path path = userDataPath("pilot.key");
    if (path.empty()) return {};
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return readPilotKey(path);
    if (!create) return {};
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return {};
    std::filesystem::path temp = writeTempBeside(path, randomHexId(), 0600);
    if (!temp.empty()) {
        linkIntoPlace(temp, path);
        ::unlink(temp.c_str());
    }
    return readPilotKey(path);
}

} // namespace qv

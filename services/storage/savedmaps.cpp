// The saved maps in the folder "maps".
#include "services/storage/savedmaps.h"

#include "services/storage/datafolder.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace qv {

namespace {

// Stores each map as a small text file named after the map itself, and lists the maps by parsing
// those files again. saveMapFile writes a temporary file and renames it, so readers do not meet a
// half-written map under the final name. When the name is taken or the write fails, sameSavedMap
// decides whether the wanted map is there anyway. listSavedMaps skips files that do not parse and
// sorts the rest through ListedMap, which holds the sort keys beside each spec.
struct ListedMap {
    std::filesystem::file_time_type written;
    std::string code;
    MapSpec spec;
};

// Newer files first; equal times in plain byte order of the share codes.
bool listedNewer(const ListedMap& a, const ListedMap& b) {
    if (a.written != b.written) return a.written > b.written;
    return a.code < b.code;
}

} // namespace

// The result is part of file names on disk, so a changed hash would no longer lead to maps saved
// earlier.
uint64_t fnv1a64(std::string_view bytes) {
    uint64_t hash = 0xCBF29CE484222325ull;
    // Unsigned, so that bytes from 128 up are not sign-extended into the high bits of the hash.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::string savedMapName(const MapSpec& spec) {
    if (spec.seeded) return writeShortMapCode(spec.seedSpec);
    std::string code = writeMapCode(spec);
    // Two codes could share a hash; saveMapFile therefore compares the content when the name
    // exists.
    return code.substr(0, 3) + "-" + std::to_string(fnv1a64(code));
}

std::optional<MapSpec> loadMapFile(const std::filesystem::path& path) {
    std::string text;
    if (!readSmallFile(path, kMaxMapFileBytes, text) || text.empty()) return std::nullopt;
    size_t lineEnd = text.find('\n');
    if (lineEnd != std::string::npos) {
        if (lineEnd + 1 != text.size()) return std::nullopt; // a second line, even an empty one
        text.resize(lineEnd);
    }
    // Runs after the line feed is gone, so "\n", "\r\n" and a lone "\r" are all accepted as the
    // ending.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return parseMapCode(text);
}

// Compares the code written anew from the parsed map, so the file's line ending does not matter.
// An unreadable file gives false.
bool sameSavedMap(const std::filesystem::path& path, std::string_view code) {
    std::optional<MapSpec> spec = loadMapFile(path);
    return spec && mapCodeOf(*spec) == code;
}

std::optional<std::vector<MapSpec>> listSavedMaps() {
    std::filesystem::path folder = userDataPath("maps");
    if (folder.empty()) return std::nullopt;
    std::error_code ec;
    // Only a folder known to be missing means no maps; a failed check goes on to the iterator,
    // which reports the error.
    if (!std::filesystem::exists(folder, ec) && !ec) return std::vector<MapSpec>{};
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<ListedMap> found;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        const std::filesystem::path& path = it->path();
        if (path.extension() != ".qvnmap") continue;
        std::optional<MapSpec> spec = loadMapFile(path);
        if (!spec) continue;
        std::error_code timeError;
        std::filesystem::file_time_type written = it->last_write_time(timeError);
        if (timeError) continue;
        // Braces evaluate from left to right, so the code is taken from the spec before the spec
        // is moved away.
        found.push_back({written, mapCodeOf(*spec), std::move(*spec)});
    }
    // A failed increment leaves the end iterator and so ends the loop; without this check a
    // half-read folder would pass for the full list.
    if (ec) return std::nullopt;
    std::stable_sort(found.begin(), found.end(), listedNewer);
    std::vector<MapSpec> maps;
    maps.reserve(found.size());
    for (ListedMap& entry : found)
        maps.push_back(std::move(entry.spec));
    return maps;
}

bool saveMapFile(const MapSpec& spec) {
    std::filesystem::path folder = userDataPath("maps");
    if (folder.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    std::string code = mapCodeOf(spec);
    std::filesystem::path target = folder / (savedMapName(spec) + ".qvnmap");
    // Links are not followed, so even a dangling link counts as a taken name and is not replaced.
    if (std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found && !ec)
        return sameSavedMap(target, code);
    std::filesystem::path temp = writeTempBeside(target, code + "\n", 0644);
    if (temp.empty()) return sameSavedMap(target, code);
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        // Another process may have saved the same map meanwhile, which still counts as success.
        return sameSavedMap(target, code);
    }
    return true;
}

} // namespace qv

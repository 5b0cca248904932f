// The saved maps of My Maps: one file a map in the folder "maps", holding its share code and a line feed.
#pragma once

#include "core/maps/mapspec.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The largest saved map file: the longest share code, a carriage return and a line feed.
inline constexpr size_t kMaxMapFileBytes = kMaxMapCodeBytes + 2;

// The file name of a map before ".qvnmap": its whole seed code, or for an explicit map the code's
// prefix, a hyphen and the 64-bit FNV-1a hash of the code in decimal.
std::string savedMapName(const MapSpec& spec);
uint64_t fnv1a64(std::string_view bytes);

// The saved maps, newest file first; absent when the folder cannot be read, empty when there are none.
std::optional<std::vector<MapSpec>> listSavedMaps();

// One saved map file (also the "--map-file" argument); absent unless it is a regular file of at most
// kMaxMapFileBytes holding one valid share code on one line.
std::optional<MapSpec> loadMapFile(const std::filesystem::path& path);

// Stores the map; saving the same map again succeeds without writing, a different map under the same
// name fails.
bool saveMapFile(const MapSpec& spec);

// Whether the file holds a map whose share code is the given code, byte for byte.
bool sameSavedMap(const std::filesystem::path& path, std::string_view code);

} // namespace qv

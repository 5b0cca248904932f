// Map links around share codes, and re-seating a map's rivals for another player count.
#pragma once

#include "core/maps/mapspec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr size_t kMaxMapLinkBytes = 3128;

// The product's web host, a build setting shared with the transport.
std::string_view webHost();

std::optional<MapSpec> parseMapLink(std::string_view text);
std::string mapShareUrl(const MapSpec& spec);
int32_t maxPlayersForMap(const MapSpec& spec);
std::vector<Planet> placeRivals(const MapSpec& spec, int32_t highestSeat);
MapSpec applyCustomRivals(const MapSpec& spec, int32_t rivals, int32_t aiLevel);

} // namespace qv

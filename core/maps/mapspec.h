// A map before a match exists, seeded or explicit, and its share codes: the "QV1-" seed code and the
// "QA1."/"QA2." full code. Readers are strict and never throw; writers give the one canonical text.
#pragma once

#include "core/maps/generator.h"
#include "core/model/records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct MapSpec {
    std::vector<Hazard> hazards;
    std::string name;
    int32_t turnBased = 0;
    int32_t aiLevel = 0;
    int32_t planets = 0;
    int32_t crowns = 0;
    int32_t density = 50;
    int32_t rivals = 0;
    SeedSpec seedSpec;
    bool seeded = false;
    std::vector<Planet> planetList;
    bool operator==(const MapSpec&) const = default;
};

// The two share-code texts: "QA1."/"QA2." with the planet list, and "QV1-" with the seven seed values.
using MapCode = std::string;
using ShortMapCode = std::string;

inline constexpr size_t kMaxMapCodeBytes = 3000;
inline constexpr size_t kMaxShortCodeBytes = 64;
inline constexpr size_t kMaxCodePlanets = 60;
inline constexpr size_t kMaxCodeHazards = 16;

MapSpec makeSeededSpec(const SeedSpec& seed);
std::vector<Planet> specPlanets(const MapSpec& spec);

// The share code of a map everywhere: the seed code when seeded, else the full code.
std::string mapCodeOf(const MapSpec& spec);
MapCode writeMapCode(const MapSpec& spec);
ShortMapCode writeShortMapCode(const SeedSpec& seed);
std::optional<SeedSpec> parseShortMapCode(std::string_view text);
std::optional<MapSpec> parseMapCode(std::string_view text);

// One hazard as "H," and nine fields; snapshots carry hazards in the same form.
std::string writeHazardEntry(const Hazard& hazard);
std::optional<Hazard> parseHazardEntry(std::string_view text);

// Field readers shared by the codes and the snapshot text. The pieces view into text.
std::vector<std::string_view> splitFields(std::string_view text, char separator);
std::optional<int32_t> parseIntField(std::string_view text, int32_t low, int32_t high);
std::optional<std::string> decodeNameField(std::string_view text, size_t maxLength);
std::string encodeNameField(std::string_view name);

} // namespace qv

// The "QV1-" seed code and the "QA1."/"QA2." full code: writers and strict readers.
#include "core/maps/mapspec.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace qv {

namespace {

// Converts map specs to shareable text and back, refusing malformed input with nullopt instead of
// repairing it. A short code carries seven generator numbers, and reading it rebuilds the map
// through makeSeededSpec. A full code spells out planets and hazards as dot-separated entries with
// commas inside. The writers check no ranges, so a spec outside the readers' limits yields a code
// they refuse. Fields are known by position alone, so a writer and its reader must change
// together.
constexpr std::string_view kShortPrefix = "QV1-";
constexpr std::string_view kPlainPrefix = "QA1.";
constexpr std::string_view kHazardPrefix = "QA2.";
// Holds neither ',' nor '.', so writeHazardEntry can emit an id without encoding it.
constexpr std::string_view kHazardIdAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789_-";

void appendInt(std::string& out, int64_t value) {
    out += std::to_string(value);
}

// The digit is inverted: turnBased 1 is written as "0", anything else as "1". Both readers turn it
// back, so changing one side alone would swap the modes of shared maps.
std::string_view modeDigit(int32_t turnBased) {
    return turnBased == 1 ? "0" : "1";
}

void appendPlanet(std::string& out, const Planet& planet) {
    out += '.';
    out += encodeNameField(planet.name);
    for (const int32_t value : {planet.x, planet.y, planet.owner, planet.garrison, planet.production}) {
        out += ',';
        appendInt(out, value);
    }
}

} // namespace

std::string writeHazardEntry(const Hazard& hazard) {
    std::string out = "H,";
    out += hazard.id;
    out += ',';
    out += encodeNameField(hazard.name);
    out += ',';
    out += hazard.kind;
    for (const int32_t value :
         {hazard.x, hazard.y, hazard.radius, hazard.deflectPercent, hazard.coreRadius, hazard.lossPercent}) {
        out += ',';
        appendInt(out, value);
    }
    return out;
}

std::optional<Hazard> parseHazardEntry(std::string_view text) {
    const auto pieces = splitFields(text, ',');
    // "H", id, name, kind and six numbers make ten pieces. The count comes first because the
    // indexing below relies on it.
    if (pieces.size() != 10 || pieces[0] != "H") return std::nullopt;
    Hazard hazard;
    const std::string_view id = pieces[1];
    if (id.empty() || id.size() > 32) return std::nullopt;
    for (const char ch : id)
        if (kHazardIdAlphabet.find(ch) == std::string_view::npos) return std::nullopt;
    hazard.id = std::string(id);
    auto name = decodeNameField(pieces[2], 32);
    if (!name) return std::nullopt;
    hazard.name = std::move(*name);
    if (pieces[3] != "asteroids" && pieces[3] != "vortex") return std::nullopt;
    hazard.kind = std::string(pieces[3]);
    const auto x = parseIntField(pieces[4], -8192, 8192);
    const auto y = parseIntField(pieces[5], -8192, 8192);
    const auto radius = parseIntField(pieces[6], 1, 1024);
    const auto deflect = parseIntField(pieces[7], 0, 100);
    if (!x || !y || !radius || !deflect) return std::nullopt;
    // The radius is the upper bound of the core, so it must be known to be valid before it is
    // dereferenced here. With radius 100, a core of 100 passes and 101 fails.
    const auto core = parseIntField(pieces[8], 0, *radius);
    const auto loss = parseIntField(pieces[9], 0, 100);
    if (!core || !loss) return std::nullopt;
    // A hazard that bends no route, has no core and costs no ships would do nothing, so it is
    // refused.
    if (*deflect == 0 && *core == 0 && *loss == 0) return std::nullopt;
    hazard.x = *x;
    hazard.y = *y;
    hazard.radius = *radius;
    hazard.deflectPercent = *deflect;
    hazard.coreRadius = *core;
    hazard.lossPercent = *loss;
    return hazard;
}

// Seed 42 with 20 planets, 2 crowns, density 50, 3 rivals, turn-based play and AI level 1 gives
// "QV1-42-20-2-50-3-0-1".
std::string writeShortMapCode(const SeedSpec& seed) {
    std::string out(kShortPrefix);
    appendInt(out, seed.seed);
    for (const int32_t value : {seed.planets, seed.crowns, seed.density, seed.rivals}) {
        out += '-';
        appendInt(out, value);
    }
    out += '-';
    out += modeDigit(seed.turnBased);
    out += '-';
    appendInt(out, seed.aiLevel);
    return out;
}

std::optional<SeedSpec> parseShortMapCode(std::string_view text) {
    if (text.size() < kShortPrefix.size() || text.size() > kMaxShortCodeBytes) return std::nullopt;
    if (!text.starts_with(kShortPrefix)) return std::nullopt;
    const auto fields = splitFields(text.substr(kShortPrefix.size()), '-');
    if (fields.size() != 7) return std::nullopt;
    std::array<uint32_t, 7> v{};
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].empty()) return std::nullopt;
        uint64_t value = 0;
        for (const char ch : fields[i]) {
            if (ch < '0' || ch > '9') return std::nullopt;
            value = value * 10 + static_cast<uint64_t>(ch - '0');
            // Testing after each digit keeps value within 32 bits, so the next multiplication by
            // ten cannot overflow 64 bits. Leading zeros are accepted.
            if (value > 4294967295ULL) return std::nullopt;
        }
        v[i] = static_cast<uint32_t>(value);
    }
    const uint32_t planets = v[1], crowns = v[2], density = v[3], rivals = v[4], mode = v[5], ai = v[6];
    if (planets < 3 || planets > 60) return std::nullopt;
    const int32_t p = static_cast<int32_t>(planets);
    // The checks build on each other: rivalLimit gets a planet count already in range, and
    // crownLimit a rival count already accepted.
    if (rivals < 1 || rivals > static_cast<uint32_t>(rivalLimit(p))) return std::nullopt;
    if (crowns > static_cast<uint32_t>(crownLimit(p, static_cast<int32_t>(rivals)))) return std::nullopt;
    if (density > 100 || mode > 1 || ai > 2) return std::nullopt;
    return SeedSpec{v[0],
                    p,
                    static_cast<int32_t>(crowns),
                    static_cast<int32_t>(density),
                    static_cast<int32_t>(rivals),
                    mode == 0 ? 1 : 0,
                    static_cast<int32_t>(ai)};
}

std::string writeMapCode(const MapSpec& spec) {
    // Hazards of a seeded spec are not written. An empty list must select "QA1.", since the reader
    // refuses a "QA2." code without hazards.
    const bool withHazards = !spec.seeded && !spec.hazards.empty();
    std::string out(withHazards ? kHazardPrefix : kPlainPrefix);
    out += modeDigit(spec.turnBased);
    out += '.';
    appendInt(out, spec.aiLevel);
    out += '.';
    // A seeded spec's name is always that of its seed, whatever its name field holds.
    out += encodeNameField(spec.seeded ? makeSeededSpec(spec.seedSpec).name : spec.name);
    for (const Planet& planet : specPlanets(spec))
        appendPlanet(out, planet);
    // Hazards have to follow the planets: the reader refuses a planet entry once it has seen a
    // hazard.
    if (withHazards)
        for (const Hazard& hazard : spec.hazards) {
            out += '.';
            out += writeHazardEntry(hazard);
        }
    return out;
}

std::string mapCodeOf(const MapSpec& spec) {
    return spec.seeded ? writeShortMapCode(spec.seedSpec) : writeMapCode(spec);
}

namespace {

std::optional<MapSpec> parseFullMapCode(std::string_view text) {
    if (text.size() > kMaxMapCodeBytes) return std::nullopt;
    const bool hazardCode = text.starts_with(kHazardPrefix);
    if (!hazardCode && !text.starts_with(kPlainPrefix)) return std::nullopt;
    // Both full prefixes are four bytes long, so one length strips either.
    const auto fields = splitFields(text.substr(kPlainPrefix.size()), '.');
    // Six is the least possible: mode, AI level and name, plus the three planets required below.
    if (fields.size() < 6 || fields.size() > 79) return std::nullopt;
    const auto mode = parseIntField(fields[0], 0, 1);
    const auto ai = parseIntField(fields[1], 0, 2);
    auto name = decodeNameField(fields[2], 32);
    if (!mode || !ai || !name) return std::nullopt;

    MapSpec spec;
    std::array<bool, 7> seatPresent{};
    int32_t highestOwner = 0;
    for (size_t f = 3; f < fields.size(); ++f) {
        const std::string_view field = fields[f];
        const auto pieces = splitFields(field, ',');
        // The piece count separates a hazard from a planet whose encoded name is "H", which has
        // six pieces. In a "QA1." code a hazard entry falls through and fails the planet's count.
        if (hazardCode && field.starts_with("H,") && pieces.size() == 10) {
            if (spec.hazards.size() == kMaxCodeHazards) return std::nullopt;
            auto hazard = parseHazardEntry(field);
            if (!hazard) return std::nullopt;
            spec.hazards.push_back(std::move(*hazard));
            continue;
        }
        if (!spec.hazards.empty() || spec.planetList.size() == kMaxCodePlanets) return std::nullopt;
        if (pieces.size() != 6) return std::nullopt;
        auto planetName = decodeNameField(pieces[0], 16);
        const auto x = parseIntField(pieces[1], -8192, 8192);
        const auto y = parseIntField(pieces[2], -8192, 8192);
        const auto owner = parseIntField(pieces[3], 0, 6);
        const auto garrison = parseIntField(pieces[4], 0, 999);
        const auto production = parseIntField(pieces[5], 1, 7);
        if (!planetName || !x || !y || !owner || !garrison || !production) return std::nullopt;
        for (const Planet& earlier : spec.planetList) {
            const int64_t dx = int64_t{earlier.x} - *x;
            const int64_t dy = int64_t{earlier.y} - *y;
            // Planets must be at least 64 units apart, compared as squares to stay in integers. A
            // gap of (64, 0) gives 4096 and passes; (63, 0) gives 3969 and is refused.
            if (dx * dx + dy * dy < 4096) return std::nullopt;
        }
        seatPresent[static_cast<size_t>(*owner)] = true;
        highestOwner = std::max(highestOwner, *owner);
        if (*production == 7) ++spec.crowns;
        spec.planetList.push_back({std::move(*planetName), *x, *y, *owner, *garrison, *production});
    }
    if (spec.planetList.size() < 3) return std::nullopt;
    if (hazardCode && spec.hazards.empty()) return std::nullopt;
    if (highestOwner < 2) return std::nullopt;
    // Seats must run from 1 without gaps: owners 1, 2 and 3 pass, 1 and 3 alone fail. Neutral
    // planets are optional.
    for (int32_t seat = 1; seat <= highestOwner; ++seat)
        if (!seatPresent[static_cast<size_t>(seat)]) return std::nullopt;

    spec.name = std::move(*name);
    spec.turnBased = *mode == 0 ? 1 : 0;
    spec.aiLevel = *ai;
    spec.planets = static_cast<int32_t>(spec.planetList.size());
    // A full code carries no density, so the spec gets a fixed one.
    spec.density = 50;
    spec.rivals = highestOwner - 1;
    spec.seeded = false;
    return spec;
}

} // namespace

std::optional<MapSpec> parseMapCode(std::string_view text) {
    // The prefixes differ, so a text can match only one form; a malformed short code also fails in
    // the full reader.
    if (auto seed = parseShortMapCode(text)) return makeSeededSpec(*seed);
    return parseFullMapCode(text);
}

} // namespace qv

// Map links: the link scheme, the web page and the local server around a share code; and rival placement.
#include "core/maps/maplinks.h"

#include <algorithm>
#include <limits>

#ifndef QV_WEB_HOST
// Used when the build does not define the host itself.
#define QV_WEB_HOST "quorvane.invalid"
#endif

namespace qv {

std::string_view webHost() {
    return QV_WEB_HOST;
}

namespace {

constexpr std::string_view kLinkScheme = "quorvane://map/";
constexpr std::string_view kPagePath = "/Quorvane/?map=";
constexpr std::string_view kLocalServerLink = "http://127.0.0.1:47832/Quorvane/?map=";

bool isLinkBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// Removes the first link prefix that matches; false when none does.
bool stripLinkPrefix(std::string_view& text) {
    if (text.starts_with(kLinkScheme)) {
        text.remove_prefix(kLinkScheme.size());
        return true;
    }
    for (const std::string_view scheme : {std::string_view("https://"), std::string_view("https://www.")}) {
        // Works on a copy, so a link that matches only in part leaves text unchanged for the next
        // attempt.
        std::string_view rest = text;
        if (!rest.starts_with(scheme)) continue;
        rest.remove_prefix(scheme.size());
        if (!rest.starts_with(webHost())) continue;
        rest.remove_prefix(webHost().size());
        if (!rest.starts_with(kPagePath)) continue;
        rest.remove_prefix(kPagePath.size());
        text = rest;
        return true;
    }
    if (text.starts_with(kLocalServerLink)) {
        text.remove_prefix(kLocalServerLink.size());
        return true;
    }
    return false;
}

int64_t squaredDistance(const Planet& a, const Planet& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

// Production 7 is how a crown is recognised; the generator gives it to crowns and to no other
// planet. A change to that value must be made in both places.
bool openForRival(const Planet& planet) {
    return planet.owner == 0 && planet.production != 7;
}

} // namespace

// The size limit applies before trimming, so surrounding blanks count towards it. A text without a
// known prefix is passed on whole, which is how a bare share code is accepted.
std::optional<MapSpec> parseMapLink(std::string_view text) {
    if (text.size() > kMaxMapLinkBytes) return std::nullopt;
    while (!text.empty() && isLinkBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isLinkBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    stripLinkPrefix(text);
    return parseMapCode(text);
}

std::string mapShareUrl(const MapSpec& spec) {
    std::string out = "https://";
    out += webHost();
    out += kPagePath;
    out += mapCodeOf(spec);
    return out;
}

// Counts the player, the map's rivals and the neutral planets that are not crowns. A 60-planet
// seeded map with 1 rival and no crowns gives 1 + 1 + 58 = 60, which the cap lowers to 59.
int32_t maxPlayersForMap(const MapSpec& spec) {
    const auto planets = specPlanets(spec);
    const auto open = std::count_if(planets.begin(), planets.end(), openForRival);
    return static_cast<int32_t>(std::min<int64_t>(1 + int64_t{spec.rivals} + open, 59));
}

// Unlike the generator, new seats keep the planet's garrison and production and may take the middle
// planet; only crowns are passed over.
std::vector<Planet> placeRivals(const MapSpec& spec, int32_t highestSeat) {
    auto planets = specPlanets(spec);
    // Frees the seats above the new highest one. When seats are being removed, this is the whole
    // job and the loop below does not run.
    for (Planet& planet : planets)
        if (planet.owner > highestSeat) planet.owner = 0;
    // The map already fills seats 1 to rivals + 1: with 2 rivals and highestSeat 5, seats 4 and 5
    // are added. The 64-bit counter can pass the largest int32_t without overflow.
    for (int64_t seat = int64_t{spec.rivals} + 2; seat <= highestSeat; ++seat) {
        size_t best = planets.size();
        int64_t bestGap = -1;
        for (size_t i = 0; i < planets.size(); ++i) {
            if (!openForRival(planets[i])) continue;
            int64_t gap = std::numeric_limits<int64_t>::max();
            for (const Planet& other : planets)
                if (other.owner != 0) gap = std::min(gap, squaredDistance(planets[i], other));
            // Strictly greater, so the lowest index wins a tie and the same map gives the same
            // seats.
            if (gap > bestGap) {
                bestGap = gap;
                best = i;
            }
        }
        // With no open planet left, the result is an empty list, not a partly seated one. A
        // highestSeat within maxPlayersForMap does not get here.
        if (best == planets.size()) return {};
        planets[best].owner = static_cast<int32_t>(seat);
    }
    return planets;
}

// A new rival count turns the map into an explicit planet list, because its seed would not
// reproduce these seats; specPlanets then ignores the seedSpec left in the copy. With the count
// unchanged, a seeded map stays seeded, and the AI level is also written to seedSpec to keep both
// copies equal.
MapSpec applyCustomRivals(const MapSpec& spec, int32_t rivals, int32_t aiLevel) {
    MapSpec out = spec;
    out.aiLevel = aiLevel;
    if (rivals != spec.rivals) {
        // Seat 1 is the player, so the highest seat is rivals + 1.
        out.planetList = placeRivals(spec, rivals + 1);
        out.seeded = false;
        out.rivals = rivals;
    } else if (spec.seeded) {
        out.seedSpec.aiLevel = aiLevel;
    }
    return out;
}

} // namespace qv

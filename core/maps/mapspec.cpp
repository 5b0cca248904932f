// Seeded map specs and the planets of any spec.
#include "core/maps/mapspec.h"

#include <cstdio>

namespace qv {

MapSpec makeSeededSpec(const SeedSpec& seed) {
    MapSpec spec;
    // Exactly enough: 7 characters for "Sector ", 8 hex digits and the terminator.
    char name[16];
    std::snprintf(name, sizeof name, "Sector %08X", static_cast<unsigned>(seed.seed));
    spec.name = name;
    spec.turnBased = seed.turnBased;
    spec.aiLevel = seed.aiLevel;
    spec.planets = seed.planets;
    spec.crowns = seed.crowns;
    spec.density = seed.density;
    spec.rivals = seed.rivals;
    spec.seedSpec = seed;
    spec.seeded = true;
    return spec;
}

// A seeded map is generated again on each call, so callers that need the list repeatedly should
// keep it.
std::vector<Planet> specPlanets(const MapSpec& spec) {
    return spec.seeded ? generateFromSeed(spec.seedSpec) : spec.planetList;
}

} // namespace qv

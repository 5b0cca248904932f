// The Match constructor and the builders from a map spec or a freshly drawn seed.
#include "core/model/match.h"

#include "core/maps/generator.h"

namespace qv {

Match::Match(int32_t mode, std::vector<Planet> planets, int32_t difficulty, std::vector<Hazard> hazards)
    : board(mode, std::move(planets), difficulty, std::move(hazards)) {
    recordFrame(recorder, board);
}

Match makeMatchFromMap(const MapSpec& spec, std::optional<int32_t> difficulty) {
    Match match(spec.turnBased != 0 ? 1 : 0, specPlanets(spec), difficulty.value_or(spec.aiLevel),
                spec.hazards);
    match.mapSpec = spec;
    return match;
}

Match makeGeneratedMatch(int32_t turnBased, int32_t planets, int32_t aiLevel, int32_t crowns, int32_t density,
                         int32_t rivals) {
    const SeedSpec seed{freshSeed(), planets, crowns, density, rivals, turnBased, aiLevel};
    return makeMatchFromMap(makeSeededSpec(seed));
}

} // namespace qv

// The trainer's fixtures: a block of 16 slots weighted towards the turn-based shapes the game offers Very
// Hard, the campaign shapes drawn by the campaign's own level rules from fresh seeds.
#include "tools/trainer/fixtures.h"

#include "core/maps/campaign.h"
#include "core/maps/generator.h"
#include "tools/arena/duel.h"

#include <array>
#include <random>
#include <utility>

namespace qv {

namespace {

using K = FixtureKind;
// Small duels 6 (4 of them Custom Game shapes), large duels 2, real time 1, universes 1, 2 and 4 one each,
// universe 3 (100 of the 140 levels, up to 60 planets and five rivals) 4.
constexpr std::array<FixtureKind, 16> kSlots = {
    K::CustomDuel,    K::ThirdUniverse,  K::LargeDuel,  K::SmallDuel,      K::CustomDuel, K::FirstUniverse,
    K::ThirdUniverse, K::RealTimeDuel,   K::CustomDuel, K::SecondUniverse, K::SmallDuel,  K::LargeDuel,
    K::ThirdUniverse, K::FourthUniverse, K::CustomDuel, K::ThirdUniverse};

Board campaignBoard(int32_t universe, std::mt19937& draws) {
    const int32_t level = portableUniform(draws, 1, levelCount(universe));
    auto planets = generateFromSeed(campaignLevelSpec(universe, level, static_cast<uint32_t>(draws())));
    // Universe 4 plays every even level from the other home.
    if (universe == 4 && level % 2 == 0) std::swap(planets.front().owner, planets.back().owner);
    return Board(1, std::move(planets), 2, {});
}

} // namespace

FixtureKind fixtureKind(uint32_t index) {
    return kSlots[index % kSlots.size()];
}

Fixture drawFixture(uint32_t seed, uint32_t stream, uint32_t index, bool mayFaceEarlier) {
    std::seed_seq seq{seed, stream, index, 0x7f1cu};
    std::mt19937 draws(seq);
    Fixture f;
    f.kind = fixtureKind(index);
    const auto duel = [&](int32_t mode, int32_t lo, int32_t hi, int32_t crowns) {
        f.board = duelBoard(duelMap(static_cast<uint32_t>(draws()), 0, lo, hi, crowns), mode);
    };
    switch (f.kind) {
    case K::CustomDuel:
        duel(1, 5, 15, 2);
        break;
    case K::SmallDuel:
        duel(1, 5, 15, 5);
        break;
    case K::RealTimeDuel:
        duel(0, 8, 20, 5);
        break;
    case K::LargeDuel:
        duel(1, 16, 60, 5);
        break;
    default:
        f.board =
            campaignBoard(1 + static_cast<int32_t>(f.kind) - static_cast<int32_t>(K::FirstUniverse), draws);
        break;
    }
    const bool isDuel = f.kind < K::FirstUniverse;
    f.seats = isDuel ? 2 : f.board.rivals + 1;
    // Duels from both seats; in the campaign Very Hard is always the level's rivals.
    f.candidateFirst = isDuel && draws() % 2 == 0;
    f.versusEarlier = mayFaceEarlier && draws() % 4 == 0;
    return f;
}

} // namespace qv

// The trainer's matches: the shapes the game gives Very Hard (Custom Game duels and every campaign shape,
// turn based) with a small share of real-time duels, each a board, the candidate's side and its opponent.
#pragma once

#include "core/model/board.h"

#include <cstdint>

namespace qv {

// What one fixture is drawn as; the slots of a block of 16 fixtures give the mix.
enum class FixtureKind : int32_t {
    CustomDuel,    // turn based, one rival, 5 to 15 planets, up to 2 crowns
    SmallDuel,     // the same with as many crowns as the map takes
    RealTimeDuel,  // real time, one rival, 8 to 20 planets
    LargeDuel,     // turn based, one rival, 16 to 60 planets
    FirstUniverse, // the campaign's universes with fresh seeds, turn based
    SecondUniverse,
    ThirdUniverse,
    FourthUniverse,
};

struct Fixture {
    FixtureKind kind = FixtureKind::CustomDuel;
    Board board;
    int32_t seats = 2;
    bool candidateFirst = false; // the candidate plays seat 1, else every other seat
    bool versusEarlier = false;  // the other side is an earlier version instead of Hard
};

FixtureKind fixtureKind(uint32_t index);
// The index-th fixture of a series; the same seed, stream and index give the same fixture.
Fixture drawFixture(uint32_t seed, uint32_t stream, uint32_t index, bool mayFaceEarlier);

} // namespace qv

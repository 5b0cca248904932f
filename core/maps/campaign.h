// The campaign's four universes of fixed seeded levels, their reference turns, points and score lines.
#pragma once

#include "core/maps/generator.h"
#include "core/model/board.h"
#include "core/model/records.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

inline constexpr int32_t kUniverseCount = 4;
inline constexpr std::array<int32_t, kUniverseCount> kLevelCounts = {10, 10, 100, 20};
inline constexpr uint32_t kCampaignSalt = 0x43504731u;

// A finished campaign level, kept and uploaded under its board id.
struct PendingScore {
    int32_t universe = 0;
    int32_t level = 0;
    int32_t difficulty = 0;
    int64_t turns = 0;
    int64_t ships = 0;
    int32_t board = 0;
    bool operator==(const PendingScore&) const = default;
};

// Levels of a universe; throws std::out_of_range outside 1..4.
int32_t levelCount(int32_t universe);
// The leaderboard id of a universe: 1003 for universe 3, else the universe number.
int32_t campaignBoardId(int32_t universe);

uint32_t levelSeed(int32_t universe, int32_t level);
SeedSpec campaignLevelSpec(int32_t universe, int32_t level, uint32_t seed);
std::vector<Planet> campaignLevelMap(int32_t universe, int32_t level);
int32_t levelReferenceTurns(int32_t universe, int32_t level);
int64_t levelPoints(int32_t universe, int32_t level, int64_t turns);
PendingScore makePendingScore(int32_t universe, int32_t level, const Board& board);
std::string scoreLine(const PendingScore& score);

} // namespace qv

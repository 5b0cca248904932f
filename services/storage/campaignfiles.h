// Campaign progress on this device: cleared and skipped levels, level bests and the results still to be
// uploaded, each an empty marker file whose name is the whole record.
#pragma once

#include "core/maps/campaign.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qv {

// Bit i of each list is level i; bit 0 is unused. A default value has length 0.
struct LevelMarks {
    std::vector<bool> cleared;
    std::vector<bool> skipped;
    bool operator==(const LevelMarks&) const = default;
};

// Turns 0 means no best. Fewer turns are better, then more ships.
struct LevelBest {
    int64_t turns = 0;
    int64_t ships = 0;
    bool operator==(const LevelBest&) const = default;
};

std::filesystem::path campaignMarkerPath(int32_t universe, int32_t level, int32_t difficulty);
bool markLevelCleared(int32_t universe, int32_t level, int32_t difficulty);
bool markLevelSkipped(int32_t universe, int32_t level, int32_t difficulty);
// Throws std::out_of_range for a universe outside 1..4.
LevelMarks campaignLevelMarks(int32_t universe, int32_t difficulty);
int nextCampaignLevel(const LevelMarks& marks);
int firstUnclearedLevel(const LevelMarks& marks);

std::filesystem::path levelBestFolder(int32_t universe, int32_t difficulty);
// Records the score as its level's best and deletes the worse best files of that level.
bool saveLevelBest(const PendingScore& score);
// Levels + 1 entries, entry 0 unused. Throws std::out_of_range for a universe outside 1..4.
std::vector<LevelBest> loadLevelBests(int32_t universe, int32_t difficulty);

bool queuePendingScore(const PendingScore& score);
void removePendingScore(const PendingScore& score);
// The results waiting for upload, in the order the folder listing gives them.
std::vector<PendingScore> listPendingScores();

} // namespace qv

// The campaign screens' state: which one is open, the chosen difficulty and universe, the level marks
// read from this device, and the records client that fetches the public standings.
#pragma once

#include "services/records/recordsclient.h"
#include "services/storage/campaignfiles.h"

#include <array>
#include <cstdint>
#include <string>

namespace qv {

struct CampaignScreen {
    enum : int32_t {
        Closed = 0,
        Difficulty = 1,
        Universe = 2,
        LevelRecords = 3,
        LevelRecord = 4,
        Leaderboard = 5
    };
};
// Screen 0 is also the result screen while a finished campaign match is on the board.
inline constexpr int32_t kResultScreen = CampaignScreen::Closed;

inline constexpr int32_t kDifficultyCount = 4;

struct CampaignUi {
    int32_t screen = CampaignScreen::Closed;
    int32_t difficulty = 1; // 0..3
    int32_t universe = 1;   // 1..4
    int32_t recordsPage = 0;
    std::string levelBlurb;
    // [difficulty][universe - 1]; an entry of length 0 has not been read from disk yet.
    std::array<std::array<LevelMarks, kUniverseCount>, kDifficultyCount> marks;
    bool bestOpportunities = false;
    int32_t selectedLevel = 0;
    bool marksSaveFailed = false;
    bool resultSaveFailed = false;
    RecordsClient records;
    float dragStartY = 0.0f;
    bool dragging = false;
};

} // namespace qv

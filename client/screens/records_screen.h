// The leaderboard (campaign screen 5) and the level records list and one level (screens 3 and 4).
#pragma once

#include "client/screens/campaign_ui.h"
#include "client/screens/widgets.h"

#include <raylib.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qv {

struct Match;

// A column of text: its box from `left`, `width` wide, and the largest text size. A centred column stands
// its text on the middle of the box, as a centred label stands on its x.
struct TextColumn {
    float left = 0.0f;
    float width = 0.0f;
    int size = 0;
    bool centred = false;
};

namespace records_rects {
inline constexpr Rectangle BoardPrevious{162, 438, 140, 44};
inline constexpr Rectangle BoardTop{314, 438, 155, 44};
inline constexpr Rectangle BoardBack{481, 438, 155, 44};
inline constexpr Rectangle BoardNext{648, 438, 150, 44};
inline constexpr Rectangle OwnStrip{162, 378, 636, 43};
inline constexpr Rectangle BoardRows{147, 164, 666, 180};
// A leaderboard row's columns: rank and pilot from their left edges (170, 286), cleared, points and ships
// centred on 528, 637 and 749. Each keeps 4 units from the next (a centred one 2 from the midpoint between
// its centre and its neighbour's), and the ships 4 from the own-rank strip's right edge.
inline constexpr TextColumn RankColumn{170, 112, 17, false};
inline constexpr TextColumn PilotColumn{286, 190, 17, false};
inline constexpr TextColumn ClearedColumn{480, 96, 17, true};
inline constexpr TextColumn PointsColumn{584.5f, 105, 16, true};
inline constexpr TextColumn ShipsColumn{704, 90, 16, true};
inline constexpr Rectangle LevelOrder{196, 112, 259, 42};
inline constexpr Rectangle BestOpportunities{465, 112, 299, 42};
inline Rectangle levelRow(int32_t k) {
    return {195, 191 + 44.0f * float(k), 570, 40};
}
inline constexpr Rectangle ListPrevious{196, 438, 150, 46};
inline constexpr Rectangle ListNext{614, 438, 150, 46};
inline constexpr Rectangle ListBack{389, 438, 182, 46};
inline constexpr Rectangle PlayLevel{345, 367, 270, 49};
} // namespace records_rects

inline constexpr int32_t kRecordsPageRows = 5;
// Pages of the level records list; never 0, so an empty list still reads "1 / 1".
int32_t recordsPageCount(size_t rows);

void drawLeaderboard(const CampaignUi& ui, float x, float y);
// The text fitted to the column at y: shrunk to fit its width, cut when it would be unreadably small.
FittedText fitColumn(std::string_view text, const TextColumn& column, float y);
// A leaderboard row's rank, pilot, cleared, points and ships at y, each fitted to its column.
std::array<FittedText, 5> leaderboardRowCells(const RecordsClient& records, const BoardRow& row, bool ownRow,
                                              float y);
void drawLeaderboardRow(const RecordsClient& records, const BoardRow& row, bool ownRow, float y);
// Drag, tap and wheel over the rows; true when the event was taken.
bool handleLeaderboardPointer(CampaignUi& ui, int type, float x, float y, float value);
// The leaderboard's buttons, pressed through the campaign's press pass.
void clickLeaderboard(CampaignUi& ui, float x, float y);

void drawLevelRecords(const CampaignUi& ui, float x, float y);
void drawLevelRecord(const CampaignUi& ui, float x, float y);
void clickLevelRecords(Match& match, CampaignUi& ui, float x, float y);

// The cleared levels of the selected marks, in level order or best opportunities first.
std::vector<int32_t> clearedLevels(const CampaignUi& ui);
bool bestOpportunityFirst(const CampaignUi& ui, int32_t a, int32_t b);
bool largerGain(const CampaignUi& ui, int32_t a, int32_t b);

} // namespace qv

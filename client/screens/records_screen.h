// The leaderboard (campaign screen 5) and the level records list and one level (screens 3 and 4).
#pragma once

#include "client/screens/campaign_ui.h"

#include <cstdint>
#include <vector>

namespace qv {

struct Match;

void drawLeaderboard(const CampaignUi& ui, float x, float y);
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

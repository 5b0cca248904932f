// The campaign's difficulty, universe and result screens over the dimmed board, and what the main loop
// calls when a campaign level is won.
#pragma once

#include "client/screens/campaign_ui.h"

#include <raylib.h>

#include <cstdint>
#include <string>

namespace qv {

struct Match;

// The marks of a difficulty and universe, read from disk first when they have not been yet.
LevelMarks& loadedMarks(CampaignUi& ui, int32_t difficulty, int32_t universe);
const LevelMarks& selectedLevelMarks(const CampaignUi& ui);
std::string levelBlurb(int32_t universe, int32_t nextLevel);
void selectCampaign(CampaignUi& ui, int32_t difficulty, int32_t universe);
void recordLevelCleared(CampaignUi& ui, int32_t universe, int32_t level, int32_t difficulty);
// A turn-based match on the level's own planets, no hazards.
Match makeCampaignMatch(int32_t universe, int32_t level, int32_t difficulty);

void drawCampaign(const Match& match, const CampaignUi& ui, Vector2 hover);
void clickCampaign(Match& match, CampaignUi& ui, float x, float y);

} // namespace qv

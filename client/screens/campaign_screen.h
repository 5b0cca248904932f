// The campaign's difficulty, universe and result screens over the dimmed board, and what the main loop
// calls when a campaign level is won.
#pragma once

#include "client/screens/campaign_ui.h"

#include <raylib.h>

#include <cstdint>
#include <string>

namespace qv {

struct Match;

namespace campaign_rects {
inline constexpr Rectangle Panel{215, 76, 530, 422};
inline Rectangle difficulty(int32_t i) {
    return {315, 164 + 68.0f * float(i), 330, 50};
}
inline Rectangle universe(int32_t u) {
    return {235 + 124.0f * float(u - 1), 146, 118, 46};
}
inline constexpr Rectangle Play{310, 302, 340, 50};
inline constexpr Rectangle ReplayCleared{248, 362, 254, 44};
inline Rectangle leaderboard(bool anyCleared) {
    return {anyCleared ? 514.0f : 380.0f, 362, 198, 44};
}
inline constexpr Rectangle Revisit{330, 412, 300, 30};
inline constexpr Rectangle Back{390, 445, 180, 44};
inline constexpr Rectangle Primary{265, 385, 208, 48};
inline constexpr Rectangle Secondary{487, 385, 208, 48};
inline constexpr Rectangle ContinueNext{305, 443, 350, 42};
} // namespace campaign_rects

// Whether a difficulty and universe name an entry of the marks.
bool validCampaign(int32_t difficulty, int32_t universe);
int32_t clearedCount(const LevelMarks& marks);

// The marks of a difficulty and universe, read from disk first when they have not been yet.
LevelMarks& loadedMarks(CampaignUi& ui, int32_t difficulty, int32_t universe);
const LevelMarks& selectedLevelMarks(const CampaignUi& ui);
std::string levelBlurb(int32_t universe, int32_t nextLevel);
void selectCampaign(CampaignUi& ui, int32_t difficulty, int32_t universe);
void recordLevelCleared(CampaignUi& ui, int32_t universe, int32_t level, int32_t difficulty);
// A turn-based match on the level's own planets, no hazards.
Match makeCampaignMatch(int32_t universe, int32_t level, int32_t difficulty);

// A fresh match on the title menu's kind of map, shown behind the menus.
Match makeMenuMatch();

void drawCampaign(const Match& match, const CampaignUi& ui, Vector2 hover);
void clickCampaign(Match& match, CampaignUi& ui, float x, float y);

} // namespace qv

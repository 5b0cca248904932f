// The campaign result step of the frame.
#include "client/app/campaign_result.h"

#include "client/screens/campaign_screen.h"
#include "core/maps/campaign.h"
#include "core/model/match.h"
#include "services/rooms/session.h"

namespace qv {

// Turns an offline campaign match won by player 1 into a cleared mark and a submitted score, and
// lets undecided or lost matches pass without marking them recorded.
void recordCampaignResult(Match& match, const RoomSession& room, CampaignUi& campaign) {
    if (room.screen != OnlineScreen::None || !match.campaignLevel || match.resultRecorded) return;
    if (!match.board.winner || *match.board.winner != 1) return;
    const auto [universe, level] = *match.campaignLevel;
    recordLevelCleared(campaign, universe, level, match.board.difficulty);
    const PendingScore score = makePendingScore(universe, level, match.board);
    campaign.resultSaveFailed = !submitLevelResult(campaign.records, score);
    // Set even when the save failed, so later frames do not submit the score again.
    match.resultRecorded = true;
}

} // namespace qv

// Recording a won campaign level once per match: its mark, its best and its upload.
#pragma once

namespace qv {

struct Match;
struct RoomSession;
struct CampaignUi;

// Offline only, and once: a second decided frame of the same match records nothing.
void recordCampaignResult(Match& match, const RoomSession& room, CampaignUi& campaign);

} // namespace qv

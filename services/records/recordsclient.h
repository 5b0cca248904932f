// The records client: uploads won campaign levels one at a time with back-off, turns the answer into the
// level-result texts, and fetches leaderboard pages and public level records for the open records view.
#pragma once

#include "core/maps/campaign.h"
#include "services/net/transport.h"
#include "services/records/leaderboard.h"
#include "services/steadyclock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr int32_t kBoardPageRows = 6;
inline constexpr int32_t kFirstBackoffSeconds = 5;
inline constexpr int32_t kMaxBackoffSeconds = 120;
inline constexpr int32_t kNoKeyRetrySeconds = 30;

struct RecordsClient {
    std::vector<LevelRecord> levelRecords; // index 0 unused
    bool recordsLoaded = false;
    std::string resultText;
    std::string recordText;
    bool near = false;
    int32_t page = 0;
    std::string boardMessage;
    std::optional<LeaderboardPage> board;
    std::vector<PendingScore> pendingScores; // upload queue, oldest first
    PollFunction uploadReply;                // the SCORE2 in flight; empty = none
    PollFunction boardReply;                 // the BOARD2 or RECORDS in flight; empty = none
    std::string pilotKey;
    int32_t universe = 0;
    int32_t difficulty = 1;
    int32_t requestId = 0;
    int32_t inFlightId = 0;
    bool boardWanted = false;
    bool recordsMode = false;
    std::string currentResultKey;
    int64_t nextUploadAt = 0; // steady-clock ns
    int32_t backoffSeconds = kFirstBackoffSeconds;
    // Seams: how a request is started and what time it is.
    RequestLauncher launch = startRequest;
    NowFunction now = steadyNowNs;

    // Takes the results still waiting from the pending-score files.
    RecordsClient();
};

// Records a won level locally (pending file, better best) and queues it; true when all was stored.
// A result outside the campaign's levels is refused whole.
bool submitLevelResult(RecordsClient& client, const PendingScore& result);
void resultText(RecordsClient& client, const PendingScore& result, int64_t previousTurns,
                int64_t previousShips);
void openBoard(RecordsClient& client, int32_t universe, int32_t difficulty, bool near);
void openLevelRecords(RecordsClient& client, int32_t universe, int32_t difficulty);
void pageBoard(RecordsClient& client, int32_t delta);
// The per-frame step; open while a records screen shows.
void pollRecords(RecordsClient& client, bool open);

// Replaces levelRecords with a records reply merged with this device's bests; false changes nothing.
bool parseRecordsReply(RecordsClient& client, std::string_view text);

std::string formatPoints(int64_t hundredths);
int64_t pointsGain(const LevelRecord& record, int32_t universe, int32_t level);
int64_t replayTargetTurns(const LevelRecord& record, int32_t universe, int32_t level);

// The request lines.
std::string scoreRequest(const std::string& key, const PendingScore& score);
std::string boardRequest(const std::string& key, int32_t universe, int32_t difficulty, bool near);
std::string recordsRequest(const std::string& key, int32_t universe, int32_t difficulty);

} // namespace qv

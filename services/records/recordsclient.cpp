// The records client: upload queue with back-off, level-result texts and the records views.
#include "services/records/recordsclient.h"

#include "services/net/lines.h"
#include "services/storage/campaignfiles.h"
#include "services/storage/pilotkey.h"

#include <algorithm>
#include <exception>

namespace qv {

namespace {

// Runs two separate request slots, one uploading level results and one fetching a leaderboard or
// level records. submitLevelResult stores a result and appends it to the queue; pollRecords
// collects finished replies and then starts what is due. The queue is sent from the front, and an
// entry leaves it only once accepted. Views are guarded by `requestId`: each new request for one
// raises it, and a reply started under another number is dropped. Device and server bests are
// merged by one ordering, fewer turns first, then more ships.
bool isBetter(int64_t turns, int64_t ships, int64_t previousTurns, int64_t previousShips) {
    if (turns <= 0) return false;
    // Previous turns of 0 stand for no result. Against 12 turns and 30 ships, 11 turns with 0
    // ships wins, 12 with 31 wins, and an equal result does not.
    return previousTurns == 0 || turns < previousTurns || (turns == previousTurns && ships > previousShips);
}

bool isCampaignLevel(int32_t universe, int32_t level) {
    return universe >= 1 && universe <= kUniverseCount && level >= 1 && level <= levelCount(universe);
}

// Starts a request; a launcher that cannot start one yields an empty reply, which reads as a failure.
PollFunction launchRequest(RecordsClient& client, const std::string& line) {
    try {
        return client.launch(line);
    } catch (const std::exception&) {
        // This function answers at the first poll, so a failed start takes the same path as a
        // failed request.
        return [] { return std::optional<std::string>(std::string()); };
    }
}

// The body of a finished request, "" when it failed; absent while it runs.
std::optional<std::string> takeReply(PollFunction& reply) {
    std::optional<std::string> body;
    try {
        body = reply();
        if (!body) return std::nullopt;
    } catch (const std::exception&) {
        body = std::string();
    }
    // An empty slot is what lets pollRecords start the next request; a request still running
    // returned above and keeps its slot.
    reply = nullptr;
    return body;
}

struct Saved2 {
    int64_t bestTurns = 0;
    int64_t bestShips = 0;
    std::string status;
    std::string holder;
    int32_t holders = 0;
};

std::optional<Saved2> readSaved2(std::string_view body) {
    WordReader words{body};
    std::optional<std::string_view> verb = words.next();
    if (!verb || *verb != "SAVED2") return std::nullopt;
    std::optional<std::string_view> turns = words.next(), ships = words.next(), status = words.next(),
                                    holder = words.next(), holders = words.next();
    // Words are taken in order, so having the fifth means the four before it are there too.
    if (!holders) return std::nullopt;
    Saved2 saved;
    std::optional<int64_t> bestTurns = parseInt64(*turns), bestShips = parseInt64(*ships);
    std::optional<int32_t> count = parseInt32(*holders);
    if (!bestTurns || !bestShips || !count || *bestTurns < 0 || *bestShips < 0 || *count < 0)
        return std::nullopt;
    // The holder is any word (the screen fits it to the line); "." is a pilot without a name.
    std::string name = *holder == "." ? std::string() : std::string(*holder);
    return Saved2{*bestTurns, *bestShips, std::string(*status), std::move(name), *count};
}

std::string recordTextOf(const Saved2& saved) {
    if (saved.status == "FIRST") return "First level record!";
    if (saved.status == "IMPROVED") return "You improved your level record!";
    if (saved.status == "TAKEN") {
        std::string text = "Level record! Previously " + saved.holder;
        if (saved.holders >= 2) text += " and " + std::to_string(saved.holders - 1) + " more";
        return text;
    }
    if (saved.status == "TIED") return "Level record tied with " + saved.holder + "!";
    return {};
}

void collectUpload(RecordsClient& client, bool open, int64_t now) {
    if (!client.uploadReply) return;
    std::optional<std::string> body = takeReply(client.uploadReply);
    if (!body) return;
    if (client.pendingScores.empty()) return;
    // New results join at the back and one upload runs at a time, so the front is still the score
    // this reply answers. It is copied because the entry is erased below.
    const PendingScore result = client.pendingScores.front();
    bool accepted = result.board == 3 && *body == "SAVED\n";
    if (!accepted) {
        if (std::optional<Saved2> saved = readSaved2(*body)) {
            accepted = true;
            // The reply may belong to an older queued result; only the one submitted last may
            // change the texts on show.
            if (scoreLine(result) == client.currentResultKey) {
                resultText(client, result, saved->bestTurns, saved->bestShips);
                std::string text = recordTextOf(*saved);
                if (!text.empty()) client.recordText = text;
            }
            if (isBetter(saved->bestTurns, saved->bestShips, result.turns, result.ships))
                saveLevelBest({result.universe, result.level, result.difficulty, saved->bestTurns,
                               saved->bestShips, campaignBoardId(result.universe)});
        }
    }
    if (!accepted) {
        // Any body that is not an acceptance, including the empty one of a failed request, keeps
        // the entry and delays the retry. The delay doubles up to the cap: a wait of 10 seconds is
        // followed by 20 if the cap allows.
        client.nextUploadAt = now + int64_t(client.backoffSeconds) * kNsPerSecond;
        client.backoffSeconds = std::min(2 * client.backoffSeconds, kMaxBackoffSeconds);
        return;
    }
    removePendingScore(result);
    if (open && result.universe == client.universe && result.difficulty == client.difficulty) {
        // The accepted score may change the open view, so it is fetched again; the raised number
        // also drops a view reply still on its way. The present rows stay until the new reply is
        // read.
        ++client.requestId;
        client.boardWanted = true;
    }
    client.pendingScores.erase(client.pendingScores.begin());
    client.backoffSeconds = kFirstBackoffSeconds;
}

void clampPage(RecordsClient& client) {
    if (!client.board || client.board->rows.empty()) return;
    // Pages count from 0: with R rows to a page, 2R rows end on page 1 and 2R + 1 rows on page 2.
    int32_t last = int32_t((client.board->rows.size() - 1) / kBoardPageRows);
    client.page = std::clamp(client.page, 0, last);
}

void collectView(RecordsClient& client, bool open) {
    if (!client.boardReply) return;
    std::optional<std::string> body = takeReply(client.boardReply);
    // The reply is taken even when it is not wanted, because an occupied slot would hold back the
    // next view. Past this test the numbers match, so `recordsMode` and `near` still describe the
    // request that was answered.
    if (!body || !open || client.inFlightId != client.requestId) return;
    if (client.recordsMode) {
        client.boardMessage = parseRecordsReply(client, *body) ? "" : "Public records unavailable";
        return;
    }
    client.board = parseBoardReply(*body);
    if (!client.board) {
        client.boardMessage = "Leaderboard unavailable. Try again when online.";
        return;
    }
    client.boardMessage.clear();
    if (client.near) {
        const std::vector<BoardRow>& rows = client.board->rows;
        auto own = std::find_if(rows.begin(), rows.end(), [](const BoardRow& row) { return row.isOwn; });
        if (own != rows.end()) client.page = int32_t((own - rows.begin()) / kBoardPageRows);
    }
    clampPage(client);
}

void startView(RecordsClient& client) {
    client.inFlightId = client.requestId;
    client.boardWanted = false;
    client.boardReply = launchRequest(
        client, client.recordsMode
                    ? recordsRequest(client.pilotKey, client.universe, client.difficulty)
                    : boardRequest(client.pilotKey, client.universe, client.difficulty, client.near));
}

// A new view request: the answer to any older one will be dropped.
void openView(RecordsClient& client, int32_t universe, int32_t difficulty, bool near, bool recordsMode) {
    client.universe = universe;
    client.difficulty = difficulty;
    client.near = near;
    client.recordsMode = recordsMode;
    // Old rows go at once, so they do not appear under the new choice. A request still running is
    // left alone; the new one starts after it has been collected.
    client.board.reset();
    client.boardMessage.clear();
    client.page = 0;
    ++client.requestId;
    client.boardWanted = true;
}

} // namespace

RecordsClient::RecordsClient() : pendingScores(listPendingScores()) {}

std::string scoreRequest(const std::string& key, const PendingScore& score) {
    return "SCORE2 " + key + " " + scoreLine(score);
}

std::string boardRequest(const std::string& key, int32_t universe, int32_t difficulty, bool near) {
    return "BOARD2 " + key + " " + std::to_string(campaignBoardId(universe)) + " " +
           std::to_string(difficulty) + (near ? " NEAR" : " TOP");
}

std::string recordsRequest(const std::string& key, int32_t universe, int32_t difficulty) {
    return "RECORDS " + key + " " + std::to_string(campaignBoardId(universe)) + " " +
           std::to_string(difficulty);
}

std::string formatPoints(int64_t hundredths) {
    // 1200 gives "12", 1205 gives "12.05" and 1250 gives "12.50".
    std::string text = std::to_string(hundredths / 100);
    int64_t rest = hundredths % 100;
    if (rest != 0) text += (rest < 10 ? ".0" : ".") + std::to_string(rest);
    return text;
}

void resultText(RecordsClient& client, const PendingScore& result, int64_t previousTurns,
                int64_t previousShips) {
    const int64_t turns = result.turns, ships = result.ships;
    if (!isBetter(turns, ships, previousTurns, previousShips)) {
        client.resultText = "Your best: " + std::to_string(previousTurns) + " turns / " +
                            std::to_string(previousShips) + " ships";
        return;
    }
    // With equal turns only more ships can have made the result better, so the text compares
    // ships.
    if (previousTurns != 0 && turns == previousTurns) {
        client.resultText =
            "Personal best! " + std::to_string(previousShips) + " to " + std::to_string(ships) + " ships";
        return;
    }
    client.resultText = previousTurns != 0 ? "Personal best! " + std::to_string(previousTurns) + " to " +
                                                 std::to_string(turns) + " turns"
                                           : "First score! " + std::to_string(turns) + " turns";
    if (!isCampaignLevel(result.universe, result.level)) return;
    // The gain is in hundredths: 150 reads as +1.50 points.
    int64_t gain = levelPoints(result.universe, result.level, turns) -
                   levelPoints(result.universe, result.level, previousTurns);
    if (gain != 0) client.resultText += "  /  +" + formatPoints(gain) + " points";
}

bool submitLevelResult(RecordsClient& client, const PendingScore& result) {
    // A result the service can never take would stay at the head of the queue and hold back every later one;
    // such a file would not even be read back after a restart.
    if (!isCampaignLevel(result.universe, result.level) || result.difficulty < 0 || result.difficulty > 3 ||
        result.turns <= 0 || result.ships < 0)
        return false;
    std::vector<LevelBest> bests = loadLevelBests(result.universe, result.difficulty);
    // The old best is copied before saveLevelBest runs, since both the text and the test below
    // need it.
    const LevelBest previous = bests[size_t(result.level)];
    resultText(client, result, previous.turns, previous.ships);
    client.recordText.clear();
    client.currentResultKey = scoreLine(result);
    bool queued = queuePendingScore(result);
    bool bestOk =
        !isBetter(result.turns, result.ships, previous.turns, previous.ships) || saveLevelBest(result);
    // The result joins the queue in memory even if storing it failed, so it can still be uploaded
    // in this run; the return value reports only the storing.
    client.pendingScores.push_back(result);
    return bestOk && queued;
}

void openBoard(RecordsClient& client, int32_t universe, int32_t difficulty, bool near) {
    openView(client, universe, difficulty, near, false);
}

void openLevelRecords(RecordsClient& client, int32_t universe, int32_t difficulty) {
    openView(client, universe, difficulty, false, true);
    client.recordsLoaded = false;
    client.levelRecords.clear();
    if (universe < 1 || universe > kUniverseCount) return;
    std::vector<LevelBest> bests = loadLevelBests(universe, difficulty);
    client.levelRecords.resize(bests.size());
    for (size_t level = 1; level < bests.size(); ++level) {
        // The device's bests fill the list before the reply comes, and parseRecordsReply later
        // compares against them.
        client.levelRecords[level].ownTurns = bests[level].turns;
        client.levelRecords[level].ownShips = bests[level].ships;
    }
}

void pageBoard(RecordsClient& client, int32_t delta) {
    if (!client.board || client.board->rows.empty()) return;
    // The sum is made in 64 bits so that a large step cannot overflow; a step of -1 from page 0
    // stays at 0, and clampPage sets the upper end.
    client.page = int32_t(std::clamp<int64_t>(int64_t(client.page) + delta, 0, INT32_MAX));
    clampPage(client);
}

bool parseRecordsReply(RecordsClient& client, std::string_view text) {
    std::optional<std::vector<LevelRecord>> fresh = readRecordsReply(text, client.levelRecords.size());
    if (!fresh) return false;
    for (size_t level = 1; level < fresh->size(); ++level) {
        LevelRecord& server = (*fresh)[level];
        const LevelRecord& device = client.levelRecords[level];
        if (isBetter(server.ownTurns, server.ownShips, device.ownTurns, device.ownShips)) {
            saveLevelBest({client.universe, int32_t(level), client.difficulty, server.ownTurns,
                           server.ownShips, campaignBoardId(client.universe)});
        } else {
            // An equal or better device best stays, so one whose upload is still pending is not
            // hidden by older server values.
            server.ownTurns = device.ownTurns;
            server.ownShips = device.ownShips;
        }
    }
    client.levelRecords = std::move(*fresh);
    client.recordsLoaded = true;
    return true;
}

void pollRecords(RecordsClient& client, bool open) {
    const int64_t now = client.now();
    // Collecting first frees the slots, so a follow-up request can start in the same call.
    collectUpload(client, open, now);
    collectView(client, open);
    const bool uploadDue = !client.pendingScores.empty() && !client.uploadReply && now >= client.nextUploadAt;
    const bool viewDue = open && client.boardWanted && !client.boardReply;
    if (!uploadDue && !viewDue) return;
    if (client.pilotKey.empty()) client.pilotKey = pilotKey(true);
    if (client.pilotKey.empty()) {
        client.nextUploadAt = now + int64_t(kNoKeyRetrySeconds) * kNsPerSecond;
        if (viewDue) {
            client.boardMessage = "Could not open this device's pilot profile.";
            // The view is not tried again until it is asked for anew, while uploads are tried
            // again after the delay.
            client.boardWanted = false;
        }
        return;
    }
    if (uploadDue)
        client.uploadReply =
            launchRequest(client, scoreRequest(client.pilotKey, client.pendingScores.front()));
    if (viewDue) startView(client);
}

int64_t replayTargetTurns(const LevelRecord& record, int32_t universe, int32_t level) {
    const int64_t own = record.ownTurns;
    // Nothing beats a single turn, and 0 turns means no best, so there is no target.
    if (own <= 1) return 0;
    if (record.targetTurns > 0 && record.targetTurns < own) return record.targetTurns;
    if (!isCampaignLevel(universe, level)) return 0;
    // The target must lie below the own best: with a reference of 15, an own best of 20 aims at 15
    // and one of 12 at 11.
    return std::min<int64_t>(levelReferenceTurns(universe, level), own - 1);
}

int64_t pointsGain(const LevelRecord& record, int32_t universe, int32_t level) {
    const int64_t own = record.ownTurns;
    if (own < 2 || !isCampaignLevel(universe, level)) return 0;
    // The target is chosen as in replayTargetTurns; an own best of 20 turns with a target of 18
    // yields the points for 18 less those for 20.
    int64_t target = record.targetTurns > 0 && record.targetTurns < own
                         ? record.targetTurns
                         : std::min<int64_t>(levelReferenceTurns(universe, level), own - 1);
    if (target == 0) return 0;
    return levelPoints(universe, level, target) - levelPoints(universe, level, own);
}

} // namespace qv

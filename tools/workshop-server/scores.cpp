// The workshop server's campaign scores: level records, the leaderboard and the public records.
#include "tools/workshop-server/workshop.h"

#include "core/maps/campaign.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace qv {

namespace {

// A standing sums a pilot's bests over one universe's levels; with every upload within the bound neither its
// ships nor its points can overflow.
static_assert(kMaxScoreValue <= std::numeric_limits<int64_t>::max() /
                                    *std::max_element(kLevelCounts.begin(), kLevelCounts.end()));

// Keeps campaign results by board, difficulty and level and answers the SCORE2, BOARD2 and RECORDS
// requests. SCORE2 updates the pilot's own best and, when the result beats or equals the level's
// record, the record and its holders. BOARD2 sums those bests over a universe's levels into a
// ranking, while RECORDS reports them level by level against the record. Fewer turns win, then
// more ships; zero turns mean no result yet, so any real result beats that. Each handler checks
// its words before it calls pilotOf, which creates a pilot for a new key.
bool isBetter(const Best& a, const Best& b) {
    return b.turns == 0 || a.turns < b.turns || (a.turns == b.turns && a.ships > b.ships);
}

// A tie needs both values equal: 12 turns with 40 ships and 12 turns with 41 differ, and the
// second is better.
bool sameResult(const Best& a, const Best& b) {
    return a.turns == b.turns && a.ships == b.ships;
}

// The universe of a board id; 3 is the old id of universe 3 and keeps its records with 1003.
std::optional<int32_t> universeOfBoard(std::string_view word) {
    std::optional<int64_t> board = parseRequestNumber(word);
    if (!board) return std::nullopt;
    if (*board == 1 || *board == 2 || *board == 4) return int32_t(*board);
    // Both ids become universe 3 and the handlers build the score key from the universe, so
    // results sent under either id meet in one entry.
    if (*board == 3 || *board == 1003) return 3;
    return std::nullopt;
}

std::optional<int32_t> difficultyOf(std::string_view word) {
    std::optional<int64_t> difficulty = parseRequestNumber(word);
    // The parser takes digits only, so a negative number cannot arrive and 0 to 3 pass.
    if (!difficulty || *difficulty > 3) return std::nullopt;
    return int32_t(*difficulty);
}

// Where a level's best sits among a pilot's bests: the universes' levels one after the other, a difficulty
// after another, so that each universe and difficulty is one run of slots.
uint16_t firstSlot(int32_t universe, int32_t difficulty) {
    int32_t slot = 0;
    for (int32_t u = 1; u <= kUniverseCount; ++u)
        slot += difficulty * levelCount(u) + (u < universe ? levelCount(u) : 0);
    return uint16_t(slot);
}

// The first of a pilot's bests at the slot or after it.
template <class Bests> auto bestAt(Bests& bests, uint16_t slot) {
    return std::lower_bound(bests.begin(), bests.end(), slot,
                            [](const OwnBest& own, uint16_t wanted) { return own.slot < wanted; });
}

// The best of a pilot, or none for a key never used.
Best ownBest(const Pilot* pilot, uint16_t slot) {
    if (!pilot) return {};
    auto at = bestAt(pilot->bests, slot);
    return at != pilot->bests.end() && at->slot == slot ? at->best : Best{};
}

bool holdsRecord(const Best& own, const LevelScores& scores) {
    return own.turns != 0 && sameResult(own, scores.record);
}

// A pilot's standing on one board from its bests there; cleared 0 when it has none.
Standing standingOf(const Pilot& pilot, int32_t universe, int32_t difficulty) {
    const uint16_t first = firstSlot(universe, difficulty);
    Standing standing;
    standing.pilot = uint32_t(pilot.order);
    for (auto at = bestAt(pilot.bests, first);
         at != pilot.bests.end() && at->slot < first + levelCount(universe); ++at) {
        standing.cleared += 1;
        standing.points += levelPoints(universe, at->slot - first + 1, at->best.turns);
        standing.ships += at->best.ships;
    }
    return standing;
}

std::string rowValues(const Players& players, const Standing& standing, bool own) {
    return wireName(*players.byOrder[standing.pilot]) + " " + std::to_string(standing.cleared) + " " +
           std::to_string(standing.points) + " " + std::to_string(standing.ships) + (own ? " 1" : " 0");
}

// Stores a better best of the pilot and moves it on its leaderboard.
void storeBest(Players& players, Pilot& pilot, int32_t universe, int32_t difficulty, uint16_t slot,
               const Best& best) {
    Leaderboard& board = players.boards[{universe, difficulty}];
    const Standing before = standingOf(pilot, universe, difficulty);
    if (before.cleared > 0) board.erase(before);
    auto at = bestAt(pilot.bests, slot);
    if (at != pilot.bests.end() && at->slot == slot) {
        at->best = best;
    } else {
        pilot.bests.insert(at, {slot, best});
        ++players.bestCount;
    }
    board.insert(standingOf(pilot, universe, difficulty));
}

std::string handleScore2(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    Players& players = state.players;
    if (words.size() != 7 || !isHexId(words[1])) return kBadRequest;
    std::optional<int32_t> universe = universeOfBoard(words[2]);
    std::optional<int32_t> difficulty = difficultyOf(words[3]);
    std::optional<int64_t> level = parseRequestNumber(words[4]);
    std::optional<int64_t> turns = parseRequestNumber(words[5]);
    std::optional<int64_t> ships = parseRequestNumber(words[6]);
    if (!universe || !difficulty || !level || !turns || !ships) return kBadRequest;
    if (*level < 1 || *level > levelCount(*universe) || *turns <= 0 || *turns > kMaxScoreValue ||
        *ships < 0 || *ships > kMaxScoreValue)
        return "ERR bad_score\n";

    const uint16_t slot = uint16_t(firstSlot(*universe, *difficulty) + *level - 1);
    const Best before = ownBest(findPilot(players, words[1]), slot);
    if (before.turns == 0 && players.bestCount >= players.bestLimit) return kRateLimit;
    Pilot* made = pilotOf(players, state.random, words[1]);
    if (!made) return kRateLimit;
    const Pilot& pilot = *made;
    const Best score{*turns, *ships};
    if (isBetter(score, before)) storeBest(players, *made, *universe, *difficulty, slot, score);

    LevelScores& entry = players.scores[{campaignBoardId(*universe), *difficulty, int32_t(*level)}];
    std::string status = "NONE";
    const bool held = holdsRecord(before, entry);
    std::string holderName;
    size_t holderCount = entry.holderCount;
    if (entry.record.turns == 0) {
        status = "FIRST";
        entry.record = score;
        entry.firstHolder = pilot.order;
        entry.holderCount = 1;
    } else if (isBetter(score, entry.record) && !sameResult(score, entry.record)) {
        status = held ? "IMPROVED" : "TAKEN";
        if (!held) holderName = wireName(*players.byOrder[entry.firstHolder]);
        entry.record = score;
        entry.firstHolder = pilot.order;
        entry.holderCount = 1;
    } else if (sameResult(score, entry.record) && !held) {
        status = "TIED";
        entry.holderCount += 1;
        holderCount = entry.holderCount;
    }
    if (status == "FIRST" || status == "IMPROVED") {
        holderName = wireName(pilot);
        holderCount = 1;
    } else if (status != "TAKEN") {
        holderName = wireName(*players.byOrder[entry.firstHolder]);
        holderCount = entry.holderCount;
    }
    return "SAVED2 " + std::to_string(before.turns) + " " + std::to_string(before.ships) + " " + status +
           " " + holderName + " " + std::to_string(holderCount) + "\n";
}

// A page of the board from the top, or around the own row: the own rank and the rows come from the ordered
// standings, so a page costs the same however many pilots are ranked.
std::string handleBoard2(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    Players& players = state.players;
    if (words.size() != 5 || !isHexId(words[1]) || (words[4] != "NEAR" && words[4] != "TOP"))
        return kBadRequest;
    std::optional<int32_t> universe = universeOfBoard(words[2]);
    std::optional<int32_t> difficulty = difficultyOf(words[3]);
    if (!universe || !difficulty) return kBadRequest;
    static const Leaderboard kEmpty;
    auto found = players.boards.find({*universe, *difficulty});
    const Leaderboard& board = found == players.boards.end() ? kEmpty : found->second;
    const size_t total = board.size();
    size_t ownIndex = total;
    Standing own;
    if (const Pilot* pilot = findPilot(players, words[1])) {
        own = standingOf(*pilot, *universe, *difficulty);
        if (own.cleared > 0) ownIndex = board.order_of_key(own);
    }
    size_t offset = 0;
    if (words[4] == "NEAR" && ownIndex < total)
        offset = ownIndex > kBoardReplyRows / 2 ? ownIndex - kBoardReplyRows / 2 : 0;
    const size_t end = std::min(total, offset + kBoardReplyRows);
    std::string out = "BOARD " + std::to_string(total) + " " + std::to_string(offset) + "\n";
    if (ownIndex < total)
        out += "ME " + std::to_string(ownIndex + 1) + " " + rowValues(players, own, true) + "\n";
    else
        out += "ME 0\n";
    auto row = board.find_by_order(offset);
    for (size_t i = offset; i < end; ++i, ++row)
        out += "ROW " + std::to_string(i + 1) + " " + rowValues(players, *row, i == ownIndex) + "\n";
    return out;
}

std::string handleRecords(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    Players& players = state.players;
    if (words.size() != 4 || !isHexId(words[1])) return kBadRequest;
    std::optional<int32_t> universe = universeOfBoard(words[2]);
    std::optional<int32_t> difficulty = difficultyOf(words[3]);
    if (!universe || !difficulty) return kBadRequest;
    const Pilot* pilot = findPilot(players, words[1]); // a key never seen has no best and holds nothing
    const uint16_t first = firstSlot(*universe, *difficulty);
    std::string out = "RECORDS\n";
    for (int32_t level = 1; level <= levelCount(*universe); ++level) {
        auto found = players.scores.find({campaignBoardId(*universe), *difficulty, level});
        if (found == players.scores.end() || found->second.record.turns == 0) continue;
        const LevelScores& scores = found->second;
        const Best best = ownBest(pilot, uint16_t(first + level - 1));
        const bool holds = holdsRecord(best, scores);
        // The record is the turns to beat, unless the pilot holds it already.
        const int64_t target = holds ? 0 : scores.record.turns;
        out += "LEVEL " + std::to_string(level) + " " + std::to_string(best.turns) + " " +
               std::to_string(best.ships) + " " + std::to_string(target) + " " +
               std::to_string(scores.record.turns) + " " + std::to_string(scores.record.ships) + " " +
               wireName(*players.byOrder[scores.firstHolder]) + " " + std::to_string(scores.holderCount) +
               (holds ? " 1" : " 0") + "\n";
    }
    return out;
}

const VerbEntry kScoreVerbs[] = {
    {"SCORE2", handleScore2}, {"BOARD2", handleBoard2}, {"RECORDS", handleRecords}};

} // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const VerbEntry> scoreVerbs() {
    return kScoreVerbs;
}

} // namespace qv

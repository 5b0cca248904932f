// The workshop server's campaign scores: level records, the leaderboard and the public records.
#include "tools/workshop-server/workshop.h"

#include "core/maps/campaign.h"

#include <algorithm>
#include <optional>

namespace qv {

namespace {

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

struct Standing {
    const Pilot* pilot = nullptr;
    int32_t cleared = 0;
    int64_t points = 0;
    int64_t ships = 0;
};

// Every pilot with a best on the board, best first: points, then levels cleared, then ships.
std::vector<Standing> standingsOf(const Players& players, int32_t universe, int32_t difficulty) {
    // Gathers one sum per pilot key across the levels; a pilot without a best gets no entry and so
    // no rank.
    std::map<std::string, Standing> byKey;
    const int32_t board = campaignBoardId(universe);
    for (int32_t level = 1; level <= levelCount(universe); ++level) {
        auto found = players.scores.find({board, difficulty, level});
        if (found == players.scores.end()) continue;
        for (const auto& [key, best] : found->second.bests) {
            Standing& standing = byKey[key];
            // The key must have a pilot, or at throws; handleScore2 ensures it by calling pilotOf
            // before it stores a best. The pointer refers into players.pilots, so a standing is
            // usable only while that pilot stays there.
            standing.pilot = &players.pilots.at(key);
            standing.cleared += 1;
            standing.points += levelPoints(universe, level, best.turns);
            standing.ships += best.ships;
        }
    }
    std::vector<Standing> standings;
    for (auto& [key, standing] : byKey)
        standings.push_back(standing);
    std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
        if (a.points != b.points) return a.points > b.points;
        if (a.cleared != b.cleared) return a.cleared > b.cleared;
        if (a.ships != b.ships) return a.ships > b.ships;
        // pilotOf numbers pilots from a counter, so this last tie-break puts the pilot created
        // earlier first and keeps equal rows in a fixed order.
        return a.pilot->order < b.pilot->order;
    });
    return standings;
}

std::string rowValues(const Standing& standing, bool own) {
    return wireName(*standing.pilot) + " " + std::to_string(standing.cleared) + " " +
           std::to_string(standing.points) + " " + std::to_string(standing.ships) + (own ? " 1" : " 0");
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
    // Zero turns must be refused because that value marks an empty best or record.
    if (*level < 1 || *level > levelCount(*universe) || *turns <= 0 || *ships < 0) return "ERR bad_score\n";

    const Pilot& pilot = pilotOf(players, state.random, words[1]);
    // Creates the entry at a level's first result; its record then has zero turns, which leads to
    // FIRST below.
    LevelScores& entry = players.scores[{campaignBoardId(*universe), *difficulty, int32_t(*level)}];
    const Best score{*turns, *ships};
    Best& own = entry.bests[pilot.key];
    // Copied before the update, since own refers to the stored best and the reply reports the
    // previous one.
    const Best before = own;
    if (isBetter(score, own)) own = score;

    std::string status = "NONE";
    const bool held = std::find(entry.holders.begin(), entry.holders.end(), pilot.key) != entry.holders.end();
    std::string holderName;
    // Taken before the holders change, so TAKEN reports how many pilots held the old record. If A
    // and B share 12 turns and C sends 11, C gets TAKEN with A's name and a count of 2.
    size_t holderCount = entry.holders.size();
    if (entry.record.turns == 0) {
        status = "FIRST";
        entry.record = score;
        entry.holders = {pilot.key};
    } else if (isBetter(score, entry.record) && !sameResult(score, entry.record)) {
        // A pilot who shared the record and beats it gets IMPROVED and becomes the sole holder;
        // the others drop out.
        status = held ? "IMPROVED" : "TAKEN";
        // Must be read before the holders are replaced below. The list is not empty here, because
        // record and holders are always set together.
        if (!held) holderName = wireName(players.pilots.at(entry.holders.front()));
        entry.record = score;
        entry.holders = {pilot.key};
    } else if (sameResult(score, entry.record) && !held) {
        // A holder who repeats the record result does not come here, which keeps each key in the
        // list once; the status stays NONE.
        status = "TIED";
        entry.holders.push_back(pilot.key);
        holderCount = entry.holders.size();
    }
    if (status == "FIRST" || status == "IMPROVED") {
        holderName = wireName(pilot);
        holderCount = 1;
    } else if (status != "TAKEN") {
        // For NONE and TIED the reply names the earliest of the current holders, as later ones are
        // appended.
        holderName = wireName(players.pilots.at(entry.holders.front()));
        holderCount = entry.holders.size();
    }
    return "SAVED2 " + std::to_string(before.turns) + " " + std::to_string(before.ships) + " " + status +
           " " + holderName + " " + std::to_string(holderCount) + "\n";
}

std::string handleBoard2(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    Players& players = state.players;
    if (words.size() != 5 || !isHexId(words[1]) || (words[4] != "NEAR" && words[4] != "TOP"))
        return kBadRequest;
    std::optional<int32_t> universe = universeOfBoard(words[2]);
    std::optional<int32_t> difficulty = difficultyOf(words[3]);
    if (!universe || !difficulty) return kBadRequest;
    // Called before the standings are built, so a newly created pilot is already in the map when
    // pointers into it are collected.
    const Pilot& pilot = pilotOf(players, state.random, words[1]);
    std::vector<Standing> standings = standingsOf(players, *universe, *difficulty);
    // The size serves as "not ranked": it matches no row below and makes the reply say ME 0.
    size_t ownIndex = standings.size();
    for (size_t i = 0; i < standings.size(); ++i)
        if (standings[i].pilot == &pilot) ownIndex = i;
    size_t offset = 0;
    // Puts the pilot about mid-page, and the test keeps the unsigned subtraction from wrapping
    // near the top. If kBoardReplyRows were 10, index 12 would give offset 7 and ranks 8 to 17.
    // TOP and unranked pilots start at 0.
    if (words[4] == "NEAR" && ownIndex < standings.size())
        offset = ownIndex > kBoardReplyRows / 2 ? ownIndex - kBoardReplyRows / 2 : 0;
    const size_t end = std::min(standings.size(), offset + kBoardReplyRows);
    std::string out = "BOARD " + std::to_string(standings.size()) + " " + std::to_string(offset) + "\n";
    if (ownIndex < standings.size())
        out += "ME " + std::to_string(ownIndex + 1) + " " + rowValues(standings[ownIndex], true) + "\n";
    else
        out += "ME 0\n";
    for (size_t i = offset; i < end; ++i)
        out += "ROW " + std::to_string(i + 1) + " " + rowValues(standings[i], i == ownIndex) + "\n";
    return out;
}

std::string handleRecords(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    Players& players = state.players;
    if (words.size() != 4 || !isHexId(words[1])) return kBadRequest;
    std::optional<int32_t> universe = universeOfBoard(words[2]);
    std::optional<int32_t> difficulty = difficultyOf(words[3]);
    if (!universe || !difficulty) return kBadRequest;
    const Pilot& pilot = pilotOf(players, state.random, words[1]);
    std::string out = "RECORDS\n";
    for (int32_t level = 1; level <= levelCount(*universe); ++level) {
        auto found = players.scores.find({campaignBoardId(*universe), *difficulty, level});
        if (found == players.scores.end() || found->second.record.turns == 0) continue;
        const LevelScores& scores = found->second;
        auto own = scores.bests.find(pilot.key);
        // A pilot who has not finished this level is reported with an empty best, while the record
        // is still listed.
        const Best best = own == scores.bests.end() ? Best{} : own->second;
        const bool holds =
            std::find(scores.holders.begin(), scores.holders.end(), pilot.key) != scores.holders.end();
        // The record is the turns to beat, unless the pilot holds it already.
        const int64_t target = holds ? 0 : scores.record.turns;
        out += "LEVEL " + std::to_string(level) + " " + std::to_string(best.turns) + " " +
               std::to_string(best.ships) + " " + std::to_string(target) + " " +
               std::to_string(scores.record.turns) + " " + std::to_string(scores.record.ships) + " " +
               wireName(players.pilots.at(scores.holders.front())) + " " +
               std::to_string(scores.holders.size()) + (holds ? " 1" : " 0") + "\n";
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

// The public standings: a leaderboard page ("BOARD2") and the level records of a universe ("RECORDS"),
// with their strict readers. Any broken rule rejects the whole reply.
#pragma once

#include "services/net/lines.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr size_t kMaxBoardRows = 101;

struct BoardRow {
    int32_t rank = 0; // from 1; 0 in the own row means not ranked
    std::string name;
    int32_t cleared = 0;
    int64_t points = 0; // hundredths
    int64_t ships = 0;
    bool isOwn = false;
    bool operator==(const BoardRow&) const = default;
};

struct LeaderboardPage {
    int32_t total = 0;  // ranked pilots on the board
    int32_t offset = 0; // places before the first row
    BoardRow own;
    std::vector<BoardRow> rows;
    bool operator==(const LeaderboardPage&) const = default;
};

struct LevelRecord {
    int64_t ownTurns = 0; // 0 = none
    int64_t ownShips = 0;
    int64_t recordTurns = 0; // 0 = no record known
    int64_t recordShips = 0;
    int64_t targetTurns = 0; // 0 = none
    std::string holder;
    int32_t holders = 0; // 0 = the level had no line in the reply
    bool youHold = false;
    bool operator==(const LevelRecord&) const = default;
};

std::optional<LeaderboardPage> parseBoardReply(std::string_view text);

// The five values after the own rank: name, cleared, points, ships and the own flag (checked by the caller).
bool parseOwnBoardRow(WordReader& words, BoardRow& own);

// The level groups of a records reply for a list of the given size (index 0 unused); the own bests are the
// server's, not yet merged with this device's.
std::optional<std::vector<LevelRecord>> readRecordsReply(std::string_view text, size_t entries);

} // namespace qv

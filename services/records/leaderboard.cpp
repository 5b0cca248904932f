// Readers of the leaderboard and public records replies.
#include "services/records/leaderboard.h"

#include "services/replywords.h"

namespace qv {

namespace {

// Reads the words of a BOARD or RECORDS reply into structs and returns no value once a rule is
// broken. All readers draw from one WordReader, so each call moves the shared position and fields
// must be read in the order they are sent. The small next functions give no value both at the end
// of the text and for a malformed word, and readRowValues combines five of them into a row.
// parseBoardReply and readRecordsReply then loop until the words run out; line breaks count as any
// other blank.
std::optional<int32_t> nextInt32(WordReader& words) {
    std::optional<std::string_view> word = words.next();
    return word ? parseInt32(*word) : std::nullopt;
}

std::optional<int64_t> nextInt64(WordReader& words) {
    std::optional<std::string_view> word = words.next();
    return word ? parseInt64(*word) : std::nullopt;
}

std::optional<std::string> nextName(WordReader& words) {
    std::optional<std::string_view> word = words.next();
    return word ? readPilotName(*word) : std::nullopt;
}

// Name, cleared, points, ships and a flag, with the bounds both row kinds share.
bool readRowValues(WordReader& words, BoardRow& row, int32_t& flag) {
    std::optional<std::string> name = nextName(words);
    std::optional<int32_t> cleared = nextInt32(words);
    std::optional<int64_t> points = nextInt64(words);
    std::optional<int64_t> ships = nextInt64(words);
    std::optional<int32_t> ownFlag = nextInt32(words);
    // Nothing is written to row until all five values have passed, so a failed read leaves it as
    // it was.
    if (!name || !cleared || !points || !ships || !ownFlag) return false;
    if (*cleared < 1 || *points < 0 || *ships < 0) return false;
    row.name = std::move(*name);
    row.cleared = *cleared;
    row.points = *points;
    row.ships = *ships;
    // Any number other than 1 gives false here; the raw flag goes back too, so that
    // parseBoardReply can refuse values such as 7.
    row.isOwn = *ownFlag == 1;
    flag = *ownFlag;
    return true;
}

// Uses up the word even when it does not match, so a caller cannot try another word in its place.
bool isWord(WordReader& words, std::string_view expected) {
    std::optional<std::string_view> word = words.next();
    return word && *word == expected;
}

} // namespace

bool parseOwnBoardRow(WordReader& words, BoardRow& own) {
    int32_t flag = 0;
    // The raw flag is dropped, so the caller has own.isOwn to test. The rank is not touched.
    return readRowValues(words, own, flag);
}

std::optional<LeaderboardPage> parseBoardReply(std::string_view text) {
    WordReader words{text};
    LeaderboardPage page;
    if (!isWord(words, "BOARD")) return std::nullopt;
    std::optional<int32_t> total = nextInt32(words);
    std::optional<int32_t> offset = nextInt32(words);
    // Together these also rule out a negative total.
    if (!total || !offset || *offset < 0 || *total < *offset) return std::nullopt;
    page.total = *total;
    page.offset = *offset;
    if (!isWord(words, "ME")) return std::nullopt;
    std::optional<int32_t> ownRank = nextInt32(words);
    if (!ownRank || *ownRank < 0) return std::nullopt;
    page.own.rank = *ownRank;
    // Rank 0 means not ranked, and no own values follow: the next word must be ROW or the end.
    if (*ownRank > 0) {
        int32_t flag = 0;
        if (!readRowValues(words, page.own, flag) || flag != 1) return std::nullopt;
    }
    while (std::optional<std::string_view> word = words.next()) {
        // The size is tested before the row is read, so a 102nd ROW rejects the reply.
        if (*word != "ROW" || page.rows.size() >= kMaxBoardRows) return std::nullopt;
        BoardRow row;
        std::optional<int32_t> rank = nextInt32(words);
        if (!rank || *rank < 1 || *rank > page.total) return std::nullopt;
        row.rank = *rank;
        int32_t flag = 0;
        if (!readRowValues(words, row, flag) || (flag != 0 && flag != 1)) return std::nullopt;
        page.rows.push_back(std::move(row));
    }
    // A page cannot hold more rows than there are places after its offset: with total 250 and
    // offset 200, at most 50.
    if (int64_t(page.rows.size()) > int64_t(page.total) - page.offset) return std::nullopt;
    return page;
}

std::optional<std::vector<LevelRecord>> readRecordsReply(std::string_view text, size_t entries) {
    WordReader words{text};
    if (!isWord(words, "RECORDS")) return std::nullopt;
    std::vector<LevelRecord> records(entries);
    while (std::optional<std::string_view> word = words.next()) {
        if (*word != "LEVEL") return std::nullopt;
        std::optional<int32_t> level = nextInt32(words);
        std::optional<int64_t> ownTurns = nextInt64(words);
        std::optional<int64_t> ownShips = nextInt64(words);
        std::optional<int64_t> targetTurns = nextInt64(words);
        std::optional<int64_t> recordTurns = nextInt64(words);
        std::optional<int64_t> recordShips = nextInt64(words);
        std::optional<std::string> holder = nextName(words);
        std::optional<int32_t> holders = nextInt32(words);
        std::optional<int32_t> youHold = nextInt32(words);
        if (!level || !ownTurns || !ownShips || !targetTurns || !recordTurns || !recordShips || !holder ||
            !holders || !youHold)
            return std::nullopt;
        // With 101 entries, levels 1 to 100 are accepted; index 0 is never filled.
        if (*level < 1 || size_t(*level) >= entries) return std::nullopt;
        LevelRecord& record = records[size_t(*level)];
        // An accepted line has at least one holder, so holders also marks a level as already read.
        if (record.holders != 0) return std::nullopt; // a second line for the same level
        if (*ownTurns < 0 || *ownShips < 0 || *recordTurns < 1 || *recordShips < 0 || *holders < 1 ||
            *targetTurns < 0 || (*youHold != 0 && *youHold != 1))
            return std::nullopt;
        // The values follow the member order of LevelRecord, not the order of the reply, where
        // targetTurns comes before the record values.
        record = {*ownTurns,    *ownShips,          *recordTurns, *recordShips,
                  *targetTurns, std::move(*holder), *holders,     *youHold == 1};
    }
    return records;
}

} // namespace qv

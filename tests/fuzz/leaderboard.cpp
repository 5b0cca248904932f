// Fuzzes the leaderboard and public records readers: a page that is read keeps every bound of the grammar.
#include "services/records/leaderboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view reply(reinterpret_cast<const char*>(data), size);
    if (std::optional<qv::LeaderboardPage> page = qv::parseBoardReply(reply)) {
        if (page->offset < 0 || page->total < page->offset || page->rows.size() > qv::kMaxBoardRows ||
            int64_t(page->rows.size()) > int64_t(page->total) - page->offset)
            std::abort();
        for (const qv::BoardRow& row : page->rows)
            if (row.rank < 1 || row.rank > page->total || row.name.size() > 16 || row.cleared < 1)
                std::abort();
    }
    if (std::optional<std::vector<qv::LevelRecord>> records = qv::readRecordsReply(reply, 21)) {
        if (records->size() != 21 || (*records)[0].holders != 0) std::abort();
    }
    return 0;
}

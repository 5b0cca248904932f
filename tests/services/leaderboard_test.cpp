// The leaderboard and public records readers, rule by rule.
#include "services/records/leaderboard.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Feeds whole reply texts to parseBoardReply and readRecordsReply: the tables pair each text with
// whether it is accepted, and the two value tests check where the fields land. One bad field
// refuses the entire reply, so many table rows change a single thing in a good text. The long
// replies for the size limits are generated, with places cycling from 1 to total: rows(101, 200)
// gives places 1 to 101, each with its own name.
std::string rows(int count, int total) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "ROW " + std::to_string(1 + i % total) + " p" + std::to_string(i) + " 1 0 0 0\n";
    return text;
}

TEST(BoardReply, GrammarTable) {
    struct Case {
        std::string text;
        bool valid;
    };
    // Words may be split by spaces or line ends. The offset runs from 0 to the total, and a place
    // from 1 to the total. ME 0 stands without further fields; another ME needs them all and a
    // final 1, while a ROW ends in 0 or 1. A number too large for 64 bits fails instead of
    // wrapping. At most 101 rows fit, and no more than total minus offset: 50 - 40 allows 10.
    const Case cases[] = {
        {"BOARD 5 5\nME 0\n", true},
        {"BOARD 5 6\nME 0\n", false},
        {"BOARD 5 -1\nME 0\n", false},
        {"BOARD 0 0 ME 0", true},
        {"BOARD 5 0\n", false},
        {"BOARD 5 0\nME -1\n", false},
        {"BOARD 5 0\nYOU 0\n", false},
        {"BOARD 5\nME 0\n", false},
        {"BOARD 5 0\nME 3 ann 2 1500 40 1\n", true},
        {"BOARD 5 0\nME 3 ann 2 1500 40 0\n", false},
        {"BOARD 5 0\nME 3 ann 2 1500 40\n", false},
        {"BOARD 5 0\nME 3 ann 0 1500 40 1\n", false},
        {"BOARD 5 0\nME 0\nROW 1 ann 1 10000 7 0\nROW 5 bob 3 0 0 1\n", true},
        {"BOARD 5 0\nME 0\nROW 0 ann 1 10000 7 0\n", false},
        {"BOARD 5 0\nME 0\nROW 6 ann 1 10000 7 0\n", false},
        {"BOARD 5 0\nME 0\nROW 1 ann 0 10000 7 0\n", false},
        {"BOARD 5 0\nME 0\nROW 1 ann 1 -1 7 0\n", false},
        {"BOARD 5 0\nME 0\nROW 1 ann 1 1 -7 0\n", false},
        {"BOARD 5 0\nME 0\nROW 1 ann 1 1 7 2\n", false},
        {"BOARD 5 0\nME 0\nROW 1 ann 1 1 7\n", false},
        {"BOARD 5 0\nME 0\nROW 1 abcdefghijklmnop 1 1 7 0\n", true},
        {"BOARD 5 0\nME 0\nROW 1 abcdefghijklmnopq 1 1 7 0\n", false},
        {"BOARD 5 0\nME 0\nROW 1 ann 1 1 7 0\nEXTRA\n", false},
        {"BOARD 5 0\nME 0\nROW 1 ann 1 1 7 0 junk\n", false},
        {"BOARD 5 0\nME 0\nROW 1 ann x 1 7 0\n", false},
        {"BOARD 5 0\nME 0\nROW 1 ann 1 99999999999999999999 7 0\n", false},
        {"BOARD 200 0\nME 0\n" + rows(101, 200), true},
        {"BOARD 200 0\nME 0\n" + rows(102, 200), false},
        {"BOARD 50 40\nME 0\n" + rows(10, 50), true},
        {"BOARD 50 40\nME 0\n" + rows(11, 50), false},
        {"board 5 0\nME 0\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseBoardReply(c.text).has_value(), c.valid) << c.text;
}

TEST(BoardReply, ValuesAndTheUnnamedPilot) {
    // The name . is stored as empty, and the last field becomes the bool.
    std::optional<LeaderboardPage> page =
        parseBoardReply("BOARD 12 6\nME 8 . 4 2150 90 1\nROW 7 ann 5 3000 12 0\nROW 8 . 4 2150 90 1\n");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->total, 12);
    EXPECT_EQ(page->offset, 6);
    EXPECT_EQ(page->own, (BoardRow{8, "", 4, 2150, 90, true}));
    EXPECT_EQ(page->rows,
              (std::vector<BoardRow>{{7, "ann", 5, 3000, 12, false}, {8, "", 4, 2150, 90, true}}));
}

TEST(RecordsReply, GrammarTable) {
    const std::string good = "LEVEL 2 11 40 9 8 50 ann 2 0\n";
    struct Case {
        std::string text;
        bool valid;
    };
    // Sending the good line twice fails, since a level may appear once.
    const Case cases[] = {
        {"RECORDS\n", true},
        {"RECORDS\n" + good, true},
        {"RECORDS\n" + good + good, false},
        {"RECORDS\nLEVEL 10 0 0 0 8 50 ann 1 0\n", true},
        {"RECORDS\nLEVEL 11 0 0 0 8 50 ann 1 0\n", false},
        {"RECORDS\nLEVEL 0 0 0 0 8 50 ann 1 0\n", false},
        {"RECORDS\nLEVEL 2 -1 0 0 8 50 ann 1 0\n", false},
        {"RECORDS\nLEVEL 2 0 -1 0 8 50 ann 1 0\n", false},
        {"RECORDS\nLEVEL 2 0 0 -1 8 50 ann 1 0\n", false},
        {"RECORDS\nLEVEL 2 0 0 0 0 50 ann 1 0\n", false},
        {"RECORDS\nLEVEL 2 0 0 0 8 -1 ann 1 0\n", false},
        {"RECORDS\nLEVEL 2 0 0 0 8 50 ann 0 0\n", false},
        {"RECORDS\nLEVEL 2 0 0 0 8 50 ann 1 2\n", false},
        {"RECORDS\nLEVEL 2 0 0 0 8 50 abcdefghijklmnopq 1 0\n", false},
        {"RECORDS\nLEVEL 2 0 0 0 8 50 ann 1\n", false},
        {"RECORDS\nLEVEL 2 0 0 0 8 50 ann 1 0 LEVEL\n", false},
        {"RECORDS\nROW 2\n", false},
        {"BOARD 0 0\n", false},
        {"", false},
    };
    // Eleven slots with slot 0 unused, so levels 1 to 10 are valid and 11 is not.
    for (const Case& c : cases)
        EXPECT_EQ(readRecordsReply(c.text, 11).has_value(), c.valid) << c.text;
}

TEST(RecordsReply, LevelsWithoutALineStayEmpty) {
    std::optional<std::vector<LevelRecord>> records =
        readRecordsReply("RECORDS LEVEL 2 11 40 9 8 50 . 3 1", 4);
    ASSERT_TRUE(records);
    std::vector<LevelRecord> expected(4);
    // The fields are not stored in reply order: 9, third after the level, lands behind 8 and 50.
    // Slots 0, 1 and 3 keep their defaults.
    expected[2] = {11, 40, 8, 50, 9, "", 3, true};
    EXPECT_EQ(*records, expected);
}

} // namespace
} // namespace qv

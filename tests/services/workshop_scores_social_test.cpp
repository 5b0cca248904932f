// The workshop server's SOCIAL, SCORE2, BOARD2 and RECORDS verbs on their own, with a clock moved by hand.
#include "tools/workshop-server/workshop.h"

#include "core/maps/campaign.h"
#include "services/net/lines.h"
#include "services/records/recordsclient.h"
#include "tests/services/tempdataroot.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The server gets its clock as a plain function, so the time has to live outside the fixture. The
// tests that depend on it start from the value set in SetUp, not from what an earlier test left.
int64_t handNow = 0;
int64_t handClock() {
    return handNow;
}

const std::string A(32, 'a'), B(32, 'b');
// The hand clock counts nanoseconds.
constexpr int64_t kSecond = 1000000000;

struct WorkshopPlayersVerbs : ::testing::Test {
    WorkshopState state{WorkshopOptions{"0.30.0", handClock}};
    void SetUp() override { handNow = 1000 * kSecond; }
    std::string send(const std::string& line) { return dispatchLine(state, line); }
    // LIST answers "PILOT <code> <name> ...", and substr(6) drops "PILOT ". The request also
    // stores a pilot for the key, so calling this affects pilot counts and the pilot cap.
    std::string codeOf(const std::string& key) { return firstWords("SOCIAL " + key + " LIST", 2).substr(6); }
    // Compares the start of a reply whose rest does not matter: the first count words, joined by
    // single spaces, or fewer if the reply is shorter.
    std::string firstWords(const std::string& line, size_t count) {
        // The words are views into this string, so it has to stay alive until they are copied.
        const std::string reply = send(line);
        std::vector<std::string_view> words = splitWords(reply);
        std::string out;
        for (size_t i = 0; i < words.size() && i < count; ++i)
            out += (i ? " " : "") + std::string(words[i]);
        return out;
    }
};

TEST_F(WorkshopPlayersVerbs, RefusedRequests) {
    // B has to exist as a pilot, so that the SEND below is refused for the missing friendship and
    // not for an unknown code.
    const std::string friendB = codeOf(B);
    struct Case {
        std::string line;
        const char* reply;
    };
    // Well-formed numbers that no game could produce, such as 0 turns or level 11 of universe 1,
    // give bad_score. Numbers in the wrong form ("-5", "01"), missing words and boards or
    // difficulties that do not exist give bad_request. The long name has 17 letters.
    const Case cases[] = {
        {"SCORE2 " + A + " 1 1 1 0 5", "ERR bad_score\n"},
        {"SCORE2 " + A + " 1 1 11 5 5", "ERR bad_score\n"},
        {"SCORE2 " + A + " 1003 1 101 5 5", "ERR bad_score\n"},
        {"SCORE2 " + A + " 5 1 1 5 5", "ERR bad_request\n"},
        {"SCORE2 " + A + " 1 4 1 5 5", "ERR bad_request\n"},
        {"SCORE2 " + A + " 1 1 1 -5 5", "ERR bad_request\n"},
        {"SCORE2 " + A + " 1 1 01 5 5", "ERR bad_request\n"},
        {"SCORE2 " + A + " 1 1 1 5", "ERR bad_request\n"},
        {"SCORE2 XYZ 1 1 1 5 5", "ERR bad_request\n"},
        {"BOARD2 " + A + " 1 1 MIDDLE", "ERR bad_request\n"},
        {"RECORDS " + A + " 7 1", "ERR bad_request\n"},
        {"SOCIAL " + A + " NAME ann!", "ERR bad_name\n"},
        {"SOCIAL " + A + " NAME abcdefghijklmnopq", "ERR bad_name\n"},
        {"SOCIAL " + A + " SEND " + friendB + " QV1-5-7-0-50-1-0-1", "ERR friends_only\n"},
        {"SOCIAL " + A + " ADD 1234567", "ERR unknown_code\n"},
        {"SOCIAL " + A + " ADD " + codeOf(A), "ERR own_code\n"},
        {"SOCIAL " + A + " FLY", "ERR bad_request\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(send(c.line), c.reply) << c.line;
}

TEST_F(WorkshopPlayersVerbs, MapsNeedAFriendshipAValidCodeAndRoomInTheInbox) {
    const std::string a = codeOf(A), b = codeOf(B);
    send("SOCIAL " + A + " ADD " + b);
    EXPECT_EQ(firstWords("SOCIAL " + B + " LIST", 6), "PILOT " + b + " . REQUEST " + a + " .");
    // B adding the pilot who asked accepts the request, and from then on the two are friends.
    send("SOCIAL " + B + " ADD " + a);
    // This map code lacks its last three numbers. The refusal takes no room: the loop below still
    // gets the full kInboxLimit of maps in.
    EXPECT_EQ(send("SOCIAL " + A + " SEND " + b + " QV1-5-7-0-50"), "ERR bad_map\n");
    for (size_t i = 0; i < kInboxLimit; ++i)
        EXPECT_EQ(firstWords("SOCIAL " + A + " SEND " + b + " QV1-5-7-0-50-1-0-1", 1), "PILOT");
    EXPECT_EQ(send("SOCIAL " + A + " SEND " + b + " QV1-5-7-0-50-1-0-1"), "ERR inbox_full\n");
    // Dismissing one map makes room for exactly the one sent next.
    send("SOCIAL " + B + " DISMISS m1");
    EXPECT_EQ(firstWords("SOCIAL " + A + " SEND " + b + " QV1-5-7-0-50-1-0-1", 1), "PILOT");
}

TEST_F(WorkshopPlayersVerbs, LookUpsRecoverAfterAMinute) {
    // B's own LIST produces the code, so it uses up none of A's look-ups.
    const std::string b = codeOf(B);
    for (size_t i = 0; i < kLookupsPerWindow; ++i)
        EXPECT_EQ(firstWords("SOCIAL " + A + " INVITE " + b, 1), "PILOT");
    EXPECT_EQ(send("SOCIAL " + A + " INVITE " + b), "ERR rate_limit\n");
    // The unknown code would otherwise be answered with unknown_code, so the limit has to be
    // checked before the code is looked up.
    EXPECT_EQ(send("SOCIAL " + A + " ADD 00000000"), "ERR rate_limit\n") << "unknown codes count the same";
    // Exactly 60 s later the look-ups are open again; no extra nanosecond is needed.
    handNow += 60 * kSecond;
    EXPECT_EQ(firstWords("SOCIAL " + A + " INVITE " + b, 1), "PILOT");
}

TEST_F(WorkshopPlayersVerbs, SavedRepliesCarryTheBestFromBefore) {
    // Nothing was stored before, hence "0 0"; the "." stands for a pilot without a name.
    EXPECT_EQ(send("SCORE2 " + A + " 1003 2 100 12 30"), "SAVED2 0 0 FIRST . 1\n");
    EXPECT_EQ(send("SCORE2 " + A + " 3 2 100 14 30"), "SAVED2 12 30 NONE . 1\n")
        << "board 3 shares 1003's records";
    // Equal turns with 31 ships against 30 is a better score. A already holds the record, so the
    // status is IMPROVED and not TAKEN.
    EXPECT_EQ(send("SCORE2 " + A + " 1003 2 100 12 31"), "SAVED2 12 30 IMPROVED . 1\n");
    EXPECT_EQ(send("SCORE2 " + B + " 1003 2 100 12 31"), "SAVED2 0 0 TIED . 2\n");
    // The same upload again finds B among the holders: NONE, still two of them, and the best from
    // before is now the one just stored.
    EXPECT_EQ(send("SCORE2 " + B + " 1003 2 100 12 31"), "SAVED2 12 31 NONE . 2\n");
    // After the level come B's best of 12 and 31, then 0 because B holds the record, the record
    // itself, the first holder's name, the number of holders and 1 for being one.
    EXPECT_EQ(send("RECORDS " + B + " 1003 2"), "RECORDS\nLEVEL 100 12 31 0 12 31 . 2 1\n");
    EXPECT_EQ(send("BOARD2 " + B + " 1003 2 TOP").substr(0, 10), "BOARD 2 0\n");
}

// Only a request that stores something for a key makes its pilot: reads and refusals answer as for a pilot
// that has nothing, and leave none behind.
TEST_F(WorkshopPlayersVerbs, ReadsAndRefusalsMakeNoPilot) {
    // Creates the one pilot the checks below count, and a record for A to read.
    send("SCORE2 " + B + " 1 1 1 9 4");
    const std::string b = codeOf(B);
    // One level cleared, the points for 9 turns on level 1, 4 ships, and 0 because the row is not
    // the asking pilot's.
    const std::string row = "ROW 1 . 1 " + std::to_string(levelPoints(1, 1, 9)) + " 4 0\n";
    struct Case {
        std::string line;
        std::string reply;
    };
    const Case cases[] = {
        {"RECORDS " + A + " 1 1", "RECORDS\nLEVEL 1 0 0 9 9 4 . 1 0\n"},
        {"BOARD2 " + A + " 1 1 NEAR", "BOARD 1 0\nME 0\n" + row},
        {"BOARD2 " + A + " 1 1 TOP", "BOARD 1 0\nME 0\n" + row},
        {"BOARD2 " + A + " 2 0 TOP", "BOARD 0 0\nME 0\n"},
        {"SOCIAL " + A + " SEND " + b + " QV1-5-7-0-50-1-0-1", "ERR friends_only\n"},
        {"SOCIAL " + A + " NAME ann!", "ERR bad_name\n"},
        {"SOCIAL " + A + " ADD 1234567", "ERR unknown_code\n"},
        {"SOCIAL " + A + " INVITE code", "ERR unknown_code\n"},
        {"SOCIAL " + A + " LIST now", "ERR bad_request\n"},
        {"SOCIAL " + A + " REMOVE", "ERR bad_request\n"},
        {"SOCIAL " + A + " FLY", "ERR bad_request\n"},
        {"SCORE2 " + A + " 1 1 11 5 5", "ERR bad_score\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(c.line), c.reply) << c.line;
        // Checked after each line, so a failure names the request that stored a pilot.
        EXPECT_EQ(state.players.pilots.size(), 1u) << c.line;
    }
    // Every other reply hands out the pilot's friend code, so those commands store the pilot.
    const std::string makers[] = {"LIST", "REMOVE " + b, "DISMISS m1", "NAME Ann", "INVITE " + b, "ADD " + b};
    size_t made = 1;
    for (const std::string& command : makers) {
        // A fresh key per command, ending in '1' to '6'. With more than nine commands the last
        // character would no longer be a digit.
        const std::string key = std::string(31, 'c') + char('0' + made);
        EXPECT_EQ(firstWords("SOCIAL " + key + " " + command, 1), "PILOT") << command;
        EXPECT_EQ(state.players.pilots.size(), ++made) << command;
    }
    // A has only read or been refused so far, so its best from before is empty. Matching B's 9 and
    // 4 makes it the second holder, and storing the score finally makes its pilot.
    EXPECT_EQ(send("SCORE2 " + A + " 1 1 1 9 4"), "SAVED2 0 0 TIED . 2\n");
    EXPECT_EQ(state.players.pilots.size(), ++made);
}

// Past each cap a request that would store more is refused with a reply the game shows as "full" or retries
// later, while what was stored goes on being served and freeing room lets the next one in.
TEST_F(WorkshopPlayersVerbs, CapsRefuseWhatWouldStorePastThem) {
    Players& players = state.players;
    // Small caps, set before the first request, so that a handful of lines reaches them.
    players.pilotLimit = 3;
    players.contactEntryLimit = 2;
    players.mailLimit = 1;
    players.bestLimit = 2;
    const std::string C(32, 'c'), D(32, 'd'), map = " QV1-5-7-0-50-1-0-1";
    // These three look-ups store A, B and C and thereby fill the pilot cap, which leaves D
    // outside.
    const std::string a = codeOf(A), b = codeOf(B), c = codeOf(C);
    EXPECT_EQ(send("SOCIAL " + D + " LIST"), "ERR rate_limit\n");
    EXPECT_EQ(send("SCORE2 " + D + " 1 1 1 9 4"), "ERR rate_limit\n");
    EXPECT_EQ(send("BOARD2 " + D + " 1 1 TOP"), "BOARD 0 0\nME 0\n") << "reading needs no room";
    EXPECT_EQ(players.pilots.size(), 3u);

    EXPECT_EQ(firstWords("SOCIAL " + A + " ADD " + b, 1), "PILOT");
    // One request takes two contact entries: A's fits under the cap of 2 and C's no longer does.
    // When B accepts, the entries already there are reused.
    EXPECT_EQ(send("SOCIAL " + C + " ADD " + b), "ERR list_full\n");
    EXPECT_EQ(firstWords("SOCIAL " + B + " ADD " + a, 3), "PILOT " + b + " .") << "accepting takes no more";
    EXPECT_EQ(firstWords("SOCIAL " + A + " SEND " + b + map, 1), "PILOT");
    // One map waiting anywhere is the cap here, so a second is refused until B dismisses the
    // first.
    EXPECT_EQ(send("SOCIAL " + A + " SEND " + b + map), "ERR inbox_full\n");
    send("SOCIAL " + B + " DISMISS m1");
    EXPECT_EQ(firstWords("SOCIAL " + A + " SEND " + b + map, 1), "PILOT");
    // Ending the friendship frees both entries, exactly what C's request needs.
    send("SOCIAL " + A + " REMOVE " + b);
    EXPECT_EQ(firstWords("SOCIAL " + C + " ADD " + b, 1), "PILOT");

    EXPECT_EQ(send("SCORE2 " + A + " 1 1 1 9 4"), "SAVED2 0 0 FIRST . 1\n");
    EXPECT_EQ(send("SCORE2 " + B + " 1 1 2 9 4"), "SAVED2 0 0 FIRST . 1\n");
    // Two bests are stored, A's on level 1 and B's on level 2, so a third for C does not fit.
    // Replacing a best, or uploading a worse one as B does last, adds none and goes through.
    EXPECT_EQ(send("SCORE2 " + C + " 1 1 1 9 4"), "ERR rate_limit\n");
    EXPECT_EQ(send("SCORE2 " + A + " 1 1 1 8 4"), "SAVED2 9 4 IMPROVED . 1\n")
        << "a better best needs no room";
    EXPECT_EQ(send("SCORE2 " + B + " 1 1 2 10 4"), "SAVED2 9 4 NONE . 1\n");
}

// Uploads at the bound on every level of the largest universe, from several pilots: every leaderboard page
// and records reply is one the game reads, and each pilot's ships are the exact sum of its bests. The records
// reader merges into this device's bests, so it runs on a data folder of its own.
struct WorkshopScoreBounds : testing::TempDataRoot {
    WorkshopState state{WorkshopOptions{"0.30.0", handClock}};
    std::string send(const std::string& line) { return dispatchLine(state, line); }
};

TEST_F(WorkshopScoreBounds, UploadsAtTheBoundSumWithinWhatTheGameReads) {
    const std::string over = std::to_string(kMaxScoreValue + 1);
    // All four lines hold numbers in the right form, so the answer is bad_score: one past the
    // bound and far beyond it, for turns and for ships.
    for (const std::string& values :
         {over + " 5", "5 " + over, std::string("5 999999999999999999"), std::string("999999999999999999 5")})
        EXPECT_EQ(send("SCORE2 " + A + " 1003 0 1 " + values), "ERR bad_score\n") << values;

    const int32_t levels = levelCount(3);
    const std::string keys[] = {A, B, std::string(32, 'c')};
    for (size_t k = 0; k < 3; ++k) {
        // The digit in the name is read back from the rows below to work out the ships expected
        // there.
        send("SOCIAL " + keys[k] + " NAME p" + std::to_string(k));
        for (int32_t level = 1; level <= levels; ++level) {
            // p0 takes the most turns allowed, p1 a single one and p2 as many as the level's
            // number, so the sums cover both ends of the range.
            const int64_t turns = k == 0 ? kMaxScoreValue : k == 1 ? 1 : level;
            const std::string line = "SCORE2 " + keys[k] + " 1003 0 " + std::to_string(level) + " " +
                                     std::to_string(turns) + " " +
                                     std::to_string(kMaxScoreValue - int64_t(k));
            // A key uploads once per level, so its best from before has to be empty.
            ASSERT_TRUE(send(line).starts_with("SAVED2 0 0 ")) << line;
        }
    }
    for (size_t k = 0; k < 3; ++k) {
        // A pilot's ships are the same on every level, so the sum is a product, and it differs
        // between pilots: p1 has one ship less per level than p0.
        const int64_t ships = int64_t(levels) * (kMaxScoreValue - int64_t(k));
        for (const char* page : {" TOP", " NEAR"}) {
            const std::string reply = send("BOARD2 " + keys[k] + " 1003 0" + page);
            const std::optional<LeaderboardPage> board = parseBoardReply(reply);
            // The checks below dereference the optional, so a reply that cannot be read has to end
            // the test here.
            ASSERT_TRUE(board) << reply;
            EXPECT_EQ(board->total, 3);
            EXPECT_EQ(board->own.name, "p" + std::to_string(k));
            EXPECT_EQ(board->own.cleared, levels);
            EXPECT_EQ(board->own.ships, ships);
            for (const BoardRow& row : board->rows)
                EXPECT_EQ(row.ships, int64_t(levels) * (kMaxScoreValue - (row.name[1] - '0'))) << row.name;
        }
        RecordsClient client;
        // The reader gets its board from these fields, not from the reply, so they must match the
        // request: 1003 on the wire is universe 3.
        client.universe = 3;
        client.difficulty = 0;
        // Indexed by level, which counts from 1, so slot 0 stays unused and the last level needs
        // one more.
        client.levelRecords.resize(size_t(levels) + 1);
        const std::string reply = send("RECORDS " + keys[k] + " 1003 0");
        ASSERT_TRUE(parseRecordsReply(client, reply)) << reply.substr(0, 200);
        // On the last level p1 holds the record with 1 turn; p2 needed as many turns as there are
        // levels and p0 the maximum. The record's ships are therefore p1's, one below the bound.
        EXPECT_EQ(client.levelRecords[size_t(levels)].recordTurns, 1);
        EXPECT_EQ(client.levelRecords[size_t(levels)].recordShips, kMaxScoreValue - 1);
        EXPECT_EQ(client.levelRecords[size_t(levels)].ownShips, kMaxScoreValue - int64_t(k));
    }
}

} // namespace
} // namespace qv

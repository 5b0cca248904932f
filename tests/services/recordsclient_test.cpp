// The records client over a scripted transport and clock: back-off, texts, the merge and the views.
#include "services/records/recordsclient.h"

#include "services/storage/campaignfiles.h"
#include "tests/services/scriptedtransport.h"
#include "tests/services/tempdataroot.h"

namespace qv {
namespace {

using testing::ScriptedTransport;

// The 32 characters written to pilot.key, repeated here so that the tests can compare whole
// request lines.
const std::string kKey = "0123456789abcdef0123456789abcdef";

// Joins a temporary data folder with the scripted transport. Tests work in steps: one pollRecords
// call starts whatever request is due, the test answers or fails it, and a later poll reads the
// outcome and acts on it.
class RecordsClientTest : public testing::TempDataRoot {
  protected:
    // The base runs first because it creates the root that data() points into. The reset is needed
    // because the request list and the clock are static and would carry over from the test before.
    void SetUp() override {
        TempDataRoot::SetUp();
        ScriptedTransport::reset();
        writeFile(data() / "pilot.key", kKey);
    }
    // The constructor already reads the queued scores from disk, so files the client should find
    // at start must be written before this call.
    RecordsClient makeClient() {
        RecordsClient client;
        client.launch = ScriptedTransport::launch;
        client.now = ScriptedTransport::now;
        return client;
    }
    // Counts requests started since the last reset, answered or not, so an unchanged number after
    // a poll means that nothing new was launched.
    size_t sent() const { return ScriptedTransport::requests.size(); }
};

TEST_F(RecordsClientTest, FailedUploadsBackOffAndASuccessResetsTheWait) {
    // The level, 4, is the second field here but the third number on the request line, after the
    // board and the difficulty.
    const PendingScore score{1, 4, 1, 6, 57, 1};
    ASSERT_TRUE(queuePendingScore(score));
    RecordsClient client = makeClient();
    ASSERT_EQ(client.pendingScores, std::vector<PendingScore>{score}) << "the queue is read back at start";
    pollRecords(client, false);
    ASSERT_EQ(sent(), 1u);
    EXPECT_EQ(ScriptedTransport::last().line, "SCORE2 " + kKey + " 1 1 4 6 57");
    pollRecords(client, false);
    EXPECT_EQ(sent(), 1u) << "one upload in flight at a time";

    // Each failure kind in turn: a transport failure, an empty body, a malformed reply.
    const double waits[] = {5, 10, 20, 40, 80, 120, 120};
    // The wait doubles from 5 s and stops at 120 instead of reaching 160. Each pass fails the
    // request the pass before it launched, then checks both sides of the limit: nothing new 1 ms
    // early, one more request on time.
    for (int attempt = 0; attempt < 7; ++attempt) {
        if (attempt % 3 == 0)
            ScriptedTransport::fail();
        else
            ScriptedTransport::answer(attempt % 3 == 1 ? "" : "SAVED2 1 2 FIRST ann");
        pollRecords(client, false);
        ScriptedTransport::advanceSeconds(waits[attempt] - 0.001);
        pollRecords(client, false);
        EXPECT_EQ(sent(), size_t(attempt + 1)) << "still waiting after failure " << attempt + 1;
        ScriptedTransport::advanceSeconds(0.001);
        pollRecords(client, false);
        ASSERT_EQ(sent(), size_t(attempt + 2)) << "retried after " << waits[attempt] << " s";
    }
    ScriptedTransport::answer("SAVED2 6 57 FIRST . 1\n");
    pollRecords(client, false);
    EXPECT_TRUE(client.pendingScores.empty());
    // Seven failures had raised this to the 120 s ceiling; one accepted upload brings it back to
    // the starting value.
    EXPECT_EQ(client.backoffSeconds, 5);
    EXPECT_TRUE(listPendingScores().empty()) << "the pending file goes once the server has the result";
}

// Points follow from the level's 19 reference turns: 100 * 19 / 15 is 126.67 and 100 * 19 / 12 is
// 158.33, so going from 15 to 12 turns gains 31.66.
TEST_F(RecordsClientTest, ResultTexts) {
    struct Case {
        PendingScore result;
        int64_t previousTurns, previousShips;
        const char* text;
    };
    // Fewer turns win and ships only break a tie, so 16 turns with 99 ships do not beat 15 with
    // 40. An equal result is no new best, previous values of 0 mean no score yet, and a result of
    // 0 turns never counts as a first score.
    const Case cases[] = {
        {{1, 1, 1, 15, 40, 1}, 0, 0, "First score! 15 turns  /  +126.67 points"},
        {{1, 1, 1, 12, 40, 1}, 15, 40, "Personal best! 15 to 12 turns  /  +31.66 points"},
        {{1, 1, 1, 15, 45, 1}, 15, 40, "Personal best! 40 to 45 ships"},
        {{1, 1, 1, 16, 99, 1}, 15, 40, "Your best: 15 turns / 40 ships"},
        {{1, 1, 1, 15, 40, 1}, 15, 40, "Your best: 15 turns / 40 ships"},
        {{1, 1, 1, 0, 40, 1}, 0, 0, "Your best: 0 turns / 0 ships"},
    };
    RecordsClient client = makeClient();
    for (const Case& c : cases) {
        resultText(client, c.result, c.previousTurns, c.previousShips);
        EXPECT_EQ(client.resultText, c.text);
    }
}

TEST_F(RecordsClientTest, SubmittingStoresTheResultAndTheBetterBest) {
    RecordsClient client = makeClient();
    EXPECT_TRUE(submitLevelResult(client, {1, 1, 1, 15, 40, 1}));
    EXPECT_EQ(client.resultText, "First score! 15 turns  /  +126.67 points");
    // A result worse than the stored best is still accepted and queued for upload; only the text
    // and the best on the device stay at 15 turns.
    EXPECT_TRUE(submitLevelResult(client, {1, 1, 1, 16, 40, 1}));
    EXPECT_EQ(client.resultText, "Your best: 15 turns / 40 ships");
    EXPECT_EQ(loadLevelBests(1, 1)[1], (LevelBest{15, 40}));
    EXPECT_EQ(client.pendingScores.size(), 2u);
    EXPECT_EQ(listPendingScores().size(), 2u);
    // The key follows the latest submission, not the best one.
    EXPECT_EQ(client.currentResultKey, "1 1 1 16 40");
    // Results the service could never take are refused whole instead of blocking the queue.
    for (const PendingScore& bad :
         {PendingScore{1, 11, 1, 5, 5, 1}, PendingScore{5, 1, 1, 5, 5, 5}, PendingScore{1, 0, 1, 5, 5, 1},
          PendingScore{1, 1, 1, 0, 5, 1}, PendingScore{1, 1, 9, 5, 5, 1}})
        EXPECT_FALSE(submitLevelResult(client, bad));
    // The refused results carry, in order, level 11, universe 5, level 0, no turns and difficulty
    // 9. None of them may reach the queue.
    EXPECT_EQ(client.pendingScores.size(), 2u);
}

TEST_F(RecordsClientTest, UploadRepliesSetTheRecordText) {
    struct Case {
        const char* reply;
        const char* recordText;
    };
    // The last number counts the holders including the one named, so 3 gives "and 2 more" and 1
    // adds nothing. A lone dot stands for an empty name, which leaves a gap in the text.
    const Case cases[] = {
        {"SAVED2 0 0 FIRST ann 1", "First level record!"},
        {"SAVED2 0 0 IMPROVED ann 1", "You improved your level record!"},
        {"SAVED2 0 0 TAKEN bob 1", "Level record! Previously bob"},
        {"SAVED2 0 0 TAKEN bob 3", "Level record! Previously bob and 2 more"},
        {"SAVED2 0 0 TIED cy 2", "Level record tied with cy!"},
        {"SAVED2 0 0 NONE cy 2", ""},
        // The holder is any word, however long: the result is uploaded all the same.
        {"SAVED2 0 0 TAKEN Commander_of_the_Outer_Rim_Fleet_42 2",
         "Level record! Previously Commander_of_the_Outer_Rim_Fleet_42 and 1 more"},
        {"SAVED2 0 0 TIED . 2", "Level record tied with !"},
    };
    for (const Case& c : cases) {
        // Clears the earlier case's requests, so that the answer below goes to this case's upload.
        ScriptedTransport::reset();
        RecordsClient client = makeClient();
        ASSERT_TRUE(submitLevelResult(client, {2, 3, 0, 9, 30, 2}));
        pollRecords(client, false);
        ScriptedTransport::answer(c.reply);
        pollRecords(client, false);
        EXPECT_EQ(client.recordText, c.recordText) << c.reply;
        EXPECT_TRUE(client.pendingScores.empty());
    }
}

TEST_F(RecordsClientTest, ABetterServerBestIsKeptOnTheDevice) {
    RecordsClient client = makeClient();
    ASSERT_TRUE(submitLevelResult(client, {3, 12, 2, 12, 40, 1003}));
    pollRecords(client, false);
    // The first two numbers are the server's best for this pilot: 10 turns beat the 12 just
    // submitted, so both the text and the stored best must change.
    ScriptedTransport::answer("SAVED2 10 41 NONE ann 1\n");
    pollRecords(client, false);
    EXPECT_EQ(client.resultText, "Your best: 10 turns / 41 ships");
    EXPECT_EQ(loadLevelBests(3, 2)[12], (LevelBest{10, 41}));
}

TEST_F(RecordsClientTest, TheBareAnswerCountsOnlyForTheOldBoardId) {
    for (int32_t board : {3, 1003}) {
        ScriptedTransport::reset();
        // A client loads whatever is queued on disk, so a score left by one pass would be uploaded
        // in the next.
        std::filesystem::remove_all(data() / "pending-scores");
        const PendingScore score{3, 100, 0, 12, 30, board};
        ASSERT_TRUE(queuePendingScore(score));
        RecordsClient client = makeClient();
        pollRecords(client, false);
        ScriptedTransport::answer("SAVED\n");
        pollRecords(client, false);
        EXPECT_EQ(client.pendingScores.empty(), board == 3) << board;
        // This holds the wait that the next failure will use. For board 1003 the bare answer
        // counts as a failure, which uses up the 5 s and doubles the value to 10.
        EXPECT_EQ(client.backoffSeconds, board == 3 ? 5 : 10);
    }
}

TEST_F(RecordsClientTest, NoKeyMeansNoRequestAndARetryIn30Seconds) {
    writeFile(data() / "pilot.key", "not a key");
    RecordsClient client = makeClient();
    // Submitting needs no key: the result is stored and queued, and only the upload has to wait.
    ASSERT_TRUE(submitLevelResult(client, {1, 1, 1, 5, 5, 1}));
    openBoard(client, 1, 1, false);
    pollRecords(client, true);
    EXPECT_EQ(sent(), 0u);
    EXPECT_EQ(client.boardMessage, "Could not open this device's pilot profile.");
    EXPECT_FALSE(client.boardWanted);
    // The clock still stands at 0, so the absolute time equals the delay: a fixed 30 s, not the 5
    // s a first failed upload would give.
    EXPECT_EQ(client.nextUploadAt, 30 * kNsPerSecond);
}

TEST_F(RecordsClientTest, BoardViewPagesAndDropsStaleReplies) {
    RecordsClient client = makeClient();
    openBoard(client, 3, 0, true);
    pollRecords(client, false);
    EXPECT_EQ(sent(), 0u) << "the view waits while no records screen is open";
    pollRecords(client, true);
    ASSERT_EQ(sent(), 1u);
    // Universe 3 is asked for under board id 1003, while universe 1 further down keeps id 1.
    EXPECT_EQ(ScriptedTransport::last().line, "BOARD2 " + kKey + " 1003 0 NEAR");
    std::string reply = "BOARD 40 20\nME 35 me 3 100 1 1\n";
    for (int rank = 21; rank <= 40; ++rank)
        reply += "ROW " + std::to_string(rank) + " p 3 100 1 " + (rank == 35 ? "1" : "0") + "\n";
    openBoard(client, 3, 1, true); // the player switched the difficulty meanwhile
    // This still answers the first request, because the new view is not requested until the next
    // poll. That poll drops the reply and launches the second request. The same text is accepted
    // afterwards, so it was the changed view and not the content that ruled it out.
    ScriptedTransport::answer(reply);
    pollRecords(client, true);
    EXPECT_FALSE(client.board) << "the reply to the older request is dropped";
    ASSERT_EQ(sent(), 2u);
    EXPECT_EQ(ScriptedTransport::last().line, "BOARD2 " + kKey + " 1003 1 NEAR");
    ScriptedTransport::answer(reply);
    pollRecords(client, true);
    ASSERT_TRUE(client.board);
    // The numbers fit five rows a page: rank 35 is index 14 of the 20 rows sent, and 14 / 5 gives
    // page 2. The last page is then 19 / 5 = 3, where paging too far forward stops.
    EXPECT_EQ(client.page, 2) << "NEAR lands on the page of the own row";
    pageBoard(client, 5);
    EXPECT_EQ(client.page, 3);
    pageBoard(client, -9);
    EXPECT_EQ(client.page, 0);

    openBoard(client, 1, 1, false);
    pollRecords(client, true);
    EXPECT_EQ(ScriptedTransport::last().line, "BOARD2 " + kKey + " 1 1 TOP");
    // Each line is well formed, but the row has rank 2 on a board of one entry, so the whole reply
    // is refused.
    ScriptedTransport::answer("BOARD 1 0\nME 0\nROW 2 x 1 1 1 0\n");
    pollRecords(client, true);
    EXPECT_FALSE(client.board);
    EXPECT_EQ(client.boardMessage, "Leaderboard unavailable. Try again when online.");
}

TEST_F(RecordsClientTest, RecordsMergeTheServerBestWithTheDevice) {
    // Saves the bests without queueing an upload, so the records request is the one thing the poll
    // below has to send.
    ASSERT_TRUE(saveLevelBest({1, 2, 1, 11, 30, 1}));
    ASSERT_TRUE(saveLevelBest({1, 3, 1, 11, 30, 1}));
    RecordsClient client = makeClient();
    openLevelRecords(client, 1, 1);
    // Slot 0 is a filler that lets the ten levels be indexed by their own number.
    ASSERT_EQ(client.levelRecords.size(), 11u);
    EXPECT_EQ(client.levelRecords[2].ownTurns, 11);
    pollRecords(client, true);
    EXPECT_EQ(ScriptedTransport::last().line, "RECORDS " + kKey + " 1 1");
    // The merge is decided level by level. On level 2 the server's 9 turns beat 11 despite fewer
    // ships; on level 3 its 12 turns lose to 11 despite more ships.
    ScriptedTransport::answer("RECORDS\nLEVEL 2 9 20 0 7 10 ann 1 0\nLEVEL 3 12 50 0 7 10 ann 1 0\n");
    pollRecords(client, true);
    ASSERT_TRUE(client.recordsLoaded);
    EXPECT_EQ(client.boardMessage, "");
    EXPECT_EQ(client.levelRecords[2].ownTurns, 9);
    EXPECT_EQ(client.levelRecords[3].ownTurns, 11);
    EXPECT_EQ(client.levelRecords[3].ownShips, 30);
    EXPECT_EQ(client.levelRecords[2].holder, "ann");
    EXPECT_EQ(loadLevelBests(1, 1)[2], (LevelBest{9, 20}))
        << "the server's better best is saved on the device";
    EXPECT_EQ(loadLevelBests(1, 1)[3], (LevelBest{11, 30}));

    openLevelRecords(client, 1, 1);
    pollRecords(client, true);
    // Universe 1 ends at level 10, so this one line makes the client reject the reply as a whole.
    ScriptedTransport::answer("RECORDS\nLEVEL 11 9 20 0 7 10 ann 1 0\n");
    pollRecords(client, true);
    EXPECT_FALSE(client.recordsLoaded);
    EXPECT_EQ(client.boardMessage, "Public records unavailable");
    EXPECT_EQ(client.levelRecords[2].ownTurns, 9) << "a rejected reply changes nothing";
}

TEST_F(RecordsClientTest, AnUploadRefreshesTheOpenViewOfItsBoard) {
    RecordsClient client = makeClient();
    openBoard(client, 1, 1, false);
    ASSERT_TRUE(submitLevelResult(client, {1, 1, 1, 5, 5, 1}));
    pollRecords(client, true);
    ASSERT_EQ(sent(), 2u);
    // One poll launched the upload first and the board second. Both are answered by index, because
    // answer() reaches only the newest request.
    ScriptedTransport::requests[1]->body = "BOARD 0 0 ME 0";
    ScriptedTransport::requests[0]->body = "SAVED2 5 5 FIRST . 1";
    pollRecords(client, true);
    // The board just fetched may predate the saved score, so the same poll that reads the upload's
    // reply asks for it again.
    ASSERT_EQ(sent(), 3u);
    EXPECT_EQ(ScriptedTransport::last().line, "BOARD2 " + kKey + " 1 1 TOP");
}

TEST(RecordsArithmetic, PointsAndTargets) {
    // Points are kept as whole hundredths. The fraction is padded to two digits, as in 12.05, and
    // left out when it is zero.
    EXPECT_EQ(formatPoints(1234), "12.34");
    EXPECT_EQ(formatPoints(1205), "12.05");
    EXPECT_EQ(formatPoints(1200), "12");
    EXPECT_EQ(formatPoints(5), "0.05");
    EXPECT_EQ(formatPoints(0), "0");
    // A target below the own turns is taken as it is, even 25 against a reference of 19. Otherwise
    // the aim is one turn fewer than the own result, but at most the reference: 10 gives 9 and 30
    // gives 19. With no own result, or one of a single turn, there is nothing to aim for and the
    // value is 0.
    struct Case {
        int64_t own, target, replayTarget;
    };
    // Universe 1 level 1 has 19 reference turns.
    const Case cases[] = {{0, 0, 0},   {1, 0, 0},   {10, 8, 8},  {10, 0, 9},
                          {10, 10, 9}, {30, 0, 19}, {30, 25, 25}};
    for (const Case& c : cases) {
        LevelRecord record;
        record.ownTurns = c.own;
        record.targetTurns = c.target;
        EXPECT_EQ(replayTargetTurns(record, 1, 1), c.replayTarget) << c.own << " " << c.target;
        // The gain is the points at the target less those at the own turns. Without a target it
        // has to be 0, and levelPoints is not asked about 0 turns.
        int64_t gain = c.replayTarget == 0 ? 0 : levelPoints(1, 1, c.replayTarget) - levelPoints(1, 1, c.own);
        EXPECT_EQ(pointsGain(record, 1, 1), gain);
    }
    LevelRecord record;
    record.ownTurns = 10;
    EXPECT_EQ(replayTargetTurns(record, 1, 11), 0) << "a level outside the campaign has no target";
    // An unknown universe yields no gain, just as an unknown level yields no target.
    EXPECT_EQ(pointsGain(record, 9, 1), 0);
}

} // namespace
} // namespace qv

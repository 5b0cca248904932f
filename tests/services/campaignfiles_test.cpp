// Campaign marks, level bests and pending scores in their marker files.
#include "services/storage/campaignfiles.h"

#include "services/storage/datafolder.h"
#include "tests/services/tempdataroot.h"

#include <algorithm>

namespace qv {
namespace {

using CampaignFilesTest = testing::TempDataRoot;

// Exercises campaign progress that is kept in file names rather than file contents: the tests save
// through the functions or plant names by hand, then compare what the readers return and what is
// left on disk. Levels count from 1 and index the marks directly, so this helper adds an unused
// slot 0, and ten levels take eleven slots. Bests and pending scores share one score record, whose
// board number picks the folder or starts the file name.
LevelMarks marksOf(int levels, std::vector<int> cleared, std::vector<int> skipped) {
    LevelMarks marks;
    marks.cleared.assign(size_t(levels) + 1, false);
    marks.skipped.assign(size_t(levels) + 1, false);
    for (int level : cleared)
        marks.cleared[size_t(level)] = true;
    for (int level : skipped)
        marks.skipped[size_t(level)] = true;
    return marks;
}

// Passing 0 as the missing level leaves nothing out, since levels start at 1: allBut(10, 0) gives
// 1 to 10.
std::vector<int> allBut(int levels, int missing) {
    std::vector<int> list;
    for (int level = 1; level <= levels; ++level)
        if (level != missing) list.push_back(level);
    return list;
}

TEST(CampaignQueries, NextAndFirstUnclearedLevel) {
    struct Case {
        LevelMarks marks;
        int next;
        int firstUncleared;
    };
    // The next level is the first one neither cleared nor skipped: with 1 and 2 cleared and 3
    // skipped it is 4, while the first uncleared is 3. Once every level is marked it falls back to
    // the first uncleared one, and once all are cleared to the last level. Without even slot 0 it
    // is -1; with slot 0 alone it is 0.
    const Case cases[] = {
        {LevelMarks{}, -1, 0},
        {marksOf(0, {}, {}), 0, 0},
        {marksOf(10, {}, {}), 1, 1},
        {marksOf(10, {1, 2}, {3}), 4, 3},
        {marksOf(10, allBut(10, 3), {3}), 3, 3},
        {marksOf(10, allBut(10, 0), {}), 10, 0},
        {marksOf(10, allBut(10, 0), {1, 2}), 10, 0},
        {marksOf(3, {1}, {1, 2}), 3, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextCampaignLevel(c.marks), c.next);
        EXPECT_EQ(firstUnclearedLevel(c.marks), c.firstUncleared);
    }
}

TEST_F(CampaignFilesTest, MarkersByUniverseLevelAndDifficulty) {
    EXPECT_EQ(campaignMarkerPath(2, 7, 2), data() / "campaign-v1-u2-l7-hard");
    EXPECT_EQ(campaignMarkerPath(1, 1, 0), data() / "campaign-v1-u1-l1-easy");
    EXPECT_EQ(campaignMarkerPath(1, 1, 1), data() / "campaign-v1-u1-l1");
    // Difficulty 1 adds no suffix, and the unknown difficulty 7 falls back to the same path.
    EXPECT_EQ(campaignMarkerPath(1, 1, 7), data() / "campaign-v1-u1-l1");
    EXPECT_EQ(campaignMarkerPath(4, 20, 3), data() / "campaign-v1-u4-l20-very-hard");
    ASSERT_TRUE(markLevelCleared(2, 7, 2));
    ASSERT_TRUE(markLevelSkipped(2, 7, 2));
    ASSERT_TRUE(markLevelSkipped(2, 8, 2));
    ASSERT_TRUE(markLevelCleared(2, 1, 1)); // another difficulty
    EXPECT_TRUE(std::filesystem::is_regular_file(data() / "campaign-v1-u2-l7-hard.skip"));
    std::filesystem::create_directories(data() / "campaign-v1-u2-l9-hard"); // a folder is no mark
    LevelMarks marks = campaignLevelMarks(2, 2);
    // Level 7 keeps both of its marks. Level 1, cleared under difficulty 1, does not show under
    // difficulty 2, so it is still the next level.
    EXPECT_EQ(marks, marksOf(10, {7}, {7, 8}));
    EXPECT_EQ(nextCampaignLevel(marks), 1);
    EXPECT_THROW(campaignLevelMarks(5, 1), std::out_of_range);
}

TEST_F(CampaignFilesTest, LevelBestsReadTheBestValidName) {
    std::filesystem::path folder = data() / "campaign-records-1-0";
    EXPECT_EQ(levelBestFolder(3, 2), data() / "campaign-records-1003-2");
    // For level 4 the lower second number wins, then the higher third: 9 31 beats both 9 30 and 10
    // 99. The name with 8 31 would win but has a stray space. The others break a range, the number
    // count, the number format or the extension.
    for (const char* name : {"4 9 30.best", "4 9 31.best", "4 10 99.best", "4 8 31 .best", "2 0 5.best",
                             "2 -3 5.best", "3 7 -1.best", "11 5 5.best", "0 5 5.best", "5 6.best",
                             "5 6 7 8.best", "6 7 8.bests", "6x 7 8.best"})
        writeFile(folder / name, "");
    std::vector<LevelBest> bests = loadLevelBests(1, 0);
    // Ten levels plus the unused slot 0; universe 3 below has a hundred levels, hence 101.
    ASSERT_EQ(bests.size(), 11u);
    std::vector<LevelBest> expected(11);
    expected[4] = {9, 31};
    EXPECT_EQ(bests, expected);
    EXPECT_EQ(loadLevelBests(3, 0).size(), 101u);
    EXPECT_THROW(loadLevelBests(0, 0), std::out_of_range);
}

TEST_F(CampaignFilesTest, SavingABestDeletesTheWorseOnesOfItsLevel) {
    std::filesystem::path folder = data() / "campaign-records-1-1";
    for (const char* name : {"1 9 50.best", "1 8 39.best", "10 5 60.best", "1 7 1.best", "1 0 0.best"})
        writeFile(folder / name, "");
    // The fields are universe, level, difficulty, the two result numbers and the board. Saving 8
    // 40 removes 9 50 and 8 39 as worse, and the invalid 0 0 as well, while level 10 stays
    // although its name also starts with a 1.
    PendingScore score{1, 1, 1, 8, 40, 1};
    ASSERT_TRUE(saveLevelBest(score));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    // The better 1 7 1 stays beside the new one; the reader picks it.
    EXPECT_EQ(left, (std::vector<std::string>{"1 7 1.best", "1 8 40.best", "10 5 60.best"}));
    EXPECT_EQ(loadLevelBests(1, 1)[1], (LevelBest{7, 1}));
    ASSERT_TRUE(saveLevelBest({3, 12, 0, 9, 41, 1003}));
    EXPECT_TRUE(std::filesystem::is_regular_file(data() / "campaign-records-1003-0" / "12 9 41.best"));
}

TEST_F(CampaignFilesTest, PendingScoresRoundTripAndForeignNamesAreSkipped) {
    // The file name puts the board first, then difficulty, level and the two numbers, so this
    // score becomes 1 1 4 6 57.
    PendingScore first{1, 4, 1, 6, 57, 1};
    ASSERT_TRUE(queuePendingScore(first));
    EXPECT_TRUE(std::filesystem::is_regular_file(data() / "pending-scores" / "1 1 4 6 57.score"));
    std::filesystem::path folder = data() / "pending-scores";
    // Only the last two names are valid: boards 3 and 1003 both belong to universe 3, where level
    // 100 exists. The rest fail on a leading zero, spacing, the number count, the extension or its
    // case, or a value out of range, such as difficulty 4 or level 11 on board 1.
    for (const char* name : {"01 1 4 6 57.score", "1 1 4 6 57 .score", "1 4 4 6 57.score", "5 1 1 6 57.score",
                             "1 1 11 6 57.score", "1 1 4 0 57.score", "1 1 4 6 -1.score", "1 1 4 6.score",
                             "1 1 4 6 57 1.score", "1  1 4 6 57.score", "1 1 4 6 57.tmp", "2 1 4 6 57.Score",
                             "3 0 100 12 30.score", "1003 0 100 12 30.score"})
        writeFile(folder / name, "");
    std::filesystem::create_directories(folder / "2 1 1 1 1.score");
    std::vector<PendingScore> listed = listPendingScores();
    std::sort(listed.begin(), listed.end(), [](auto& a, auto& b) { return a.board < b.board; });
    EXPECT_EQ(listed, (std::vector<PendingScore>{first, {3, 100, 0, 12, 30, 3}, {3, 100, 0, 12, 30, 1003}}));
    removePendingScore(first);
    removePendingScore(first); // a missing file is no failure
    EXPECT_FALSE(std::filesystem::exists(folder / "1 1 4 6 57.score"));
    EXPECT_EQ(listPendingScores().size(), 2u);
}

TEST_F(CampaignFilesTest, NothingIsWrittenWithoutARoot) {
    noRoot();
    EXPECT_TRUE(campaignMarkerPath(1, 1, 1).empty());
    EXPECT_FALSE(markLevelCleared(1, 1, 1));
    EXPECT_FALSE(markLevelSkipped(1, 1, 1));
    // Without a root the readers still return blank results of full size, so a caller can index
    // them by level.
    EXPECT_EQ(campaignLevelMarks(1, 1), marksOf(10, {}, {}));
    EXPECT_FALSE(saveLevelBest({1, 1, 1, 5, 5, 1}));
    EXPECT_EQ(loadLevelBests(1, 1), std::vector<LevelBest>(11));
    EXPECT_FALSE(queuePendingScore({1, 1, 1, 5, 5, 1}));
    removePendingScore({1, 1, 1, 5, 5, 1});
    EXPECT_TRUE(listPendingScores().empty());
    EXPECT_TRUE(std::filesystem::is_empty(root_));
}

} // namespace
} // namespace qv

// Saving replay files, reading their headers and listing a folder of them.
#include "core/replay/replay_file.h"
#include "core/replay/snapshot.h"

#include "tests/fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qv {
namespace {

namespace fs = std::filesystem;

using fixtures::slurp;
using fixtures::spill;
using fixtures::TempFolder;

// Checks that a recording written to disk comes back through the header reader and the folder
// listing, and that unusable input is turned away. A small two-frame recording feeds the save and
// listing tests, which write into a temporary folder and then compare raw bytes, directory
// contents or listed entries. Header parsing is tested separately on in-memory streams, so those
// cases need no files. Refusals matter as much as successes: a refused save must leave the disk as
// it was, and the listing must pass over entries it cannot use.
ReplayRecorder smallRecording() {
    Board b;
    b.mode = 0;
    b.planets = {{"Home", 0, 0, 1, 10, 3}, {"Far", 300, 0, 2, 10, 3}, {"Mid", 150, 100, 0, 5, 1}};
    ReplayRecorder r;
    recordFrame(r, b);
    b.tick = 90;
    // Arrives at tick 120, after the frame at tick 90, so the second snapshot holds a fleet still
    // in flight while the first holds none.
    b.fleets.push_back({2, 1, 2, 6, 85, 120});
    recordFrame(r, b);
    // Added by hand, as no ticks are run here; its arrival tick 40 falls between the two frames.
    r.impacts.push_back({{1, 0, 2, 4, 10, 40}, 0, false});
    return r;
}

std::vector<std::string> fileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so comparisons with a fixed list need the sort.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaySave, WritesTheWholeFormat) {
    TempFolder tmp;
    // Neither level exists yet, so the save has to create both.
    const fs::path folder = tmp.path / "data" / "replays";
    const ReplayRecorder r = smallRecording();
    ASSERT_EQ(saveReplayFile(r, folder, "First win", "Sector 0000002A, Medium", true), ReplaySave::Saved);
    const auto names = fileNames(folder);
    // A single entry also shows that no temporary file stays beside the finished one.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].ends_with(".qvr"));
    EXPECT_NE(names[0].find('-'), std::string::npos);
    // The fourth line holds mode 0, victory 1, first tick 0 and last tick 90. In the B line the
    // arrival tick 40 comes before the departure tick 10, followed by seat 1, planets 0 to 2 and 4
    // ships. Snapshot texts are taken from the recorder, so this pins the layout around them, not
    // their own encoding.
    EXPECT_EQ(slurp(folder / names[0]), "QVR1\nFirst win\nSector 0000002A, Medium\n0 1 0 90\n"
                                        "F " +
                                            r.frames[0].snapshot + "\nF " + r.frames[1].snapshot +
                                            "\nB 40 10 1 0 2 4 0 1\nEND\n");
}

TEST(ReplaySave, RefusesWhatCouldNotBeReadBack) {
    TempFolder tmp;
    const ReplayRecorder good = smallRecording();
    ReplayRecorder late = good;
    // One past the int32 maximum. The snapshot text stays as recorded, so the frame's tick alone
    // decides this row.
    late.frames.back().tick = 2147483648;
    ReplayRecorder lastTickOk = good;
    lastTickOk.frames.back().tick = 2147483647;
    struct Row {
        const char* what;
        const ReplayRecorder* recorder;
        std::string name;
        std::string title;
        ReplaySave result;
    };
    const ReplayRecorder empty;
    constexpr ReplaySave saved = ReplaySave::Saved, failed = ReplaySave::Failed;
    // Limits come in pairs, one value on the limit and one just past it: names of 64 and 65 bytes,
    // titles of 128 and 129. An empty title is accepted, an empty or blank name is not.
    const Row rows[] = {
        {"no frame", &empty, "Name", "", failed},
        {"empty name", &good, "", "", failed},
        {"65-byte name", &good, std::string(65, 'n'), "", failed},
        {"64-byte name", &good, std::string(64, 'n'), "", saved},
        {"blank name", &good, "   ", "", failed},
        {"tab in name", &good, "a\tb", "", failed},
        {"delete byte in name", &good, "a\x7f", "", failed},
        {"bytes above 127", &good, "Caf\xc3\xa9", "", saved},
        {"129-byte title", &good, "Name", std::string(129, 't'), failed},
        {"128-byte title", &good, "Name", std::string(128, 't'), saved},
        {"line feed in title", &good, "Name", "two\nlines", failed},
        // A match that ran past the ticks the reader takes is too long, not worth a retry.
        {"last tick past int32", &late, "Name", "", ReplaySave::TooLong},
        {"last tick at int32 max", &lastTickOk, "Name", "", saved},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A folder per row keeps the existence check and the listing free of other rows' files, so
        // the labels must stay unique.
        const fs::path folder = tmp.path / row.what;
        EXPECT_EQ(saveReplayFile(*row.recorder, folder, row.name, row.title, false), row.result);
        // A refused save makes nothing, not even the folder.
        EXPECT_EQ(fs::exists(folder), row.result == saved);
        // After a refused save the folder is missing, which lists as empty rather than as an
        // error.
        const auto listed = listReplays(folder);
        ASSERT_TRUE(listed);
        ASSERT_EQ(listed->size(), row.result == saved ? 1u : 0u);
        if (row.result == saved) {
            EXPECT_EQ((*listed)[0].name, row.name);
            EXPECT_EQ((*listed)[0].title, row.title);
        }
    }
    EXPECT_EQ(saveReplayFile(good, "", "Name", "", false), ReplaySave::Failed);
}

TEST(ReplaySave, NeverReplacesAnExistingFile) {
    TempFolder tmp;
    const fs::path target = tmp.path / "1700000000000-7.qvr";
    spill(target, "someone else's\n");
    EXPECT_EQ(saveReplayFileAs(smallRecording(), target, "Mine", "", false), ReplaySave::Failed);
    EXPECT_EQ(slurp(target), "someone else's\n");

    // A directory can hold the target name too, and must block the save just as a file does.
    const fs::path folderTarget = tmp.path / "1700000000000-8.qvr";
    fs::create_directory(folderTarget);
    EXPECT_EQ(saveReplayFileAs(smallRecording(), folderTarget, "Mine", "", false), ReplaySave::Failed);

    // Another save holding the same temporary name keeps its file.
    spill(tmp.path / "1700000000000-9.tmp", "in progress\n");
    EXPECT_EQ(saveReplayFileAs(smallRecording(), tmp.path / "1700000000000-9.qvr", "Mine", "", false),
              ReplaySave::Failed);
    EXPECT_EQ(slurp(tmp.path / "1700000000000-9.tmp"), "in progress\n");
    // The full listing also shows that the first two refusals left no .tmp file behind.
    EXPECT_EQ(fileNames(tmp.path), (std::vector<std::string>{"1700000000000-7.qvr", "1700000000000-8.qvr",
                                                             "1700000000000-9.tmp"}));
}

TEST(ReplayHeader, ChecksEveryLine) {
    struct Row {
        const char* text;
        bool ok;
    };
    // Spaces or tabs may separate the numbers and trail them, but the fourth line must end in a
    // line feed. Equal first and last ticks (5 5) pass, while 11 10 fails because the range runs
    // backwards.
    const Row rows[] = {
        {"QVR1\nName\nTitle\n1 0 0 10\n", true},
        {"QVR2\nName\n\n0 1 5 5\n", true},
        {"QVR1\nName\nTitle\n1\t1  0 10 \n", true},
        {"QVR3\nName\nTitle\n1 0 0 10\n", false},
        {"QVR1\r\nName\r\nTitle\r\n1 0 0 10\r\n", false},
        {"qvr1\nName\nTitle\n1 0 0 10\n", false},
        {"QVR1\n\nTitle\n1 0 0 10\n", false},
        {"QVR1\n  \nTitle\n1 0 0 10\n", false},
        {"QVR1\nA\tB\nTitle\n1 0 0 10\n", false},
        {"QVR1\nName\nTitle\n1 2 0 10\n", false},
        {"QVR1\nName\nTitle\n2 0 0 10\n", false},
        {"QVR1\nName\nTitle\n1 1 -5 10\n", false},
        {"QVR1\nName\nTitle\n1 1 0 10 x\n", false},
        {"QVR1\nName\nTitle\n1 1 11 10\n", false},
        {"QVR1\nName\nTitle\n1 1 0 2147483648\n", false},
        {"QVR1\nName\nTitle\n1 1 0 2147483647\n", true},
        {"QVR1\nName\nTitle\n1 1 0\n", false},
        {"QVR1\nName\nTitle\n1 1 0 10", false},
        {"QVR1\nName\nTitle\n", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::istringstream in(row.text);
        ReplayListEntry entry;
        EXPECT_EQ(readReplayHeader(in, entry), row.ok);
    }
    std::istringstream longTitle("QVR1\nName\n" + std::string(129, 't') + "\n1 0 0 10\n");
    ReplayListEntry entry;
    EXPECT_FALSE(readReplayHeader(longTitle, entry));

    // The text after the fourth line is no valid frame, yet the read succeeds: the header is
    // judged without the body.
    std::istringstream in("QVR2\nMy Name\nSome title\n0 1 20 300\nF ...");
    ASSERT_TRUE(readReplayHeader(in, entry));
    // The path stays empty because a stream has none; the folder listing supplies it.
    EXPECT_EQ(entry, (ReplayListEntry{"", "My Name", "Some title", 0, true, true, 20, 300}));
}

TEST(ReplayList, NewestFirstSkippingWhatDoesNotRead) {
    TempFolder tmp;
    const ReplayRecorder r = smallRecording();
    ASSERT_EQ(saveReplayFileAs(r, tmp.path / "1700000000000-5.qvr", "Older", "", false), ReplaySave::Saved);
    // Written before "Middle" but listed ahead of it, so the order follows the number in the file
    // name, not the time of writing.
    ASSERT_EQ(saveReplayFileAs(r, tmp.path / "1700000002000-1.qvr", "Newer", "", true), ReplaySave::Saved);
    ASSERT_EQ(saveReplayFileAs(r, tmp.path / "1700000001000-9.qvr", "Middle", "", false), ReplaySave::Saved);
    ASSERT_EQ(saveReplayFile(r, tmp.path, "Now", "", false), ReplaySave::Saved);
    spill(tmp.path / "1700000003000-1.qvr", "QVR1\nDamaged\n");
    // The content is a valid replay, so the extension alone must exclude it; the same goes for the
    // upper-case one below.
    spill(tmp.path / "1700000004000-1.tmp", slurp(tmp.path / "1700000000000-5.qvr"));
    spill(tmp.path / "1700000005000-1.QVR", slurp(tmp.path / "1700000000000-5.qvr"));
    spill(tmp.path / "notes.txt", "hello\n");
    // This and the next two entries carry a proper replay name but are not regular files. Their
    // high numbers would put them at the top if they were listed.
    fs::create_directory(tmp.path / "1700000006000-1.qvr");
    fs::create_symlink(tmp.path / "nowhere", tmp.path / "1700000007000-1.qvr");
    // A pipe would block the reader forever.
    ASSERT_EQ(::mkfifo((tmp.path / "1700000008000-1.qvr").c_str(), 0600), 0);

    const auto listed = listReplays(tmp.path);
    ASSERT_TRUE(listed);
    std::vector<std::string> names;
    for (const auto& e : *listed)
        names.push_back(e.name);
    // Comparing the whole vector checks the order and the absence of the skipped entries together.
    EXPECT_EQ(names, (std::vector<std::string>{"Now", "Newer", "Middle", "Older"}));
    EXPECT_EQ((*listed)[1].path, tmp.path / "1700000002000-1.qvr");
    EXPECT_TRUE((*listed)[1].victory);
    EXPECT_EQ((*listed)[1].mode, 0);
    EXPECT_EQ((*listed)[1].lastTick, 90);
}

// An unusable location gives no value, whether the path is empty or names a plain file. A folder
// that does not exist yet gives an empty list, so callers can tell "no replays so far" from a
// failure.
TEST(ReplayList, FolderStates) {
    TempFolder tmp;
    EXPECT_FALSE(listReplays(""));
    const auto missing = listReplays(tmp.path / "not-yet");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->empty());
    spill(tmp.path / "plain-file", "x");
    EXPECT_FALSE(listReplays(tmp.path / "plain-file"));
}

} // namespace
} // namespace qv

// Loading replay files back and seeking in them: what was saved loads with the same frames and impacts,
// damaged files are refused whole, and a seek to any tick gives the board that play had at that tick.
#include "core/replay/replay_file.h"
#include "core/replay/snapshot.h"

#include "tests/fixtures/played_boards.h"
#include "tests/fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sys/stat.h>

namespace qv {
namespace {

namespace fs = std::filesystem;

using fixtures::spill;
using fixtures::TempFolder;

// A match played tick by tick and recorded the way the game does: launches frame the board, then
// every advance goes through recordTick. `played` holds the board's text after every tick.
struct Recording {
    ReplayRecorder recorder;
    std::map<int64_t, std::string> played;
};

Recording record(uint32_t seed, int32_t mode, bool hazards, int64_t ticks) {
    Recording out;
    fixtures::PlayedBoard start = fixtures::playedBoard(seed, mode, hazards, 0);
    Board board = std::move(start.board);
    std::mt19937 engine(seed * 7919u);
    recordFrame(out.recorder, board);
    out.played[board.tick] = writeSnapshot(board);
    while (board.tick < ticks && !board.winner && !board.eliminated) {
        const size_t before = board.fleets.size();
        const bool planning = mode == 0 || board.tick % kTicksPerTurn == 0;
        if (planning) fixtures::launchAtRandom(board, engine, mode == 1 ? 6 : 1);
        if (board.fleets.size() != before) {
            recordFrame(out.recorder, board);
            out.played[board.tick] = writeSnapshot(board); // a frame holds the latest state of its tick
        }
        if (mode == 1 && planning) {
            startTurnResolution(board);
            recordFrame(out.recorder, board);
        }
        const auto impacts = advanceBoard(board, 100);
        if (mode == 0) {
            recordTick(out.recorder, board, impacts);
        } else {
            recordImpacts(out.recorder, impacts);
            if (board.winner) recordFrame(out.recorder, board);
        }
        out.played[board.tick] = writeSnapshot(board);
    }
    recordFrame(out.recorder, board);
    return out;
}

TEST(ReplayLoad, SavedReplaysLoadAndSeekLikePlay) {
    TempFolder tmp;
    std::mt19937 engine(11);
    for (uint32_t seed = 3; seed <= 10; ++seed) {
        for (const int32_t mode : {0, 1}) {
            for (const bool hazards : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "seed " << seed << " mode " << mode << " hazards " << hazards);
                const Recording rec = record(seed, mode, hazards, 400);
                const fs::path folder = tmp.path / std::to_string(seed * 4 + mode * 2 + hazards);
                ASSERT_EQ(saveReplayFile(rec.recorder, folder, "Replay", "a title", mode == 0),
                          ReplaySave::Saved);
                const auto listed = listReplays(folder);
                ASSERT_TRUE(listed && listed->size() == 1);
                EXPECT_EQ((*listed)[0].hasHazards, hazards);
                EXPECT_EQ((*listed)[0].lastTick, rec.recorder.frames.back().tick);
                const auto loaded = loadReplay((*listed)[0].path);
                ASSERT_TRUE(loaded);
                EXPECT_EQ(*loaded, rec.recorder);

                Board board;
                int64_t index = -1;
                const int64_t last = rec.recorder.frames.back().tick;
                for (int step = 0; step < 40; ++step) {
                    const int64_t target = step == 0 ? last : int64_t(engine() % uint64_t(last + 1));
                    seekReplay(*loaded, target, board, index);
                    ASSERT_EQ(board.tick, target);
                    ASSERT_EQ(writeSnapshot(board), rec.played.at(target)) << "at tick " << target;
                }
                // Playing forward tick by tick from a restored frame.
                board = Board();
                index = -1;
                for (int64_t t = 0; t <= std::min<int64_t>(last, 120); ++t) {
                    seekReplay(*loaded, t, board, index);
                    ASSERT_EQ(writeSnapshot(board), rec.played.at(t)) << "at tick " << t;
                }
            }
        }
    }
}

// A small valid file and its damaged variants, one per refusal.
TEST(ReplayLoad, DamagedFilesAreRefusedWhole) {
    TempFolder tmp;
    const std::string f0 = "0 0 3 A 0 0 1 10 1 B 300 0 2 10 1 C 150 100 0 5 1 0";
    const std::string f90 = "90 0 3 A 0 0 1 4 1 B 300 0 2 10 1 C 150 100 0 5 1 1 1 0 2 6 80 120";
    const std::string fHaz = "90 0 0 HX1 3 A 0 0 1 4 1 B 300 0 2 10 1 C 150 100 0 5 1 0 1 "
                             "H,dust,Dust,asteroids,150,50,40,0,0,10 0";
    const std::string f90four = "90 0 4 A 0 0 1 4 1 B 300 0 2 10 1 C 150 100 0 5 1 D 0 300 0 1 1 0";
    const std::string f100 = "100 0 3 A 0 0 1 4 1 B 300 0 2 10 1 C 150 100 0 5 1 1 1 0 2 6 80 120";
    const std::string head = "QVR1\nName\nTitle\n0 0 0 90\n";
    const std::string impact = "B 50 10 1 0 2 4 0 1\n";
    const std::string good = head + "F " + f0 + "\nF " + f90 + "\n" + impact + "END\n";
    struct Row {
        const char* what;
        std::string text;
        bool loads;
    };
    const Row rows[] = {
        {"valid", good, true},
        {"impact between frames",
         "QVR1\nName\nTitle\n0 0 0 100\nF " + f0 + "\nF " + f90 + "\n" + impact + "F " + f100 + "\nEND\n",
         true},
        {"empty line after END", good + "\n", false},
        {"no END", head + "F " + f0 + "\nF " + f90 + "\n", false},
        {"END without its line feed", good.substr(0, good.size() - 1), false},
        {"CRLF line ends", "QVR1\r\nName\r\nTitle\r\n0 0 0 90\r\nF " + f0 + "\r\nF " + f90 + "\r\nEND\r\n",
         false},
        {"header last tick past the frames",
         "QVR1\nName\nTitle\n0 0 0 100\nF " + f0 + "\nF " + f90 + "\nEND\n", false},
        {"header first tick not the first frame",
         "QVR1\nName\nTitle\n0 0 10 90\nF " + f0 + "\nF " + f90 + "\nEND\n", false},
        {"frame beyond the header's last tick",
         "QVR1\nName\nTitle\n0 0 0 0\nF " + f0 + "\nF " + f90 + "\nEND\n", false},
        {"no frame", head + "END\n", false},
        {"impact before the first frame", head + impact + "F " + f0 + "\nF " + f90 + "\nEND\n", false},
        {"two frames at one tick", head + "F " + f0 + "\nF " + f0 + "\nF " + f90 + "\nEND\n", false},
        {"frames out of order", head + "F " + f90 + "\nF " + f0 + "\nEND\n", false},
        {"planet count changes", head + "F " + f0 + "\nF " + f90four + "\nEND\n", false},
        {"QVR1 frame with hazards", head + "F " + f0 + "\nF " + fHaz + "\nEND\n", false},
        {"QVR2 frame without hazards", "QVR2" + head.substr(4) + "F " + f0 + "\nF " + f90 + "\nEND\n", false},
        {"unknown line", head + "F " + f0 + "\nX 1\nF " + f90 + "\nEND\n", false},
        {"empty line", head + "F " + f0 + "\n\nF " + f90 + "\nEND\n", false},
        {"F without blank", head + "F" + f0 + "\nF " + f90 + "\nEND\n", false},
        {"bad snapshot", head + "F " + f0 + "\nF 90 0 2\nEND\n", false},
        {"impact after its board's tick", head + "F " + f0 + "\nB 50 10 1 0 2 4 0 1\nF " + f90 + "\nEND\n",
         false},
        {"bad impact", head + "F " + f0 + "\nF " + f90 + "\nB 50 10 0 0 2 4 0 1\nEND\n", false},
        {"bad header", "QVR1\nName\nTitle\n0 0 0 90 1\nF " + f0 + "\nF " + f90 + "\nEND\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path path = tmp.path / "replay.qvr";
        spill(path, row.text);
        const auto loaded = loadReplay(path);
        EXPECT_EQ(loaded.has_value(), row.loads);
    }
    spill(tmp.path / "replay.qvr", good);
    const auto loaded = loadReplay(tmp.path / "replay.qvr");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->mode, 0);
    EXPECT_FALSE(loaded->hasHazards);
    ASSERT_EQ(loaded->frames.size(), 2u);
    EXPECT_EQ(loaded->frames[1], (ReplayFrame{90, f90}));
    EXPECT_EQ(loaded->impacts, (std::vector<Impact>{{{1, 0, 2, 4, 10, 50}, 0, false}}));
    EXPECT_FALSE(loadReplay(tmp.path / "missing.qvr"));
    EXPECT_FALSE(loadReplay(tmp.path));
    ASSERT_EQ(::mkfifo((tmp.path / "pipe.qvr").c_str(), 0600), 0);
    EXPECT_FALSE(loadReplay(tmp.path / "pipe.qvr"));
}

// Bytes this process has read from files so far; absent where the kernel keeps no such count.
std::optional<int64_t> bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return std::nullopt;
}

// A file larger than any replay is refused by its size, before it is read: the list skips it and loading it
// reads next to nothing. A file that reads longer than it said when opened is refused at the bound.
TEST(ReplayLoad, OversizedFilesAreRefusedWithoutReadingThem) {
    TempFolder tmp;
    const Recording rec = record(7, 0, true, 200);
    ASSERT_EQ(saveReplayFile(rec.recorder, tmp.path, "Small", "", false), ReplaySave::Saved);
    auto listed = listReplays(tmp.path);
    ASSERT_TRUE(listed && listed->size() == 1);
    const fs::path small = (*listed)[0].path;
    const std::string whole = fixtures::slurp(small);

    // The same file with its tail grown past the bound (sparse, so it costs no disk), and named to list
    // first.
    const fs::path huge = tmp.path / "9999999999999-1.qvr";
    ASSERT_TRUE(fs::copy_file(small, huge));
    for (const uintmax_t size : {uintmax_t{kMaxReplayFileBytes} + 1, uintmax_t{1} << 30}) {
        fs::resize_file(huge, size);
        const std::optional<int64_t> before = bytesReadSoFar();
        EXPECT_FALSE(loadReplay(huge));
        listed = listReplays(tmp.path);
        const std::optional<int64_t> after = bytesReadSoFar();
        ASSERT_TRUE(listed);
        ASSERT_EQ(listed->size(), 1u) << size;
        EXPECT_EQ((*listed)[0].path, small);
        if (before && after) {
            EXPECT_LT(*after - *before, int64_t{1} << 20) << size;
        }
    }

    // At the bound exactly a file is read whole; one byte more and it is refused.
    EXPECT_EQ(readReplayFile(small, kMaxReplayFileBytes, whole.size()), whole);
    EXPECT_EQ(readReplayFile(small, 10, whole.size()), whole.substr(0, 10));
    EXPECT_FALSE(readReplayFile(small, kMaxReplayFileBytes, whole.size() - 1));
    // A regular file whose size says 0 but that reads on: reading stops one byte past the bound.
    const std::optional<std::string> maps = readReplayFile("/proc/self/maps", kMaxReplayFileBytes);
    ASSERT_TRUE(maps && maps->size() > 64);
    EXPECT_FALSE(readReplayFile("/proc/self/maps", kMaxReplayFileBytes, 64));
    EXPECT_FALSE(readReplayFile(tmp.path, kMaxReplayFileBytes));
}

// A board whose frame text is longer than a piece the reader takes at a time.
ReplayRecorder wideFrames() {
    Board board;
    board.mode = 0;
    board.planets = {{"Home", 0, 0, 1, 10, 3}, {"Far", 300, 0, 2, 10, 3}, {"Mid", 150, 100, 0, 5, 1}};
    for (int i = 0; i < 8000; ++i)
        board.fleets.push_back({1 + i % 2, uint64_t(i % 2), 2, 1 + i % 50, 0, 120});
    ReplayRecorder r;
    recordFrame(r, board);
    board.tick = 10;
    recordFrame(r, board);
    r.impacts.push_back({{2, 1, 0, 4, 2, 9}, 1, true});
    return r;
}

// The save counts the file's size before it makes anything and keeps to the readers' bound: a replay of
// exactly the bound saves, lists and loads; one byte more is refused with nothing left behind.
TEST(ReplayBound, TheSaveKeepsToTheReadersBound) {
    TempFolder tmp;
    const ReplayRecorder recorders[] = {record(6, 0, true, 300).recorder, record(6, 1, false, 300).recorder,
                                        wideFrames()};
    ASSERT_GT(recorders[2].frames[0].snapshot.size(), size_t{1} << 16);
    for (size_t i = 0; i < std::size(recorders); ++i) {
        SCOPED_TRACE(i);
        const ReplayRecorder& r = recorders[i];
        const uint64_t bytes = replayFileBytes(r, "Bound", "At the bound");
        const fs::path over = tmp.path / ("over-" + std::to_string(i));
        EXPECT_EQ(saveReplayFile(r, over, "Bound", "At the bound", true, bytes - 1), ReplaySave::TooLong);
        EXPECT_FALSE(fs::exists(over));
        const fs::path target = tmp.path / ("1700000000000-" + std::to_string(i) + ".qvr");
        EXPECT_EQ(saveReplayFileAs(r, target, "Bound", "At the bound", true, bytes - 1), ReplaySave::TooLong);
        EXPECT_FALSE(fs::exists(target));
        EXPECT_FALSE(fs::exists(fs::path(target).replace_extension(".tmp")));

        const fs::path at = tmp.path / ("at-" + std::to_string(i));
        ASSERT_EQ(saveReplayFile(r, at, "Bound", "At the bound", true, bytes), ReplaySave::Saved);
        const auto listed = listReplays(at, bytes);
        ASSERT_TRUE(listed && listed->size() == 1);
        const fs::path path = (*listed)[0].path;
        EXPECT_EQ(fs::file_size(path), bytes);
        const auto loaded = loadReplay(path, bytes);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, r);
        // The readers hold the same bound: the file is one byte past a bound one smaller.
        EXPECT_TRUE(listReplays(at, bytes - 1)->empty());
        EXPECT_FALSE(loadReplay(path, bytes - 1));
    }
}

// A cut file never loads: only the whole file, with the line feed after "END", is a replay.
TEST(ReplayLoad, EveryTruncationIsRefused) {
    TempFolder tmp;
    const Recording rec = record(4, 0, true, 30);
    ASSERT_EQ(saveReplayFile(rec.recorder, tmp.path / "saved", "Cut", "", false), ReplaySave::Saved);
    const auto listed = listReplays(tmp.path / "saved");
    ASSERT_TRUE(listed && listed->size() == 1);
    const std::string whole = fixtures::slurp((*listed)[0].path);
    ASSERT_TRUE(loadReplay((*listed)[0].path));
    const fs::path cut = tmp.path / "cut.qvr";
    // Each cut just before and after every line feed, and a spread of cuts inside the lines.
    std::vector<size_t> cuts;
    for (size_t n = 0; n < whole.size(); ++n)
        if (whole[n] == '\n' || n % 29 == 0) cuts.insert(cuts.end(), {n, n + 1});
    for (const size_t n : cuts) {
        if (n >= whole.size()) continue;
        spill(cut, whole.substr(0, n));
        ASSERT_FALSE(loadReplay(cut)) << "cut at " << n << " of " << whole.size();
    }
}

TEST(ReplayLoad, ImpactsAreSortedStablyByArrival) {
    TempFolder tmp;
    const std::string text = "QVR1\nName\n\n1 0 90 90\n"
                             "F 90 0 3 A 0 0 1 10 1 B 300 0 2 10 1 C 150 100 0 5 1 0\n"
                             "B 60 10 2 1 0 4 1 0\nB 50 10 1 0 2 4 0 1\nB 60 10 1 0 1 9 2 1\nEND\n";
    spill(tmp.path / "r.qvr", text);
    const auto loaded = loadReplay(tmp.path / "r.qvr");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->mode, 1);
    std::vector<int32_t> ships;
    for (const Impact& impact : loaded->impacts)
        ships.push_back(impact.fleet.ships);
    EXPECT_EQ(ships, (std::vector<int32_t>{4, 4, 9}));
    EXPECT_EQ(loaded->impacts[0].fleet.seat, 1);
}

TEST(ReplaySeek, ClampsKeepsPlayingForwardAndRestoresBackwards) {
    const Recording rec = record(5, 0, false, 400);
    const ReplayRecorder& r = rec.recorder;
    ASSERT_GE(r.frames.size(), 3u);
    Board board;
    int64_t index = -1;
    seekReplay(r, -50, board, index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(writeSnapshot(board), r.frames[0].snapshot);
    seekReplay(r, r.frames.back().tick + 500, board, index);
    EXPECT_EQ(index, int64_t(r.frames.size()) - 1);
    EXPECT_EQ(board.tick, r.frames.back().tick);

    // Forward inside one interval keeps the current board; a marker that a restore would clear shows it.
    const int64_t from = r.frames[1].tick, to = r.frames[2].tick;
    ASSERT_GT(to - from, 2);
    seekReplay(r, from, board, index);
    board.difficulty = 3;
    seekReplay(r, from + 1, board, index);
    seekReplay(r, to - 1, board, index);
    EXPECT_EQ(board.difficulty, 3);
    EXPECT_EQ(writeSnapshot(board), rec.played.at(to - 1));
    seekReplay(r, from + 1, board, index);
    EXPECT_EQ(board.difficulty, 1);
    EXPECT_EQ(writeSnapshot(board), rec.played.at(from + 1));
}

TEST(ReplaySeek, TurnBasedRunsWholeResolutionsAndStopsAtAWinner) {
    Board start(1, {{"A", 0, 0, 1, 10, 1}, {"B", 700, 0, 2, 30, 1}, {"C", 0, 700, 0, 5, 1}}, 1, {});
    ReplayRecorder r;
    recordFrame(r, start);
    start.tick = 200;
    recordFrame(r, start);
    Board board;
    int64_t index = -1;
    seekReplay(r, 50, board, index);
    EXPECT_EQ(board.tick, 50);
    EXPECT_EQ(board.turnTicksLeft, 10); // 20, 20, then 10 of the third turn
    for (const Planet& p : board.planets)
        EXPECT_EQ(p.garrison, start.planets[&p - board.planets.data()].garrison + (p.owner ? 2 : 0));

    // Seat 2's last planet falls at tick 60: the seek stops there.
    Board ending(1, {{"A", 0, 0, 1, 100, 1}, {"B", 70, 0, 2, 1, 1}, {"C", 0, 700, 0, 5, 1}}, 1, {});
    ReplayRecorder r2;
    ending.tick = 50;
    ending.fleets.push_back({1, 0, 1, 50, 50, 60});
    recordFrame(r2, ending);
    ending.tick = 150;
    ending.fleets.clear();
    recordFrame(r2, ending);
    index = -1;
    seekReplay(r2, 120, board, index);
    EXPECT_EQ(board.winner, 1);
    EXPECT_EQ(board.tick, 60);
}

} // namespace
} // namespace qv

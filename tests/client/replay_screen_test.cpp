// The replay screens without a window: the name dialog, saving and listing, playback speed, steps and
// the position line.
#include "client/app/match_clock.h"
#include "client/screens/replay_screen.h"

#include "tests/client/board_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qv {
namespace {

using fixtures::noTransport;
using fixtures::planet;
using fixtures::zeroClock;

std::vector<Planet> planets() {
    return {planet(0, 0, 1, 1, 40), planet(420, 0, 2, 1, 10), planet(0, 300, 0, 1, 3)};
}

// A real-time match played for a while with a few launches, so its recorder has frames and impacts.
Match playedMatch() {
    Match match(0, planets(), 2, {});
    match.phase = MatchPhase::Playing;
    match.resumable = true;
    launchFleet(match.board, 1, 0, 2, 10);
    for (int i = 0; i < 30; ++i)
        advanceMatchClock(match, 100);
    launchFleet(match.board, 1, 0, 1, 25);
    // Stops early once there is a winner. The playback test needs at least 60 recorded ticks, so a
    // much shorter run would fail there.
    for (int i = 0; i < 200 && !match.board.winner; ++i)
        advanceMatchClock(match, 100);
    return match;
}

// Gives each test a replay folder named after the test, so the entry counts cannot be changed by
// files another test wrote.
class ReplayScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::path(testing::TempDir()) /
                 ("replays-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that ended before TearDown may have left replays here, and they would be counted
        // by the list checks.
        std::filesystem::remove_all(folder);
        panel.folder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    ReplayPanel panel;
    RoomSession room{noTransport, zeroClock};
};

TEST_F(ReplayScreenTest, NameDialogProposesAndTypes) {
    Match match = playedMatch();
    prepareReplaySave(panel, match, room);
    EXPECT_EQ(panel.screen, ReplayScreen::NameDialog);
    EXPECT_EQ(panel.nameText, "Custom Game");
    EXPECT_EQ(panel.title, "Custom Game / Hard");
    match.campaignLevel = std::make_pair(2, 7);
    prepareReplaySave(panel, match, room);
    EXPECT_EQ(panel.nameText, "Universe 2 / Level 7");
    EXPECT_EQ(panel.title, "Universe 2 / Level 7 / Hard");

    // The first key after the dialog opens replaces the whole proposed name instead of adding to
    // it.
    typeReplayName(panel, {'A'}, false);
    EXPECT_EQ(panel.nameText, "A");
    // Preparing again brings back the untouched proposal, so the backspace below clears all of it
    // and not just its last character.
    prepareReplaySave(panel, match, room);
    typeReplayName(panel, {}, true);
    EXPECT_EQ(panel.nameText, "");

    // The name has been edited by now, so typing appends to this text. The limit is 64 bytes, not
    // characters.
    panel.nameText = std::string(63, 'x');
    typeReplayName(panel, {0xE9}, false); // two bytes would make 65
    EXPECT_EQ(panel.nameText.size(), 63u);
    // 'y' fills the last byte, 63 + 1 = 64, and the control characters 1 and 127 add nothing.
    typeReplayName(panel, {'y', 1, 127}, false);
    EXPECT_EQ(panel.nameText.size(), 64u);
    // The last two bytes are one UTF-8 character, and a backspace has to remove both or half a
    // character would stay behind.
    panel.nameText = "ab\xC3\xA9";
    typeReplayName(panel, {}, true);
    EXPECT_EQ(panel.nameText, "ab");
}

TEST_F(ReplayScreenTest, SaveListOpenAndPlay) {
    Match match = playedMatch();
    prepareReplaySave(panel, match, room);
    saveReplay(panel, match, room);
    EXPECT_TRUE(match.replaySaved);
    EXPECT_EQ(panel.screen, ReplayScreen::Closed);

    openReplayList(panel);
    ASSERT_EQ(panel.entries.size(), 1u);
    EXPECT_EQ(panel.entries[0].name, "Custom Game");
    openReplay(panel, panel.entries[0]);
    ASSERT_EQ(panel.screen, ReplayScreen::Playback);
    ASSERT_TRUE(panel.playback);
    EXPECT_TRUE(panel.playing);
    EXPECT_EQ(panel.playback->board.planets.size(), 3u);

    FrameInput input;
    panel.speed = 4;
    // 250 ms at 40 ticks a second is 10 ticks.
    updateReplays(panel, match, room, 250, true, true, input);
    EXPECT_DOUBLE_EQ(panel.tick, 10.0); // 40 ticks a second at speed 4
    updateReplays(panel, match, room, 1000, true, true, input);
    EXPECT_DOUBLE_EQ(panel.tick, 10.0); // a long gap does not count
    updateReplays(panel, match, room, 100, true, false, input);
    EXPECT_DOUBLE_EQ(panel.tick, 10.0); // nor the first frame back in focus

    // The board after a seek equals the board reached by playing there.
    ASSERT_GE(panel.lastTick, 60);
    seekPlayback(panel, 60.0);
    // Copied by value, because the seek and the playing below change the board these lists belong
    // to.
    const std::vector<Planet> seekedPlanets = panel.playback->board.planets;
    const std::vector<Fleet> seekedFleets = panel.playback->board.fleets;
    seekPlayback(panel, 0.0);
    panel.speed = 4;
    panel.playing = true;
    // Six frames of 250 ms at 40 ticks a second make 60 ticks, the same position as the seek
    // above.
    for (int i = 0; i < 6; ++i)
        updateReplays(panel, match, room, 250, true, true, input);
    EXPECT_DOUBLE_EQ(panel.tick, 60.0);
    EXPECT_EQ(panel.playback->board.tick, 60);
    EXPECT_EQ(panel.playback->board.planets, seekedPlanets);
    EXPECT_EQ(panel.playback->board.fleets, seekedFleets);
    // The offset is the fraction of a tick drawn past the board's whole tick, so it stays below 1.
    EXPECT_GE(panel.playback->displayOffset, 0.0);
    EXPECT_LT(panel.playback->displayOffset, 1.0);

    // A step back pauses and moves 50 ticks in real time; at the first tick it only pauses.
    panel.playing = true;
    handleReplayPointer(panel, 0, match, room, 400, 30, 0);
    EXPECT_FALSE(panel.playing);
    // 60 - 50 = 10.
    EXPECT_DOUBLE_EQ(panel.tick, 10.0);
    seekPlayback(panel, 0.0);
    handleReplayPointer(panel, 0, match, room, 400, 30, 0);
    EXPECT_DOUBLE_EQ(panel.tick, 0.0);

    // At the end "Restart" plays from the first tick.
    seekPlayback(panel, static_cast<double>(panel.lastTick));
    EXPECT_FALSE(panel.playing);
    handleReplayPointer(panel, 0, match, room, 500, 30, 0);
    EXPECT_TRUE(panel.playing);
    EXPECT_DOUBLE_EQ(panel.tick, static_cast<double>(panel.firstTick));

    handleReplayPointer(panel, 0, match, room, 880, 30, 0); // Back
    EXPECT_EQ(panel.screen, ReplayScreen::List);
    // Going back also drops the loaded replay, so the list holds no playback behind it.
    EXPECT_FALSE(panel.playback);
}

// A replay the readers would refuse is not saved, and the dialog says why instead of asking for a retry.
TEST_F(ReplayScreenTest, TooLongAReplayIsRefusedWithItsOwnMessage) {
    Match match = playedMatch();
    prepareReplaySave(panel, match, room);
    panel.recorder.frames.back().tick = int64_t{kMaxReplayTick} + 1;
    saveReplay(panel, match, room);
    EXPECT_EQ(panel.screen, ReplayScreen::NameDialog);
    EXPECT_EQ(panel.message, "This replay is too long to save.");
    EXPECT_EQ(panel.nameText, "Custom Game");
    EXPECT_FALSE(match.replaySaved);
    EXPECT_FALSE(std::filesystem::exists(folder));

    // Other failures keep asking for a retry: here the folder is a plain file.
    prepareReplaySave(panel, match, room);
    std::filesystem::create_directories(folder.parent_path());
    { std::ofstream(folder) << "x"; }
    saveReplay(panel, match, room);
    EXPECT_EQ(panel.message, "Could not save the replay. Please retry.");
    EXPECT_FALSE(match.replaySaved);
}

TEST_F(ReplayScreenTest, ARoomThatMovedOnLeavesTheMatchUnsaved) {
    Match match = playedMatch();
    room.game = 3;
    prepareReplaySave(panel, match, room);
    // The room's game number changes between opening the dialog and saving. The file is still
    // written, but the match now in the room is not marked as saved.
    room.game = 4;
    saveReplay(panel, match, room);
    EXPECT_FALSE(match.replaySaved);
    openReplayList(panel);
    EXPECT_EQ(panel.entries.size(), 1u);
}

TEST_F(ReplayScreenTest, PositionLineAndPrintableTitles) {
    panel.mode = 1;
    panel.lastTick = 0;
    EXPECT_EQ(replayPositionText(panel), "Turn 1 / 1");
    // Turns are counted from 1, so tick 0 already reads as turn 1.
    panel.lastTick = 41;
    panel.tick = 41;
    EXPECT_EQ(replayPositionText(panel), "Turn 3 / 3");
    panel.mode = 0;
    // At ten ticks a second 95 ticks are 9.5 seconds, which is cut to 9. Seconds are counted from
    // 0, unlike turns.
    panel.lastTick = 95;
    panel.tick = 95;
    EXPECT_EQ(replayPositionText(panel), "Seconds 9 / 9");
    EXPECT_EQ(printableText("a\tb\x7f"), "a?b?");
}

} // namespace
} // namespace qv

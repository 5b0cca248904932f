// The match clock per frame: chunks of game time, shown impacts ageing out, the online display offset,
// and room updates that reset a new game's state but keep the same game's.
#include "client/app/game_screen.h"
#include "client/app/match_clock.h"

#include "tests/client/board_fixtures.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using fixtures::noTransport;
using fixtures::planet;
using fixtures::zeroClock;

// Drives matches by hand through advanceMatchClock, applyRoomUpdate, matchClockRuns and
// menuCondition and reads back the state they leave. Each test builds a Match already in play from
// two planets 700 apart, so no menu or setup step is needed. The room tests also give a
// RoomSession its game number and screen before the update is applied. The gate tests then change
// one condition at a time on shared objects, so the order of their lines matters.
std::vector<Planet> twoPlanets() {
    return {planet(0, 0, 1, 1, 30), planet(700, 0, 2, 1, 30)};
}

// Mode 0 is used below as real time and mode 1 as turn based. The phase is set by hand so that the
// clock and the gates see a running game.
Match playing(int32_t mode) {
    Match match(mode, twoPlanets(), 1, {});
    match.phase = MatchPhase::Playing;
    match.resumable = true;
    return match;
}

// Real time takes 100 ms a tick, so 350 ms gives 3 ticks with 50 left in tickFraction. A resolving
// turn takes 50 ms a tick, so 350 ms gives 7, and the later 5000 ms stops at the turn's 20 ticks.
TEST(MatchClock, RealTimeRunsTenTicksASecondAndTurnsOneTurnASecond) {
    Match live = playing(0);
    advanceMatchClock(live, 350);
    EXPECT_EQ(live.board.tick, 3);
    EXPECT_EQ(live.board.tickFraction, 50);
    advanceMatchClock(live, 0);
    EXPECT_EQ(live.board.tick, 3);

    Match turns = playing(1);
    advanceMatchClock(turns, 500);
    EXPECT_EQ(turns.board.tick, 0); // idle between turns
    startTurnResolution(turns.board);
    advanceMatchClock(turns, 350);
    EXPECT_EQ(turns.board.tick, 7);
    advanceMatchClock(turns, 5000);
    EXPECT_EQ(turns.board.tick, 20);
    EXPECT_EQ(turns.board.turnTicksLeft, 0);
}

TEST(MatchClock, BattleLabelsFadeAfterTheirLimits) {
    Match match = playing(1);
    Impact repelled;
    repelled.repelled = true;
    Impact capture;
    // Both labels start at age zero, so the one that vanishes first shows which limit is shorter.
    // The repelled one goes between 2100 and 2300 ms, the other between 2300 and 2900 ms.
    match.shownImpacts = {{repelled, 0.0f}, {capture, 0.0f}};
    advanceMatchClock(match, 2100);
    EXPECT_EQ(match.shownImpacts.size(), 2u);
    advanceMatchClock(match, 200);
    ASSERT_EQ(match.shownImpacts.size(), 1u);
    EXPECT_FALSE(match.shownImpacts[0].impact.repelled);
    advanceMatchClock(match, 600);
    EXPECT_TRUE(match.shownImpacts.empty());
}

TEST(MatchClock, OnlineRealTimeOnlyRunsTheDisplayOffsetUpToFiveTicks) {
    Match match = playing(0);
    // Having a serverBoard is what makes the match online here: the board's own tick then stays at
    // 0 and time goes to displayOffset. The second 300 ms would make 6.0 but is held at 5.0.
    match.serverBoard = match.board;
    advanceMatchClock(match, 300);
    EXPECT_EQ(match.board.tick, 0);
    EXPECT_DOUBLE_EQ(match.displayOffset, 3.0);
    advanceMatchClock(match, 300);
    EXPECT_DOUBLE_EQ(match.displayOffset, 5.0);
}

TEST(MatchClock, RoomUpdatesResetANewGameAndKeepTheSameGame) {
    RoomSession room(noTransport, zeroClock);
    room.game = 4;
    room.status = "playing";
    room.screen = OnlineScreen::InRoom;
    Match match = playing(1);
    match.victoryAcknowledged = true;
    match.planner.standingOrders[0] = StandingOrder{};
    match.campaignLevel = std::make_pair(1, 2);

    RoomUpdate first;
    first.board = match.board;
    applyRoomUpdate(match, room, first, 3);
    EXPECT_FALSE(match.victoryAcknowledged);
    EXPECT_TRUE(match.planner.standingOrders.empty());
    EXPECT_FALSE(match.campaignLevel);
    EXPECT_TRUE(match.serverBoard);
    EXPECT_EQ(match.phase, MatchPhase::Playing);

    // These are set again because the first update cleared them. room.game is still 4, so this
    // time they must survive.
    match.victoryAcknowledged = true;
    match.planner.standingOrders[0] = StandingOrder{};
    RoomUpdate same;
    same.board = match.board;
    applyRoomUpdate(match, room, same, 4);
    EXPECT_TRUE(match.victoryAcknowledged);
    EXPECT_EQ(match.planner.standingOrders.size(), 1u);
}

TEST(MatchClock, TurnStartBoardAnimatesThenTakesTheServerBoard) {
    RoomSession room(noTransport, zeroClock);
    room.game = 1;
    room.screen = OnlineScreen::InRoom;
    Match match = playing(1);
    RoomUpdate update;
    // The update carries the board before the turn and the board after it. The match must first
    // show the earlier one with all 20 ticks left, then reach tick 20 after 1000 ms of play.
    update.previousTurnBoard = match.board;
    Board after = match.board;
    startTurnResolution(after);
    advanceBoard(after, 2000);
    update.board = after;
    EXPECT_TRUE(applyRoomUpdate(match, room, update, 0));
    EXPECT_EQ(match.board.turnTicksLeft, 20);
    advanceMatchClock(match, 1000);
    EXPECT_EQ(match.board.tick, 20);
    EXPECT_EQ(match.board.turnTicksLeft, 0);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST(FrameGates, ClockRunsOnlyWhenFocusedPlayingUncoveredAndTheGapIsShort) {
    RoomSession room(noTransport, zeroClock);
    GameScreenState screen;
    Match match = playing(0);
    EXPECT_TRUE(matchClockRuns(match, room, screen, true, true, 16));
    EXPECT_FALSE(matchClockRuns(match, room, screen, true, true, 1000)); // a second or more
    EXPECT_TRUE(matchClockRuns(match, room, screen, true, true, 999));
    EXPECT_FALSE(matchClockRuns(match, room, screen, true, false, 16)); // first frame back in focus
    EXPECT_FALSE(matchClockRuns(match, room, screen, false, true, 16));
    screen.optionsOpen = true;
    EXPECT_FALSE(matchClockRuns(match, room, screen, true, true, 16));
    room.screen = OnlineScreen::InRoom; // online screens never stop the board
    EXPECT_TRUE(matchClockRuns(match, room, screen, true, true, 16));
    room.screen = OnlineScreen::None;
    // Options are closed again so that the pause alone can stop the clock.
    screen.optionsOpen = false;
    match.paused = true;
    EXPECT_FALSE(matchClockRuns(match, room, screen, true, true, 16));
}

TEST(FrameGates, MenuConditionHoldsOnMenusAndFinishedBoards) {
    RoomSession room(noTransport, zeroClock);
    GameScreenState screen;
    Match match = playing(1);
    EXPECT_FALSE(menuCondition(match, room, screen)); // a game is being played
    match.board.winner = 2;
    EXPECT_TRUE(menuCondition(match, room, screen));
    match.shownImpacts.push_back({});
    EXPECT_FALSE(menuCondition(match, room, screen)); // its last labels still play out
    match.shownImpacts.clear();
    room.screen = OnlineScreen::Menu;
    EXPECT_FALSE(menuCondition(match, room, screen));
    room.screen = OnlineScreen::None;
    // The winner is still set here, so only the phase has changed since the last check.
    match.phase = MatchPhase::Menu;
    EXPECT_TRUE(menuCondition(match, room, screen));
    screen.optionsOpen = true;
    EXPECT_FALSE(menuCondition(match, room, screen));
}

} // namespace
} // namespace qv

// The idle wait chosen for each state of the screens.
#include "client/app/game_screen.h"
#include "client/app/idle_wait.h"

#include "tests/client/board_fixtures.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using fixtures::noTransport;
using fixtures::planet;
using fixtures::zeroClock;

std::vector<Planet> planets() {
    return {planet(0, 0, 1, 1, 5), planet(500, 0, 2, 1, 5)};
}

// A result of 0 means no waiting at all, 500 is the idle wait and 100 the shorter one of an online
// screen. All steps share one GameScreenState, so each flag is cleared again before the next rule
// is tried; one left set would hide the rule after it.
TEST(IdleWait, RulesInOrder) {
    RoomSession room(noTransport, zeroClock);
    GameScreenState screen;

    Match menu(1, planets(), 1, {});
    EXPECT_EQ(eventWaitTimeout(menu, screen, room, true), 500); // idle title menu

    Match live(0, planets(), 1, {});
    live.phase = MatchPhase::Playing;
    EXPECT_EQ(eventWaitTimeout(live, screen, room, true), 0); // real time never waits
    live.paused = true;
    EXPECT_EQ(eventWaitTimeout(live, screen, room, true), 500);

    Match turns(1, planets(), 1, {});
    turns.phase = MatchPhase::Playing;
    EXPECT_EQ(eventWaitTimeout(turns, screen, room, true), 500); // planning a turn
    startTurnResolution(turns.board);
    EXPECT_EQ(eventWaitTimeout(turns, screen, room, true), 0);
    // The ticks are cleared by hand so that the shown impact is the only thing left that can keep
    // the wait at 0.
    turns.board.turnTicksLeft = 0;
    turns.shownImpacts.push_back({});
    EXPECT_EQ(eventWaitTimeout(turns, screen, room, true), 0);
    turns.shownImpacts.clear();

    screen.sliderDragging = true;
    EXPECT_EQ(eventWaitTimeout(turns, screen, room, true), 0);
    screen.sliderDragging = false;
    screen.pointerDown = true;
    EXPECT_EQ(eventWaitTimeout(turns, screen, room, true), 500); // a press alone is not a pan
    screen.panning = true;
    EXPECT_EQ(eventWaitTimeout(turns, screen, room, true), 0);
    screen.pointerDown = screen.panning = false;
    screen.stepperHold.active = true; // a held planet stepper repeats on time
    EXPECT_EQ(eventWaitTimeout(turns, screen, room, true), 0);
    // The held stepper also overrides the idle title menu, which gave 500 at the start.
    EXPECT_EQ(eventWaitTimeout(menu, screen, room, true), 0);
    screen.stepperHold.active = false;

    // The same match gives 500 without the online screen, so the 100 comes from the room alone.
    room.screen = OnlineScreen::Menu;
    EXPECT_EQ(eventWaitTimeout(turns, screen, room, true), 100);
}

TEST(IdleWait, VictoryScreenRunsFullRateForFiveSeconds) {
    RoomSession room(noTransport, zeroClock);
    GameScreenState screen;
    Match won(1, planets(), 1, {});
    won.phase = MatchPhase::Playing;
    won.resumable = true;
    won.board.winner = 1;
    EXPECT_EQ(eventWaitTimeout(won, screen, room, true), 0);
    // With the last argument false even a fresh victory takes the idle wait.
    EXPECT_EQ(eventWaitTimeout(won, screen, room, false), 500);
    // The limit itself counts as over: at exactly 5 the full rate has ended.
    won.victoryTimer = 5.0f;
    EXPECT_EQ(eventWaitTimeout(won, screen, room, true), 500);
}

} // namespace
} // namespace qv

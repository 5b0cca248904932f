// The game input driven by synthetic pointer events on small boards: selecting, sending with the slider
// and the preset buttons, Auto and standing orders, panning and zooming, the HUD's buttons offline and
// in a room, the arrivals panel, path focus and the victory screen's "Yay!".
#include "client/app/board_upkeep.h"
#include "client/board/arrivals.h"
#include "client/board/board_pick.h"
#include "client/board/game_input.h"
#include "client/board/hud_layout.h"
#include "client/board/hud_model.h"
#include "client/board/victory.h"
#include "client/input/pointer_events.h"

#include "tests/client/board_fixtures.h"
#include "tests/services/tempdataroot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {
namespace {

using fixtures::noTransport;
using fixtures::zeroClock;

// Two own planets, a neutral and a rival one, well apart on a map that fits the view at zoom 1.
struct Game {
    Match match;
    RoomSession room{noTransport, zeroClock};
    GameScreenState screen;

    // Indexes used throughout: 0 and 1 are the player's with 40 and 20 ships, 2 is neutral with 5,
    // and 3 is the rival's with 30. The local player is seat 1.
    explicit Game(int32_t mode, bool floating = false)
        : match(mode,
                {fixtures::planet(150, 150, 1, 2, 40), fixtures::planet(150, 300, 1, 2, 20),
                 fixtures::planet(450, 220, 0, 2, 5), fixtures::planet(750, 250, 2, 2, 30)},
                1, {}) {
        match.phase = MatchPhase::Playing;
        match.resumable = true;
        // Layout and display switches are set by hand, so the values read from settings cannot
        // move the controls under a test's presses.
        screen.layout.floating = floating;
        screen.fleetButtons = false;
        screen.hidePathBehind = false;
        // Comes last because the fit depends on the layout chosen above, and at() converts through
        // the fitted view.
        runFitStep(match, screen);
    }

    // Converted afresh on each call, so it stays right after a zoom or pan; a point stored before
    // one does not.
    Vector2 at(int32_t index) const { return planetToCanvas(screen.layout, match.board.planets[index]); }
    // Every gesture enters here. The value carries wheel steps or the distance between two
    // fingers, and stays 0 for plain pointer events.
    void event(int type, Vector2 p, float value = 0.0f) {
        handleGamePointer(type, match, room, screen, p.x, p.y, value);
    }
    // Press and release at one point with no Move between, so it cannot turn into a pan.
    void tap(Vector2 p) {
        event(Down, p);
        event(Up, p);
    }
    void tapPlanet(int32_t index) { tap(at(index)); }
    void press(Rectangle r) { tap({r.x + r.width / 2.0f, r.y + r.height / 2.0f}); }
    // The room's kind follows the board's mode. serverBoard is a copy taken now, and clearing
    // orders goes back to it, so a test that edits the board afterwards must copy it again.
    void joinTurnRoom() {
        room.screen = OnlineScreen::InRoom;
        room.status = "playing";
        room.member = true;
        room.live = match.board.mode == 0;
        room.seat = 1;
        room.token = "t";
        match.serverBoard = match.board;
    }
};

// The screen state reads the display settings: from a data folder of the test's own.
class GameInput : public testing::TempDataRoot {};

// Counts one seat's fleets, so launches by the rival do not disturb a check on the player's own.
int32_t fleetsOf(const Board& board, int32_t seat) {
    return static_cast<int32_t>(std::count_if(board.fleets.begin(), board.fleets.end(),
                                              [&](const Fleet& f) { return f.seat == seat; }));
}

TEST_F(GameInput, TapsSelectToggleAndSend) {
    Game game(1);
    game.tapPlanet(0);
    EXPECT_EQ(game.match.selection, std::vector<int32_t>{0});
    game.tapPlanet(0); // the only selected planet tapped again is deselected
    EXPECT_TRUE(game.match.selection.empty());

    game.tapPlanet(0);
    game.tapPlanet(2); // a neutral target: half of Home's 40 leave at once
    EXPECT_TRUE(game.match.selection.empty());
    ASSERT_EQ(game.match.board.fleets.size(), 1u);
    EXPECT_EQ(game.match.board.fleets[0].ships, 20);
    EXPECT_EQ(game.match.board.fleets[0].to, 2u);
    // The ships leave the garrison when the order is given, not when the fleet arrives: 40 - 20 =
    // 20.
    EXPECT_EQ(game.match.board.planets[0].garrison, 20);

    game.tap({480, 440}); // empty space clears
    game.tapPlanet(2);    // a planet not ours only gets the focus
    EXPECT_EQ(game.match.focusPlanet, 2);
    // A second tap on the focused planet takes the focus away again, just as a second tap
    // deselects an own planet.
    game.tapPlanet(2);
    EXPECT_FALSE(game.match.focusPlanet);
}

TEST_F(GameInput, SelectMoreGathersSourcesAndAnOwnTargetReceives) {
    Game game(1);
    game.tapPlanet(0);
    // The panel layout is asked for again before each press, since it is worked out from the
    // current match and screen.
    game.press(sendPanelLayout(game.match, game.screen).selectMore);
    EXPECT_TRUE(game.match.selectMore);
    game.tapPlanet(1);
    EXPECT_EQ(game.match.selection, (std::vector<int32_t>{0, 1}));
    // Switching the mode off keeps both sources but turns the next tap on an own planet from
    // adding a source into choosing a target.
    game.press(sendPanelLayout(game.match, game.screen).selectMore);
    EXPECT_FALSE(game.match.selectMore);
    game.tapPlanet(1); // with two selected, tapping one of them sends the other there
    // One fleet and not two: planet 1 is both selected and the target, and it does not send to
    // itself.
    ASSERT_EQ(game.match.board.fleets.size(), 1u);
    EXPECT_EQ(game.match.board.fleets[0].from, 0u);
    EXPECT_EQ(game.match.board.fleets[0].to, 1u);
    EXPECT_TRUE(game.match.selection.empty());
}

TEST_F(GameInput, ATapMayMoveFiveUnitsAndSixPan) {
    Game game(1);
    // Zoomed in, so there is room to pan.
    game.event(Wheel, game.at(0), 2.0f);
    // Read after the wheel event, because the zoom changes where planets lie on the canvas.
    const Vector2 home = game.at(0);
    game.event(Down, home);
    game.event(Move, {home.x + 5.0f, home.y});
    game.event(Up, {home.x + 5.0f, home.y});
    EXPECT_EQ(game.match.selection, std::vector<int32_t>{0});

    // Taken after the first gesture, so the comparison below measures the six-unit drag alone.
    const float centreX = game.screen.layout.centreX;
    const Vector2 mid = game.at(2);
    game.event(Down, mid);
    game.event(Move, {mid.x + 6.0f, mid.y});
    game.event(Up, {mid.x + 6.0f, mid.y});
    EXPECT_FALSE(game.screen.pointerDown);
    // Planet 0 is still selected, so a tap on planet 2 would have launched a fleet. The empty list
    // shows that the release was not taken as a tap.
    EXPECT_TRUE(game.match.board.fleets.empty()); // a pan never taps
    // The board follows the finger, so the centre moves the opposite way, by canvas distance
    // divided by zoom. At zoom 2, a drag of 6 would move it by 3.
    EXPECT_NEAR(game.screen.layout.centreX, centreX - 6.0f / game.screen.layout.zoom, 1e-3);
}

TEST_F(GameInput, WheelZoomsAboutThePointerUnlessAPressIsHeld) {
    Game game(1);
    const Vector2 pointer{300, 250};
    const Vector2 before = canvasToBoard(game.screen.layout, pointer);
    // Board coordinates grow only with a zoom above 1, so a smaller zoom counts as 1 here.
    // Dividing each point by its own factor makes the two comparable.
    const float k0 = std::max(game.screen.layout.zoom, 1.0f);
    game.event(Wheel, pointer, 1.0f);
    EXPECT_FLOAT_EQ(game.screen.layout.zoom, 1.25f);
    const Vector2 after = canvasToBoard(game.screen.layout, pointer);
    // The layout point under the pointer stays under it: board space grows with the zoom above 1.
    EXPECT_NEAR(after.x / 1.25f, before.x / k0, 1e-2);
    EXPECT_NEAR(after.y / 1.25f, before.y / k0, 1e-2);
    // One step multiplies or divides by 1.25, so a step in and a step out end at 1 again.
    game.event(Wheel, pointer, -1.0f);
    EXPECT_NEAR(game.screen.layout.zoom, 1.0f, 1e-6);

    // From here a press is held, and a wheel step that would give 1.25 must leave the zoom at 1.
    game.event(Down, pointer);
    game.event(Wheel, pointer, 1.0f);
    EXPECT_NEAR(game.screen.layout.zoom, 1.0f, 1e-6);
}

TEST_F(GameInput, SliderPressSnapsNearTheTopAndADragDoesNot) {
    Game game(1);
    game.tapPlanet(0);
    const SendPanelLayout layout = sendPanelLayout(game.match, game.screen);
    // The track starts 12 units inside the slider and ends 12 before its right edge, hence the 24
    // taken off the width. This is the point 91 percent along it.
    const float x91 = layout.slider.x + 12.0f + (layout.slider.width - 24.0f) * 0.91f;
    const float y = layout.sliderTrackY;
    game.event(Down, {x91, y});
    // A press at 91 percent jumps to full, so sending everything does not need exact aim.
    // sendShare is a percentage here, not a fraction.
    EXPECT_DOUBLE_EQ(game.match.sendShare, 100.0);
    EXPECT_TRUE(game.screen.sliderDragging);
    const float x40 = layout.slider.x + 12.0f + (layout.slider.width - 24.0f) * 0.4f;
    game.event(Move, {x40, y});
    EXPECT_NEAR(game.match.sendShare, 40.0, 1e-3);
    // The very point that snapped on the press now gives 91, because drag positions are taken as
    // they are. Otherwise shares just below 100 could not be chosen.
    game.event(Move, {x91, y});
    game.event(Up, {x91, y});
    EXPECT_NEAR(game.match.sendShare, 91.0, 1e-3);
    EXPECT_FALSE(game.screen.sliderDragging);
    EXPECT_EQ(game.match.selection, std::vector<int32_t>{0}); // the slider keeps the selection

    game.tapPlanet(2);
    ASSERT_EQ(game.match.board.fleets.size(), 1u);
    // 40 x 0.91 = 36.4, and the fraction of a ship is dropped.
    EXPECT_EQ(game.match.board.fleets[0].ships, 36); // 91 % of 40
}

TEST_F(GameInput, PresetButtonsSetTheShare) {
    Game game(1, true);
    // Shows the preset buttons in place of the slider; the constructor had switched them off.
    game.screen.fleetButtons = true;
    game.tapPlanet(0);
    const SendPanelLayout layout = sendPanelLayout(game.match, game.screen);
    for (size_t i = 0; i < 3; ++i) {
        game.press(layout.shareButtons[i]);
        EXPECT_DOUBLE_EQ(game.match.sendShare, kSharePercents[i]);
    }
    game.tapPlanet(2);
    ASSERT_EQ(game.match.board.fleets.size(), 1u);
    // The last preset pressed stays in force. It sends all 40 ships, so a source may be emptied
    // completely.
    EXPECT_EQ(game.match.board.fleets[0].ships, 40);
}

TEST_F(GameInput, AutoSetsAStandingOrderAndResetCancelsIt) {
    Game game(1);
    game.tapPlanet(0);
    game.press(sendPanelLayout(game.match, game.screen).autoButton);
    EXPECT_TRUE(game.match.autoOrders);
    game.tapPlanet(2);
    EXPECT_FALSE(game.match.autoOrders); // cleared with the selection
    // A reference, so the same name shows the order gone after the reset below.
    const StandingOrders& orders = game.match.planner.standingOrders;
    // Stops the test before at(0), which would throw if no order had been stored for planet 0.
    ASSERT_EQ(orders.count(0), 1u);
    EXPECT_EQ(orders.at(0).targets, std::vector<int32_t>{2});

    game.tapPlanet(0);
    // Planet 0 has to be selected first: the reset acts on the selected sources, then drops the
    // selection as well.
    game.press(sendPanelLayout(game.match, game.screen).reset);
    EXPECT_EQ(orders.count(0), 0u);
    EXPECT_TRUE(game.match.selection.empty());
}

TEST_F(GameInput, EndTurnResolvesWithTheRivalsAndWaitsForTheTurn) {
    Game game(1);
    game.match.board.planets[3].garrison = 200; // the rival has ships to spare for the weak neutral
    // A copy of the text taken before the press, to show that ending the turn changes the last
    // recorded frame.
    const std::string frame = game.match.recorder.frames.back().snapshot;
    game.press(kTurnButton);
    // A turn resolves over 20 ticks. While this count is above zero the turn button does nothing,
    // so a second press cannot add orders or restart the count.
    EXPECT_EQ(game.match.board.turnTicksLeft, 20);
    EXPECT_GT(fleetsOf(game.match.board, 2), 0);
    EXPECT_NE(game.match.recorder.frames.back().snapshot, frame); // the turn's orders are recorded
    const int32_t fleets = static_cast<int32_t>(game.match.board.fleets.size());
    game.press(kTurnButton); // resolving: nothing
    EXPECT_EQ(static_cast<int32_t>(game.match.board.fleets.size()), fleets);
    EXPECT_EQ(game.match.board.turnTicksLeft, 20);

    // Pressed while the turn is still resolving: leaving for the menu does not have to wait for
    // the fleets.
    game.press(kMenuButton);
    EXPECT_EQ(game.match.phase, MatchPhase::Menu);
}

TEST_F(GameInput, RealTimeSendsAtOnceAndTheTurnButtonPauses) {
    Game game(0);
    const std::string frame = game.match.recorder.frames.back().snapshot;
    game.tapPlanet(1);
    game.tapPlanet(3);
    // Counted for seat 1 only. In real time the order is recorded as soon as it is given, with no
    // turn button in between.
    ASSERT_EQ(fleetsOf(game.match.board, 1), 1);
    EXPECT_NE(game.match.recorder.frames.back().snapshot, frame);
    game.press(kTurnButton);
    EXPECT_TRUE(game.match.paused);
    game.press(kTurnButton);
    EXPECT_FALSE(game.match.paused);
}

TEST_F(GameInput, RoomOrderLimitKeepsTheSelectionAndClearOrdersRestoresTheServerBoard) {
    Game game(1);
    game.joinTurnRoom();
    // Gives the player a third source. The neutral planet was already copied into serverBoard by
    // joinTurnRoom, so the copy is renewed below; otherwise clearing orders would make it neutral
    // again.
    game.match.board.planets[2].owner = 1;
    game.match.board.planets[2].garrison = 30;
    game.match.serverBoard = game.match.board;
    // 30 queued orders and 3 new ones make 33, one over the limit. The whole send is refused
    // rather than cut to the two that fit.
    game.room.plannedOrders.assign(30, TurnOrder{0, 3, 1});
    game.tapPlanet(0);
    game.press(sendPanelLayout(game.match, game.screen).selectMore);
    game.tapPlanet(1);
    game.tapPlanet(2);
    game.tapPlanet(3); // three sources, 30 queued, limit 32
    EXPECT_EQ(game.room.statusLine, kTooManyFleetsText);
    EXPECT_EQ(game.match.selection.size(), 3u);
    EXPECT_TRUE(game.match.board.fleets.empty());

    game.room.statusLine.clear();
    game.room.plannedOrders.clear();
    // The selection survived the refusal, so one tap is enough to repeat the send once there is
    // room: three sources give three orders and three fleets.
    game.tapPlanet(3);
    EXPECT_EQ(game.room.plannedOrders.size(), 3u);
    EXPECT_EQ(game.match.board.fleets.size(), 3u);
    // Goes back to the server's board as a whole, which removes the planned fleets and returns
    // their ships: planet 0 holds 40 again.
    game.press(kClearOrdersButton);
    EXPECT_TRUE(game.room.plannedOrders.empty());
    EXPECT_TRUE(game.match.board.fleets.empty());
    EXPECT_EQ(game.match.board.planets[0].garrison, 40);

    game.tapPlanet(0);
    game.tapPlanet(3);
    game.press(kTurnButton);
    ASSERT_FALSE(game.room.queue.empty());
    // rfind with start 0 tests for a prefix. The t is the token set in joinTurnRoom; what follows
    // it is left unchecked.
    EXPECT_EQ(game.room.queue.back().rfind("TURN t ", 0), 0u);
}

TEST_F(GameInput, LeaveRoomReplacesTheMatchAlsoAfterAFinishedGame) {
    Game game(1);
    game.joinTurnRoom();
    // A decided game, with an impact still to show and a planet selected: leftovers that must not
    // reach the next match or block the way out.
    game.match.board.winner = 2;
    game.match.shownImpacts.push_back({});
    game.match.selection = {0};
    game.press(kMenuButton);
    EXPECT_EQ(game.match.phase, MatchPhase::Menu);
    EXPECT_TRUE(game.match.selection.empty());
    EXPECT_FALSE(game.match.serverBoard);
    // The fixture has four planets, so seven show that another match has taken its place and not
    // just that the phase changed.
    EXPECT_EQ(game.match.board.planets.size(), 7u);
    EXPECT_EQ(game.room.screen, OnlineScreen::None);
}

TEST_F(GameInput, OpenArrivalsPanelTakesPressesAndDragsDoNothing) {
    Game game(1);
    game.tapPlanet(0);
    game.press(kArrivalsSummaryRect);
    // Page 0 is the first page and counts as open. Closed is the empty optional, so the state must
    // be tested with has-value and not by comparing with zero.
    ASSERT_EQ(game.match.arrivalsPage, 0);
    const float centreX = game.screen.layout.centreX;
    game.event(Down, {500, 200});
    EXPECT_FALSE(game.match.arrivalsPage); // a press outside only closes it
    // The press that closes the panel is used up by that and starts no gesture. The 60-unit drag
    // after it therefore has nothing to pan, and its release taps nothing.
    EXPECT_FALSE(game.screen.pointerDown);
    game.event(Move, {560, 200});
    game.event(Up, {560, 200});
    EXPECT_EQ(game.screen.layout.centreX, centreX);
    EXPECT_EQ(game.match.selection, std::vector<int32_t>{0});
}

TEST_F(GameInput, PinchNeedsAPressAndCancelForgetsIt) {
    Game game(1);
    // No press came first, so the start is ignored and stores no distance; the following move then
    // has no base to scale from.
    game.event(PinchStart, {400, 250}, 100.0f);
    game.event(PinchMove, {400, 250}, 200.0f);
    EXPECT_FLOAT_EQ(game.screen.layout.zoom, 1.0f);
    EXPECT_EQ(game.screen.pinchDistance, 0.0f);

    game.event(Down, {400, 250});
    game.event(PinchStart, {400, 250}, 100.0f);
    game.event(PinchMove, {400, 250}, 200.0f);
    // The zoom is scaled by the ratio of finger distances: 200 / 100 = 2, starting from 1.
    EXPECT_FLOAT_EQ(game.screen.layout.zoom, 2.0f);
    game.event(PinchEnd, {400, 250});
    // The end of a pinch also ends the press, so lifting the last finger cannot count as a tap.
    EXPECT_FALSE(game.screen.pointerDown);
    game.event(Down, {400, 250});
    game.event(Cancel, {400, 250});
    EXPECT_FALSE(game.screen.pointerDown);
}

TEST_F(GameInput, YayAcknowledgesTheVictoryAndNothingElseActs) {
    Game game(1);
    game.match.board.winner = 1;
    // As if a finger had been down when the game was decided. The next event must drop that press,
    // or it would carry over behind the victory screen.
    game.screen.pointerDown = true;
    game.tapPlanet(0);
    EXPECT_FALSE(game.screen.pointerDown);
    EXPECT_TRUE(game.match.selection.empty());
    // Tapping a planet neither selects it nor dismisses the screen; that takes the button pressed
    // below.
    EXPECT_FALSE(game.match.victoryAcknowledged);
    game.press(kYayButtonRect);
    EXPECT_TRUE(game.match.victoryAcknowledged);
}

TEST_F(GameInput, FleetsArePickedOffPlanetsAndTheirFocusToggles) {
    Game game(1);
    launchFleet(game.match.board, 2, 3, 2, 10);
    // Refers into the fleets vector, so it holds only while no fleet is added or removed.
    const Fleet& fleet = game.match.board.fleets[0];
    // Without flight time the half-way tick would be the departure tick, and the ship would still
    // sit on its planet.
    ASSERT_GT(fleet.arriveTick, fleet.departTick);
    // Half way through the flight the ship is well away from both planets.
    game.match.board.tick = (fleet.departTick + fleet.arriveTick) / 2;
    const Vector2 a = game.at(3);
    const Vector2 b = game.at(2);
    // At half the flight time the ship is half way along the straight line between the two
    // planets, so the midpoint on the canvas is where it is drawn.
    const Vector2 middle{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
    std::optional<ArrivalGroupKey> key =
        pickBoardItem(game.match, game.screen.layout, false, middle.x, middle.y);
    ASSERT_TRUE(key);
    EXPECT_EQ(arrivalKeyKind(*key), kArrivalKindFleetGroup);
    // Right on a planet's disc nothing but the planet counts.
    EXPECT_FALSE(pickBoardItem(game.match, game.screen.layout, false, a.x, a.y));

    game.tap(middle);
    ASSERT_TRUE(game.match.pathFocus);
    game.tap(middle);
    EXPECT_FALSE(game.match.pathFocus);
}

TEST_F(GameInput, ExtremeServerBoardsPickWithoutFaults) {
    Game game(1);
    Board& board = game.match.board;
    // The ends of the 32-bit range: differences between such coordinates no longer fit in 32 bits,
    // which puts the fit and the distance checks under strain.
    board.planets[2].x = std::numeric_limits<int32_t>::max();
    board.planets[3].y = std::numeric_limits<int32_t>::min();
    board.planets[1].production = 1000;
    // A fleet no normal launch would give: its target index lies beyond the four planets, and
    // departure equals arrival, so progress cannot be found by dividing by the flight time.
    Fleet odd;
    odd.seat = 2;
    odd.from = 3;
    odd.to = 99; // no such planet
    odd.ships = 5;
    odd.departTick = 5;
    odd.arriveTick = 5; // no flight time
    board.fleets.push_back(odd);
    // The fleet was pushed straight into the vector, so arrivals worked out earlier must be
    // dropped by hand.
    board.arrivalCache.clear();
    // Asks for another fit, since the one made by the constructor used the old coordinates.
    game.match.fitPending = true;
    runFitStep(game.match, game.screen);
    for (Vector2 p : {Vector2{10, 110}, Vector2{480, 300}, Vector2{950, 450}}) {
        EXPECT_NO_FATAL_FAILURE(pickBoardItem(game.match, game.screen.layout, true, p.x, p.y));
        game.tap(p);
        game.event(Wheel, p, 3.0f);
    }
    // An infinity or NaN from the fit or the zoom would spread to each later conversion between
    // canvas and board.
    EXPECT_TRUE(std::isfinite(game.screen.layout.zoom));
    EXPECT_TRUE(std::isfinite(game.screen.layout.centreX));
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// Presses off the board reach the layers in order: the update dialog, then Options, then the screen shown.
TEST_F(GameInput, PressesGoToTheTopmostLayerFirst) {
    enum Layer { UpdateDialog, OptionsOpen, TitleMenu, Board };
    struct Case {
        Layer layer;
        // Tells whether the press got through to the board. Only the row with nothing on top
        // expects a resolving turn.
        bool turnResolved;
        bool optionsOpenAfter;
        int32_t phaseAfter;
    } cases[] = {
        {UpdateDialog, false, false, MatchPhase::Playing},
        {OptionsOpen, false, true, MatchPhase::Playing},
        {TitleMenu, false, false, MatchPhase::Menu},
        {Board, true, false, MatchPhase::Playing},
    };
    for (const Case& c : cases) {
        // A new game for each case, so an open dialog or a started turn does not carry over.
        Game game(1);
        if (c.layer == UpdateDialog) game.screen.updateNotice = "0.31.0";
        if (c.layer == OptionsOpen) game.screen.optionsOpen = true;
        if (c.layer == TitleMenu) game.match.phase = MatchPhase::Menu;
        // The same press each time, aimed at the turn button. What changes is the layer lying over
        // it, which must take the press even where it has no button of its own there.
        game.press(kTurnButton);
        SCOPED_TRACE(static_cast<int>(c.layer));
        // A turn that has started leaves ticks to run, so a count above zero serves as the sign
        // that the press arrived.
        EXPECT_EQ(game.match.board.turnTicksLeft > 0, c.turnResolved);
        EXPECT_EQ(game.screen.optionsOpen, c.optionsOpenAfter);
        EXPECT_EQ(game.match.phase, c.phaseAfter);
    }
    Game game(1);
    game.press(kOptionsButton);
    EXPECT_TRUE(game.screen.optionsOpen);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// The title menu's "Custom Game" and the setup page's "Start game", pressed through the game input,
// put a new match in play.
TEST_F(GameInput, CustomGameAndStartGameLeadIntoAMatch) {
    Game game(1);
    // The helper starts in play, where this press would go to the board, so the title menu has to
    // be shown first.
    game.match.phase = MatchPhase::Menu;
    // The rectangle is written out, and press aims at its centre: 480, 177 here and 369, 459 for
    // the next button. A moved button needs new numbers.
    game.press({315, 153, 330, 48}); // "Custom Game"
    EXPECT_EQ(game.match.phase, MatchPhase::Setup);
    game.press({265, 435, 208, 48}); // "Start game"
    EXPECT_EQ(game.match.phase, MatchPhase::Playing);
    EXPECT_TRUE(game.match.resumable);
    // The setup page was left untouched, so this is the turn-based mode it starts with.
    EXPECT_EQ(game.match.board.mode, 1);
    EXPECT_FALSE(game.match.board.planets.empty());
}

} // namespace
} // namespace qv

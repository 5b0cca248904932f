// The HUD's texts, button states, legend and status bar in offline and online play, and the send
// panel's rectangles, placement and shares, all without a window.
#include "client/board/hud_layout.h"
#include "client/board/hud_model.h"
#include "client/board/team_name.h"
#include "client/screens/palette.h"
#include "client/screens/text_measure.h"

#include "tests/client/board_fixtures.h"
#include "tests/services/tempdataroot.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using fixtures::halfSizeMeasure;
using fixtures::noTransport;
using fixtures::sameColour;
using fixtures::zeroClock;

// Planet 0 is the player's with 40 ships, 1 is neutral with 10 and 2 the rival's with 20. A higher
// rivals count changes only that number: the board still has one rival planet.
Match playing(int32_t mode, int32_t rivals = 1) {
    Match match(mode,
                {fixtures::planet(100, 150, 1, 1, 40), fixtures::planet(500, 150, 0, 1, 10),
                 fixtures::planet(700, 300, 2, 1, 20)},
                1, {});
    match.board.rivals = rivals;
    match.phase = MatchPhase::Playing;
    match.resumable = true;
    return match;
}

// A turn-based room, playing, the local player a member who has not acted yet.
void enterRoom(RoomSession& room, bool live) {
    room.screen = OnlineScreen::InRoom;
    room.status = "playing";
    room.live = live;
    room.member = true;
    // The server's seat number. On the local board the player is still seat 1, so texts that show
    // player numbers have to translate between the two.
    room.seat = 2;
    room.roomCode = "123456";
    room.active = 3;
    // Another player has acted, not this one: acted is left alone, and the tests set it where they
    // need it.
    room.actedCount = 1;
}

TEST(HudModel, ClockCountsTurnsFromOneAndRealTimeInMinutesAndSeconds) {
    struct Case {
        // Mode 1 is turn-based with 20 ticks to a turn: tick 19 is still turn 1 and tick 20 opens
        // turn 2. Mode 0 is real time with 10 ticks to a second: 754 ticks are 75 whole seconds,
        // shown as 01:15.
        int32_t mode;
        int64_t tick;
        bool paused;
        const char* text;
    } cases[] = {
        {1, 0, false, "Turn  1"},        {1, 19, false, "Turn  1"},
        {1, 20, false, "Turn  2"},       {0, 754, false, "Real time  01:15"},
        {0, 754, true, "Paused  01:15"}, {0, 0, false, "Real time  00:00"},
    };
    for (const Case& c : cases) {
        Match match = playing(c.mode);
        match.board.tick = c.tick;
        match.paused = c.paused;
        EXPECT_EQ(clockText(match), c.text) << c.mode << " " << c.tick;
    }
}

TEST(HudModel, TurnAndMenuButtonsFollowModeResolutionAndTheRoom) {
    enum Setup {
        Offline,
        Resolving,
        Impacts,
        Won,
        Eliminated,
        Paused,
        RoomOpen,
        RoomActed,
        Spectator,
        RoomLive
    };
    // One row for each state with both buttons, since the same state can treat them differently:
    // resolving blocks the turn button but leaves the menu open, while a decided offline game
    // blocks both.
    struct Case {
        int32_t mode;
        Setup setup;
        const char* turnLabel;
        bool turnShown, turnEnabled;
        const char* menuLabel;
        bool menuEnabled;
    } cases[] = {
        {1, Offline, "End turn", true, true, "Main menu", true},
        {1, Resolving, "Resolving", true, false, "Main menu", true},
        {1, Impacts, "Resolving", true, false, "Main menu", true},
        {1, Won, "End turn", true, false, "Main menu", false},
        {1, Eliminated, "End turn", true, false, "Main menu", false},
        {0, Offline, "Pause", true, true, "Main menu", true},
        {0, Paused, "Resume", true, true, "Main menu", true},
        {1, RoomOpen, "Commit turn", true, true, "Leave room", true},
        {1, RoomActed, "Waiting", true, false, "Leave room", true},
        {1, Spectator, "Waiting", true, false, "Leave room", true},
        {0, RoomLive, "Pause", false, true, "Leave room", true},
    };
    for (const Case& c : cases) {
        Match match = playing(c.mode);
        RoomSession room(noTransport, zeroClock);
        switch (c.setup) {
        case Resolving:
            // Some way into a turn's 20 ticks; a count above zero is enough for "Resolving".
            match.board.turnTicksLeft = 12;
            break;
        case Impacts:
            // The ticks are at zero here. Impacts still waiting to be shown keep the turn closed
            // on their own, and an empty entry is enough for that.
            match.shownImpacts.push_back({});
            break;
        case Won:
            match.board.winner = 1;
            break;
        case Eliminated:
            match.board.eliminated = true;
            break;
        case Paused:
            match.paused = true;
            break;
        case RoomOpen:
            enterRoom(room, false);
            break;
        case RoomActed:
            enterRoom(room, false);
            room.acted = true;
            break;
        case Spectator:
            enterRoom(room, false);
            // Still in the room but no longer a member: a spectator gets the label of a player who
            // has acted, and can leave.
            room.member = false;
            break;
        case RoomLive:
            enterRoom(room, true);
            break;
        default:
            break;
        }
        const HudButtonModel turn = turnButtonModel(match, room);
        const HudButtonModel menu = menuButtonModel(match, room);
        SCOPED_TRACE(static_cast<int>(c.setup));
        EXPECT_EQ(turn.shown, c.turnShown);
        // A hidden button's label and state do not matter, so the live room's row is checked for
        // its absence alone.
        if (c.turnShown) {
            EXPECT_EQ(turn.label, c.turnLabel);
            EXPECT_EQ(turn.enabled, c.turnEnabled);
        }
        EXPECT_EQ(menu.label, c.menuLabel);
        EXPECT_EQ(menu.enabled, c.menuEnabled);
    }
}

TEST(HudModel, LeaveRoomStaysUsableOnceTheGameIsDecided) {
    Match match = playing(1);
    // Offline, a winner turns the menu button off. In a room it has to stay on, as it is the way
    // out of a finished game.
    match.board.winner = 3;
    RoomSession room(noTransport, zeroClock);
    enterRoom(room, false);
    room.status = "finished";
    EXPECT_TRUE(menuButtonModel(match, room).enabled);
}

TEST(HudModel, LegendNamesTheRivalsTheirNumberAndTheCampaignLevel) {
    Match one = playing(1, 1);
    RoomSession room(noTransport, zeroClock);
    LegendModel legend = legendModel(one, room);
    // Stops the test before the indexing below could run past the end. The first two texts are not
    // examined here; the rival's is at index 2.
    ASSERT_EQ(legend.texts.size(), 3u);
    EXPECT_EQ(legend.texts[2].text, "Rival AI (Medium)");
    EXPECT_TRUE(sameColour(legend.texts[2].colour, Palette::Warning));
    // A single rival needs no discs, because its name is drawn in the rival's colour.
    EXPECT_EQ(legend.rivalDiscs, 0);

    Match three = playing(1, 3);
    // Universe and level in that order. A campaign match gains a fourth text, placed at 440.
    three.campaignLevel = std::pair{2, 5};
    legend = legendModel(three, room);
    ASSERT_EQ(legend.texts.size(), 4u);
    EXPECT_EQ(legend.texts[2].text, "Rivals (Medium)");
    EXPECT_EQ(legend.rivalDiscs, 3);
    EXPECT_EQ(legend.texts[3].text, "Universe 2  /  Level 5");
    EXPECT_EQ(legend.texts[3].x, 440.0f);

    // The same match, now in a room: the rivals' discs disappear, the player's seat takes index 2
    // and the room's texts follow. Seat 2 is what gives "Player 2".
    enterRoom(room, false);
    legend = legendModel(three, room);
    EXPECT_EQ(legend.rivalDiscs, 0);
    EXPECT_EQ(legend.texts[2].text, "Player 2");
    EXPECT_EQ(legend.texts[3].x, 310.0f);
    EXPECT_EQ(legend.texts[4].text, "Room 123456");
    EXPECT_EQ(legend.texts[5].text, "1 / 3 ready");
    // The line changes from actedCount and active, "1 / 3 ready", to active alone, because nobody
    // commits turns in real time.
    room.live = true;
    EXPECT_EQ(legendModel(three, room).texts[5].text, "3 players left");
    // The room is still live, so this also shows that spectating comes before the count of players
    // left.
    room.member = false;
    EXPECT_EQ(legendModel(three, room).texts[5].text, "Spectating");
}

TEST(HudModel, StatusBarTitleAndHint) {
    enum Setup {
        Plain,
        Paused,
        Won,
        Lost,
        Resolving,
        Battles,
        Focus,
        RoomTurns,
        RoomLive,
        RoomActed,
        Spectator,
        RoomMessage,
        RoomFull,
        RoomFullMessage
    };
    struct Case {
        Setup setup;
        const char* title;
        const char* hint;
    } cases[] = {
        {Plain, "Select one of your planets", "Capture rival worlds and defeat their remaining fleets."},
        {Paused, "Select one of your planets", "You can send ships now. Fleets move when you resume."},
        {Won, "Final battle", "All rival planets and fleets are gone."},
        {Lost, "Final battle", "You have no planets or fleets left."},
        {Resolving, "Fleets in transit", "Orders reopen when the turn finishes."},
        {Battles, "Resolving battles", "Orders reopen when the turn finishes."},
        {Focus, "Path Focus", "Tap a ship or path to inspect arrivals, or tap empty space to clear."},
        {RoomTurns, "Select one of your planets",
         "Plan your fleets, then commit. All players reveal together."},
        {RoomLive, "Select one of your planets", "Choose a source and destination to launch immediately."},
        {RoomActed, "Waiting for other players",
         "Plan your fleets, then commit. All players reveal together."},
        {Spectator, "Spectating", "Your last fleet is gone. Watch the match or leave."},
        {RoomMessage, "Select one of your planets", "Orders rejected. Refreshing the board."},
        {RoomFull, "Select one of your planets", "Order limit reached. Commit or clear your orders."},
        {RoomFullMessage, "Select one of your planets", "Orders rejected. Refreshing the board."},
    };
    for (const Case& c : cases) {
        // The live room is the one case that runs in real time. The others keep the turn-based
        // board, the paused one included.
        Match match = playing(c.setup == RoomLive ? 0 : 1);
        RoomSession room(noTransport, zeroClock);
        // Whether the turn is resolving is passed in by the caller and not read from the board, so
        // the cases set it here and leave turnTicksLeft alone.
        bool resolving = false;
        switch (c.setup) {
        case Paused:
            match.paused = true;
            break;
        case Won:
            match.board.winner = 1;
            break;
        case Lost:
            // A win by any other seat than the player's own reads as a loss; the title is the same
            // and only the hint differs.
            match.board.winner = 2;
            break;
        case Resolving:
            resolving = true;
            break;
        case Battles:
            resolving = true;
            // Both conditions together: resolving without impacts still reads "Fleets in transit".
            match.shownImpacts.push_back({});
            break;
        case Focus:
            // A default key is enough, as only the presence of a focus counts for the text.
            match.pathFocus = ArrivalGroupKey{};
            break;
        case RoomTurns:
            enterRoom(room, false);
            break;
        case RoomLive:
            enterRoom(room, true);
            break;
        case RoomActed:
            enterRoom(room, false);
            room.acted = true;
            break;
        case Spectator:
            enterRoom(room, false);
            room.member = false;
            break;
        case RoomMessage:
            enterRoom(room, false);
            // A message from the room takes the place of the hint and leaves the title as it is.
            room.statusLine = "Orders rejected. Refreshing the board.";
            break;
        case RoomFull:
        case RoomFullMessage:
            enterRoom(room, false);
            // 32 is the order limit itself, so the hint appears once the list is full and not only
            // after a refused order.
            room.plannedOrders.assign(32, TurnOrder{0, 1, 1});
            // With a full list and a message, the message wins. The limit hint comes back when the
            // status line is cleared.
            if (c.setup == RoomFullMessage) room.statusLine = "Orders rejected. Refreshing the board.";
            break;
        default:
            break;
        }
        const StatusText text = statusBarText(match, room, resolving);
        EXPECT_EQ(text.title, c.title) << static_cast<int>(c.setup);
        EXPECT_EQ(text.hint, c.hint) << static_cast<int>(c.setup);
    }
}

TEST(HudModel, ArrivalsReplaceTheTitleOnlyWithAnAnchorInAnOpenGame) {
    Match match = playing(1);
    EXPECT_FALSE(statusShowsArrivals(match));
    // A focused planet serves as the anchor by itself. Once something is selected, the selection
    // goes first, so planet 0 replaces planet 1 below.
    match.focusPlanet = 1;
    EXPECT_TRUE(statusShowsArrivals(match));
    EXPECT_EQ(anchorPlanet(match), 1);
    match.selection = {0};
    EXPECT_EQ(anchorPlanet(match), 0);
    match.board.eliminated = true;
    EXPECT_FALSE(statusShowsArrivals(match));
    // Opens the game again, so that the last check can fail only through the missing anchor.
    match.board.eliminated = false;
    match.focusPlanet = 40; // a stale index from an earlier board anchors nothing
    // Planet 0 is still selected from above and would anchor the arrivals in place of the stale
    // focus.
    match.selection.clear();
    EXPECT_FALSE(statusShowsArrivals(match));
}

TEST(HudModel, TeamNames) {
    RoomSession room(noTransport, zeroClock);
    // Offline, seats take colour names, and 7 has none left, so it falls back to "P7". Online, the
    // local player is 1 on the board but seat 2 on the server; the player holding server seat 1
    // therefore sits at 2 and is shown as "P1", while 3 keeps its number.
    struct Case {
        int32_t seat;
        bool online;
        const char* name;
    } cases[] = {
        {1, false, "You"},  {0, false, "Neutral"}, {2, false, "Orange"}, {3, false, "Violet"},
        {6, false, "Blue"}, {7, false, "P7"},      {1, true, "You"},     {2, true, "P1"},
        {3, true, "P3"},    {-4, false, "P-4"},
    };
    for (const Case& c : cases) {
        if (c.online) enterRoom(room, false);
        EXPECT_EQ(teamName(c.seat, room), c.name) << c.seat;
    }
}

// The screen state reads the display settings: from a data folder of the test's own.
class SendPanelTest : public testing::TempDataRoot {
  protected:
    void SetUp() override {
        TempDataRoot::SetUp();
        // Measures each character as half the text size, so widths can be worked out by hand and
        // need no loaded font. The measurer it replaces is kept for TearDown.
        previous = setTextMeasurer(halfSizeMeasure);
    }
    void TearDown() override {
        // The measurer is shared beyond this fixture, so it must be put back or later tests would
        // measure with the fake one.
        setTextMeasurer(previous);
        TempDataRoot::TearDown();
    }
    TextMeasurer previous = nullptr;
};

TEST_F(SendPanelTest, FloatingTotalShrinksToFitItsStrip) {
    EXPECT_EQ(floatingTotalSize("7"), 22);     // 11 units wide
    // The size is cut to a whole number, not rounded up, so the text still fits: five characters
    // at 17 are 42.5 units wide in a strip of 43.
    EXPECT_EQ(floatingTotalSize("12345"), 17); // 55 units at 22: 22 * 43 / 55 = 17.2
    // An empty text has no width, so the shrinking must not divide by it; the full size comes
    // back.
    EXPECT_EQ(floatingTotalSize(""), 22);
}

TEST_F(SendPanelTest, SendAndTheTotalAreCentredInTheirBoxes) {
    // "Send" at 15: 30 units wide in a box of 94 from 608.
    FittedText fitted = fitTextCentred("Send", 15, {608, 479, 94, 15});
    EXPECT_EQ(fitted.size, 15);
    // 608 + (94 - 30) / 2 = 640.
    EXPECT_FLOAT_EQ(fitted.x, 640.0f);
    // A total too wide for the box shrinks first, then is centred at its new width.
    fitted = fitTextCentred("123456789", 24, {608, 496, 94, 28});
    // Nine characters at 24 would be 108 units wide. 24 x 94 / 108 = 20.9, cut to 20, which gives
    // a width of 90.
    EXPECT_EQ(fitted.size, 20);
    EXPECT_FLOAT_EQ(fitted.x, 608.0f + (94.0f - 90.0f) / 2.0f);
    // The height is centred at the reduced size too: 496 + (28 - 20) / 2 = 500.
    EXPECT_FLOAT_EQ(fitted.y, 500.0f);
}

TEST_F(SendPanelTest, FloatingControlsFollowThePanel) {
    Match match = playing(1);
    GameScreenState screen;
    screen.layout.floating = true;
    match.sendPanelRect = {100, 200, 332, 52};
    // Positions come from the stored panel rectangle alone, so the test can place the panel freely
    // without fitting a view first.
    SendPanelLayout layout = sendPanelLayout(match, screen);
    // c = 332 - 60 - 144 = 128, k = 40
    EXPECT_EQ(layout.slider.x, 156.0f);
    EXPECT_EQ(layout.slider.width, 128.0f);
    EXPECT_EQ(layout.slider.height, 44.0f);
    // The middle of the panel: 200 + 52 / 2.
    EXPECT_EQ(layout.sliderTrackY, 226.0f);
    // The preset buttons share the slider's space: three of 40 with gaps of 4 fill 156 to 284,
    // exactly the slider's 128 units.
    EXPECT_EQ(layout.shareButtons[1].x, 200.0f);
    EXPECT_EQ(layout.shareButtons[2].x, 244.0f);
    EXPECT_EQ(layout.shareButtons[2].width, 40.0f);
    EXPECT_EQ(layout.selectMore.x, 288.0f);
    // The three buttons at the right are 44 wide and start 48 apart, so inserting one moves those
    // after it and takes 48 from the slider.
    EXPECT_EQ(layout.reset.x, 336.0f);
    EXPECT_EQ(layout.autoButton.x, 384.0f);
    EXPECT_EQ(layout.autoButton.x + layout.autoButton.width, 428.0f); // 4 inside the right edge

    match.board.mode = 0;
    // Real time leaves out two of the right-hand buttons, so the panel is narrower and yet the
    // slider grows: 284 - 60 - 48 = 176.
    match.sendPanelRect = {100, 200, 284, 52};
    layout = sendPanelLayout(match, screen);
    EXPECT_EQ(layout.slider.width, 176.0f);
    EXPECT_EQ(layout.selectMore.x + layout.selectMore.width, 380.0f); // 4 inside the right edge

    // The stored rectangle is still set but no longer counts: the docked panel has fixed
    // positions.
    screen.layout.floating = false;
    layout = sendPanelLayout(match, screen);
    EXPECT_EQ(layout.slider.x, 710.0f);
    EXPECT_EQ(layout.shareButtons[2].width, 73.0f);
    EXPECT_EQ(layout.selectMore.x, 299.0f);
}

TEST_F(SendPanelTest, PlacedBesideTheLastSelectedPlanetOnlyInTheFloatingLayout) {
    Match match = playing(1);
    GameScreenState screen;
    screen.layout.floating = true;
    // The view must be fitted first, since the panel is placed by the planet's position on the
    // canvas.
    fitView(screen.layout, match.board.planets, match.board.hazards);
    // Set to true by hand so that a call that does nothing can be told from one that places the
    // panel again.
    match.sendPanelPlaced = true;
    placeSendPanel(match, screen); // no selection
    EXPECT_TRUE(match.sendPanelPlaced);
    match.selection = {0};
    placeSendPanel(match, screen);
    // A newly computed rectangle is not yet marked as placed, so a selection clears the flag.
    EXPECT_FALSE(match.sendPanelPlaced);
    const Rectangle expected = placeFloatingPanel(screen.layout, match.board.planets, true,
                                                  planetToCanvas(screen.layout, match.board.planets[0]));
    EXPECT_EQ(match.sendPanelRect, toPanelRect(expected));
    EXPECT_EQ(match.sendPanelRect.width, 332.0f);

    // Emptied first, so any rectangle found afterwards must have been written by the call in the
    // docked layout.
    match.sendPanelRect = {};
    screen.layout.floating = false;
    placeSendPanel(match, screen);
    EXPECT_EQ(match.sendPanelRect, PanelRect{});
}

TEST_F(SendPanelTest, SliderShareSnapsOnlyNearTheTop) {
    Match match = playing(1);
    GameScreenState screen;
    screen.layout.floating = false;
    const SendPanelLayout layout = sendPanelLayout(match, screen); // track 722 to 938
    // share is the position along the track as a fraction from 0 to 1, unlike the percentage kept
    // in the match. Positions outside 722 to 938 are held to the ends: 700 gives 0 and 990 gives
    // 1.
    struct Case {
        float x;
        double share, pressed;
    } cases[] = {
        {700, 0.0, 0.0},
        {722, 0.0, 0.0},
        {830, 0.5, 0.5},
        {722 + 216 * 0.89f, 0.89, 0.89},
        {722 + 216 * 0.91f, 0.91, 1.0},
        {722 + 216 * 0.895f, 0.895, 1.0},
        {990, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        const double share = sliderShare(layout, c.x);
        EXPECT_NEAR(share, c.share, 1e-6) << c.x;
        // The snap is a separate step applied to presses only. It begins between 0.89, which
        // stays, and 0.895, which already becomes 1.
        EXPECT_NEAR(snapPressedShare(share), c.pressed, 1e-6) << c.x;
    }
    SendPanelLayout narrow = layout;
    // Taking 12 off each end leaves 10 - 24 = -14 units of track.
    narrow.slider.width = 10; // from a hand-made panel rectangle: no track, no division by zero
    EXPECT_EQ(sliderShare(narrow, 800), 0.0);
}

TEST_F(SendPanelTest, ShownShareAndSelectedButtonsFromStandingOrders) {
    SendPlan plain;
    // Without a standing order the slider's own value is shown, and a preset counts as selected
    // only when it equals that value: 51 does not light the 50 button.
    EXPECT_EQ(shownSendShare(plain, 50.0), 50.0);
    EXPECT_TRUE(shareButtonSelected(plain, 50.0, 50));
    EXPECT_FALSE(shareButtonSelected(plain, 51.0, 50));

    SendPlan standing;
    // A standing order overrides the slider. 15 of 30 ships is 50 percent, so the 50 button is lit
    // although the slider is at 25.
    standing.hasStanding = true;
    standing.maxShips = 30;
    standing.perSource = 15;
    EXPECT_EQ(shownSendShare(standing, 25.0), 50.0);
    EXPECT_TRUE(shareButtonSelected(standing, 25.0, 50));
    EXPECT_FALSE(shareButtonSelected(standing, 25.0, 25));
    standing.maxShips = 5;
    // Buttons are compared in ships and not in percent: 3 of 5 is 60 percent, yet the 50 button is
    // the one that produces 3 and so must light up.
    standing.perSource = 3; // 5 x 0.5 = 2.5 rounds away from zero
    EXPECT_TRUE(shareButtonSelected(standing, 0.0, 50));
    // With no ships there is no share to divide out, so 0 is shown. Any percentage of 0 would
    // match perSource, so this case must be ruled out or all the buttons would light.
    standing.maxShips = 0;
    standing.perSource = 0;
    EXPECT_EQ(shownSendShare(standing, 25.0), 0.0);
    EXPECT_FALSE(shareButtonSelected(standing, 25.0, 100));
}

} // namespace
} // namespace qv

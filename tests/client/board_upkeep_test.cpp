// Frame upkeep of the board view: selection after captures, closing the arrivals panel, the fit step.
#include "client/app/board_upkeep.h"
#include "services/storage/settings.h"
#include "tests/services/tempdataroot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Planets 0..4 owned by seats 1, 2, 1, 0, 1.
qv::Match fiveWorlds(int32_t mode = 1) {
    // Planets stand 150 apart in x and alternate between y 120 and 320, so planet 0 is at (100,
    // 120) and planet 3 at (550, 320). No two share a position, which lets a test tell which
    // planet a panel was placed beside.
    std::vector<qv::Planet> planets;
    const int32_t owners[] = {1, 2, 1, 0, 1};
    for (int32_t i = 0; i < 5; ++i) {
        planets.push_back({"P" + std::to_string(i), 100 + i * 150, 120 + (i % 2) * 200, owners[i], 10, 2});
    }
    return qv::Match(mode, std::move(planets), 1, {});
}

// The saved settings of whoever runs the tests must not matter.
qv::GameScreenState screenWith(bool floating) {
    // Construction reads the saved settings, so floating has to be overwritten afterwards, not
    // before.
    qv::GameScreenState screen;
    screen.layout.floating = floating;
    return screen;
}

// One selection before the prune and what must be left after it. The three flags are separate
// because the effects do not go together: losing a planet closes the arrivals panel, but the send
// panel moves only in the floating layout and only if a planet is kept.
struct PruneCase {
    const char* name;
    std::vector<int32_t> selection;
    bool floating;
    std::vector<int32_t> kept;
    bool arrivalsClosed;
    bool panelReplaced; // sendPanelPlaced cleared and the panel moved beside the last kept planet
    bool ordersCleared; // selectMore and autoOrders cleared
};

TEST(PruneSelection, FollowsOwnership) {
    // Kept planets hold their order. From {4, 1, 0} planet 1 goes, as seat 2 owns it, which leaves
    // {4, 0} and makes planet 0 the one the panel moves to. With {7, -1, 2} the first two are
    // outside the five planets and must be dropped without being used as indexes.
    const PruneCase cases[] = {
        {"all still owned", {0, 2, 4}, true, {0, 2, 4}, false, false, false},
        {"lost planet in the middle", {4, 1, 0}, true, {4, 0}, true, true, false},
        {"lost planet, bottom bar", {4, 1, 0}, false, {4, 0}, true, false, false},
        {"neutral and rival planets", {3, 2, 1}, true, {2}, true, true, false},
        {"everything lost", {1, 3}, true, {}, true, false, true},
        {"indexes of an earlier board", {7, -1, 2}, true, {2}, true, true, false},
        {"empty selection", {}, true, {}, false, false, false},
    };
    for (const PruneCase& c : cases) {
        SCOPED_TRACE(c.name);
        qv::Match match = fiveWorlds();
        qv::GameScreenState screen = screenWith(c.floating);
        match.selection = c.selection;
        // Everything the prune may clear starts out set, and the rectangle holds values no
        // placement is expected to give, so both a missing change and an unwanted one show up.
        match.selectMore = true;
        match.autoOrders = true;
        match.arrivalsPage = 1;
        match.sendPanelPlaced = true;
        match.sendPanelRect = {1.0f, 2.0f, 3.0f, 4.0f};

        qv::pruneSelection(match, screen);

        EXPECT_EQ(match.selection, c.kept);
        EXPECT_EQ(!match.arrivalsPage.has_value(), c.arrivalsClosed);
        EXPECT_EQ(!match.selectMore && !match.autoOrders, c.ordersCleared);
        EXPECT_EQ(!match.sendPanelPlaced, c.panelReplaced);
        // The rows with panelReplaced set all keep at least one planet, so kept.back() is valid
        // here.
        if (c.panelReplaced) {
            const qv::Planet& last = match.board.planets[static_cast<size_t>(c.kept.back())];
            const Rectangle want = qv::placeFloatingPanel(screen.layout, match.board.planets, true,
                                                          qv::planetToCanvas(screen.layout, last));
            EXPECT_EQ(match.sendPanelRect, (qv::PanelRect{want.x, want.y, want.width, want.height}));
        } else {
            // Without a replacement the old rectangle must survive untouched, even when the whole
            // selection was lost.
            EXPECT_EQ(match.sendPanelRect, (qv::PanelRect{1.0f, 2.0f, 3.0f, 4.0f}));
        }
    }
}

TEST(CloseIdleArrivals, ClosesOnlyWhenNothingIsLeftToShow) {
    struct Case {
        bool selected;
        bool focused;
        bool winner;
        bool eliminated;
        bool closed;
    };
    // A selection or a focused planet is enough to keep the panel open, but a decided match or an
    // eliminated player closes it despite both.
    const Case cases[] = {
        {true, false, false, false, false}, {false, true, false, false, false},
        {true, true, false, false, false},  {false, false, false, false, true},
        {true, true, true, false, true},    {true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.selected << c.focused << c.winner << c.eliminated);
        qv::Match match = fiveWorlds();
        if (c.selected) match.selection = {0};
        // Planet 3 belongs to no seat, so focus counts without ownership.
        if (c.focused) match.focusPlanet = 3;
        if (c.winner) match.board.winner = 2;
        match.board.eliminated = c.eliminated;
        match.arrivalsPage = 2;
        qv::closeIdleArrivals(match);
        EXPECT_EQ(!match.arrivalsPage.has_value(), c.closed);
    }
}

TEST(RunFitStep, FitsOnceAndDropsDrags) {
    qv::Match match = fiveWorlds();
    qv::GameScreenState screen = screenWith(true);
    // A zoom and drags left over from before the fit; the step has to overwrite the one and drop
    // the others.
    screen.layout.zoom = 2.5f;
    screen.pointerDown = screen.panelDragging = screen.sliderDragging = screen.densityDragging = true;
    screen.pinchDistance = 40.0f;
    ASSERT_TRUE(match.fitPending);

    qv::runFitStep(match, screen);
    // The expected view comes from fitView on a fresh layout, so the old zoom of 2.5 cannot leak
    // into it.
    qv::ScreenLayout fitted = screenWith(true).layout;
    qv::fitView(fitted, match.board.planets, match.board.hazards);
    EXPECT_FALSE(match.fitPending);
    EXPECT_EQ(screen.layout.zoom, fitted.zoom);
    EXPECT_EQ(screen.layout.centreX, fitted.centreX);
    EXPECT_EQ(screen.layout.centreY, fitted.centreY);
    EXPECT_FALSE(screen.pointerDown || screen.panelDragging || screen.sliderDragging);
    EXPECT_EQ(screen.pinchDistance, 0.0f);
    EXPECT_TRUE(screen.densityDragging); // not the board's drag

    // Without a pending fit the view and the drags are left alone.
    screen.layout.zoom = 2.5f;
    screen.pointerDown = true;
    // The first call cleared fitPending, so this one must return without touching anything.
    qv::runFitStep(match, screen);
    EXPECT_EQ(screen.layout.zoom, 2.5f);
    EXPECT_TRUE(screen.pointerDown);
}

class GameScreenSettings : public qv::testing::TempDataRoot {};

TEST_F(GameScreenSettings, ReadOnceAtConstruction) {
    // Built before any setting is saved, so it shows the defaults and later serves as the state
    // that must not change.
    const qv::GameScreenState plain;
    EXPECT_FALSE(plain.fleetButtons);
    EXPECT_FALSE(plain.hidePathBehind);
    EXPECT_TRUE(plain.layout.floating);
    EXPECT_EQ(plain.layout.zoom, 1.0f);
    EXPECT_EQ(plain.layout.fitZoom, 1.0f);
    EXPECT_TRUE(plain.updateNotice.empty());

    ASSERT_TRUE(qv::setSetting(qv::DisplaySetting::FleetButtons, true));
    ASSERT_TRUE(qv::setSetting(qv::DisplaySetting::FleetBottomBar, true));
    ASSERT_TRUE(qv::setSetting(qv::DisplaySetting::FleetHidePathBehind, true));
    const qv::GameScreenState set;
    EXPECT_TRUE(set.fleetButtons);
    EXPECT_TRUE(set.hidePathBehind);
    // The setting is stored as "bottom bar", the opposite sense of floating: saving true gives
    // false here.
    EXPECT_FALSE(set.layout.floating);
    EXPECT_FALSE(plain.fleetButtons); // an existing state keeps what it read
}

} // namespace

TEST(PathFocusUpkeep, DroppedOnceNoFleetOfTheGroupIsLeft) {
    qv::Match match = fiveWorlds();
    // Seat 2 owns planet 1 and launches from there to planet 3, the target of the group key below.
    ASSERT_TRUE(qv::launchFleet(match.board, 2, 1, 3, 5));
    qv::ArrivalGroupKey rivals;
    rivals.target = 3;
    rivals.detail = qv::ArrivalRoute{1, 0.5f};
    match.pathFocus = rivals;
    qv::dropStalePathFocus(match);
    EXPECT_TRUE(match.pathFocus); // the rival fleet bound for planet 3 is still flying

    // Target and route stay the same as in the group that was just kept, so the own flag alone
    // decides that no fleet matches.
    qv::ArrivalGroupKey own = rivals;
    own.own = true; // seat 1 sends nothing there
    match.pathFocus = own;
    qv::dropStalePathFocus(match);
    EXPECT_FALSE(match.pathFocus);
}

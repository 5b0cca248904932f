// The board camera: fitting, clamping, panning and zooming, layout switches and the floating panel.
#include "client/board/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// The default owner 0 belongs to no seat, so a board of these planets has no own planet to centre
// on unless a test sets one.
Planet planetAt(int32_t x, int32_t y, int32_t owner = 0) {
    Planet p;
    p.name = "P";
    p.x = x;
    p.y = y;
    p.owner = owner;
    return p;
}

ScreenLayout layoutOf(bool floating) {
    ScreenLayout layout;
    layout.floating = floating;
    return layout;
}

TEST(Camera, SmallMapFitsTheViewAtZoomOne) {
    for (const bool floating : {true, false}) {
        ScreenLayout layout = layoutOf(floating);
        const std::vector<Planet> planets{planetAt(200, 200), planetAt(500, 250)};
        fitView(layout, planets, {});
        // The view starts at y 102 in both layouts. Floating it reaches 102 + 438 = 540, while the
        // bottom bar ends it at 102 + 362 = 464. The middles are therefore y 321 and y 283, the
        // points later tests zoom at.
        const float h = floating ? 438.0f : 362.0f;
        EXPECT_FLOAT_EQ(layout.contentX, 0.0f);
        EXPECT_FLOAT_EQ(layout.contentY, 102.0f);
        EXPECT_FLOAT_EQ(layout.contentWidth, 960.0f);
        EXPECT_FLOAT_EQ(layout.contentHeight, h);
        EXPECT_FLOAT_EQ(layout.fitZoom, 1.0f);
        EXPECT_FLOAT_EQ(layout.centreX, 480.0f);
        EXPECT_FLOAT_EQ(layout.centreY, 102.0f + h / 2.0f);
        // Layout units equal canvas units at the fit.
        const Vector2 c = planetToCanvas(layout, planets[0]);
        // Map x 200 becomes 280 because layout x is map x plus 80, and at zoom 1 with the centre
        // at 480 nothing else shifts it.
        EXPECT_FLOAT_EQ(c.x, 280.0f);
        EXPECT_FLOAT_EQ(c.y, layoutY(layout, 200));
    }
}

TEST(Camera, WideMapFitsByWidthAndDoesNotPan) {
    ScreenLayout layout = layoutOf(true);
    const std::vector<Planet> planets{planetAt(0, 100), planetAt(1900, 100)};
    fitView(layout, planets, {});
    EXPECT_FLOAT_EQ(layout.contentWidth, 1900.0f + 80.0f + 74.0f); // the box starts at the view's left edge
    // The box is 2054 wide, so the fit is 960 / 2054, about 0.47.
    EXPECT_FLOAT_EQ(layout.fitZoom, 960.0f / layout.contentWidth);
    const float cx = layout.centreX;
    const float cy = layout.centreY;
    // A factor of 1 makes this a pure drag. The whole box is already in view at the fit, so the
    // clamp must hold the centre where it was.
    zoomView(layout, {100, 200}, {400, 300}, 1.0f);
    EXPECT_FLOAT_EQ(layout.centreX, cx);
    EXPECT_FLOAT_EQ(layout.centreY, cy);
}

TEST(Camera, CrowdedMapCentresOnTheFirstOwnPlanetAtZoomOne) {
    std::vector<Planet> planets;
    // Sixteen planets in four rows, with x up to 2250: too many to show at the fit, so the view
    // opens at zoom 1 on a part of the map.
    for (int i = 0; i < 16; ++i)
        planets.push_back(planetAt(i * 150, (i % 4) * 200));
    // Planet 5 comes first but belongs to seat 2, and planet 12 is owned by seat 1 but comes
    // later, so planet 9 at map x 1350 must win.
    planets[5].owner = 2;
    planets[9].owner = 1;
    planets[12].owner = 1;
    ScreenLayout layout = layoutOf(false);
    fitView(layout, planets, {});
    EXPECT_FLOAT_EQ(layout.zoom, 1.0f);
    EXPECT_FLOAT_EQ(layout.centreX, 9 * 150 + 80.0f);
    // Planet 9 sits on the second row, inside the clamp on both axes.
    EXPECT_FLOAT_EQ(layout.centreY, layoutY(layout, 200));

    // With no own planet left the view falls back to the middle of the map. The expected centre is
    // built by resetting, setting zoom 1 and clamping, in that order, since the clamp depends on
    // the zoom.
    for (Planet& p : planets)
        p.owner = 0;
    fitView(layout, planets, {});
    ScreenLayout middle = layout;
    resetView(middle);
    middle.zoom = 1.0f;
    clampView(middle);
    EXPECT_FLOAT_EQ(layout.centreX, middle.centreX);
    EXPECT_FLOAT_EQ(layout.centreY, middle.centreY);
}

TEST(Camera, PanFollowsThePointerAndZoomStopsAtItsLimits) {
    std::vector<Planet> planets;
    for (int i = 0; i < 4; ++i)
        planets.push_back(planetAt(i * 900, i * 500));
    ScreenLayout layout = layoutOf(true);
    fitView(layout, planets, {});
    // Dividing by the current zoom makes the factor land on 2 whatever the fit was. The pointer is
    // the middle of the floating view.
    zoomView(layout, {480, 321}, {480, 321}, 2.0f / layout.zoom); // zoom 2 at the middle
    ASSERT_FLOAT_EQ(layout.zoom, 2.0f);
    const float cx = layout.centreX;
    const float cy = layout.centreY;
    zoomView(layout, {500, 300}, {480, 310}, 1.0f);
    EXPECT_FLOAT_EQ(layout.zoom, 2.0f);
    // The pointer moves 20 left and 10 down. At zoom 2 that is 10 and 5 layout units, and the
    // centre goes the opposite way so the map follows the pointer.
    EXPECT_FLOAT_EQ(layout.centreX, cx + 20.0f / 2.0f);
    EXPECT_FLOAT_EQ(layout.centreY, cy - 10.0f / 2.0f);

    // From 2 the second step would already reach 3.125, so the rest push against the upper limit
    // of 3.
    for (int i = 0; i < 20; ++i)
        zoomView(layout, {300, 300}, {300, 300}, 1.25f);
    EXPECT_FLOAT_EQ(layout.zoom, 3.0f);
    // Forty steps of 0.8 multiply to about 0.00013, far below the fit, which is the lower limit.
    for (int i = 0; i < 40; ++i)
        zoomView(layout, {300, 300}, {300, 300}, 0.8f);
    EXPECT_FLOAT_EQ(layout.zoom, layout.fitZoom);
}

TEST(Camera, ZoomKeepsThePointUnderThePointer) {
    std::vector<Planet> planets{planetAt(0, 0), planetAt(3000, 1500)};
    ScreenLayout layout = layoutOf(true);
    fitView(layout, planets, {});
    zoomView(layout, {480, 321}, {480, 321}, 2.5f / layout.zoom);
    const Vector2 pointer{600, 250};
    const Vector2 before = canvasToBoard(layout, pointer);
    // Board coordinates grow with the zoom once it is above 1, so both readings are divided by
    // that scale before they are compared: 2.5 before the step and 2.25 after it.
    const float k0 = std::max(layout.zoom, 1.0f);
    zoomView(layout, pointer, pointer, 0.9f);
    const Vector2 after = canvasToBoard(layout, pointer);
    const float k1 = std::max(layout.zoom, 1.0f);
    EXPECT_NEAR(before.x / k0, after.x / k1, 1e-3);
    EXPECT_NEAR(before.y / k0, after.y / k1, 1e-3);
}

TEST(Camera, LayoutSwitchRefitsAtTheFitAndKeepsTheMapPointOtherwise) {
    std::vector<Planet> planets{planetAt(0, 0), planetAt(2000, 1200)};
    ScreenLayout layout = layoutOf(true);
    fitView(layout, planets, {});
    // The view is still at its fit, so the switch must give the same result as fitting the new
    // layout from scratch.
    setFloatingLayout(layout, false, planets, {});
    ScreenLayout refit = layoutOf(false);
    fitView(refit, planets, {});
    EXPECT_FLOAT_EQ(layout.zoom, refit.zoom);
    EXPECT_FLOAT_EQ(layout.centreY, refit.centreY);

    // Zoomed in at the middle of the bottom bar view, the layout is no longer at its fit and the
    // switch has to keep zoom and map point.
    zoomView(layout, {480, 283}, {480, 283}, 2.0f / layout.zoom);
    // Taking off 72 turns the centre of the bottom bar layout back into a map y; layoutY then
    // applies the floating layout's own offset for the comparison.
    const float mapY = layout.centreY - 72.0f;
    const float zoom = layout.zoom;
    setFloatingLayout(layout, true, planets, {});
    EXPECT_FLOAT_EQ(layout.zoom, zoom);
    EXPECT_NEAR(layout.centreY, layoutY(layout, mapY), 1e-3);
}

TEST(Camera, FloatingPanelPlacement) {
    ScreenLayout layout = layoutOf(true);
    fitView(layout, {}, {});
    // Outside the board view: the top-left corner.
    const Rectangle out = placeFloatingPanel(layout, {}, true, {480, 50});
    // The anchor's y of 50 is above the view's top at 102, which is why the corner is used.
    EXPECT_FLOAT_EQ(out.x, 4.0f);
    EXPECT_FLOAT_EQ(out.y, 6.0f);
    EXPECT_FLOAT_EQ(out.width, 332.0f);
    // No planets: centred on the anchor.
    const Rectangle free = placeFloatingPanel(layout, {}, false, {480, 300});
    EXPECT_FLOAT_EQ(free.x, 480.0f - 142.0f);
    EXPECT_FLOAT_EQ(free.y, 300.0f - 26.0f);
    EXPECT_FLOAT_EQ(free.width, 284.0f);
    // A planet under the anchor pushes the panel off its disc.
    const std::vector<Planet> planets{planetAt(400, 200)};
    const Vector2 anchor = planetToCanvas(layout, planets[0]);
    const Rectangle moved = placeFloatingPanel(layout, planets, false, anchor);
    // Centred on the anchor, as in the case before, the panel would cover the planet, so passing
    // means it was moved at least 37 away.
    EXPECT_FALSE(CheckCollisionCircleRec(anchor, 37.0f, moved));
}

TEST(Camera, OutsideBoardsStayFinite) {
    // The smallest int32 is written as a subtraction because 2147483648 does not fit an int
    // literal. Adding a margin or a radius to such values in 32-bit integers would overflow.
    Planet far = planetAt(2147483647, -2147483647 - 1);
    far.production = 2147483647;
    Hazard h;
    h.x = 2147483647;
    h.y = -2147483647 - 1;
    h.radius = 2147483647;
    ScreenLayout layout = layoutOf(true);
    fitView(layout, {far}, {h});
    EXPECT_TRUE(std::isfinite(layout.zoom));
    EXPECT_TRUE(std::isfinite(planetRadius(far)));
    EXPECT_GT(planetRadius(far), 0.0f);
}

} // namespace
} // namespace qv

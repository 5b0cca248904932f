// Widget looks, fitted text, the star field and the seat colours, without a window.
#include "client/screens/palette.h"
#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"
#include "tests/client/board_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

using fixtures::halfSizeMeasure;
using fixtures::sameColour;

// Pins down the values the widget helpers return: button colours, fitted text, star positions and
// seat colours. The fixture swaps the shared text measurer for halfSizeMeasure and keeps the one
// it replaced. Widths are then known without a loaded font, and TearDown puts the old measurer
// back for later tests.
class WidgetsTest : public ::testing::Test {
  protected:
    void SetUp() override { previous = setTextMeasurer(halfSizeMeasure); }
    void TearDown() override { setTextMeasurer(previous); }
    TextMeasurer previous = nullptr;
};

TEST_F(WidgetsTest, ButtonLooks) {
    // The first and third rows are hovered too: selection outranks hover, and a disabled button
    // doesn't react to it.
    struct Case {
        bool selected, enabled, hovered;
        Color fill, border, text;
    } cases[] = {
        {true, true, true, Palette::Accent, Palette::Text, Palette::Background},
        {false, true, true, Palette::Border, Palette::Border, Palette::Text},
        {false, false, true, Palette::Panel, Palette::Border, Palette::TextDim},
        {false, true, false, Palette::Panel, Palette::Border, Palette::Text},
    };
    for (const Case& c : cases) {
        const ButtonLook look = buttonLook(c.selected, c.enabled, c.hovered);
        EXPECT_TRUE(sameColour(look.fill, c.fill));
        EXPECT_TRUE(sameColour(look.border, c.border));
        EXPECT_TRUE(sameColour(look.text, c.text));
    }
}

TEST_F(WidgetsTest, FittedTextShrinksToTheBoxAndNeverGoesNegative) {
    // "abcd" at 20 is 40 wide: a 20-wide box halves it.
    FittedText f = fitText("abcd", 20, false, 10, 100, 20, 30);
    EXPECT_EQ(f.size, 10);
    EXPECT_FLOAT_EQ(f.x, 10.0f);
    // The shrunk text is centred in height: (30 - 10) / 2 = 10 below the top.
    EXPECT_FLOAT_EQ(f.y, 100.0f + 10.0f);
    // With the flag set the text ends at the right edge, so it starts at 10 + 200 - 40 = 170.
    f = fitText("abcd", 20, true, 10, 100, 200, 30);
    EXPECT_EQ(f.size, 20);
    EXPECT_FLOAT_EQ(f.x, 10.0f + 200.0f - 40.0f);
    // Empty text has no width to divide by and keeps its size.
    EXPECT_EQ(fitText("", 20, false, 0, 0, 100, 20).size, 20);
    EXPECT_EQ(fitText("abcd", 20, false, 0, 0, -50, 20).size, 0);
}

TEST_F(WidgetsTest, StarFieldIsFixedAndSafeForThinBands) {
    const Star s0 = starAt(0, 64, 540);
    EXPECT_EQ(s0.x, 19);
    // The band leaves 473 rows, so y is 64 + 1 + 31 = 96.
    EXPECT_EQ(s0.y, 64 + 1 + 31 % (540 - 64 - 3));
    EXPECT_FLOAT_EQ(s0.radius, 1.4f);
    EXPECT_FLOAT_EQ(s0.alpha, 0.48f);
    const Star s5 = starAt(5, 0, 540);
    EXPECT_FLOAT_EQ(s5.radius, 0.8f);
    EXPECT_FLOAT_EQ(s5.alpha, 0.23f);
    EXPECT_EQ(starAt(7, 10, 13).y, 11); // a 3-unit band takes no remainder by zero
}

TEST_F(WidgetsTest, SeatColours) {
    EXPECT_TRUE(sameColour(playerColor(0), Color{157, 175, 205, 255}));
    EXPECT_TRUE(sameColour(playerColor(6), Color{100, 174, 255, 255}));
    // The hue is 7 * 137.508 = 962.556, which wraps to 242.556 degrees.
    EXPECT_TRUE(
        sameColour(playerColor(7), ColorFromHSV(std::fmod(7 * 137.508, 360.0), 0.55f + 0.12f, 0.95f)));
    // The smallest int has no positive counterpart, so taking its absolute value would overflow;
    // an opaque colour must still come back.
    const Color negative = playerColor(-2147483647 - 1);
    EXPECT_EQ(negative.a, 255);
}

} // namespace
} // namespace qv

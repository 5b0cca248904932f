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

class WidgetsTest : public ::testing::Test {
  protected:
    void SetUp() override { previous = setTextMeasurer(halfSizeMeasure); }
    void TearDown() override { setTextMeasurer(previous); }
    TextMeasurer previous = nullptr;
};

TEST_F(WidgetsTest, ButtonLooks) {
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
    EXPECT_FLOAT_EQ(f.y, 100.0f + 10.0f);
    f = fitText("abcd", 20, true, 10, 100, 200, 30);
    EXPECT_EQ(f.size, 20);
    EXPECT_FLOAT_EQ(f.x, 10.0f + 200.0f - 40.0f);
    EXPECT_EQ(fitText("", 20, false, 0, 0, 100, 20).size, 20);
    EXPECT_EQ(fitText("abcd", 20, false, 0, 0, -50, 20).size, 0);
}

// Measures as the default font does: the glyphs grow with the size, the one unit between characters does
// not. Characters, not bytes, are counted, so a cut inside one would show.
float spacedMeasure(std::string_view text, float size) {
    size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return characters == 0 ? 0.0f : static_cast<float>(characters) * size * 0.5f + float(characters - 1);
}

// The record line's holder of any length, in its 900-unit box at up to 18: what is drawn always fits, at a
// readable size, whole while it can be and otherwise cut before a character with an ellipsis.
TEST_F(WidgetsTest, FittedTextCountsTheSpacingAndCutsBelowAReadableSize) {
    setTextMeasurer(spacedMeasure);
    struct Case {
        size_t length;
        int size;
        bool whole;
    } cases[] = {{10, 18, true},  {90, 18, true},  {100, 16, true},  {140, 10, true},
                 {150, 10, true}, {151, 10, false}, {1000, 10, false}};
    for (const Case& c : cases) {
        const std::string text(c.length, 'a');
        const FittedText f = fitText(text, 18, false, 30, 276, 900, 18);
        SCOPED_TRACE(c.length);
        EXPECT_EQ(f.size, c.size);
        EXPECT_LE(spacedMeasure(f.text, static_cast<float>(f.size)), 900.0f);
        if (c.whole) {
            EXPECT_EQ(f.text, text);
        } else {
            ASSERT_GT(f.text.size(), 3u);
            EXPECT_EQ(f.text.substr(f.text.size() - 3), "...");
            EXPECT_GT(spacedMeasure(text.substr(0, f.text.size() - 2) + "...", 10.0f), 900.0f); // longest cut
        }
    }
    // Two-byte characters are never split, and right alignment places the cut text.
    std::string wide;
    for (int i = 0; i < 400; ++i)
        wide += "\xC3\xA9";
    const FittedText f = fitText(wide, 18, true, 0, 0, 300, 18);
    ASSERT_EQ(f.size, 10);
    EXPECT_EQ((f.text.size() - 3) % 2, 0u);
    EXPECT_FLOAT_EQ(f.x, 300.0f - spacedMeasure(f.text, 10.0f));
    // A box too narrow even for the ellipsis shows nothing.
    EXPECT_EQ(fitText(wide, 18, false, 0, 0, 10, 18).size, 0);
}

TEST_F(WidgetsTest, StarFieldIsFixedAndSafeForThinBands) {
    const Star s0 = starAt(0, 64, 540);
    EXPECT_EQ(s0.x, 19);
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
    EXPECT_TRUE(
        sameColour(playerColor(7), ColorFromHSV(std::fmod(7 * 137.508, 360.0), 0.55f + 0.12f, 0.95f)));
    const Color negative = playerColor(-2147483647 - 1);
    EXPECT_EQ(negative.a, 255);
}

} // namespace
} // namespace qv

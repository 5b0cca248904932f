// Widget looks, fitted text, the star field and the seat colours, without a window.
#include "client/screens/palette.h"
#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"
#include "tests/client/board_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
namespace {

using fixtures::halfSizeMeasure;
using fixtures::sameColour;
using fixtures::spacedMeasure;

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

// The record line's holder of any length, in its 900-unit box at up to 18: what is drawn always fits, at a
// readable size, whole while it can be and otherwise cut before a character with an ellipsis.
TEST_F(WidgetsTest, FittedTextCountsTheSpacingAndCutsBelowAReadableSize) {
    setTextMeasurer(spacedMeasure);
    struct Case {
        size_t length;
        int size;
        bool whole;
    } cases[] = {{10, 18, true},  {90, 18, true},   {100, 16, true},  {140, 10, true},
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

// A line break as the default font reads it: the newline byte and its overlong spellings.
constexpr std::string_view kBreakSpellings[] = {"\n", "\xC0\x8A", "\xE0\x80\x8A", "\xF0\x80\x80\x8A"};

bool startsCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// spacedMeasure across lines, as the default font measures them: the widest line counts, a line break is
// also read in its overlong spellings, and the text ends at a NUL, as the C string handed over does.
float linesMeasure(std::string_view text, float size) {
    text = text.substr(0, text.find('\0'));
    if (text.empty()) return 0.0f;
    size_t widest = 0, line = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t breakBytes = 0;
        for (const std::string_view spelling : kBreakSpellings)
            if (text.substr(i).starts_with(spelling)) breakBytes = spelling.size();
        if (breakBytes == 0) {
            line += startsCharacter(text[i]) ? 1 : 0;
            continue;
        }
        widest = std::max(widest, line);
        line = 0;
        i += breakBytes - 1;
    }
    widest = std::max(widest, line);
    return static_cast<float>(widest) * size * 0.5f + (static_cast<float>(widest) - 1.0f);
}

// The fit as first written, the model: the largest size by bisection over sizes 0 to the largest, each
// measuring the whole text; below the readable size a cut by bisection over every character of the text.
FittedText modelFit(std::string_view text, int largestSize, bool rightAligned, float x, float y,
                    float boxWidth, float boxHeight) {
    FittedText fitted;
    fitted.text = std::string(text);
    int low = 0, high = std::max(largestSize, 0);
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (measureText(text, static_cast<float>(mid)) <= boxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    fitted.size = low;
    const int readable = std::min(largestSize, kReadableTextSize);
    if (fitted.size < readable) {
        const float size = static_cast<float>(readable);
        fitted.text.clear();
        fitted.size = 0;
        if (measureText(kEllipsis, size) <= boxWidth) {
            std::vector<size_t> cuts;
            for (size_t i = 0; i < text.size(); ++i)
                if (startsCharacter(text[i])) cuts.push_back(i);
            const auto head = [&](size_t kept) {
                return std::string(text.substr(0, kept < cuts.size() ? cuts[kept] : text.size())) + kEllipsis;
            };
            size_t keptLow = 0, keptHigh = cuts.size();
            while (keptLow + 1 < keptHigh) {
                const size_t mid = keptLow + (keptHigh - keptLow) / 2;
                if (measureText(head(mid), size) <= boxWidth)
                    keptLow = mid;
                else
                    keptHigh = mid;
            }
            fitted.text = head(keptLow);
            fitted.size = readable;
        }
    }
    fitted.x = rightAligned ? x + boxWidth - measureText(fitted.text, static_cast<float>(fitted.size)) : x;
    fitted.y = y + (boxHeight - static_cast<float>(fitted.size)) * 0.5f;
    return fitted;
}

bool sameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameFit(const FittedText& a, const FittedText& b) {
    return a.text == b.text && a.size == b.size && sameFloat(a.x, b.x) && sameFloat(a.y, b.y);
}

// Texts of `characters` characters: a name, two-byte letters, lines of four, one early break in each of its
// spellings, an early NUL, and stray continuation bytes in front.
std::string sampleText(int kind, size_t characters) {
    std::string text = kind == 8 ? "\x80\x80" : "";
    for (size_t i = 0; i < characters; ++i) {
        if (kind == 1)
            text += "\xC3\xA9";
        else if (kind == 2 && i % 5 == 4)
            text += '\n';
        else if (kind >= 3 && kind <= 6 && i == 4)
            text += kBreakSpellings[kind - 3];
        else if (kind == 7 && i == 9)
            text += '\0';
        else
            text += static_cast<char>('a' + i % 26);
    }
    return text;
}

// The text with every line break, in each spelling the font reads as one, shown as "?".
std::string withoutBreaks(std::string text) {
    for (const std::string_view spelling : kBreakSpellings)
        for (size_t at = text.find(spelling); at != std::string::npos; at = text.find(spelling, at))
            text.replace(at, spelling.size(), "?");
    return text;
}

bool holdsBreak(std::string_view text) {
    return std::any_of(
        std::begin(kBreakSpellings), std::end(kBreakSpellings),
        [&](std::string_view spelling) { return text.find(spelling) != std::string_view::npos; });
}

// fitText only measures heads of the text, yet gives what the model gives for the text as one line, byte for
// byte, whatever the text, size, box and alignment, with either measurer: a text without a line break fits as
// the model fits it, and one with breaks holds none once fitted and stays inside its box.
TEST_F(WidgetsTest, FittedTextIsTheModelFitOfItsLineForEveryText) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const TextMeasurer measurer : {spacedMeasure, linesMeasure}) {
        setTextMeasurer(measurer);
        for (int kind = 0; kind <= 8; ++kind)
            for (const size_t characters : {0, 1, 15, 16, 17, 40, 151, 1000, 3000}) {
                const std::string text = sampleText(kind, characters);
                const std::string line = withoutBreaks(text);
                for (const int size : {-2, 0, 1, 5, 10, 18, 40})
                    for (const float width : {nan, -1.0f, 0.0f, 4.0f, 12.0f, 30.0f, 61.0f, 300.0f, 900.0f})
                        for (const bool right : {false, true}) {
                            const FittedText got = fitText(text, size, right, 30, 276, width, 18);
                            const FittedText want = modelFit(line, size, right, 30, 276, width, 18);
                            EXPECT_TRUE(sameFit(got, want))
                                << "kind " << kind << ", " << characters << " characters, size " << size
                                << ", width " << width << (right ? ", right" : "") << ": got "
                                << got.text.size() << " bytes at " << got.size << ", the model "
                                << want.text.size() << " at " << want.size;
                            EXPECT_FALSE(holdsBreak(got.text)) << "kind " << kind;
                            if (got.size > 0) {
                                EXPECT_LE(linesMeasure(got.text, float(got.size)), width);
                            }
                        }
            }
    }
}

size_t measuredBytes = 0;

float countingMeasure(std::string_view text, float size) {
    measuredBytes += text.size();
    return linesMeasure(text, size);
}

// A mebibyte on the record line (900 units at up to 18): only a few times what the box can show is
// measured, about 150 characters at the readable size, whatever breaks the text holds: one early on, or a
// mebibyte of short lines in the overlong spelling a reply word may hold, with or without a wide tail.
TEST_F(WidgetsTest, FittedTextMeasuresOnlyWhatItsBoxCanShow) {
    std::string shortLines;
    while (shortLines.size() < (size_t(1) << 20))
        shortLines += "ab\xC0\x8A";
    const std::string texts[] = {sampleText(0, size_t(1) << 20),
                                 sampleText(1, size_t(1) << 20),
                                 sampleText(3, size_t(1) << 20),
                                 sampleText(5, size_t(1) << 20),
                                 shortLines,
                                 shortLines + std::string(400, 'W')};
    for (const std::string& text : texts) {
        setTextMeasurer(linesMeasure);
        const FittedText want = modelFit(withoutBreaks(text), 18, false, 30, 276, 900, 18);
        setTextMeasurer(countingMeasure);
        measuredBytes = 0;
        const FittedText got = fitText(text, 18, false, 30, 276, 900, 18);
        SCOPED_TRACE(&text - texts);
        EXPECT_TRUE(sameFit(got, want));
        EXPECT_EQ(got.size, 10);
        EXPECT_LT(measuredBytes, 16u * 1024);
    }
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

// The shared widgets of every screen: button, label, fitted text, slider and the star-field band.
// Each draw function has a pure companion that computes what it draws, so layouts are testable.
#pragma once

#include <raylib.h>

#include <string>
#include <string_view>

namespace qv {

struct ButtonLook {
    Color fill;
    Color border;
    Color text;
};

// The text as it fits the box: its size, its place, and the text itself on one line (a line break shows as
// "?"), cut with an ellipsis when even the smallest readable size is too wide for the whole of it.
struct FittedText {
    std::string text;
    int size = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct Star {
    int x = 0;
    int y = 0;
    float radius = 0.0f;
    float alpha = 0.0f;
};

inline constexpr int kStarCount = 180;
inline constexpr int kReadableTextSize = 10; // the default font's own size: below it glyphs blur together
inline constexpr const char* kEllipsis = "...";

ButtonLook buttonLook(bool selected, bool enabled, bool hovered);
FittedText fitText(std::string_view text, int largestSize, bool rightAligned, float x, float y,
                   float boxWidth, float boxHeight);
// Star i of a band from top to bottom; a band of 3 units or less puts every star on its first row.
Star starAt(int i, int top, int bottom);

void drawButton(std::string_view text, bool selected, bool enabled, Rectangle rect, Vector2 pointer);
void drawLabel(std::string_view text, float x, float y, int size, Color colour, bool centred);
// Draws text as fitText fitted it; nothing when it was left out.
void drawFitted(const FittedText& fitted, Color colour);
void drawFittedText(std::string_view text, int largestSize, Color colour, bool rightAligned, float x, float y,
                    float boxWidth, float boxHeight);
void drawSlider(Color colour, bool active, float leftX, float rightX, float y, double percent);
void drawStarfield(int top, int bottom);

} // namespace qv

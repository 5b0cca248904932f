// The shared widgets, drawn with the graphics library's default font at spacing 1.
#include "client/screens/widgets.h"

#include "client/screens/palette.h"
#include "client/screens/quad_run.h"
#include "client/screens/text_measure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qv {

Color playerColor(int32_t seat) {
    switch (seat) {
    case 0:
        return {157, 175, 205, 255};
    case 1:
        return {95, 224, 210, 255};
    case 2:
        return {255, 155, 115, 255};
    case 3:
        return {186, 145, 255, 255};
    case 4:
        return {130, 205, 106, 255};
    case 5:
        return {255, 128, 179, 255};
    case 6:
        return {100, 174, 255, 255};
    default:
        break;
    }
    // Seats from outside boards may be negative; fold them into the formula's range.
    const int64_t s = seat < 0 ? -static_cast<int64_t>(seat) : seat;
    const float hue = static_cast<float>(std::fmod(static_cast<double>(s) * 137.508, 360.0));
    const float saturation = 0.55f + static_cast<float>(s % 3) * 0.12f;
    return ColorFromHSV(hue, saturation, 0.95f);
}

ButtonLook buttonLook(bool selected, bool enabled, bool hovered) {
    const bool hover = enabled && hovered;
    ButtonLook look;
    look.fill = selected ? Palette::Accent : hover ? Palette::Border : Palette::Panel;
    look.border = selected ? Palette::Text : Palette::Border;
    look.text = !enabled ? Palette::TextDim : selected ? Palette::Background : Palette::Text;
    return look;
}

namespace {

// The largest whole size up to `largest` at which the text, spacing included, is at most `width` wide; 0
// when none is. The width grows with the size, so a bisection finds it with a handful of measurements.
int largestFittingSize(std::string_view text, int largest, float width) {
    int low = 0, high = std::max(largest, 0); // the answer is in [low, high]
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (measureText(text, static_cast<float>(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// The longest head of the text, cut between characters, that fits with the ellipsis at the size.
std::string cutWithEllipsis(std::string_view text, float size, float width) {
    std::vector<size_t> cuts; // byte offsets that begin a character
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
    size_t low = 0, high = cuts.size(); // how many characters are kept, in [low, high)
    const auto head = [&](size_t kept) {
        return std::string(text.substr(0, kept < cuts.size() ? cuts[kept] : text.size())) + kEllipsis;
    };
    while (low + 1 < high) {
        const size_t mid = low + (high - low) / 2;
        if (measureText(head(mid), size) <= width)
            low = mid;
        else
            high = mid;
    }
    return head(low);
}

} // namespace

FittedText fitText(std::string_view text, int largestSize, bool rightAligned, float x, float y,
                   float boxWidth, float boxHeight) {
    FittedText fitted;
    fitted.text = std::string(text);
    fitted.size = largestFittingSize(text, largestSize, boxWidth);
    // Shrinking further would make the text unreadable: it is cut instead, keeping what fits.
    const int readable = std::min(largestSize, kReadableTextSize);
    if (fitted.size < readable) {
        const float size = static_cast<float>(readable);
        if (measureText(kEllipsis, size) <= boxWidth) {
            fitted.text = cutWithEllipsis(text, size, boxWidth);
            fitted.size = readable;
        } else {
            fitted.text.clear();
            fitted.size = 0;
        }
    }
    fitted.x = rightAligned ? x + boxWidth - measureText(fitted.text, static_cast<float>(fitted.size)) : x;
    fitted.y = y + (boxHeight - static_cast<float>(fitted.size)) * 0.5f;
    return fitted;
}

Star starAt(int i, int top, int bottom) {
    Star star;
    star.x = (i * (i * 37 + 2791) + 19) % 960;
    const int span = bottom - top - 3;
    star.y = top + 1 + (span > 0 ? (i * (i * 13 + 3571) + 31) % span : 0);
    star.radius = i % 8 == 0 ? 1.4f : 0.8f;
    star.alpha = i % 4 == 0 ? 0.48f : 0.23f;
    return star;
}

void drawButton(std::string_view text, bool selected, bool enabled, Rectangle rect, Vector2 pointer) {
    const ButtonLook look = buttonLook(selected, enabled, CheckCollisionPointRec(pointer, rect));
    DrawRectangleRec(rect, look.fill);
    DrawRectangleLinesEx(rect, 1.0f, look.border);
    const float width = measureText(text, 20.0f);
    const std::string copy(text);
    DrawTextEx(GetFontDefault(), copy.c_str(),
               {rect.x + rect.width * 0.5f - width * 0.5f, rect.y + (rect.height - 20.0f) * 0.5f}, 20.0f,
               1.0f, look.text);
}

void drawLabel(std::string_view text, float x, float y, int size, Color colour, bool centred) {
    if (centred) x -= measureText(text, static_cast<float>(size)) * 0.5f;
    const std::string copy(text);
    DrawTextEx(GetFontDefault(), copy.c_str(), {x, y}, static_cast<float>(size), 1.0f, colour);
}

void drawFittedText(std::string_view text, int largestSize, Color colour, bool rightAligned, float x, float y,
                    float boxWidth, float boxHeight) {
    const FittedText fitted = fitText(text, largestSize, rightAligned, x, y, boxWidth, boxHeight);
    if (fitted.size <= 0) return;
    DrawTextEx(GetFontDefault(), fitted.text.c_str(), {fitted.x, fitted.y}, static_cast<float>(fitted.size),
               1.0f, colour);
}

void drawSlider(Color colour, bool active, float leftX, float rightX, float y, double percent) {
    const float knob = leftX + (rightX - leftX) * static_cast<float>(percent / 100.0);
    DrawLineEx({leftX, y}, {rightX, y}, 6.0f, Palette::Border);
    if (percent > 0.0) DrawLineEx({leftX, y}, {knob, y}, 6.0f, colour);
    DrawCircleV({knob, y}, active ? 12.0f : 10.0f, colour);
    DrawCircleV({knob, y}, 4.0f, Palette::Background);
}

void drawStarfield(int top, int bottom) {
    DrawRectangleGradientV(0, top, 960, bottom - top, Palette::StarfieldTop, Palette::Background);
    beginQuadRun();
    for (int i = 0; i < kStarCount; ++i) {
        const Star star = starAt(i, top, bottom);
        runCircle({static_cast<float>(star.x), static_cast<float>(star.y)}, star.radius,
                  Fade(Palette::Star, star.alpha));
    }
    endQuadRun();
}

} // namespace qv

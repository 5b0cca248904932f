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

// Seats 0 to 6 have fixed colours; every other seat gets one computed from its number, so a seat
// keeps its colour from call to call without stored state.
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
    // Each step turns the hue by 137.508 degrees, which keeps neighbouring seats far apart. Seat 7
    // gives 962.556, so hue 242.556, with saturation 0.67 because 7 % 3 is 1.
    const float hue = static_cast<float>(std::fmod(static_cast<double>(s) * 137.508, 360.0));
    const float saturation = 0.55f + static_cast<float>(s % 3) * 0.12f;
    return ColorFromHSV(hue, saturation, 0.95f);
}

// Selection outranks hover in the fill, while disabling outranks selection in the text: a selected
// but disabled button keeps the accent fill with dim text.
ButtonLook buttonLook(bool selected, bool enabled, bool hovered) {
    const bool hover = enabled && hovered;
    ButtonLook look;
    look.fill = selected ? Palette::Accent : hover ? Palette::Border : Palette::Panel;
    look.border = selected ? Palette::Text : Palette::Border;
    look.text = !enabled ? Palette::TextDim : selected ? Palette::Background : Palette::Text;
    return look;
}

namespace {

bool fits(std::string_view text, float size, float width) {
    return measureText(text, size) <= width;
}

bool startsCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Where character number `n` of the text begins (counted from 0), or the text's end when it has no more.
size_t characterStart(std::string_view text, size_t n) {
    for (size_t i = 0; i < text.size(); ++i)
        if (startsCharacter(text[i]) && n-- == 0) return i;
    return text.size();
}

// Every box fitText fills is one line, so each line break in the text, the newline byte and each overlong
// spelling of it that the graphics library also reads as one, is shown as the "?" it shows for what it
// cannot draw. A spelling is one character, so the text keeps its count of characters.
std::string oneLine(std::string_view text) {
    static constexpr std::string_view kBreaks[] = {"\n", "\xC0\x8A", "\xE0\x80\x8A", "\xF0\x80\x80\x8A"};
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        const auto spelling = std::find_if(std::begin(kBreaks), std::end(kBreaks),
                                           [&](std::string_view s) { return rest.starts_with(s); });
        if (spelling == std::end(kBreaks)) {
            line += text[i++];
        } else {
            line += '?';
            i += spelling->size();
        }
    }
    return line;
}

// A head of the text as one line: either the whole text, which fits, or a head already too wide alone.
struct Head {
    std::string line;
    bool whole = false;
};

// A line never measures narrower than its head: a longer head only adds glyphs and spacing. So heads of 16,
// 32, 64, ... characters are measured until one is too wide, which the whole text then is as well, or until
// the head is the whole text and fits: the work follows what the box can show, not the length of the text.
// Each head grows the last by the characters after it, turned into a line once; a piece ends where a
// character starts, so no line break is split between two pieces.
Head measuredHead(std::string_view text, float size, float width) {
    Head measured;
    size_t end = 0, characters = 0; // the head so far: its bytes in the text and its characters
    for (size_t more = 16;; more = characters) {
        const std::string_view rest = text.substr(end);
        const std::string_view piece = rest.substr(0, characterStart(rest, more));
        measured.line += oneLine(piece);
        end += piece.size();
        characters += more;
        if (!fits(measured.line, size, width)) return measured;
        if (end == text.size()) {
            measured.whole = true;
            return measured;
        }
    }
}

// The largest whole size in [smallest, largest] at which the text, spacing included, is at most `width`
// wide, given that it is at `smallest`. The width grows with the size, so a bisection finds it with a
// handful of measurements.
int largestFittingSize(std::string_view text, int smallest, int largest, float width) {
    int low = smallest, high = std::max(largest, smallest); // the answer is in [low, high]
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (fits(text, static_cast<float>(mid), width))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// The longest head of the line, cut between characters, that fits with the ellipsis at the size, given a
// line too wide alone: a longer cut is never narrower, so the bisection needs only its characters.
std::string cutWithEllipsis(std::string_view tooWide, float size, float width) {
    std::vector<size_t> starts; // byte offsets that begin a character
    for (size_t i = 0; i < tooWide.size(); ++i)
        if (startsCharacter(tooWide[i])) starts.push_back(i);
    size_t low = 0, high = starts.size(); // how many characters are kept, in [low, high)
    const auto head = [&](size_t kept) {
        return std::string(tooWide.substr(0, kept < starts.size() ? starts[kept] : tooWide.size())) +
               kEllipsis;
    };
    while (low + 1 < high) {
        const size_t mid = low + (high - low) / 2;
        if (fits(head(mid), size, width))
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
    // Whether the whole text fits at the readable size decides: if it does, it is shown whole at the largest
    // size that fits; if not, shrinking further would make it unreadable, so it is cut at the readable size
    // instead, keeping what fits, or not shown when even the ellipsis is too wide. A largest size of 0 or
    // less leaves the text whole at size 0.
    const int readable = std::min(largestSize, kReadableTextSize);
    Head head =
        readable > 0 ? measuredHead(text, static_cast<float>(readable), boxWidth) : Head{oneLine(text), true};
    if (head.whole) {
        fitted.text = std::move(head.line);
        fitted.size = largestFittingSize(fitted.text, std::max(readable, 0), largestSize, boxWidth);
    } else if (fits(kEllipsis, static_cast<float>(readable), boxWidth)) {
        fitted.text = cutWithEllipsis(head.line, static_cast<float>(readable), boxWidth);
        fitted.size = readable;
    }
    fitted.x = rightAligned ? x + boxWidth - measureText(fitted.text, static_cast<float>(fitted.size)) : x;
    fitted.y = y + (boxHeight - static_cast<float>(fitted.size)) * 0.5f;
    return fitted;
}

// Positions depend only on the index and the band, so the stars stand still between frames. For
// band 0 to 100, star 1 lands at x 927, y 27; with a positive span, y stays within top + 1 and
// bottom - 3.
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
    // A string_view need not end in a null character, which DrawTextEx relies on.
    const std::string copy(text);
    DrawTextEx(GetFontDefault(), copy.c_str(),
               {rect.x + rect.width * 0.5f - width * 0.5f, rect.y + (rect.height - 20.0f) * 0.5f}, 20.0f,
               1.0f, look.text);
}

// Centring is horizontal only: x becomes the middle of the text, while y remains its top edge.
void drawLabel(std::string_view text, float x, float y, int size, Color colour, bool centred) {
    if (centred) x -= measureText(text, static_cast<float>(size)) * 0.5f;
    const std::string copy(text);
    DrawTextEx(GetFontDefault(), copy.c_str(), {x, y}, static_cast<float>(size), 1.0f, colour);
}

void drawFitted(const FittedText& fitted, Color colour) {
    if (fitted.size <= 0) return;
    DrawTextEx(GetFontDefault(), fitted.text.c_str(), {fitted.x, fitted.y}, static_cast<float>(fitted.size),
               1.0f, colour);
}

void drawFittedText(std::string_view text, int largestSize, Color colour, bool rightAligned, float x, float y,
                    float boxWidth, float boxHeight) {
    drawFitted(fitText(text, largestSize, rightAligned, x, y, boxWidth, boxHeight), colour);
}

void drawSlider(Color colour, bool active, float leftX, float rightX, float y, double percent) {
    // Linear along the track: from 100 to 300, 25 percent puts the knob at 150. Nothing clamps
    // percent, so callers keep it within 0 to 100.
    const float knob = leftX + (rightX - leftX) * static_cast<float>(percent / 100.0);
    DrawLineEx({leftX, y}, {rightX, y}, 6.0f, Palette::Border);
    if (percent > 0.0) DrawLineEx({leftX, y}, {knob, y}, 6.0f, colour);
    DrawCircleV({knob, y}, active ? 12.0f : 10.0f, colour);
    DrawCircleV({knob, y}, 4.0f, Palette::Background);
}

void drawStarfield(int top, int bottom) {
    // The gradient comes first because it would otherwise cover the stars.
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

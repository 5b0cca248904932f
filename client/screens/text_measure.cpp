// Text widths through the graphics library's default font, or a replacement set by tests.
#include "client/screens/text_measure.h"

#include <raylib.h>

#include <string>

namespace qv {
namespace {

float measureWithFont(std::string_view text, float size) {
    const std::string copy(text);
    return MeasureTextEx(GetFontDefault(), copy.c_str(), size, 1.0f).x;
}

TextMeasurer currentMeasurer = measureWithFont;

} // namespace

float measureText(std::string_view text, float size) {
    return currentMeasurer(text, size);
}

TextMeasurer setTextMeasurer(TextMeasurer measurer) {
    const TextMeasurer previous = currentMeasurer;
    currentMeasurer = measurer ? measurer : measureWithFont;
    return previous;
}

} // namespace qv

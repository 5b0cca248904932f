// The one text-measuring function that layouts use. Tests without a window replace the measurer.
#pragma once

#include <string_view>

namespace qv {

using TextMeasurer = float (*)(std::string_view text, float size);

// Width of text in the default font with spacing 1.
float measureText(std::string_view text, float size);

// Replaces the measurer (nullptr restores the graphics library's); returns the previous one.
TextMeasurer setTextMeasurer(TextMeasurer measurer);

} // namespace qv

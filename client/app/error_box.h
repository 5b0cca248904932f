// A small message box of our own for a failed start, drawn with plain Xlib so that it works when
// OpenGL does not. Without a display nothing is shown; the caller has written the text to stderr.
#pragma once

#include <string_view>

namespace qv {

// Shows the text with an "OK" button and returns once it is closed; false when no display could be opened.
bool showErrorBox(std::string_view caption, std::string_view text);

} // namespace qv

// Texts of the screens formatted into owned strings: the graphics library's own formatter shares fixed
// buffers, so names and codes from outside never go through it.
#pragma once

#include <string>

namespace qv {

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace qv

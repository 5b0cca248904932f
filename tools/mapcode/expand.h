// The map-code tool's one operation and its entry: check a canonical share code, give its full code.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

namespace qv {

// The full code of a canonical share code. The text lives in this thread's result slot until the
// thread's next call.
std::optional<std::string_view> expandMapCode(std::string_view text);

// Reads one line from in, writes the full code to out without a line feed; returns the exit code.
int mapcodeMain(std::FILE* in, std::FILE* out);

} // namespace qv

// The map-code tool: accepts only canonical share codes and prints the full code of their map.
#include "tools/mapcode/expand.h"

#include "core/maps/mapspec.h"

#include <string>

namespace qv {

std::optional<std::string_view> expandMapCode(std::string_view text) {
    thread_local std::string result;
    const auto spec = parseMapCode(text);
    if (!spec) return std::nullopt;
    if (mapCodeOf(*spec) != text) return std::nullopt;
    result = writeMapCode(*spec);
    return std::string_view(result);
}

int mapcodeMain(std::FILE* in, std::FILE* out) {
    // A valid line is at most kMaxMapCodeBytes long, so one byte more already decides it; stopping there
    // keeps the read bounded. The line ends at its first line feed or zero byte: nothing after either
    // can change the answer, so the read stops there too.
    std::string line;
    bool gotAny = false;
    while (line.size() <= kMaxMapCodeBytes) {
        const int ch = std::getc(in);
        if (ch == EOF) break;
        gotAny = true;
        if (ch == '\n' || ch == '\0') break;
        line.push_back(static_cast<char>(ch));
    }
    if (!gotAny || std::ferror(in)) return 1;
    const auto full = expandMapCode(line);
    if (!full) return 1;
    if (std::fwrite(full->data(), 1, full->size(), out) != full->size() || std::fflush(out) != 0) return 1;
    return 0;
}

} // namespace qv

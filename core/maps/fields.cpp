// Strict field readers of the share codes and the snapshot text: integers with one written form,
// names from a fixed alphabet with '~' for blanks.
#include "core/maps/mapspec.h"

namespace qv {

// Empty pieces are kept, so n separators give n + 1 pieces: "a,,b" gives "a", "" and "b", and an
// empty text gives one empty piece.
std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<int32_t> parseIntField(std::string_view text, int32_t low, int32_t high) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    // Refuses "07" and "-0" while "0" passes, which leaves an integer a single written form.
    if (digits.front() == '0' && (digits.size() > 1 || negative)) return std::nullopt;
    int64_t value = 0;
    for (const char ch : digits) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
        // Checked per digit, so a long run of digits stops here before the 64-bit value can
        // overflow. The caller's range is tested after the sign is applied.
        if (value > 4294967295LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < low || value > high) return std::nullopt;
    return static_cast<int32_t>(value);
}

namespace {
constexpr std::string_view kNameAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789~-_";
}

std::optional<std::string> decodeNameField(std::string_view text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return std::nullopt;
    // A blank at either end is refused. A real space fails too, since the alphabet holds '~' but
    // no ' '.
    if (text.front() == '~' || text.back() == '~') return std::nullopt;
    std::string name(text);
    for (char& ch : name) {
        if (kNameAlphabet.find(ch) == std::string_view::npos) return std::nullopt;
        if (ch == '~') ch = ' ';
    }
    return name;
}

// Replaces blanks and checks nothing else; a name reads back unchanged if it keeps
// decodeNameField's rules.
std::string encodeNameField(std::string_view name) {
    std::string out(name);
    for (char& ch : out)
        if (ch == ' ') ch = '~';
    return out;
}

} // namespace qv

// Splitting replies into lines and words, and strict decimal numbers.
#include "services/net/lines.h"

#include <charconv>

namespace qv {

// Cuts reply text into words and lines, and turns single words into integers. WordReader::next
// does the scanning, with isBlank deciding where a word ends, and splitWords drains it into a
// vector. Words and lines are views that own nothing, so the text must outlive them.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    WordReader reader{text};
    while (auto word = reader.next())
        words.push_back(*word);
    return words;
}

std::string_view takeLine(std::string_view& rest) {
    size_t end = rest.find('\n');
    // Without a newline, end is npos and substr takes all that is left. A '\r' before the newline
    // stays in the line.
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

std::optional<std::string_view> WordReader::next() {
    size_t i = 0;
    while (i < rest.size() && isBlank(rest[i]))
        ++i;
    if (i == rest.size()) {
        rest = {};
        return std::nullopt;
    }
    size_t j = i;
    while (j < rest.size() && !isBlank(rest[j]))
        ++j;
    std::string_view word = rest.substr(i, j - i);
    rest.remove_prefix(j);
    return word;
}

namespace {

template <typename T> std::optional<T> parseDecimal(std::string_view word) {
    size_t digitsAt = !word.empty() && word[0] == '-' ? 1 : 0;
    // Refuses both an empty word and a lone "-".
    if (word.size() == digitsAt) return std::nullopt;
    for (size_t i = digitsAt; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return std::nullopt;
    T value{};
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // An out-of-range number is refused, not clamped: "2147483648" has no int32_t value.
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<int32_t> parseInt32(std::string_view word) {
    return parseDecimal<int32_t>(word);
}
std::optional<int64_t> parseInt64(std::string_view word) {
    return parseDecimal<int64_t>(word);
}

} // namespace qv

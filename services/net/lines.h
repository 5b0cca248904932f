// The line conventions shared by request writers and reply readers: lines end at "\n", words are split at any
// run of white space, integers are plain decimal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

bool isBlank(char c);

// Words of a text split at any run of blanks, tabs, carriage returns, line feeds, vertical tabs or form
// feeds.
std::vector<std::string_view> splitWords(std::string_view text);

// The text up to the next "\n" (or the end), which is removed from the front of rest.
std::string_view takeLine(std::string_view& rest);

// Reads words one at a time across lines.
struct WordReader {
    std::string_view rest;
    std::optional<std::string_view> next();
};

// An optional '-' and one or more ASCII digits, within the type's range; anything else has no value.
std::optional<int32_t> parseInt32(std::string_view word);
std::optional<int64_t> parseInt64(std::string_view word);

} // namespace qv

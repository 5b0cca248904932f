// Words of the social and records replies that name pilots: names and friend codes are outside input,
// so they are taken only in the narrow forms the service hands out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr size_t kMaxPilotNameBytes = 16;

// A pilot name word: at most 16 bytes; the word "." stands for a pilot without a name and reads as "".
std::optional<std::string> readPilotName(std::string_view word);

// Exactly eight ASCII digits.
bool isFriendCode(std::string_view word);

} // namespace qv

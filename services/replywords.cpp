// Pilot names and friend codes in replies.
#include "services/replywords.h"

namespace qv {

std::optional<std::string> readPilotName(std::string_view word) {
    if (word.empty() || word.size() > kMaxPilotNameBytes) return std::nullopt;
    if (word == ".") return std::string();
    return std::string(word);
}

bool isFriendCode(std::string_view word) {
    if (word.size() != 8) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace qv

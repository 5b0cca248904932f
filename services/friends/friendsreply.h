// The reader of a Friends snapshot reply: the own pilot, the list, the inbox and invite answers.
#pragma once

#include "services/friends/friendsui.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

struct FriendsSnapshot {
    std::string ownCode;
    std::string ownName;
    std::vector<FriendEntry> friends; // in reply order
    std::vector<InboxMap> inbox;      // in reply order, only mails whose map code parses
    std::vector<std::pair<std::string, std::string>> inviters; // code and name of each "INVITER" line
    bool operator==(const FriendsSnapshot&) const = default;
};

// A reply that starts with "PILOT". Absent when it ends before the own name, or when the own code is not
// exactly eight digits or the own name not one word of at most 16 bytes. List, inbox and invite lines with
// such a code or name are skipped, as are unknown and short lines and mails whose map code does not parse.
std::optional<FriendsSnapshot> readFriendsSnapshot(std::string_view reply);

} // namespace qv

// Who is running the game right now: the clients that said HELLO, with their pilot keys, until BYE or
// silence; indexed by pilot key and by when each client was last seen, so that no request scans them all.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

namespace qv {

inline constexpr int64_t kPresenceTimeoutNs = 60LL * 1000000000; // three missed HELLOs
// Clients held at once; a HELLO of another one is refused while all are live. 15.7 MB when full.
inline constexpr size_t kPresenceCap = 65536;

// A client id or pilot key (32 hex digits) as its 16 bytes, which keeps a full presence at a third of the
// memory of the text.
using PresenceId = std::array<uint8_t, 16>;
std::optional<PresenceId> presenceId(std::string_view hex);

struct PresenceEntry {
    std::optional<PresenceId> pilotKey; // none when the client sent none
    int64_t seenAt = 0;
};

// A client that said BYE, or that fell silent and was expired by a later HELLO, has no entry.
struct Presence {
    std::map<PresenceId, PresenceEntry> clients;                   // by client id
    std::set<std::pair<int64_t, PresenceId>> bySeen;               // clients, the longest silent first
    std::set<std::tuple<PresenceId, int64_t, PresenceId>> byPilot; // pilot key, seen at, client id
};

// Records a HELLO; false when the client is new and presence is full of clients seen within the timeout.
bool markPresent(Presence& presence, PresenceId client, std::optional<PresenceId> pilotKey, int64_t now);
// BYE: the client is gone at once.
void markGone(Presence& presence, PresenceId client);
// Whether a pilot key belongs to a client seen within the timeout.
bool pilotOnline(const Presence& presence, std::string_view pilotKey, int64_t now);

} // namespace qv

// Who is running the game right now: the clients that said HELLO, with their pilot keys, until BYE or
// silence.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qv {

struct PresenceEntry {
    std::string pilotKey; // empty when the client sent none
    int64_t seenAt = 0;
    bool gone = false; // said BYE
};

struct Presence {
    std::map<std::string, PresenceEntry> clients; // by client id
};

inline constexpr int64_t kPresenceTimeoutNs = 60LL * 1000000000; // three missed HELLOs

// Whether a pilot key belongs to a client that is here now.
bool pilotOnline(const Presence& presence, const std::string& pilotKey, int64_t now);

} // namespace qv

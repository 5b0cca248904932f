// Presence kept with its two indexes: by pilot key for the Friends list, by last-seen time for expiry.
#include "tools/workshop-server/presence.h"

#include <limits>

namespace qv {

namespace {

using ClientAt = std::map<PresenceId, PresenceEntry>::iterator;

void unindex(Presence& presence, ClientAt client) {
    presence.bySeen.erase({client->second.seenAt, client->first});
    if (client->second.pilotKey)
        presence.byPilot.erase({*client->second.pilotKey, client->second.seenAt, client->first});
}

void index(Presence& presence, ClientAt client) {
    presence.bySeen.emplace(client->second.seenAt, client->first);
    if (client->second.pilotKey)
        presence.byPilot.emplace(*client->second.pilotKey, client->second.seenAt, client->first);
}

void forget(Presence& presence, ClientAt client) {
    unindex(presence, client);
    presence.clients.erase(client);
}

// Drops the clients silent past the timeout from the old end; each goes once, so a HELLO pays O(log n)
// amortised.
void expire(Presence& presence, int64_t now) {
    while (!presence.bySeen.empty() && now - presence.bySeen.begin()->first > kPresenceTimeoutNs)
        forget(presence, presence.clients.find(presence.bySeen.begin()->second));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<PresenceId> presenceId(std::string_view hex) {
    PresenceId id{};
    if (hex.size() != 2 * id.size()) return std::nullopt;
    for (size_t i = 0; i < id.size(); ++i) {
        int high = hexDigit(hex[2 * i]), low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        id[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return id;
}

bool markPresent(Presence& presence, PresenceId client, std::optional<PresenceId> pilotKey, int64_t now) {
    expire(presence, now);
    auto entry = presence.clients.find(client);
    if (entry == presence.clients.end()) {
        if (presence.clients.size() >= kPresenceCap) return false;
        entry = presence.clients.emplace(client, PresenceEntry{}).first;
    } else {
        unindex(presence, entry);
    }
    entry->second.pilotKey = pilotKey;
    entry->second.seenAt = now;
    index(presence, entry);
    return true;
}

void markGone(Presence& presence, PresenceId client) {
    auto entry = presence.clients.find(client);
    if (entry != presence.clients.end()) forget(presence, entry);
}

bool pilotOnline(const Presence& presence, std::string_view pilotKey, int64_t now) {
    auto key = presenceId(pilotKey);
    if (!key) return false;
    // The last entry of the key is its client seen most recently.
    PresenceId past{};
    past.fill(0xff);
    auto after = presence.byPilot.upper_bound({*key, std::numeric_limits<int64_t>::max(), past});
    if (after == presence.byPilot.begin()) return false;
    const auto& [lastKey, seenAt, client] = *std::prev(after);
    return lastKey == *key && now - seenAt <= kPresenceTimeoutNs;
}

} // namespace qv

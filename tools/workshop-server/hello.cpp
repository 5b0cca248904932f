// HELLO and BYE: presence for the Friends list, and the version every client is told.
#include "tools/workshop-server/workshop.h"

#include "services/hello/hello.h"

namespace qv {

namespace {

// "HELLO <client id> <version>[ <pilot key>]"; a pilot key is the same kind of identifier as a client id.
std::string handleHello(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    if (words.size() < 3 || words.size() > 4 || !isHexId(words[1]) || !parseVersion(words[2]))
        return kBadRequest;
    if (words.size() == 4 && !isHexId(words[3])) return kBadRequest;
    if (state.presence.clients.size() >= 65536 && !state.presence.clients.contains(std::string(words[1]))) {
        std::erase_if(state.presence.clients, [&](const auto& entry) {
            return entry.second.gone || request.now - entry.second.seenAt > kPresenceTimeoutNs;
        });
        if (state.presence.clients.size() >= 65536) return "ERR rate_limit\n";
    }
    PresenceEntry& entry = state.presence.clients[std::string(words[1])];
    entry.pilotKey = words.size() == 4 ? std::string(words[3]) : std::string();
    entry.seenAt = request.now;
    entry.gone = false;
    return "VERSION " + state.options.version + "\n";
}

std::string handleBye(WorkshopState& state, const WorkshopRequest& request) {
    if (request.words.size() != 2 || !isHexId(request.words[1])) return kBadRequest;
    auto found = state.presence.clients.find(std::string(request.words[1]));
    if (found != state.presence.clients.end()) found->second.gone = true;
    return "OK\n";
}

const VerbEntry kHelloVerbs[] = {{"HELLO", handleHello}, {"BYE", handleBye}};

} // namespace

std::span<const VerbEntry> helloVerbs() {
    return kHelloVerbs;
}

bool pilotOnline(const Presence& presence, const std::string& pilotKey, int64_t now) {
    for (const auto& [id, entry] : presence.clients)
        if (!entry.gone && entry.pilotKey == pilotKey && now - entry.seenAt <= kPresenceTimeoutNs)
            return true;
    return false;
}

} // namespace qv

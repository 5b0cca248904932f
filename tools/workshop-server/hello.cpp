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
    auto key = words.size() == 4 ? presenceId(words[3]) : std::nullopt;
    if (!markPresent(state.presence, *presenceId(words[1]), key, request.now)) return kRateLimit;
    return "VERSION " + state.options.version + "\n";
}

std::string handleBye(WorkshopState& state, const WorkshopRequest& request) {
    if (request.words.size() != 2 || !isHexId(request.words[1])) return kBadRequest;
    markGone(state.presence, *presenceId(request.words[1]));
    return "OK\n";
}

const VerbEntry kHelloVerbs[] = {{"HELLO", handleHello}, {"BYE", handleBye}};

} // namespace

std::span<const VerbEntry> helloVerbs() {
    return kHelloVerbs;
}

} // namespace qv

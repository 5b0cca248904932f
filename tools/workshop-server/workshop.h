// The workshop server's state and its line dispatch: every request line goes to the handler of its verb,
// which works on the one state under the one lock and returns the reply text.
#pragma once

#include "tools/workshop-server/lookups.h"
#include "tools/workshop-server/players.h"
#include "tools/workshop-server/presence.h"
#include "tools/workshop-server/rooms.h"

#include <cstdint>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Nanoseconds on a steady clock; tests put in a clock they move by hand.
using WorkshopClock = int64_t (*)();
int64_t workshopSteadyNow();

struct WorkshopOptions {
    std::string version = QV_CLIENT_VERSION; // what HELLO announces
    WorkshopClock clock = workshopSteadyNow;
};

struct WorkshopState {
    std::mutex mutex; // every handler runs under it
    WorkshopOptions options;
    std::mt19937 random;
    Presence presence;
    Rooms rooms;
    Players players;
    CodeLookups lookups;

    explicit WorkshopState(WorkshopOptions options = {});
};

// One request line split into words; words[0] is the verb, words[1] the identifier.
struct WorkshopRequest {
    std::vector<std::string_view> words;
    int64_t now = 0;
};

using VerbHandler = std::string (*)(WorkshopState& state, const WorkshopRequest& request);

struct VerbEntry {
    std::string_view verb;
    VerbHandler handle;
};

// Every verb the server answers; each area of the service adds its entries in its own file.
std::span<const VerbEntry> workshopVerbs();
std::span<const VerbEntry> helloVerbs();
std::span<const VerbEntry> roomVerbs();
std::span<const VerbEntry> socialVerbs();
std::span<const VerbEntry> scoreVerbs();

// Answers one request line; never throws. Replies end their lines with "\n".
std::string dispatchLine(WorkshopState& state, std::string_view line);

// Shared checks of request words.
bool isHexId(std::string_view word); // 32 lowercase hex digits
inline const std::string kBadRequest = "ERR bad_request\n";
// Too many at once: a full server, a cap reached or a look-up budget spent; the game's clients try again later.
inline const std::string kRateLimit = "ERR rate_limit\n";

} // namespace qv

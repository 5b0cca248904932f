// Splits a request line, takes the lock and hands it to the handler of its verb.
#include "tools/workshop-server/workshop.h"

#include "services/net/lines.h"

#include <chrono>
#include <exception>

namespace qv {

int64_t workshopSteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

WorkshopState::WorkshopState(WorkshopOptions options)
    : options(std::move(options)), random(std::random_device{}()) {}

bool isHexId(std::string_view word) {
    return word.size() == 32 && word.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string dispatchLine(WorkshopState& state, std::string_view line) {
    WorkshopRequest request;
    request.words = splitWords(line);
    if (request.words.size() < 2 || request.words.size() > 256) return kBadRequest;
    std::lock_guard lock(state.mutex);
    request.now = state.options.clock();
    for (const VerbEntry& entry : workshopVerbs()) {
        if (entry.verb != request.words[0]) continue;
        try {
            return entry.handle(state, request);
        } catch (const std::exception&) {
            return kBadRequest; // a handler that fails answers like any refused request
        }
    }
    return kBadRequest;
}

} // namespace qv

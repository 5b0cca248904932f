// Presence and version: one HELLO in flight at a time, repeated every 20 s; silent on every failure.
#include "services/hello/hello.h"

#include "services/net/lines.h"

#include <exception>
#include <utility>

namespace qv {

namespace {

// Announces the pilot to the server and learns its version, driven by repeated calls to pumpHello.
// With no poll stored, that call launches a HELLO; otherwise it asks the stored poll for the
// answer and passes it to readHelloReply. Both steps wait for nextAt: 100 ms ahead while an answer
// is pending, 20 s after one arrives or a call throws. A VERSION reply sets acknowledged, which
// sayBye requires, and may set newerVersion, which takeUpdateNotice hands out.
constexpr int64_t kMs = 1000000;
constexpr int64_t kHelloInterval = 20000 * kMs;
constexpr int64_t kPollInterval = 100 * kMs;
constexpr int64_t kByeWaitMs = 2000;

void readHelloReply(HelloService& service, int64_t nowNs, const std::string& reply) {
    std::vector<std::string_view> words = splitWords(reply);
    if (words.size() != 2) return;
    // Only a HELLO that carried the key can have it refused; the same error to a bare HELLO is
    // ignored, so it cannot cause a run of immediate repeats.
    if (service.keySent && words[0] == "ERR" && (words[1] == "expired" || words[1] == "bad_request")) {
        service.keyRejected = true;
        service.nextAt = nowNs; // say hello again at once, without the key
        return;
    }
    if (words[0] != "VERSION") return;
    auto theirs = parseVersion(words[1]);
    auto ours = parseVersion(service.version);
    if (!theirs || !ours) return;
    service.acknowledged = true;
    // Cleared first, so that a reply with an equal or older version withdraws an earlier notice.
    service.newerVersion.clear();
    for (size_t i = 0; i < 3; ++i) {
        // The first differing part decides: against our 1.4.9, 1.5.0 is newer, while 1.3.12 stops
        // at the 3 without a notice.
        if ((*theirs)[i] != (*ours)[i]) {
            if ((*theirs)[i] > (*ours)[i]) service.newerVersion = std::string(words[1]);
            break;
        }
    }
}

} // namespace

HelloService::HelloService(std::string version, RequestLauncher launcher)
    : version(std::move(version)), launcher(launcher) {
    initNetwork(); // on the main thread, before any request thread starts
}

HelloService::~HelloService() {
    settleDetachedRequests(kByeWaitMs);
}

void pumpHello(HelloService& service, int64_t nowNs, const std::string& pilotKey) {
    if (nowNs < service.nextAt) return;
    // Set before anything can throw, so a failure waits the full interval.
    service.nextAt = nowNs + kHelloInterval;
    try {
        if (service.poll) {
            std::optional<std::string> reply = service.poll();
            if (!reply) {
                service.nextAt = nowNs + kPollInterval;
                return;
            }
            service.poll = nullptr;
            readHelloReply(service, nowNs, *reply);
            return;
        }
        if (service.clientId.empty()) service.clientId = randomHexId();
        service.keySent = !pilotKey.empty() && !service.keyRejected;
        std::string line = "HELLO " + service.clientId + " " + service.version;
        if (service.keySent) line += " " + pilotKey;
        service.poll = service.launcher(line);
        service.nextAt = nowNs + kPollInterval;
    } catch (const std::exception&) {
        service.poll = nullptr; // tried again at the next interval
    }
}

std::string takeUpdateNotice(HelloService& service, bool ask) {
    if (!ask || service.newerVersion.empty() || service.newerVersion == service.shownVersion) return {};
    service.shownVersion = service.newerVersion;
    return service.shownVersion;
}

void sayBye(HelloService& service) {
    // A HELLO still in flight could reach the server after the goodbye.
    if (!service.acknowledged || service.poll) return;
    try {
        service.launcher("BYE " + service.clientId); // nothing waits for the answer
    } catch (const std::exception&) {
    }
}

std::optional<std::array<int32_t, 3>> parseVersion(std::string_view text) {
    std::array<int32_t, 3> parts{};
    size_t part = 0;
    size_t digits = 0;
    for (char c : text) {
        if (c == '.') {
            // A third dot is refused before parts[3] could be written.
            if (digits == 0 || ++part == 3) return std::nullopt;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            // Six digits keep a part at 999999 or less, well inside int32_t.
            if (++digits > 6) return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    // Refuses "1.2" (part is 1) and "1.2." (no digits after the last dot).
    if (part != 2 || digits == 0) return std::nullopt;
    return parts;
}

} // namespace qv

// The one operation every online feature uses: an HTTP POST of one text line, answered by a text body.
// Also the local-workshop switch, the offline probe, random identifiers and the detached request launcher.
#pragma once

#include "core/maps/maplinks.h" // webHost

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qv {

inline constexpr const char* kServicePath = "/quorvane/v1";
inline constexpr const char* kUserAgent = "Quorvane/1";
inline constexpr uint16_t kLocalWorkshopPort = 47832;
inline constexpr size_t kReplyLimit = 1048576;

// Where a request goes. postRequest picks one from the mode; tests aim at a server of their own.
struct Endpoint {
    std::string host;
    uint16_t port = 443;
    bool secure = true; // HTTPS with certificate checks; false = plain HTTP with every proxy turned off
};

bool isLocalWorkshop();
Endpoint serviceEndpoint();            // the web host over HTTPS, or 127.0.0.1:47832 in local-workshop mode
Endpoint localEndpoint(uint16_t port); // plain HTTP to 127.0.0.1 on the given port

// Sets up libcurl and ignores SIGPIPE. Call once on the main thread before any request thread starts;
// postRequest calls it too, as a fallback.
void initNetwork();

// One blocking request; throws std::runtime_error with "Network initialization failed", "Connection failed",
// "Match request failed", "Server unavailable" or "Invalid response". The line is a credential: never log it.
std::string postRequest(const std::string& line);
std::string postRequestTo(const Endpoint& endpoint, const std::string& line);

// True only when the machine plainly has no network: no interface but loopback is up with an address.
bool isKnownOffline();

// 32 lowercase hex digits from the system's random device.
std::string randomHexId();

// Never blocks: empty while the request runs, then the reply on every call, or the request's exception
// rethrown.
using PollFunction = std::function<std::optional<std::string>()>;
using RequestLauncher = PollFunction (*)(const std::string& line);

// Runs postRequest for a copy of the line on a detached thread.
PollFunction startRequest(const std::string& line);

// Waits up to the given time for detached requests still running (a goodbye at exit). False when some still
// run: the caller should then leave without running the libraries' exit handlers under them
// (std::quick_exit).
bool settleDetachedRequests(int64_t timeoutMs);

} // namespace qv

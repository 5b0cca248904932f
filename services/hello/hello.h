// The hello service: presence every 20 s with a per-run client id, the server's current version, goodbye at
// exit.
#pragma once

#include "services/net/transport.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qv {

struct HelloService {
    std::string version;      // the client's own version
    std::string clientId;     // made on the first HELLO, kept for the run
    std::string newerVersion; // the server's version when newer than ours
    std::string shownVersion; // last value handed out by takeUpdateNotice
    RequestLauncher launcher = startRequest;
    PollFunction poll;  // the HELLO in flight; empty when none
    int64_t nextAt = 0; // steady-clock ns
    bool acknowledged = false;
    bool keySent = false;
    bool keyRejected = false;

    HelloService(std::string version, RequestLauncher launcher);
    // Gives a goodbye still on its way a bounded time to finish, so that it does not run under the exit.
    ~HelloService();
    HelloService(const HelloService&) = default;
    HelloService& operator=(const HelloService&) = default;
};

void pumpHello(HelloService& service, int64_t nowNs, const std::string& pilotKey);
std::string takeUpdateNotice(HelloService& service, bool ask);
void sayBye(HelloService& service);

// Three dot-separated parts of 1 to 6 ASCII digits each.
std::optional<std::array<int32_t, 3>> parseVersion(std::string_view text);

} // namespace qv

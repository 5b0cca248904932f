// A request launcher and a clock that tests drive by hand: every started line is kept, and each request
// stays in flight until the test answers it with a body or a failure.
#pragma once

#include "services/net/transport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::testing {

struct ScriptedRequest {
    std::string line;
    std::optional<std::string> body;
    bool failed = false;
};

struct ScriptedTransport {
    static inline std::vector<std::shared_ptr<ScriptedRequest>> requests;
    static inline int64_t nowNs = 0;

    static void reset() {
        requests.clear();
        nowNs = 0;
    }
    static int64_t now() { return nowNs; }
    static void advanceSeconds(double seconds) { nowNs += int64_t(seconds * 1e9); }
    static PollFunction launch(const std::string& line) {
        auto request = std::make_shared<ScriptedRequest>(ScriptedRequest{line, std::nullopt, false});
        requests.push_back(request);
        return [request]() -> std::optional<std::string> {
            if (request->failed) throw std::runtime_error("Connection failed");
            return request->body;
        };
    }
    static ScriptedRequest& last() { return *requests.back(); }
    static void answer(const std::string& body) { last().body = body; }
    static void fail() { last().failed = true; }
};

} // namespace qv::testing

// Requests in local-workshop mode reach 127.0.0.1:47832, and the detached launcher's poll never blocks.
#include "services/net/transport.h"
#include "tests/services/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace qv {
namespace {

// Holds the server's reply back until the test has seen the request pending, then lets it through
// and checks that the outcome can be read repeatedly. The handler waits in await on its own thread
// while the test polls, and release wakes it. The flag covers a release that comes before the
// wait, and the 20 second bound keeps a failed test from hanging the server.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    void await() {
        std::unique_lock lock(mutex);
        opened.wait_for(lock, std::chrono::seconds(20), [this] { return open; });
    }
};

// Gives up after about 10 seconds, 2000 polls 5 ms apart. An exception from poll passes through to
// the caller.
std::optional<std::string> pollUntilDone(const PollFunction& poll) {
    for (int i = 0; i < 2000; ++i) {
        if (auto reply = poll()) return reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

TEST(LocalWorkshop, DetachedRequestPollsEmptyThenRepeatsTheReplyOrTheFailure) {
    setenv("QUORVANE_LOCAL_WORKSHOP", "1", 1);
    // Declared before the server so that it is destroyed after it, since the handler refers to it.
    Gate gate;
    test::LoopbackServer server;
    server.http.Post("/quorvane/v1", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.body == "HELLO fail") {
            res.status = 500;
            return;
        }
        gate.await();
        res.set_content(req.body + "\n", "text/plain");
    });
    server.start(kLocalWorkshopPort);

    PollFunction poll = startRequest("HELLO abc 0.30.0");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(poll().has_value());
    gate.release();
    EXPECT_EQ(pollUntilDone(poll), "HELLO abc 0.30.0\n");
    // A copy made after completion must still give the reply, so the outcome is not used up by the
    // first read.
    PollFunction copy = poll;
    EXPECT_EQ(copy(), "HELLO abc 0.30.0\n");

    PollFunction failing = startRequest("HELLO fail");
    // The second round shows that the failure is kept as well.
    for (int round = 0; round < 2; ++round) {
        try {
            pollUntilDone(failing);
            ADD_FAILURE() << "a failed request must rethrow";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Server unavailable");
        }
    }
    EXPECT_TRUE(settleDetachedRequests(20000));
    unsetenv("QUORVANE_LOCAL_WORKSHOP");
}

} // namespace
} // namespace qv

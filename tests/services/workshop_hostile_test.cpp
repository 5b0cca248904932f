// The workshop server beside clients that break the rules: silent, trickling, oversized or compressed.
#include "services/net/transport.h"
#include "tests/services/raw_client.h"
#include "tools/workshop-server/server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace qv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The 32 repeated letters form a token the server accepts: lower-case hex, exactly 32 characters.
const std::string kHello = "HELLO " + std::string(32, 'a') + " 0.30.0";

TEST(WorkshopHostile, SilentAndSlowClientsLeaveANormalOneAnsweredAndAreClosedByTheDeadline) {
    WorkshopServer server;
    // The trickle below writes every 50 ms, far more often than this 500 ms, so a client that
    // keeps dripping bytes has to be ended by the 1500 ms limit instead.
    server.limits.quiet = 500ms;
    server.limits.request = 1500ms;
    // Port 0 lets the system pick a free port; server.port holds the real one afterwards.
    ASSERT_TRUE(startWorkshop(server, 0));
    // A third send nothing, a third trickle the head, a third send the head and trickle the body.
    std::vector<std::unique_ptr<test::RawClient>> hostile;
    for (int i = 0; i < 128; ++i) {
        hostile.push_back(std::make_unique<test::RawClient>(server.port));
        ASSERT_GE(hostile.back()->sock, 0);
        if (i % 3 == 2) hostile.back()->send(test::postHead("Content-Length: 4000\r\n"));
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        const std::string head = test::postHead("Content-Length: 4000\r\n");
        // A hundred steps of 50 ms keep the trickle going for at least 5 s, longer than the four
        // rounds and the 3 s of reading take when answers are quick. At one byte a step the
        // promised body of 4000 bytes cannot be completed.
        for (size_t step = 0; !done && step < 100; ++step) {
            for (size_t i = 0; i < hostile.size(); ++i)
                if (i % 3 != 0) hostile[i]->send(i % 3 == 1 ? head.substr(step % head.size(), 1) : "x");
            std::this_thread::sleep_for(50ms);
        }
    });
    // From here to the join the checks are EXPECT: an ASSERT would leave the test while the thread
    // is still joinable, and destroying such a std::thread ends the program.
    for (int round = 0; round < 4; ++round) {
        const auto start = Clock::now();
        EXPECT_EQ(postRequestTo(localEndpoint(static_cast<uint16_t>(server.port)), kHello),
                  "VERSION " QV_CLIENT_VERSION "\n");
        EXPECT_LT(Clock::now() - start, 1s) << "round " << round;
        std::this_thread::sleep_for(250ms);
    }
    // None was answered, and each was closed by the deadline though the trickle goes on.
    const auto end = Clock::now() + 3s;
    // One end time is shared, so 128 clients get 3 s together and not 3 s apiece.
    for (size_t i = 0; i < hostile.size(); ++i) {
        EXPECT_EQ(
            hostile[i]->readAll(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now())),
            "")
            << i;
        // An empty reply would also fit a connection that is still open and silent, so the close
        // is checked on its own.
        EXPECT_TRUE(hostile[i]->closed) << i;
    }
    // The thread uses done and hostile by reference, so it has to be joined before they go out of
    // scope.
    done = true;
    trickle.join();
}

TEST(WorkshopHostile, BodiesOverTheLimitAreRefusedInEveryFramingAndCompressedOnesUnread) {
    WorkshopServer server;
    ASSERT_TRUE(startWorkshop(server, 0));
    const std::string bye = "BYE " + std::string(32, 'b');
    // The BYE line takes 36 bytes, so 8156 spaces fill it up to 8192. The Content-Length literals
    // below are written for that limit and have to change along with it.
    const std::string padded = bye + std::string(kWorkshopBodyLimit - bye.size(), ' ');
    struct Case {
        const char* what;
        std::string headers;
        std::string body;
        int status;
    };
    // The huge chunk announces 0x40000000 bytes, 1 GiB, but sends 9000, so its 413 cannot wait for
    // the chunk to end. The gzip cases carry plain "abc", which no decoder would accept, so their
    // 415 has to come from the headers.
    const Case cases[] = {
        {"length at the limit", "Content-Length: 8192\r\n", padded, 200},
        {"length over the limit", "Content-Length: 8193\r\n", padded + " ", 413},
        {"chunked at the limit", "Transfer-Encoding: chunked\r\n", test::chunked(padded, 1000), 200},
        {"chunked over the limit", "Transfer-Encoding: chunked\r\n",
         test::chunked(std::string(20000, 'x'), 1000), 413},
        {"one huge chunk", "Transfer-Encoding: chunked\r\n", "40000000\r\n" + std::string(9000, 'x'), 413},
        {"gzip", "Content-Encoding: gzip\r\nContent-Length: 3\r\n", "abc", 415},
        {"gzip and chunked", "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
         test::chunked("abc", 1), 415},
        {"gzip as a transfer coding", "Transfer-Encoding: gzip, chunked\r\n", test::chunked("abc", 1), 415},
        {"identity", "Content-Encoding: identity\r\nContent-Length: 3\r\n", "abc", 200},
        {"head too large", "X-Pad: " + std::string(kWorkshopHeadLimit, 'p') + "\r\n", "", 431},
    };
    for (const Case& c : cases) {
        test::RawClient client(server.port);
        // Asking for the connection to be closed lets readAll end with the reply, also in the
        // cases answered with 200.
        client.send(test::postHead(c.headers + "Connection: close\r\n") + c.body);
        const std::string reply = client.readAll(3s);
        EXPECT_EQ(test::statusOf(reply), c.status) << c.what;
        EXPECT_TRUE(client.closed) << c.what;
    }
    EXPECT_EQ(postRequestTo(localEndpoint(static_cast<uint16_t>(server.port)), bye), "OK\n");
}

} // namespace
} // namespace qv

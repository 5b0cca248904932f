// The transport against a real HTTP server on loopback: what is sent, which answers count, limits and
// failures.
#include "services/net/transport.h"
#include "tests/services/loopback_server.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace qv {
namespace {

// Turns the exception into its message so that tests can compare it. Success gives "no failure",
// and an exception that is not a runtime_error passes through and fails the test.
std::string failureOf(const Endpoint& endpoint, const std::string& line) {
    try {
        postRequestTo(endpoint, line);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

// Filled by the server's handler on its own thread and read by the test, hence the mutex.
struct Seen {
    std::mutex mutex;
    std::string path, body, agent, type;
    bool expect = false;
    int requests = 0;
};

TEST(Transport, SendsOneFixedPostWithTheLineByteForByte) {
    test::LoopbackServer server;
    Seen seen;
    // The pattern accepts any path, so a wrong one is recorded and reported by the check below
    // instead of ending in a 404.
    server.http.Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(seen.mutex);
        seen.path = req.path;
        seen.body = req.body;
        seen.agent = req.get_header_value("User-Agent");
        seen.type = req.get_header_value("Content-Type");
        seen.expect = req.has_header("Expect");
        ++seen.requests;
        res.set_content("OK 1\n", "text/plain");
    });
    server.start();

    std::string line = "JOIN ";
    // The letters fill the line up to exactly 3000 bytes. Some HTTP clients send an Expect header
    // before longer bodies, and the test requires that none is sent.
    for (int i = 0; line.size() < 3000; ++i)
        line += static_cast<char>('a' + i % 26);
    line[1000] = '\x01'; // bytes are passed through untouched
    EXPECT_EQ(postRequestTo(localEndpoint(server.port), line), "OK 1\n");
    std::lock_guard lock(seen.mutex);
    EXPECT_EQ(seen.path, "/quorvane/v1");
    EXPECT_EQ(seen.agent, "Quorvane/1");
    EXPECT_EQ(seen.type, "text/plain");
    EXPECT_FALSE(seen.expect);
    EXPECT_EQ(seen.body, line);
    EXPECT_EQ(seen.requests, 1);
}

// The request line chooses the answer: a word picks a special case, and a number such as "503" is
// used as the status itself.
TEST(Transport, OnlyStatus200CountsAndRedirectsAreNotFollowed) {
    test::LoopbackServer server;
    int followed = 0;
    server.http.Post("/quorvane/v1", [](const httplib::Request& req, httplib::Response& res) {
        if (req.body == "ok") {
            res.set_content("VERSION 0.30.0\n", "text/plain");
        } else if (req.body == "empty") {
            res.status = 200;
        } else if (req.body == "moved") {
            res.status = 301;
            res.set_header("Location", "/elsewhere");
        } else if (req.body == "big500") {
            res.status = 500;
            // Three times the reply limit: the status must still decide the message, so this gives
            // "Server unavailable" and not the "Invalid response" of an oversized body.
            res.set_content(std::string(3 * kReplyLimit, 'x'), "text/plain");
        } else {
            res.status = std::atoi(req.body.c_str());
            // A 204 response has no body by the HTTP standard.
            if (res.status != 204) res.set_content("ERR nope\n", "text/plain");
        }
    });
    server.http.Post("/elsewhere", [&](const httplib::Request&, httplib::Response& res) {
        ++followed;
        res.set_content("OK\n", "text/plain");
    });
    server.start();
    Endpoint endpoint = localEndpoint(server.port);

    EXPECT_EQ(postRequestTo(endpoint, "ok"), "VERSION 0.30.0\n");
    // An empty body with status 200 is a success, not a failure.
    EXPECT_EQ(postRequestTo(endpoint, "empty"), "");
    for (const char* line : {"204", "404", "500", "503", "moved", "big500"})
        EXPECT_EQ(failureOf(endpoint, line), "Server unavailable") << line;
    EXPECT_EQ(followed, 0);
}

// The limit is inclusive: a body of kReplyLimit bytes is returned whole, and a single byte more
// fails the request.
TEST(Transport, BodyLimitIsExactlyOneMebibyte) {
    test::LoopbackServer server;
    server.http.Post("/quorvane/v1", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(kReplyLimit + (req.body == "over" ? 1 : 0), 'w'), "text/plain");
    });
    server.start();
    Endpoint endpoint = localEndpoint(server.port);
    EXPECT_EQ(postRequestTo(endpoint, "exact").size(), kReplyLimit);
    EXPECT_EQ(failureOf(endpoint, "over"), "Invalid response");
}

// Port 0 lets the system pick a free port, which getsockname then reads back. The socket listens
// but nobody accepts, so clients can connect and then wait in vain. Returns -1 on failure;
// otherwise the caller closes the descriptor.
int boundButSilentSocket(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    port = ntohs(address.sin_port);
    return fd;
}

TEST(Transport, StoppedAndSilentServersFail) {
    int port = 0;
    int fd = boundButSilentSocket(port);
    ASSERT_GE(fd, 0);
    // Connections queue on the listening socket, but nothing ever answers them.
    EXPECT_EQ(failureOf(localEndpoint(port), "POLL x"), "Match request failed");
    close(fd);
    // The port is free again now: nothing listens there.
    EXPECT_EQ(failureOf(localEndpoint(port), "POLL x"), "Connection failed");
}

TEST(Transport, TricklingServerCannotHoldARequestForEver) {
    test::LoopbackServer server;
    std::atomic<bool> stopping{false};
    server.http.Post("/quorvane/v1", [&](const httplib::Request&, httplib::Response& res) {
        // One byte a second keeps every stall limit happy; only the overall limit ends the request.
        res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            // The second is split into ten short sleeps so that the handler notices stopping
            // within about a tenth of a second.
            for (int i = 0; i < 10 && !stopping; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Returning false ends the stream, either because the test is over or because the
            // client has gone.
            return !stopping && sink.write("x", 1);
        });
    });
    server.start();
    EXPECT_EQ(failureOf(localEndpoint(server.port), "POLL x"), "Invalid response");
    // Without this the handler could go on trickling while the server is being shut down.
    stopping = true;
}

TEST(Transport, LocalWorkshopIgnoresProxySettings) {
    test::LoopbackServer server;
    server.http.Post("/quorvane/v1", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("direct\n", "text/plain");
    });
    server.start();
    int deadPort = 0;
    // Silent and not closed, so a request sent through the proxy would fail where a direct one
    // returns "direct".
    int fd = boundButSilentSocket(deadPort); // a proxy that would hang every request
    ASSERT_GE(fd, 0);
    std::string proxy = "http://127.0.0.1:" + std::to_string(deadPort);
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        setenv(name, proxy.c_str(), 1);
    // An exemption inherited from the environment could bypass the proxy and let the test pass for
    // the wrong reason.
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    EXPECT_EQ(postRequestTo(localEndpoint(server.port), "HELLO x 0.30.0"), "direct\n");
    // The environment belongs to the whole process, so it is cleared for the tests that follow.
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    close(fd);
}

TEST(Transport, LocalWorkshopOnlyForExactlyOne) {
    struct Case {
        const char* value; // nullptr: unset
        bool local;
    };
    // The value is compared as exact text and not as a number or a truth value: "01" and "1 " both
    // leave the public service in use.
    for (Case c : {Case{"1", true}, Case{"01", false}, Case{"1 ", false}, Case{"true", false},
                   Case{"", false}, Case{nullptr, false}}) {
        if (c.value != nullptr)
            setenv("QUORVANE_LOCAL_WORKSHOP", c.value, 1);
        else
            unsetenv("QUORVANE_LOCAL_WORKSHOP");
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        EXPECT_EQ(isLocalWorkshop(), c.local);
        Endpoint endpoint = serviceEndpoint();
        EXPECT_EQ(endpoint.secure, !c.local);
        EXPECT_EQ(endpoint.host, c.local ? "127.0.0.1" : webHost());
        EXPECT_EQ(endpoint.port, c.local ? 47832 : 443);
    }
    unsetenv("QUORVANE_LOCAL_WORKSHOP");
}

TEST(Transport, RandomHexIdsAreFreshLowercaseHex) {
    std::string a = randomHexId(), b = randomHexId();
    EXPECT_NE(a, b);
    for (const std::string& id : {a, b}) {
        ASSERT_EQ(id.size(), 32u);
        // Finding no character outside this set also rules out upper-case digits.
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    }
}

// In a network namespace of its own a process sees only loopback, which does not count as being online.
TEST(Transport, OnlyLoopbackMeansKnownOffline) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The namespace change is made in a child so that the test process keeps its own network. The
    // child sends back one byte: 's' if the change was refused, '1' for known offline, '0' for
    // not.
    pid_t child = fork();
    if (child == 0) {
        char answer = unshare(CLONE_NEWNET) != 0 ? 's' : isKnownOffline() ? '1' : '0';
        if (write(pipeEnds[1], &answer, 1) != 1) _exit(1);
        // _exit leaves without running the exit handlers and buffered output that the child
        // inherited from the test program.
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(pipeEnds[0], &answer, 1), 1);
    // Reaps the child so that it does not linger as a zombie.
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    // Making a namespace usually needs privileges, so a refusal skips the test and does not fail
    // it.
    if (answer == 's') GTEST_SKIP() << "no right to make a network namespace here";
    EXPECT_EQ(answer, '1');
}

} // namespace
} // namespace qv

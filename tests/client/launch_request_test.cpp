// Launch arguments, friend links, and the hand-over between instances over real sockets.
#include "client/app/handover.h"
#include "client/app/launch_request.h"

#include "core/maps/maplinks.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <future>
#include <vector>

namespace qv {
namespace {

const std::string kSeedCode = "QV1-0-3-0-0-1-0-0";

TEST(LaunchRequest, ArgumentsAndFriendLinks) {
    // The blank in front and the line break behind are ignored.
    EXPECT_EQ(*parseLaunchArgument(" quorvane://friend/12345678\n")->friendCode(), "12345678");
    EXPECT_EQ(*parseLaunchArgument("https://" + std::string(webHost()) + "/Quorvane/?friend=87654321")
                   ->friendCode(),
              "87654321");
    // The code is kept as text, so its leading zeros survive.
    EXPECT_EQ(*parseLaunchArgument("http://127.0.0.1:47832/Quorvane/?friend=00000001")->friendCode(),
              "00000001");
    EXPECT_TRUE(parseLaunchArgument(kSeedCode)->isMap());
    EXPECT_TRUE(parseLaunchArgument("quorvane://map/" + kSeedCode)->isMap());
    // A friend code has exactly eight digits, so seven and nine are both refused. The scheme must
    // be in lower case, and bare digits are no launch argument.
    for (const std::string bad : {"", "   ", "quorvane://friend/1234567", "quorvane://friend/123456789",
                                  "QUORVANE://friend/12345678", "12345678", "hello"}) {
        EXPECT_FALSE(parseLaunchArgument(bad)) << bad;
    }
    // The flag admits a bare code without a link, which a launch argument never may be.
    EXPECT_EQ(parseFriendLink("12345678", true), "12345678");
    // The limit counts the text as given, before blanks are dropped. The link has 26 bytes, so 135
    // blanks make 161 and 134 make 160.
    EXPECT_FALSE(parseFriendLink(std::string(135, ' ') + "quorvane://friend/12345678", false)); // 161 bytes
    EXPECT_TRUE(parseFriendLink(std::string(134, ' ') + "quorvane://friend/12345678", false));  // 160 bytes
}

TEST(LaunchRequest, MapFileArgument) {
    const std::string path = testing::TempDir() + "/launch-map.qvnmap";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is parsed.
    std::ofstream(path) << kSeedCode << "\n";
    // Only the first form is valid: the switch is case sensitive, no further argument may follow,
    // and the file has to be readable.
    const char* good[] = {"game", "--map-file", path.c_str()};
    const char* capital[] = {"game", "--MAP-FILE", path.c_str()};
    const char* extra[] = {"game", "--map-file", path.c_str(), "more"};
    const char* missing[] = {"game", "--map-file", "/nonexistent/map.qvnmap"};
    std::optional<LaunchRequest> request = parseMapFileArgument(3, good);
    ASSERT_TRUE(request && request->isMap());
    // What is handed over is the map's code and not the path, so the receiver does not need the
    // file.
    EXPECT_EQ(handOverText(*request), mapCodeOf(*request->map()));
    EXPECT_FALSE(parseMapFileArgument(3, capital));
    EXPECT_FALSE(parseMapFileArgument(4, extra));
    EXPECT_FALSE(parseMapFileArgument(3, missing));
}

// Builds a name in Linux's abstract socket namespace, marked by a zero byte in front, which the
// zeroed struct supplies. Each byte within length belongs to such a name, so length stops right
// after the text; passing the whole struct would address a different name. The text must fit in
// sun_path behind that byte.
sockaddr_un abstractName(const std::string& name, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

class HandOver : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep test runs at the same time from reaching each other's
        // receiver.
        name = "Quorvane.Test." + std::to_string(getpid()) + "." +
               testing::UnitTest::GetInstance()->current_test_info()->name();
        // The queue is shared by the whole process, so it is emptied before and after each test.
        launchRequestQueue().clear();
        ASSERT_TRUE(installLinkReceiver(name, nullptr, nullptr));
    }
    void TearDown() override {
        removeLinkReceiver();
        launchRequestQueue().clear();
    }
    // Sends on a worker while the main thread serves, as the game's frames would.
    bool send(const std::string& text) {
        // The sender waits for an answer that is produced by serveLinkReceiver on this thread.
        // Called from one thread, it would block until its timeout. The captured references stay
        // valid because the loop ends only when the worker is done.
        auto sent =
            std::async(std::launch::async, [&] { return sendHandOver(name, text, kHandOverTimeoutMs); });
        while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            serveLinkReceiver();
        return sent.get();
    }
    std::string name;
};

TEST_F(HandOver, RequestsAreAnsweredAndQueuedInOrder) {
    EXPECT_FALSE(installLinkReceiver(name, nullptr, nullptr)); // one receiver at a time
    EXPECT_TRUE(send("quorvane://friend/12345678"));
    EXPECT_TRUE(send(kSeedCode));
    // An answer does arrive here, but it is a refusal, and nothing is added to the queue.
    EXPECT_FALSE(send("not a link"));
    ASSERT_EQ(launchRequestQueue().size(), 2u);
    EXPECT_EQ(*popLaunchRequest()->friendCode(), "12345678");
    EXPECT_TRUE(popLaunchRequest()->isMap());
    EXPECT_FALSE(popLaunchRequest());
}

TEST_F(HandOver, FullQueueAndOversizedTextAreRefused) {
    for (size_t i = 0; i < kMaxQueuedLaunchRequests; ++i)
        launchRequestQueue().push_back({std::string("00000000")});
    EXPECT_FALSE(send("quorvane://friend/12345678"));
    // Emptied first, so the next refusal is due to the text and not to a full queue.
    launchRequestQueue().clear();
    EXPECT_FALSE(send(std::string(3001, ' ') + "quorvane://friend/12345678"));
    EXPECT_TRUE(launchRequestQueue().empty());
}

// Local peers that connect and say nothing (or half a header) are read off the main thread: a real
// request behind twenty of them is answered at once, and each of them is dropped after its deadline.
TEST_F(HandOver, SilentPeersNeverHoldUpTheMainThread) {
    std::vector<int> silent;
    for (int i = 0; i < 21; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = abstractName(name, length);
        ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), length), 0);
        silent.push_back(fd);
    }
    // Qualified because the fixture's own send hides the socket function. This last peer stops in
    // the middle of a header; the other twenty send nothing.
    ASSERT_EQ(::send(silent.back(), "QVM", 3, 0), 3);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto sent = std::async(std::launch::async, [&] {
        return sendHandOver(name, "quorvane://friend/12345678", kHandOverTimeoutMs);
    });
    Clock::duration longestServe{};
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        const Clock::time_point before = Clock::now();
        serveLinkReceiver();
        // Keeps the longest single call, since one long call would be a visible stall in the game
        // even if the total were short.
        longestServe = std::max(longestServe, Clock::now() - before);
    }
    EXPECT_TRUE(sent.get());
    // Well below what waiting out the silent peers one after another would take.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_LT(longestServe, std::chrono::milliseconds(100));
    ASSERT_EQ(launchRequestQueue().size(), 1u);

    for (const int fd : silent) {
        pollfd p{fd, POLLIN, 0};
        // Waits up to five seconds for the receiver to close its end. A recv of 0 then means
        // closed with no data, and MSG_DONTWAIT keeps the test from hanging there.
        EXPECT_EQ(poll(&p, 1, 5000), 1);
        char byte = 0;
        EXPECT_EQ(recv(fd, &byte, 1, MSG_DONTWAIT), 0); // closed without an answer
        close(fd);
    }
}

TEST_F(HandOver, AnotherUserIsRefused) {
    if (getuid() != 0) GTEST_SKIP() << "switching users needs root";
    constexpr int kCannotSwitch = 2;
    const pid_t child = fork();
    // The child reports by exit code: 0 if the hand-over was refused, 1 if it was accepted, 2 if
    // it could not change user. It leaves through _exit so that the test program's exit handlers
    // do not run a second time in the copy.
    if (child == 0) {
        if (setuid(65534) != 0) _exit(kCannotSwitch);
        _exit(sendHandOver(name, "quorvane://friend/12345678", kHandOverTimeoutMs) ? 1 : 0);
    }
    int status = 0;
    // The parent has to keep serving while it waits; otherwise the child would merely time out,
    // and that would look like a refusal.
    while (waitpid(child, &status, WNOHANG) == 0) {
        serveLinkReceiver();
        usleep(5000);
    }
    // A child ended by a signal has no exit code to read, so it must not pass as a refusal.
    ASSERT_TRUE(WIFEXITED(status));
    // Root inside a user namespace (unshare -r, a rootless container) holds no right to switch users.
    if (WEXITSTATUS(status) == kCannotSwitch)
        GTEST_SKIP() << "this root cannot switch users (a user namespace?)";
    EXPECT_EQ(WEXITSTATUS(status), 0); // refused by one end or the other
    EXPECT_TRUE(launchRequestQueue().empty());
}

// A running game whose main loop is stuck takes no connection: its listen queue fills and every later
// sender must still give up by its deadline (and then start a game of its own), never wait in connect.
TEST(HandOverSender, GivesUpOnAReceiverThatNeverAnswers) {
    const std::string name = "Quorvane.Test.Silent." + std::to_string(getpid());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    socklen_t length = 0;
    const sockaddr_un address = abstractName(name, length);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), length), 0);
    // The socket listens but nothing ever accepts. A backlog of 2 is soon full, so most of the 40
    // senders below meet a full queue and the first few a connection without an answer.
    ASSERT_EQ(listen(fd, 2), 0);
    // With no receiver under the name at all, the sender fails as well.
    EXPECT_FALSE(sendHandOver("Quorvane.Test.Nobody." + std::to_string(getpid()), "x", kHandOverTimeoutMs));

    using Clock = std::chrono::steady_clock;
    constexpr int kTimeoutMs = 400;
    std::vector<std::future<Clock::duration>> senders;
    for (int i = 0; i < 40; ++i)
        senders.push_back(std::async(std::launch::async, [&] {
            const Clock::time_point start = Clock::now();
            EXPECT_FALSE(sendHandOver(name, "quorvane://friend/12345678", kTimeoutMs));
            return Clock::now() - start;
        }));
    for (auto& sender : senders) {
        ASSERT_EQ(sender.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // A second of slack on top of the 400 ms allows for slow scheduling of 40 threads, yet
        // still catches a sender stuck in connect.
        EXPECT_LT(sender.get(), std::chrono::milliseconds(kTimeoutMs + 1000));
    }
    // Closed only after the last sender has returned: closing earlier would break their
    // connections and end the wait for another reason than the deadline.
    close(fd);
}

} // namespace
} // namespace qv

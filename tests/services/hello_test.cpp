// The hello service with a scripted launcher: its schedule, version offers, key refusal and goodbye.
#include "services/hello/hello.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace qv {
namespace {

// Steps a HelloService through time by passing the time into pumpHello, so no test really waits. A
// due pump launches a line through scriptedLauncher, which logs it; later pumps call the returned
// poll, which answers from the global script. A test therefore sets a reply after the sending and
// pumps again to have it read. The script is shared and reset before each test.
constexpr int64_t kMs = 1000000;

// What the scripted server says to the request in flight: nothing yet, a reply, or a transport failure.
struct Script {
    std::vector<std::string> sent;
    std::optional<std::string> reply;
    bool fail = false;
};
Script script;

PollFunction scriptedLauncher(const std::string& line) {
    script.sent.push_back(line);
    // The script is read when polled, not when launched, so a reply set later answers the request
    // in flight. It also stays in place for the next request until it is changed.
    return []() -> std::optional<std::string> {
        if (script.fail) throw std::runtime_error("Connection failed");
        return script.reply;
    };
}

struct HelloTest : ::testing::Test {
    HelloService hello{"0.30.0", scriptedLauncher};
    void SetUp() override { script = Script{}; }
    // One HELLO sent at `at` and answered with `reply` at `at` + 100 ms.
    void exchange(int64_t at, const std::string& reply, const std::string& key = "") {
        // Clears the previous reply first, so the sending pump leaves a request open. With the
        // answer read 100 ms later, the next HELLO is due at `at` + 20100 ms; hence the times
        // 20100 and 40200 in the tests.
        script.reply.reset();
        pumpHello(hello, at, key);
        script.reply = reply;
        pumpHello(hello, at + 100 * kMs, key);
    }
};

TEST_F(HelloTest, SendsEveryTwentySecondsAndPollsEveryHundredMilliseconds) {
    pumpHello(hello, 0, "pilotkey");
    ASSERT_EQ(script.sent.size(), 1u);
    ASSERT_EQ(hello.clientId.size(), 32u);
    EXPECT_EQ(script.sent[0], "HELLO " + hello.clientId + " 0.30.0 pilotkey");
    pumpHello(hello, 99 * kMs, "pilotkey");  // not yet time to look
    pumpHello(hello, 100 * kMs, "pilotkey"); // no reply yet
    EXPECT_EQ(hello.nextAt, 200 * kMs);
    script.reply = "VERSION 0.30.0\n";
    pumpHello(hello, 200 * kMs, "pilotkey");
    EXPECT_TRUE(hello.acknowledged);
    EXPECT_FALSE(hello.poll);
    // The 20 s run from the answer at 200 ms, so 20199 ms is 1 ms early.
    pumpHello(hello, 20199 * kMs, "");
    EXPECT_EQ(script.sent.size(), 1u);
    pumpHello(hello, 20200 * kMs, "");
    ASSERT_EQ(script.sent.size(), 2u);
    EXPECT_EQ(script.sent[1], "HELLO " + hello.clientId + " 0.30.0"); // same id all run; no key, none sent
}

TEST_F(HelloTest, OffersOnlyNewerWellFormedVersions) {
    struct Case {
        const char* reply;
        bool acknowledged;
        const char* newer;
    };
    // An older or equal version still acknowledges the hello and just offers nothing; a malformed
    // one does neither. A line end is tolerated, an extra word is not.
    for (Case c : {Case{"VERSION 0.30.1", true, "0.30.1"}, Case{"VERSION 0.30.0", true, ""},
                   Case{"VERSION 0.29.9", true, ""}, Case{"VERSION 1.0.0\r\n", true, "1.0.0"},
                   Case{"VERSION 1.0", false, ""}, Case{"VERSION 0.31.0 extra", false, ""},
                   Case{"VERSION", false, ""}, Case{"ERR expired", false, ""}}) {
        SCOPED_TRACE(c.reply);
        HelloService fresh{"0.30.0", scriptedLauncher};
        hello = fresh;
        exchange(0, c.reply);
        EXPECT_EQ(hello.acknowledged, c.acknowledged);
        EXPECT_EQ(hello.newerVersion, c.newer);
    }
}

TEST_F(HelloTest, RefusedKeyIsDroppedForTheRun) {
    exchange(0, "ERR expired", "pilotkey");
    EXPECT_TRUE(hello.keyRejected);
    // A refused key skips the wait: a pump at the very time of the answer sends again, now without
    // the key, though the caller still passes it.
    pumpHello(hello, 100 * kMs, "pilotkey"); // the very next frame
    ASSERT_EQ(script.sent.size(), 2u);
    EXPECT_EQ(script.sent[1], "HELLO " + hello.clientId + " 0.30.0");
    script.reply = "VERSION 0.30.0";
    pumpHello(hello, 200 * kMs, "pilotkey");
    pumpHello(hello, 20200 * kMs, "pilotkey");
    EXPECT_EQ(script.sent.back(), "HELLO " + hello.clientId + " 0.30.0");

    // An error with no key sent is not taken as a refusal, so the usual wait holds: 100 ms + 20 s.
    HelloService keyless{"0.30.0", scriptedLauncher};
    hello = keyless;
    exchange(0, "ERR bad_request", "");
    EXPECT_FALSE(hello.keyRejected);
    EXPECT_EQ(hello.nextAt, 20100 * kMs);
}

TEST_F(HelloTest, FailedRequestWaitsTheFullInterval) {
    pumpHello(hello, 0, "");
    script.fail = true;
    pumpHello(hello, 100 * kMs, "");
    EXPECT_FALSE(hello.poll);
    script.fail = false;
    pumpHello(hello, 20099 * kMs, "");
    EXPECT_EQ(script.sent.size(), 1u);
    pumpHello(hello, 20100 * kMs, "");
    EXPECT_EQ(script.sent.size(), 2u);
}

TEST_F(HelloTest, EachNewerVersionIsOfferedOnce) {
    exchange(0, "VERSION 0.31.0");
    // Asking with false does not use the offer up; the next call with true still gets it.
    EXPECT_EQ(takeUpdateNotice(hello, false), "");
    EXPECT_EQ(takeUpdateNotice(hello, true), "0.31.0");
    EXPECT_EQ(takeUpdateNotice(hello, true), "");
    exchange(20100 * kMs, "VERSION 0.31.0");
    EXPECT_EQ(takeUpdateNotice(hello, true), "");
    exchange(40200 * kMs, "VERSION 0.32.0");
    EXPECT_EQ(takeUpdateNotice(hello, true), "0.32.0");
}

TEST_F(HelloTest, GoodbyeOnlyAfterAnAnswerAndWithNothingInFlight) {
    sayBye(hello);
    EXPECT_TRUE(script.sent.empty());
    exchange(0, "VERSION 1.0"); // unreadable version: never acknowledged
    sayBye(hello);
    EXPECT_EQ(script.sent.size(), 1u);
    exchange(20100 * kMs, "VERSION 0.30.0");
    // The two exchanges sent one line each, so this HELLO is the third and BYE becomes the fourth
    // once it has been answered.
    pumpHello(hello, 40200 * kMs, ""); // a HELLO in flight at exit
    sayBye(hello);
    EXPECT_EQ(script.sent.size(), 3u);
    script.reply = "VERSION 0.30.0";
    pumpHello(hello, 40300 * kMs, "");
    sayBye(hello);
    ASSERT_EQ(script.sent.size(), 4u);
    EXPECT_EQ(script.sent.back(), "BYE " + hello.clientId);
}

TEST(HelloVersion, ThreeDecimalPartsOfUpToSixDigits) {
    using V = std::array<int32_t, 3>;
    // Leading zeros are allowed and count towards the six digits: 007 is 7.
    EXPECT_EQ(parseVersion("007.1.2"), (V{7, 1, 2}));
    EXPECT_EQ(parseVersion("999999.0.0"), (V{999999, 0, 0}));
    // Seven digits, signs, spaces, empty parts and two or four parts fail.
    for (const char* bad : {"1234567.0.0", "1..2", "1.2.", "1.2.3.4", "-1.2.3", "+1.2.3", "1.2 .3", "", "1.2",
                            ".1.2", "1.2.3 "})
        EXPECT_FALSE(parseVersion(bad).has_value()) << bad;
}

} // namespace
} // namespace qv

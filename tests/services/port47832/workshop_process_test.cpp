// The workshop-server program on its default port, reached the way the game reaches it: local-workshop mode.
#include "services/hello/hello.h"
#include "services/rooms/session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace qv {
namespace {

int64_t nowNs() {
    return steadyNowNs();
}

struct ServerProcess {
    pid_t pid = -1;
    // Starts the server; while the port is held by another run on this machine, it exits and is started
    // again.
    explicit ServerProcess(const char* version) {
        for (int attempt = 0; attempt < 150; ++attempt) {
            pid = fork();
            if (pid == 0) {
                execl(QV_WORKSHOP_SERVER, QV_WORKSHOP_SERVER, "--announce-version", version,
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (pid < 0 || waitpid(pid, nullptr, WNOHANG) == 0) return; // still running: it holds the port
            pid = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    // SIGTERM, then the exit status; -1 when it did not end within the bound.
    int stop() {
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return -1;
    }
    ~ServerProcess() { stop(); }
};

// Waits, within a bound, until the server answers.
bool serverAnswers() {
    for (int i = 0; i < 300; ++i) {
        try {
            postRequest("BYE " + std::string(32, '0'));
            return true;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return false;
}

TEST(WorkshopProcess, GameReachesItInLocalWorkshopMode) {
    setenv("QUORVANE_LOCAL_WORKSHOP", "1", 1);
    ServerProcess server("0.31.0");
    ASSERT_GT(server.pid, 0);
    ASSERT_TRUE(serverAnswers());

    HelloService hello("0.30.0", startRequest);
    for (int i = 0; i < 500 && !hello.acknowledged; ++i) {
        pumpHello(hello, nowNs(), "");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(hello.acknowledged);
    EXPECT_EQ(takeUpdateNotice(hello, true), "0.31.0");
    sayBye(hello);
    EXPECT_TRUE(settleDetachedRequests(20000));

    RoomSession first, second;
    joinRoom(first, "QUICK", "", "");
    joinRoom(second, "QUICK", "", "");
    for (int i = 0; i < 500 && !(onlineGameOnBoard(first) && onlineGameOnBoard(second)); ++i) {
        pumpRoom(first);
        pumpRoom(second);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(first.status, "playing");
    EXPECT_EQ(second.status, "playing");
    EXPECT_EQ(first.roomCode, second.roomCode);
    leaveRoom(first);
    leaveRoom(second);
    for (int i = 0; i < 100 && (!first.queue.empty() || !second.queue.empty()); ++i) {
        pumpRoom(first);
        pumpRoom(second);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    waitRoomRequest(first);
    waitRoomRequest(second);
    EXPECT_EQ(server.stop(), 0);
    unsetenv("QUORVANE_LOCAL_WORKSHOP");
}

} // namespace
} // namespace qv

// The workshop-server program on its default port, reached the way the game reaches it: local-workshop mode.
#include "services/hello/hello.h"
#include "services/rooms/session.h"
#include "tests/services/raw_client.h"
#include "tools/workshop-server/players.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    // The signal, then the exit status; -1 when it did not end within 5 s.
    int stop(int signal = SIGTERM) {
        if (pid <= 0) return -1;
        kill(pid, signal);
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
            postRequestTo(localEndpoint(kLocalWorkshopPort), "BYE " + std::string(32, '0'));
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

// The most memory the process has held, in KiB.
long peakMemoryKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

// 200 gzip members, each 1 MiB of zeros packed: a valid gzip body of about 200 KB that unpacks to 200 MiB.
std::string gzipBomb() {
    const std::string zeros(1 << 20, '\0');
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string member(deflateBound(&stream, zeros.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(member.data());
    stream.avail_out = static_cast<uInt>(member.size());
    deflate(&stream, Z_FINISH);
    member.resize(stream.total_out);
    deflateEnd(&stream);
    std::string bomb;
    for (int i = 0; i < 200; ++i)
        bomb += member;
    return bomb;
}

TEST(WorkshopProcess, OversizedAndCompressedBodiesLeaveItsMemoryFlat) {
    ServerProcess server("0.30.0");
    ASSERT_GT(server.pid, 0);
    ASSERT_TRUE(serverAnswers());
    {
        // 64 MiB in chunks of 64 KiB: refused after the first 8 KiB, so it never takes the whole body.
        test::RawClient client(kLocalWorkshopPort);
        client.send(test::postHead("Transfer-Encoding: chunked\r\n"));
        const std::string chunk = test::chunkOf(std::string(65536, 'x'));
        int sent = 0;
        while (sent < 1024 && client.send(chunk))
            ++sent;
        EXPECT_LT(sent, 1024);
        EXPECT_NE(test::statusOf(client.readAll(std::chrono::seconds(3))), 200);
    }
    const std::string bomb = gzipBomb();
    ASSERT_LT(bomb.size(), 400000u);
    {
        test::RawClient client(kLocalWorkshopPort);
        client.send(test::postHead("Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n") +
                    test::chunked(bomb, 4096));
        EXPECT_EQ(test::statusOf(client.readAll(std::chrono::seconds(3))), 415);
    }
    {
        test::RawClient client(kLocalWorkshopPort);
        client.send(test::postHead(
                        "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n") +
                    bomb);
        const int status = test::statusOf(client.readAll(std::chrono::seconds(3)));
        EXPECT_TRUE(status == 413 || status == 415) << status;
    }
    EXPECT_TRUE(serverAnswers());
    const long peak = peakMemoryKib(server.pid);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 64 * 1024);
    EXPECT_EQ(server.stop(), 0);
}

// 300,000 requests, each from a key never seen before: three in eight list Friends, three upload a score, one
// reads the records and one the leaderboard. Reading makes no pilot, the pilots stop at their cap with a
// refusal the game takes as "try later", and the whole process stays within 200 MiB.
TEST(WorkshopProcess, FreshKeysByTheHundredThousandStopAtTheCapWithinItsMemory) {
    ServerProcess server("0.30.0");
    ASSERT_GT(server.pid, 0);
    ASSERT_TRUE(serverAnswers());
    constexpr int kRequests = 300000, kThreads = 4;
    std::atomic<int> refused{0}, saved{0}, wrong{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < kThreads; ++t) {
        clients.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", kLocalWorkshopPort);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true); // head and body go out as two writes
            for (int i = t; i < kRequests; i += kThreads) {
                char key[33];
                std::snprintf(key, sizeof key, "%032x", i);
                const int kind = i % 8;
                const std::string line =
                    kind < 3   ? "SOCIAL " + std::string(key) + " LIST"
                    : kind < 6 ? "SCORE2 " + std::string(key) + " 1003 1 " + std::to_string(i % 100 + 1) +
                                     " " + std::to_string(5 + i % 40) + " " + std::to_string(i % 7)
                    : kind < 7 ? "RECORDS " + std::string(key) + " 1003 1"
                               : "BOARD2 " + std::string(key) + " 1003 1 NEAR";
                auto reply = client.Post("/quorvane/v1", line, "text/plain");
                const std::string body = reply && reply->status == 200 ? reply->body : "";
                const char* expected = kind < 3   ? "PILOT "
                                       : kind < 6 ? "SAVED2 0 0 "
                                       : kind < 7 ? "RECORDS\n"
                                                  : "BOARD ";
                if (body == "ERR rate_limit\n" && kind < 6)
                    ++refused;
                else if (!body.starts_with(expected) ||
                         (kind == 7 && body.find("\nME 0\n") == std::string::npos))
                    ++wrong;
                else if (kind >= 3 && kind < 6)
                    ++saved;
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(refused, kRequests * 6 / 8 - int(kPilotLimit)) << "every pilot past the cap, and no other";
    const std::string board =
        postRequestTo(localEndpoint(kLocalWorkshopPort), "BOARD2 " + std::string(32, 'f') + " 1003 1 TOP");
    EXPECT_TRUE(board.starts_with("BOARD " + std::to_string(saved) + " 0\nME 0\n")) << board.substr(0, 40);
    const long peak = peakMemoryKib(server.pid);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 200 * 1024);
    std::printf("server peak memory: %ld KiB\n", peak);
    EXPECT_EQ(server.stop(), 0);
}

TEST(WorkshopProcess, StopSignalsEndItPromptlyWhateverItsClientsDo) {
    for (int signal : {SIGTERM, SIGINT}) {
        ServerProcess server("0.30.0");
        ASSERT_GT(server.pid, 0);
        ASSERT_TRUE(serverAnswers());
        test::RawClient silent(kLocalWorkshopPort), slowHead(kLocalWorkshopPort),
            slowBody(kLocalWorkshopPort);
        slowBody.send(test::postHead("Content-Length: 4000\r\n"));
        std::atomic<bool> done{false};
        std::thread trickle([&] {
            for (int i = 0; !done && i < 100; ++i) {
                slowHead.send(i == 0 ? "P" : "O");
                slowBody.send("x");
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(server.stop(signal), 0) << signal;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << signal;
        done = true;
        trickle.join();
    }
}

} // namespace
} // namespace qv

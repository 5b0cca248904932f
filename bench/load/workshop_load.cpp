// A load client for the workshop server: many clients playing Quick Match rooms, each sending its next
// request as soon as the last is answered (or after a pause), each request on a connection of its own as the
// game sends it (or kept open with --keep-alive).
//   workshop_load --port N [--clients 555] [--seconds 10] [--pause MS] [--keep-alive]
// Prints the requests answered a second within the run's time, latency percentiles of all requests, and the
// requests that failed. A client whose connect fails waits before the next (100 ms, doubling up to 1 s) and
// gives up after 5 s without a connection; the run then reports it and exits 1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kFirstRetryPause{100};
constexpr milliseconds kLongestRetryPause{1000};
constexpr std::chrono::seconds kGiveUpAfter{5};

struct Options {
    int port = 47832;
    int clients = 555;
    int seconds = 10;
    int pauseMs = 0;
    bool keepAlive = false;
};

struct Tally {
    std::vector<int64_t> micros; // latency of each answered request
    int64_t inTime = 0;          // answered before the end of the run
    int64_t failed = 0;          // no connection, no reply, or not 200
    int64_t refused = 0;         // answered, but with an error the game would not expect
    bool gaveUp = false;         // no connection for kGiveUpAfter
};

int connectTo(int port) {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return -1;
    timeval timeout{5, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int yes = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}

// One POST on the socket; the body, or nothing when the exchange failed. closeAfter: the server said so.
bool exchange(int sock, const std::string& line, std::string& body, bool& closeAfter) {
    std::string request = "POST /quorvane/v1 HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Quorvane/1\r\n"
                          "Content-Type: text/plain\r\nContent-Length: " +
                          std::to_string(line.size()) + "\r\n\r\n" + line;
    if (send(sock, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return false;
    std::string got;
    char piece[16384];
    size_t headEnd = std::string::npos;
    size_t length = 0;
    for (;;) {
        if (headEnd != std::string::npos && got.size() >= headEnd + 4 + length) break;
        const ssize_t n = recv(sock, piece, sizeof piece, 0);
        if (n <= 0) return false;
        got.append(piece, static_cast<size_t>(n));
        if (headEnd == std::string::npos && (headEnd = got.find("\r\n\r\n")) != std::string::npos) {
            if (got.compare(0, 12, "HTTP/1.1 200") != 0) return false;
            std::string head = got.substr(0, headEnd);
            for (char& c : head)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const size_t at = head.find("content-length:");
            if (at == std::string::npos) return false;
            length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
            closeAfter = head.find("connection: close") != std::string::npos;
        }
    }
    body = got.substr(headEnd + 4, length);
    return true;
}

std::string hexToken(std::mt19937& draw) {
    std::string token;
    for (int i = 0; i < 32; ++i)
        token += "0123456789abcdef"[draw() % 16];
    return token;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = line.find_first_of(" \n", at);
        out.push_back(line.substr(at, end - at));
        if (end == std::string::npos || line[end] == '\n') break;
        at = end + 1;
    }
    return out;
}

// One player: Quick Match until paired, then polls and commits empty turns whenever its turn is open.
void play(const Options& options, unsigned seed, Clock::time_point end, Tally& tally) {
    std::mt19937 draw(seed);
    const std::string token = hexToken(draw);
    std::string next = "QUICK " + token;
    int sock = -1;
    auto connectedAt = Clock::now(); // the last connection made, or the start
    milliseconds retryPause = kFirstRetryPause;
    while (Clock::now() < end) {
        if (options.pauseMs > 0) std::this_thread::sleep_for(milliseconds(options.pauseMs));
        const auto start = Clock::now();
        if (sock < 0) {
            sock = connectTo(options.port);
            if (sock < 0) {
                ++tally.failed;
                if (Clock::now() - connectedAt >= kGiveUpAfter) {
                    tally.gaveUp = true;
                    break;
                }
                std::this_thread::sleep_until(std::min(end, Clock::now() + retryPause));
                retryPause = std::min(2 * retryPause, kLongestRetryPause);
                continue;
            }
            connectedAt = Clock::now();
            retryPause = kFirstRetryPause;
        }
        std::string body;
        bool closeAfter = true;
        const bool ok = sock >= 0 && exchange(sock, next, body, closeAfter);
        if (sock >= 0 && (!ok || !options.keepAlive || closeAfter)) {
            close(sock);
            sock = -1;
        }
        if (!ok) {
            ++tally.failed;
            continue;
        }
        const auto answered = Clock::now();
        tally.micros.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(answered - start).count());
        if (answered < end) ++tally.inTime;
        const std::vector<std::string> header = words(body);
        if (header.size() < 7 || header[0] != "OK") {
            ++tally.refused;
            next = "QUICK " + token;
            continue;
        }
        if (header[5] == "playing" && header[6] == "0")
            next = "TURN " + token + " " + header[3] + " " + header[4] + " 0";
        else
            next = (header[5] == "waiting" ? "QUICK " : "POLL ") + token;
    }
    if (sock >= 0) close(sock);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc)
            options.port = std::atoi(argv[++i]);
        else if (arg == "--clients" && i + 1 < argc)
            options.clients = std::atoi(argv[++i]);
        else if (arg == "--seconds" && i + 1 < argc)
            options.seconds = std::atoi(argv[++i]);
        else if (arg == "--pause" && i + 1 < argc)
            options.pauseMs = std::atoi(argv[++i]);
        else if (arg == "--keep-alive")
            options.keepAlive = true;
        else {
            std::fprintf(
                stderr,
                "usage: workshop_load --port N [--clients N] [--seconds N] [--pause MS] [--keep-alive]\n");
            return 2;
        }
    }
    std::vector<Tally> tallies(static_cast<size_t>(options.clients));
    std::vector<std::thread> players;
    const auto begin = Clock::now();
    const auto end = begin + std::chrono::seconds(options.seconds);
    for (int i = 0; i < options.clients; ++i)
        players.emplace_back(play, std::cref(options), 1000u + static_cast<unsigned>(i), end,
                             std::ref(tallies[static_cast<size_t>(i)]));
    for (std::thread& player : players)
        player.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    std::vector<int64_t> all;
    int64_t failed = 0, refused = 0, inTime = 0;
    int gaveUp = 0;
    for (const Tally& tally : tallies) {
        gaveUp += tally.gaveUp ? 1 : 0;
        inTime += tally.inTime;
        all.insert(all.end(), tally.micros.begin(), tally.micros.end());
        failed += tally.failed;
        refused += tally.refused;
    }
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) {
        return all.empty() ? 0.0
                           : static_cast<double>(all[static_cast<size_t>(p * (all.size() - 1))]) / 1000.0;
    };
    std::printf("%d clients%s%s: %.0f requests/s, p50 %.1f ms, p99 %.1f ms, max %.1f ms, %lld failed, "
                "%lld refused, last client done after %.1f s\n",
                options.clients, options.keepAlive ? ", keep-alive" : "",
                options.pauseMs > 0 ? (", pause " + std::to_string(options.pauseMs) + " ms").c_str() : "",
                static_cast<double>(inTime) / options.seconds, percentile(0.5), percentile(0.99),
                percentile(1.0), static_cast<long long>(failed), static_cast<long long>(refused), elapsed);
    std::fflush(stdout);
    if (gaveUp > 0) {
        std::fprintf(stderr, "workshop_load: %d of %d clients gave up after %lld s without a connection\n",
                     gaveUp, options.clients, static_cast<long long>(kGiveUpAfter.count()));
        return 1;
    }
    return 0;
}

// A bare TCP client on loopback for tests that speak HTTP to a server the way no well-behaved client would:
// bytes trickled, bodies left unfinished, connections held open in silence.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace qv::test {

struct RawClient {
    int sock = -1;
    bool closed = false; // readAll saw the end of the connection

    explicit RawClient(int port) {
        sock = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (sock >= 0 && connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(sock);
            sock = -1;
        }
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    ~RawClient() {
        if (sock >= 0) close(sock);
    }

    // False once the server has stopped taking what is sent (closed, reset, or not reading for 5 s).
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            pollfd ready{sock, POLLOUT, 0};
            if (poll(&ready, 1, 5000) != 1 || (ready.revents & (POLLERR | POLLHUP))) return false;
            const ssize_t sent = ::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

    // Everything received until the server closes or resets the connection, or the time is up.
    std::string readAll(std::chrono::milliseconds within) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + within;
        char piece[4096];
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ready{sock, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) return got;
            const ssize_t n = recv(sock, piece, sizeof piece, 0);
            if (n <= 0) {
                closed = true;
                return got;
            }
            got.append(piece, static_cast<size_t>(n));
        }
    }
};

// The status line's code of an HTTP reply, 0 when there is none.
inline int statusOf(const std::string& reply) {
    return reply.starts_with("HTTP/1.") && reply.size() >= 12 ? std::stoi(reply.substr(9, 3)) : 0;
}

// A POST head to the service path; the body and any framing headers follow it.
inline std::string postHead(std::string_view headers) {
    return "POST /quorvane/v1 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n" +
           std::string(headers) + "\r\n";
}

// One chunk of chunked framing, and a whole body in chunks of the given size with the closing empty one.
inline std::string chunkOf(std::string_view part) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    return size + std::string(part) + "\r\n";
}
inline std::string chunked(std::string_view body, size_t piece) {
    std::string out;
    for (size_t at = 0; at < body.size(); at += piece)
        out += chunkOf(body.substr(at, piece));
    return out + "0\r\n\r\n";
}

} // namespace qv::test

// The hand-over socket. A message is the tag and the text's length (both 32-bit, most significant byte
// first) and the text; the answer is one byte, 1 when the request was queued and 0 when it was refused.
#include "client/app/handover.h"

#include "core/maps/maplinks.h"

#include <GLFW/glfw3.h>
#include <raylib.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

// Carries a launch request from a second process to the running one. A helper thread blocks in
// accept and puts connected sockets into a shared list under a lock, then wakes the main thread.
// Reading, parsing and answering happen in serveLinkReceiver on the main thread, so the helper
// does not touch the launch queue. The sending side connects, writes one framed message and waits
// for a one-byte answer. Install comes first, then serving, then removal, after which install may
// run again.
sockaddr_un abstractAddress(const std::string& name, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t n = std::min(name.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.data(), n);
    // The zero byte at the start of sun_path marks an abstract name, and its end comes from this
    // length instead of a terminator: a 10-byte name counts 1 + 10 bytes after the family field.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
    return address;
}

// Stops at 0 because poll treats a negative timeout as endless; with 0 it still reports what is
// ready now.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads exactly size bytes before the deadline.
bool readAll(int fd, char* data, size_t size, Clock::time_point deadline) {
    size_t done = 0;
    while (done < size) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, remainingMs(deadline));
        if (ready <= 0) return false;
        const ssize_t n = recv(fd, data + done, size - done, 0);
        if (n <= 0) {
            // A signal during recv is not a failure; the next poll gets the time that is left, so
            // retries do not extend the deadline.
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const char* data, size_t size, Clock::time_point deadline) {
    size_t done = 0;
    while (done < size) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, remainingMs(deadline)) <= 0) return false;
        const ssize_t n = send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The most significant byte goes first whatever the machine's order: 300 becomes 00 00 01 2C.
void putBigEndian(char* out, uint32_t value) {
    out[0] = static_cast<char>(value >> 24);
    out[1] = static_cast<char>(value >> 16);
    out[2] = static_cast<char>(value >> 8);
    out[3] = static_cast<char>(value);
}

uint32_t getBigEndian(const char* in) {
    const auto* b = reinterpret_cast<const unsigned char*>(in);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

struct Receiver {
    int listenFd = -1;
    std::thread acceptor;
    std::mutex lock; // guards accepted: the helper thread hands connections to the main thread
    std::vector<int> accepted;
    std::atomic<bool> stopping{false};
    WakeFunction wake = nullptr;
    FrontFunction front = nullptr;
};

Receiver& receiver() {
    static Receiver r;
    return r;
}

void acceptLoop() {
    Receiver& r = receiver();
    while (!r.stopping.load()) {
        const int fd = accept4(r.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            break; // the listening socket was shut down
        }
        {
            std::lock_guard<std::mutex> guard(r.lock);
            // Bounds the waiting sockets at 64; a sender over the limit sees its connection close
            // and reports failure.
            if (r.accepted.size() >= 64) {
                close(fd);
                continue;
            }
            r.accepted.push_back(fd);
        }
        if (r.wake) r.wake();
    }
}

void wakeEventWait() {
    glfwPostEmptyEvent();
}

void bringWindowToFront() {
    if (IsWindowMinimized()) RestoreWindow();
    SetWindowFocused();
}

// Reads one request; answers 1 when it was queued.
bool serveConnection(int fd) {
    // One deadline covers header, text and answer, so slow bytes cannot add up to a longer wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kHandOverTimeoutMs);
    if (!peerIsSameUser(fd)) return false;
    char header[8];
    if (!readAll(fd, header, sizeof header, deadline)) return false;
    const uint32_t tag = getBigEndian(header);
    const uint32_t length = getBigEndian(header + 4);
    bool queued = false;
    std::optional<LaunchRequest> request;
    // The length is checked before the string is allocated. A wrong tag, an oversized text or a
    // full queue skips the read but still gets the answer 0.
    if (tag == kHandOverTag && length <= kMaxHandOverBytes &&
        launchRequestQueue().size() < kMaxQueuedLaunchRequests) {
        std::string text(length, '\0');
        if (readAll(fd, text.data(), length, deadline)) {
            // Bare digits are refused here; handOverText sends a friend code with its scheme in
            // front.
            if (std::optional<std::string> code = parseFriendLink(text, false)) {
                request = LaunchRequest{std::move(*code)};
            } else if (std::optional<MapSpec> map = parseMapLink(text)) {
                request = LaunchRequest{std::move(*map)};
            }
        }
    }
    const char answer = request ? 1 : 0;
    // The request counts only once the sender has its answer.
    if (writeAll(fd, &answer, 1, deadline) && request) {
        launchRequestQueue().push_back(std::move(*request));
        queued = true;
    }
    return queued;
}

} // namespace

std::string handOverSocketName(const std::string& receiverName, unsigned uid) {
    return receiverName + "." + std::to_string(uid);
}

bool peerIsSameUser(int socketFd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // The kernel fills in these credentials, so they do not rest on anything the peer sends.
    if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == getuid();
}

bool sendHandOver(const std::string& socketName, const std::string& text, int timeoutMs) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    socklen_t length = 0;
    const sockaddr_un address = abstractAddress(socketName, length);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The peer is checked before the message goes out, so another user's process holding the name
    // gets no text.
    bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && peerIsSameUser(fd);
    if (ok) {
        std::string message(8, '\0');
        putBigEndian(message.data(), kHandOverTag);
        putBigEndian(message.data() + 4, static_cast<uint32_t>(text.size()));
        message += text;
        char answer = 0;
        ok = writeAll(fd, message.data(), message.size(), deadline) && readAll(fd, &answer, 1, deadline) &&
             answer == 1;
    }
    close(fd);
    return ok;
}

bool handOverToRunningInstance(const LaunchRequest& request) {
    return sendHandOver(handOverSocketName(receiverPropertyName(), getuid()), handOverText(request),
                        kHandOverTimeoutMs);
}

bool installLinkReceiver(const std::string& socketName, WakeFunction wake, FrontFunction bringToFront) {
    Receiver& r = receiver();
    // One receiver per process: a second install is refused until removeLinkReceiver resets
    // listenFd.
    if (r.listenFd >= 0) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    socklen_t length = 0;
    const sockaddr_un address = abstractAddress(socketName, length);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return false;
    }
    // These fields must be set before the thread starts, since acceptLoop reads them without the
    // lock.
    r.listenFd = fd;
    r.wake = wake;
    r.front = bringToFront;
    r.stopping = false;
    r.acceptor = std::thread(acceptLoop);
    return true;
}

bool installLinkReceiver() {
    return installLinkReceiver(handOverSocketName(receiverPropertyName(), getuid()), wakeEventWait,
                               bringWindowToFront);
}

int serveLinkReceiver() {
    Receiver& r = receiver();
    std::vector<int> connections;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        // Taking the whole list in one swap keeps the lock short; the helper can add connections
        // while these are served.
        connections.swap(r.accepted);
    }
    int queued = 0;
    for (const int fd : connections) {
        if (serveConnection(fd)) ++queued;
        close(fd);
    }
    if (queued > 0 && r.front) r.front();
    return queued;
}

void removeLinkReceiver() {
    Receiver& r = receiver();
    if (r.listenFd < 0) return;
    r.stopping = true;
    // Wakes the blocked accept4 with an error so the thread can end. The socket is closed after
    // the join, because its number could otherwise be reused while the helper still uses it.
    shutdown(r.listenFd, SHUT_RDWR);
    if (r.acceptor.joinable()) r.acceptor.join();
    close(r.listenFd);
    r.listenFd = -1;
    // Connections not yet served are closed without an answer, which their senders take as a
    // failure.
    std::lock_guard<std::mutex> guard(r.lock);
    for (const int fd : r.accepted)
        close(fd);
    r.accepted.clear();
}

} // namespace qv

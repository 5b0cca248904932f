// The hand-over socket. A message is the tag and the text's length (both 32-bit, most significant byte
// first) and the text; the answer is one byte, 1 when the request was queued and 0 when it was refused.
#include "client/app/handover.h"

#include <GLFW/glfw3.h>
#include <raylib.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

// A connection the helper thread is reading: its request must be complete before the deadline.
struct Incoming {
    int fd = -1;
    Clock::time_point deadline;
    std::string data; // the header, then the header and the text
};

// A complete, checked request waiting for the main thread, which queues it and answers.
struct ReadyRequest {
    int fd = -1;
    LaunchRequest request;
};

// Connections read at once; more wait in the listening socket's backlog.
constexpr size_t kMaxOpenConnections = 64;

struct Receiver {
    int listenFd = -1;
    int stopFd = -1; // an eventfd that wakes the helper thread to stop
    std::thread helper;
    std::mutex lock; // guards ready: the helper thread hands requests to the main thread
    std::vector<ReadyRequest> ready;
    WakeFunction wake = nullptr;
    FrontFunction front = nullptr;
};

Receiver& receiver() {
    static Receiver r;
    return r;
}

// One byte to a peer, without waiting: on a fresh connection the buffer is empty, so it goes at once or
// the peer is gone.
bool answer(int fd, bool queued) {
    const char byte = queued ? 1 : 0;
    ssize_t n = 0;
    do {
        n = send(fd, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n == 1;
}

void refuse(int fd) {
    answer(fd, false);
    close(fd);
}

enum class ReadState { Waiting, Done, Closed };

// Reads what the peer has sent so far. Done when the message is complete (then `data` holds it), Closed
// when the connection ended, failed or sent a header that is refused (the peer was answered).
ReadState readMore(Incoming& in) {
    for (;;) {
        size_t wanted = 8;
        if (in.data.size() >= 8) {
            const uint32_t tag = getBigEndian(in.data.data());
            const uint32_t length = getBigEndian(in.data.data() + 4);
            if (tag != kHandOverTag || length > kMaxHandOverBytes) {
                refuse(in.fd);
                return ReadState::Closed;
            }
            wanted = 8 + length;
        }
        if (in.data.size() == wanted) return ReadState::Done;
        char buffer[4096];
        const ssize_t n = recv(in.fd, buffer, std::min(sizeof buffer, wanted - in.data.size()), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadState::Waiting;
        if (n <= 0) {
            close(in.fd);
            return ReadState::Closed;
        }
        in.data.append(buffer, static_cast<size_t>(n));
    }
}

size_t readyCount() {
    Receiver& r = receiver();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.ready.size();
}

// The helper thread: accepts connections, reads each one without ever waiting on a single peer, drops
// those that stay silent past their deadline, and hands complete requests that parse to the main thread.
void receiveLoop() {
    Receiver& r = receiver();
    std::vector<Incoming> open;
    std::vector<pollfd> polled;
    Clock::time_point acceptPausedUntil{}; // after running out of descriptors, so as not to spin
    for (;;) {
        int timeout = -1;
        for (const Incoming& in : open) {
            const int left = std::max(remainingMs(in.deadline), 1); // whole milliseconds: never spin
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        // While full, look again soon: the main thread takes ready requests without waking this thread.
        const bool roomForMore =
            open.size() + readyCount() < kMaxOpenConnections && Clock::now() >= acceptPausedUntil;
        if (!roomForMore) timeout = timeout < 0 ? 100 : std::min(timeout, 100);
        polled.assign({{r.stopFd, POLLIN, 0}, {roomForMore ? r.listenFd : -1, POLLIN, 0}});
        for (const Incoming& in : open)
            polled.push_back({in.fd, POLLIN, 0});
        if (poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) break;
        if (polled[0].revents != 0) break;
        const Clock::time_point now = Clock::now();

        std::vector<Incoming> still;
        for (size_t i = 0; i < open.size(); ++i) {
            Incoming& in = open[i];
            const ReadState state = polled[i + 2].revents != 0 ? readMore(in) : ReadState::Waiting;
            if (state == ReadState::Closed) continue;
            if (state == ReadState::Done) {
                // The text reads as a link on the command line does.
                std::optional<LaunchRequest> request =
                    parseLaunchArgument(std::string_view(in.data).substr(8));
                if (!request) {
                    refuse(in.fd);
                    continue;
                }
                {
                    std::lock_guard<std::mutex> guard(r.lock);
                    r.ready.push_back({in.fd, std::move(*request)});
                }
                if (r.wake) r.wake();
                continue;
            }
            if (now >= in.deadline) {
                close(in.fd); // silent for too long
                continue;
            }
            still.push_back(std::move(in));
        }
        open.swap(still);

        if (polled[1].revents != 0) {
            const int fd = accept4(r.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                if (peerIsSameUser(fd)) {
                    open.push_back({fd, Clock::now() + std::chrono::milliseconds(kHandOverTimeoutMs), {}});
                } else {
                    close(fd);
                }
            } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                acceptPausedUntil = Clock::now() + std::chrono::milliseconds(100);
            } else if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN) {
                break;
            }
        }
    }
    for (const Incoming& in : open)
        close(in.fd);
}

void wakeEventWait() {
    glfwPostEmptyEvent();
}

void bringWindowToFront() {
    if (IsWindowMinimized()) RestoreWindow();
    SetWindowFocused();
}

// Connects without blocking: a receiver whose main loop is stuck stops taking connections, its listen
// queue fills, and a blocking connect would then wait with no end. A full queue is tried again shortly
// until the deadline.
bool connectBy(int fd, const sockaddr_un& address, socklen_t length, Clock::time_point deadline) {
    for (;;) {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno == EISCONN)
            return true;
        if (errno == EINPROGRESS || errno == EALREADY) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            return poll(&p, 1, remainingMs(deadline)) == 1 &&
                   getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        if (errno != EAGAIN && errno != EINTR) return false;
        const int left = remainingMs(deadline);
        if (left <= 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
    }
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
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    socklen_t length = 0;
    const sockaddr_un address = abstractAddress(socketName, length);
    bool ok = connectBy(fd, address, length, deadline) && peerIsSameUser(fd);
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
    if (r.listenFd >= 0) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    socklen_t length = 0;
    const sockaddr_un address = abstractAddress(socketName, length);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return false;
    }
    const int stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd < 0) {
        close(fd);
        return false;
    }
    r.listenFd = fd;
    r.stopFd = stopFd;
    r.wake = wake;
    r.front = bringToFront;
    try {
        r.helper = std::thread(receiveLoop);
    } catch (const std::exception&) {
        close(stopFd);
        close(fd);
        r.listenFd = r.stopFd = -1;
        return false;
    }
    return true;
}

bool installLinkReceiver() {
    return installLinkReceiver(handOverSocketName(receiverPropertyName(), getuid()), wakeEventWait,
                               bringWindowToFront);
}

int serveLinkReceiver() {
    Receiver& r = receiver();
    std::vector<ReadyRequest> requests;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        requests.swap(r.ready);
    }
    int queued = 0;
    for (ReadyRequest& ready : requests) {
        // The request counts only once the sender has its answer; a 17th one waiting is refused.
        const bool room = launchRequestQueue().size() < kMaxQueuedLaunchRequests;
        if (answer(ready.fd, room) && room) {
            launchRequestQueue().push_back(std::move(ready.request));
            ++queued;
        }
        close(ready.fd);
    }
    if (queued > 0 && r.front) r.front();
    return queued;
}

void removeLinkReceiver() {
    Receiver& r = receiver();
    if (r.listenFd < 0) return;
    const uint64_t one = 1;
    if (write(r.stopFd, &one, sizeof one) < 0) {
        // An eventfd with a count far from its limit takes the write; nothing else to do.
    }
    if (r.helper.joinable()) r.helper.join();
    close(r.listenFd);
    close(r.stopFd);
    r.listenFd = r.stopFd = -1;
    std::lock_guard<std::mutex> guard(r.lock);
    for (const ReadyRequest& ready : r.ready)
        close(ready.fd);
    r.ready.clear();
}

} // namespace qv

// A cpp-httplib server on a free loopback port, run on its own thread for the length of a test.
#pragma once

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace qv::test {

struct LoopbackServer {
    httplib::Server http;
    std::thread thread;
    int port = 0;

    // Binds a free port, or the given one; routes must be set on http before start.
    void start(int wanted = 0) {
        // Without the library's SO_REUSEPORT, so that two runs never share a fixed port.
        http.set_socket_options([](int sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        port = wanted == 0 ? http.bind_to_any_port("127.0.0.1") : -1;
        // A fixed port may be held for a while: by another run on this machine, or by the closed end of a
        // client connection that was given it as its own port (it lies in the ephemeral range). Wait out one
        // TIME_WAIT period at most.
        for (int i = 0; wanted != 0 && port < 0 && i < 750; ++i) {
            if (http.bind_to_port("127.0.0.1", wanted))
                port = wanted;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // A bound socket already queues connections, so requests may start before the accept loop runs.
        if (port <= 0) throw std::runtime_error("test server cannot bind");
        thread = std::thread([this] { http.listen_after_bind(); });
        // stop() is lost on a server whose accept loop has not begun yet.
        for (int i = 0; i < 5000 && !http.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        http.stop();
        if (thread.joinable()) thread.join();
    }
    ~LoopbackServer() { stop(); }
};

} // namespace qv::test

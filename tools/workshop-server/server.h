// The workshop server's HTTP side: POST "/quorvane/v1" on a loopback port, one request line per body.
#pragma once

#include "tools/workshop-server/workshop.h"

#include <memory>
#include <thread>

namespace httplib {
class Server;
}

namespace qv {

inline constexpr size_t kWorkshopBodyLimit = 8192;

struct WorkshopServer {
    WorkshopState state;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    int port = 0;

    explicit WorkshopServer(WorkshopOptions options = {});
    WorkshopServer(const WorkshopServer&) = delete;
    WorkshopServer& operator=(const WorkshopServer&) = delete;
    ~WorkshopServer();
};

// Binds 127.0.0.1 on the port (0: any free one) and serves on a thread of its own; false when it cannot bind.
bool startWorkshop(WorkshopServer& server, int port);
void stopWorkshop(WorkshopServer& server);

} // namespace qv

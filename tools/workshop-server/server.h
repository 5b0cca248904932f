// The workshop server's HTTP side: POST "/quorvane/v1" on a loopback port, one request line per body.
#pragma once

#include "tools/workshop-server/workshop.h"

#include <chrono>
#include <memory>

namespace qv {

inline constexpr size_t kWorkshopBodyLimit = 8192;
inline constexpr size_t kWorkshopHeadLimit = 8192;
inline constexpr int kWorkshopBacklog = 1024;

// How long a connection may take: what a client has not sent in time, it never gets answered.
struct WorkshopLimits {
    std::chrono::milliseconds quiet{2000};   // waiting for the first byte of a request, also after a reply
    std::chrono::milliseconds request{5000}; // from then until the whole head and body are in
    std::chrono::milliseconds reply{5000};   // for the client to take the reply
};

struct WorkshopListener; // the accept loop, its threads and every open connection (server.cpp)

struct WorkshopServer {
    WorkshopState state;
    WorkshopLimits limits; // each connection copies it when accepted: set it before the server starts
    std::unique_ptr<WorkshopListener> listener;
    int port = 0;

    explicit WorkshopServer(WorkshopOptions options = {});
    WorkshopServer(const WorkshopServer&) = delete;
    WorkshopServer& operator=(const WorkshopServer&) = delete;
    ~WorkshopServer();
};

// Binds 127.0.0.1 on the port (0: any free one) and serves on threads of its own; false when it cannot bind,
// as when another server holds the port.
bool startWorkshop(WorkshopServer& server, int port);
// Ends at once whatever the clients are doing: requests not yet answered are dropped with their connections.
void stopWorkshop(WorkshopServer& server);

} // namespace qv

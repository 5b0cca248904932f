// The HTTP side of the workshop server. Request lines are credentials: nothing here logs them.
#include "tools/workshop-server/server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <sys/socket.h>

namespace qv {

namespace {

void configure(WorkshopServer& server) {
    server.http = std::make_unique<httplib::Server>();
    httplib::Server& http = *server.http;
    // The library's default also sets SO_REUSEPORT, which would let a second server share the port and split
    // the clients' requests between two sets of rooms; only a restart over old connections is allowed.
    http.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http.set_payload_max_length(kWorkshopBodyLimit);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_max_count(1);
    WorkshopState* state = &server.state;
    http.Post("/quorvane/v1", [state](const httplib::Request& request, httplib::Response& response) {
        response.status = 200;
        response.set_content(dispatchLine(*state, request.body), "text/plain");
    });
}

// The library binds with SO_REUSEPORT (so a restart never waits for old connections to time out), which
// would also let a second server share a taken port and get half of its connections, each side holding
// half of the rooms. A server that answers on the port already is therefore looked for first.
bool portAnswers(int port) {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool answered = connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(sock);
    return answered;
}

bool bindLoopback(WorkshopServer& server, int port) {
    configure(server);
    if (port == 0) {
        server.port = server.http->bind_to_any_port("127.0.0.1");
        return server.port > 0;
    }
    if (portAnswers(port)) return false;
    server.port = port;
    return server.http->bind_to_port("127.0.0.1", port);
}

} // namespace

WorkshopServer::WorkshopServer(WorkshopOptions options) : state(std::move(options)) {}

WorkshopServer::~WorkshopServer() {
    stopWorkshop(*this);
}

bool startWorkshop(WorkshopServer& server, int port) {
    if (!bindLoopback(server, port)) return false;
    httplib::Server* http = server.http.get();
    server.thread = std::thread([http] { http->listen_after_bind(); });
    // A stop before the accept loop has begun would be lost.
    for (int i = 0; i < 5000 && !http->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void stopWorkshop(WorkshopServer& server) {
    if (server.http) server.http->stop();
    if (server.thread.joinable()) server.thread.join();
}

} // namespace qv

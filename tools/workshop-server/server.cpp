// The workshop server's listener: loopback only, one server a port, a deep accept queue, and a few threads
// that serve every connection by its events, so that a slow or silent client never holds a thread.
#include "tools/workshop-server/server.h"

#include "tools/workshop-server/connection.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <exception>
#include <thread>
#include <vector>

namespace qv {

namespace net = boost::asio;
using tcp = net::ip::tcp;

struct WorkshopListener {
    net::io_context io;
    tcp::acceptor acceptor{io};
    net::steady_timer pause{io};
    std::vector<std::thread> threads;
};

namespace {

constexpr int kServeThreads = 4;

void acceptNext(WorkshopServer& server);

// Out of descriptors, say: the queued connections wait until some of the open ones end.
void pauseAccepting(WorkshopServer& server) {
    server.listener->pause.expires_after(std::chrono::milliseconds(50));
    server.listener->pause.async_wait([&server](boost::system::error_code ec) {
        if (!ec) acceptNext(server);
    });
}

// Every other connection queued is taken at once: one accept a turn would leave a burst of new clients
// waiting behind the requests of those already connected.
void acceptQueued(WorkshopServer& server) {
    WorkshopListener& listener = *server.listener;
    boost::system::error_code ec;
    for (;;) {
        tcp::socket socket(net::make_strand(listener.io));
        listener.acceptor.accept(socket, ec);
        if (ec) break;
        serveConnection(std::move(socket), server.state, server.limits);
    }
    const bool drained =
        ec == net::error::would_block || ec == net::error::try_again || ec == net::error::connection_aborted;
    drained ? acceptNext(server) : pauseAccepting(server);
}

void acceptNext(WorkshopServer& server) {
    WorkshopListener& listener = *server.listener;
    auto accepted = [&server](boost::system::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted) return;
        if (ec) return pauseAccepting(server);
        serveConnection(std::move(socket), server.state, server.limits);
        acceptQueued(server);
    };
    listener.acceptor.async_accept(net::make_strand(listener.io), accepted);
}

// SO_REUSEADDR lets a restart bind over old connections still in TIME_WAIT. SO_REUSEPORT is left off, so a
// port where another server listens cannot be bound: two servers would split the clients and their rooms.
bool bindLoopback(tcp::acceptor& acceptor, int port) {
    boost::system::error_code ec;
    const tcp::endpoint endpoint(net::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(kWorkshopBacklog, ec);
    if (!ec) acceptor.non_blocking(true, ec); // for taking what is queued without waiting
    return !ec;
}

// A handler that throws (out of memory, say) ends its connection only.
void serve(net::io_context& io) {
    for (;;) {
        try {
            io.run();
            return;
        } catch (const std::exception&) {
        }
    }
}

} // namespace

WorkshopServer::WorkshopServer(WorkshopOptions options) : state(std::move(options)) {}

WorkshopServer::~WorkshopServer() {
    stopWorkshop(*this);
}

bool startWorkshop(WorkshopServer& server, int port) {
    stopWorkshop(server);
    server.listener = std::make_unique<WorkshopListener>();
    WorkshopListener& listener = *server.listener;
    if (!bindLoopback(listener.acceptor, port)) {
        server.listener.reset();
        return false;
    }
    server.port = listener.acceptor.local_endpoint().port();
    acceptNext(server);
    for (int i = 0; i < kServeThreads; ++i)
        listener.threads.emplace_back([&listener] { serve(listener.io); });
    return true;
}

void stopWorkshop(WorkshopServer& server) {
    if (!server.listener) return;
    server.listener->io.stop();
    for (std::thread& thread : server.listener->threads)
        thread.join();
    // Connections waiting on the context go with it.
    server.listener.reset();
}

} // namespace qv

// workshop-server: the local stand-in for the web service, for playing online on one machine.
//   workshop-server [--port N] [--announce-version X.Y.Z]
// SIGUSR1 prints the rooms it holds (names, states, turns; never tokens) to standard output.
#include "services/net/lines.h"
#include "services/net/transport.h"
#include "tools/workshop-server/room_dump.h"
#include "tools/workshop-server/server.h"

#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: workshop-server [--port N] [--announce-version X.Y.Z]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int port = qv::kLocalWorkshopPort;
    qv::WorkshopOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            auto value = qv::parseInt32(argv[++i]);
            if (!value || *value < 1 || *value > 65535) return usage();
            port = *value;
        } else if (arg == "--announce-version" && i + 1 < argc) {
            options.version = argv[++i];
        } else {
            return usage();
        }
    }
    // Signals are taken by sigwait below, so that stopping never runs inside a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    qv::WorkshopServer server(options);
    if (!qv::startWorkshop(server, port)) {
        std::fprintf(stderr, "workshop-server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("workshop-server: listening on http://127.0.0.1:%d/quorvane/v1\n", server.port);
    std::fflush(stdout);
    int signal = 0;
    while (sigwait(&stopSignals, &signal) == 0 && signal == SIGUSR1) {
        std::string rooms;
        {
            std::lock_guard lock(server.state.mutex);
            rooms = qv::describeRooms(server.state.rooms);
        }
        std::fputs(rooms.c_str(), stdout);
        std::fflush(stdout);
    }
    qv::stopWorkshop(server);
    return 0;
}

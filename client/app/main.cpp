// Program entry of the game.
#include "client/app/handover.h"
#include "client/app/launch_request.h"
#include "client/app/run_game.h"
#include "client/app/startup_log.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    try {
        std::optional<qv::LaunchRequest> request =
            argc == 2 ? qv::parseLaunchArgument(argv[1]) : qv::parseMapFileArgument(argc, argv);
        // A game already running takes the request; this one then ends without a window.
        if (request && qv::handOverToRunningInstance(*request)) return 0;
        qv::openStartupLog(QV_CLIENT_VERSION);
        return qv::runGame(std::move(request));
    } catch (const std::exception& error) {
        return qv::showStartupError(error.what());
    }
}

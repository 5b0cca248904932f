// Program entry of the game.
#include "client/app/run_game.h"
#include "client/app/startup_log.h"

#include <cstdio>
#include <exception>

int main(int, char**) {
    try {
        qv::openStartupLog(QV_CLIENT_VERSION);
        return qv::runGame();
    } catch (const std::exception& error) {
        return qv::showStartupError(error.what());
    }
}

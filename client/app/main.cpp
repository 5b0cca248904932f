// Program entry of the game.
#include "client/app/run_game.h"

#include <cstdio>
#include <exception>

int main(int, char**) {
    try {
        return qv::runGame();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

// The rules of a setup record and the setup page's press and pointer handling.
#include "client/screens/game_setup.h"

namespace qv {

GameSetup onlineGameSetup() {
    GameSetup setup;
    setup.online = true;
    setup.aiPlayers = 0;
    setup.keptAiPlayers = 0;
    return setup;
}

} // namespace qv

// Which screen the game shows this frame: the title menu, a setup page, "Play again?", the campaign,
// the online screens or the board with its HUD.
#pragma once

#include <cstdint>

namespace qv {

struct Match;
struct RoomSession;
struct GameScreenState;

enum class ActiveScreen : int32_t {
    Game = 0,     // the board and the HUD only
    MainMenu = 1, // the title menu, with Options over it when open
    Setup = 2,    // Custom Game setup, My Maps or the private-room setup
    PlayAgain = 3,
    Campaign = 4,
    Online = 5,
};

ActiveScreen activeScreen(const Match& match, const RoomSession& room, const GameScreenState& screen);

} // namespace qv

// An idle title menu need not be drawn again: everything it shows is named by a key, and a frame whose
// key equals the last drawn one, with no input and no damage to the window, only waits for input.
#pragma once

#include "core/model/match.h"
#include "services/friends/friendsui.h"
#include "services/rooms/session.h"

#include <raylib.h>

#include <optional>
#include <string>

namespace qv {

struct GameScreenState;

struct MenuFrameKey {
    int width = 0; // window pixels
    int height = 0;
    float hoverX = 0.0f;
    float hoverY = 0.0f;
    bool resumable = false;
    bool optionsOpen = false;
    bool fleetButtons = false;
    bool floating = false;
    bool hidePathBehind = false;
    bool optionsSaveFailed = false;
    bool cornerButtons = false;
    std::string ownName;
    int badge = 0;
    std::string toast;
    std::string updateNotice;
    bool operator==(const MenuFrameKey&) const = default;
};

// The key of this frame while the canvas shows the title menu with nothing but Options, the corner
// buttons, the toast or the update dialog over it; absent for every other screen (those always draw).
std::optional<MenuFrameKey> menuFrameKey(const Match& match, const RoomSession& room,
                                         const GameScreenState& screen, Vector2 hover, int width, int height);

// Watches the window for damage (exposed after being covered); false when there is no window to watch,
// and then every frame is drawn.
bool installDamageWatch();
// Whether the window was damaged since the last call.
bool takeWindowDamage();

} // namespace qv

// The online screens: the "Online Play" menu, the Quick Match mode choice, the room-code entry with its
// keypad and the room screen (lobby, waiting, connecting, closed and finished). They keep no state of their
// own: everything lives in the RoomSession. The draw and press functions test the rectangles below.
#pragma once

#include "client/app/frame_input.h"
#include "core/model/match.h"
#include "services/rooms/session.h"

#include <raylib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

namespace OnlineRect {
inline constexpr Rectangle Panel{235, 75, 490, 380};
// "Online Play" menu
inline constexpr Rectangle CreateRoom{280, 151, 400, 48};
inline constexpr Rectangle JoinWithCode{280, 210, 400, 48};
inline constexpr Rectangle QuickMatch{280, 269, 400, 48};
inline constexpr Rectangle MenuBack{383, 350, 194, 46};
// "Quick Match"
inline constexpr Rectangle TurnBased{280, 151, 400, 48};
inline constexpr Rectangle RealTime{280, 210, 400, 48};
inline constexpr Rectangle QuickBack{383, 350, 194, 46};
// "Enter room code"
inline constexpr Rectangle CodeBack{270, 373, 130, 46};
inline constexpr Rectangle CodeDelete{415, 373, 130, 46};
inline constexpr Rectangle CodeJoin{560, 373, 130, 46};
// The room screen
inline constexpr Rectangle Previous{277, 317, 112, 41};
inline constexpr Rectangle Next{571, 317, 112, 41};
inline constexpr Rectangle Leave{270, 373, 200, 46};
inline constexpr Rectangle StartOrRematch{490, 373, 200, 46};
} // namespace OnlineRect

// Key i of the code keypad (0..9, labelled "1".."9" then "0").
Rectangle keypadKey(int i);

inline constexpr size_t kRoomCodeLength = 6;

// Draws the screen of room.screen over the dimmed canvas; in a room (screen 5) the caller draws the board and
// the HUD first. The pointer only lights hovered buttons.
void drawOnline(const Match& match, const RoomSession& room, Vector2 pointer);

// A press at point (canvas units). The pilot name goes with a JOIN; "Leave" from a room whose game is on
// the board puts a fresh local match on it.
void clickOnline(Match& match, RoomSession& room, const std::string& pilotName, Vector2 point);

// The keyboard entry of the room code, once per frame while the code entry is shown: takes the frame's
// typed characters (digits only), then each Backspace press and Enter.
void typeRoomCode(RoomSession& room, const std::string& pilotName, FrameInput& input);

// What the screens show, computed without drawing.

struct OnlineText {
    std::string text;
    int size = 0;
    Color colour{};
    float x = 0.0f; // centre
    float y = 0.0f; // top
};

struct OnlineButton {
    std::string label;
    Rectangle rect{};
    bool selected = false;
    bool enabled = true;
};

struct OnlineView {
    std::vector<OnlineText> texts;
    std::vector<OnlineButton> buttons;
};

OnlineView onlineView(const Match& match, const RoomSession& room);

// The typed digits followed by one "-" for every missing digit.
std::string codeEntryText(const std::string& codeEntry);
// "Room " and the code when it is the six digits a code is; empty otherwise.
std::string roomTitle(const std::string& roomCode);
// Roster entry i (0-based) as the lobby lists it.
std::string rosterEntryText(const std::vector<std::string>& roster, size_t i);
// Font size of a roster entry: at most 16, and no wider than 222 canvas units.
int rosterEntrySize(const std::string& text);
// Pages of the lobby roster, six names a page; 1 for up to six players.
int32_t rosterPages(int32_t players);

} // namespace qv

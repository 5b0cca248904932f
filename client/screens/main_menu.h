// Four small screens: the title menu, the Options overlay, the two round corner buttons that open the
// Friends screen, and the "Update available" dialog. Each is a draw and a press function over the
// rectangles below; buttons act on the press.
#pragma once

#include "core/model/match.h"
#include "services/friends/friendsui.h"
#include "services/rooms/session.h"

#include <raylib.h>

#include <string>

namespace qv {

struct GameScreenState;

namespace MenuRect {
inline constexpr Rectangle CustomGame{315, 153, 330, 48};
inline constexpr Rectangle Campaign{315, 211, 330, 48};
inline constexpr Rectangle Online{315, 269, 330, 48};
inline constexpr Rectangle Replays{315, 327, 330, 48};
inline constexpr Rectangle Options{265, 414, 102, 44};
inline constexpr Rectangle BackToGame{377, 414, 206, 44};
inline constexpr Rectangle Exit{593, 414, 102, 44};
} // namespace MenuRect

namespace OptionsRect {
inline constexpr Rectangle Box{244, 73, 472, 384};
inline constexpr Rectangle Slider{279, 174, 195, 46};
inline constexpr Rectangle Presets{486, 174, 195, 46};
inline constexpr Rectangle BottomBar{279, 259, 195, 46};
inline constexpr Rectangle Floating{486, 259, 195, 46};
inline constexpr Rectangle HidePathRow{279, 315, 402, 44};
inline constexpr Rectangle CheckBox{283, 325, 24, 24};
inline constexpr Rectangle SaveMap{262, 388, 136, 46};
inline constexpr Rectangle ShareMap{412, 388, 136, 46};
inline constexpr Rectangle DoneWithMap{562, 388, 136, 46};
inline constexpr Rectangle Done{390, 388, 180, 46};
} // namespace OptionsRect

namespace CornerRect {
inline constexpr Rectangle Friends{810, 10, 66, 52};
inline constexpr Rectangle Pilot{883, 10, 59, 52};
} // namespace CornerRect

namespace UpdateRect {
inline constexpr Rectangle Box{235, 157, 490, 225};
inline constexpr Rectangle Download{280, 305, 192, 48};
inline constexpr Rectangle Later{488, 305, 192, 48};
} // namespace UpdateRect

void drawMainMenu(const Match& match, Texture2D title, Vector2 point);
void clickMainMenu(Match& match, RoomSession& room, GameScreenState& screen, Vector2 point);

void drawOptions(const Match& match, const RoomSession& room, const GameScreenState& screen, Vector2 point);
// Modal: a press outside its buttons does nothing.
void clickOptions(Match& match, RoomSession& room, GameScreenState& screen, Vector2 point);

void drawCornerButtons(const FriendsUi& friends, Vector2 point);
// True when one of the two buttons was hit.
bool clickCornerButtons(FriendsUi& friends, Vector2 point);

void drawUpdateDialog(const std::string& notice, Vector2 point);
// Modal: "Download" opens the download page, it and "Later" empty the notice, anything else does nothing.
void clickUpdateDialog(std::string& notice, Vector2 point);

// The canvas dimmed with Background at the given opacity, then a Panel box outlined in Border.
void drawModalBox(float dim, Rectangle box);

// What the screens show, computed without drawing.

// The corner buttons are offered over the menus and a finished game, never over Options, a room, the
// replay screens or the victory screen.
bool cornerButtonsShown(const Match& match, const RoomSession& room, const GameScreenState& screen);
// Whether a newer version may be announced now: on the first title menu or after a game, with nothing
// else open and nothing held.
bool updateNoticeWanted(const Match& match, const RoomSession& room, const GameScreenState& screen);

// "Save map" and "Share map" are offered for an offline match in play that came from a map.
bool optionsMapButtonsShown(const Match& match, const RoomSession& room);
const char* saveMapButtonText(int32_t mapSaveState);
// The nearest of the preset shares 25, 50 and 100; a tie goes to the smaller.
double nearestPresetShare(double share);
// The Friends button's badge: empty for none, "99+" beyond 99.
std::string friendsBadgeText(int count);
// The Pilot button's letter: the first character of the name (a whole UTF-8 sequence); empty: the glyph.
std::string pilotInitial(const std::string& name);

// The download page on the product's web host.
std::string downloadPageUrl();
// How a page is opened in the browser; tests replace it so no browser starts. Returns the previous opener.
using UrlOpener = bool (*)(const std::string& url);
UrlOpener setUrlOpener(UrlOpener opener);
// Starts the desktop's opener for the URL without a shell and without waiting for it.
bool openUrlInBrowser(const std::string& url);

} // namespace qv

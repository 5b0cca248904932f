// The title menu's frame key and the window's damage flag.
#include "client/app/menu_frame.h"

#include "client/app/game_screen.h"
#include "client/app/match_clock.h"
#include "client/screens/friends_open.h"
#include "client/screens/main_menu.h"
#include "client/screens/screen_select.h"

#include <GLFW/glfw3.h>

namespace qv {

namespace {

// Captures what the title menu shows as a comparable key and notes when the window needs
// repainting, so the frame loop can skip drawing. The refresh callback sets the damage flag, and
// takeWindowDamage reads and clears it; the watch needs a window whose context is current.
GLFWwindowrefreshfun chainedRefresh = nullptr;
bool damaged = false;

void onRefresh(GLFWwindow* window) {
    damaged = true;
    // GLFW keeps one refresh callback per window, so the one replaced at installation is called
    // from here.
    if (chainedRefresh) chainedRefresh(window);
}

} // namespace

std::optional<MenuFrameKey> menuFrameKey(const Match& match, const RoomSession& room,
                                         const GameScreenState& screen, Vector2 hover, int width,
                                         int height) {
    if (activeScreen(match, room, screen) != ActiveScreen::MainMenu) return std::nullopt;
    // These can lie over the menu and are not in the key, so such frames are drawn; Options is in
    // the key.
    if (victoryScreenDue(match, room, screen) || replayPanelOpen(screen) ||
        screen.friendsUi.view != FriendsView::Closed)
        return std::nullopt;
    MenuFrameKey key;
    key.width = width;
    key.height = height;
    key.hoverX = hover.x;
    key.hoverY = hover.y;
    key.resumable = match.resumable;
    key.optionsOpen = screen.optionsOpen;
    key.fleetButtons = screen.fleetButtons;
    key.floating = screen.layout.floating;
    key.hidePathBehind = screen.hidePathBehind;
    key.optionsSaveFailed = screen.optionsSaveFailed;
    key.cornerButtons = cornerButtonsShown(match, room, screen);
    key.ownName = screen.friendsUi.ownName;
    key.badge = friendsBadgeCount(screen.friendsUi);
    key.toast = friendsToastText(screen.friendsUi).value_or("");
    key.updateNotice = screen.updateNotice;
    return key;
}

bool installDamageWatch() {
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window) return false;
    // Install once: a second call would get onRefresh back as the previous callback and make it
    // call itself.
    chainedRefresh = glfwSetWindowRefreshCallback(window, onRefresh);
    return true;
}

bool takeWindowDamage() {
    const bool was = damaged;
    damaged = false;
    return was;
}

} // namespace qv

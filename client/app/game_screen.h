// The UI state of the game screen and the menus, kept for the whole run.
#pragma once

#include "client/board/camera.h"
#include "client/screens/campaign_ui.h"
#include "client/screens/game_setup.h"
#include "client/screens/my_maps.h"
#include "client/screens/replay_screen.h"
#include "core/model/screen_keys.h"
#include "services/friends/friendsui.h"

#include <optional>
#include <string>

namespace qv {

// Members follow the order in which the screens that own them were laid out; each screen adds its own.
struct GameScreenState {
    StepperHold stepperHold;
    CampaignUi campaign;
    MyMapsPage myMaps;
    ReplayPanel replayPanel;
    GameSetup customSetup;
    GameSetup playAgainSetup;
    GameSetup onlineSetup = onlineGameSetup();
    bool difficultyListOpen = false;
    FriendsUi friendsUi;
    bool fleetButtons = false;   // setting "fleet-buttons"
    bool hidePathBehind = false; // setting "fleet-hide-path-behind"
    ScreenLayout layout;         // floating unless the setting "fleet-bottom-bar" is on
    bool optionsOpen = false;
    std::string updateNotice; // the newer version the update dialog shows; empty: no dialog
    bool densityDragging = false;
    Vector2 sliderLastPoint{};
    bool sliderDragging = false;
    Vector2 panelGrab{};
    bool panelDragging = false;
    Vector2 pressPoint{};
    bool pointerDown = false;
    bool ordersHeldAtPress = false;
    std::optional<ArrivalGroupKey> pressedItem;
    Vector2 lastPoint{};
    bool panning = false;
    float pinchDistance = 0.0f;
    bool optionsSaveFailed = false;

    // Reads the display settings once; later changes go through the Options screen.
    GameScreenState();
};

// The replay screens cover the board while open.
inline bool replayPanelOpen(const GameScreenState& screen) {
    return screen.replayPanel.screen != ReplayScreen::Closed;
}
inline void openReplayList(GameScreenState& screen) {
    openReplayList(screen.replayPanel);
}

} // namespace qv

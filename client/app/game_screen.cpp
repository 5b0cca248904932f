// Construction of the game screen's state from the saved display settings.
#include "client/app/game_screen.h"

#include "services/storage/settings.h"

namespace qv {

GameScreenState::GameScreenState()
    : fleetButtons(isSettingOn(DisplaySetting::FleetButtons)),
      hidePathBehind(isSettingOn(DisplaySetting::FleetHidePathBehind)) {
    layout.floating = !isSettingOn(DisplaySetting::FleetBottomBar);
}

} // namespace qv

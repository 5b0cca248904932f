// The display settings, each kept as the presence of an empty marker file.
#pragma once

#include <cstdint>
#include <filesystem>

namespace qv {

enum class DisplaySetting : int32_t {
    FleetButtons = 0,        // "fleet-buttons": preset buttons instead of the slider
    FleetBottomBar = 1,      // "fleet-bottom-bar": the send panel is a bottom bar
    FleetHidePathBehind = 2, // "fleet-hide-path-behind": the route behind the ships is hidden
};

// The marker file of a setting; empty for a value outside the three.
std::filesystem::path settingPath(DisplaySetting setting);

// On exactly when the marker is a regular file.
bool isSettingOn(DisplaySetting setting);

// Creates or deletes the marker; switching off a setting that is already off succeeds.
bool setSetting(DisplaySetting setting, bool on);

} // namespace qv

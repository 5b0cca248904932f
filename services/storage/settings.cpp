// The display settings as marker files.
#include "services/storage/settings.h"

#include "services/storage/datafolder.h"

#include <cerrno>
#include <unistd.h>

namespace qv {

// Keeps each display setting as the presence of a file, so a setting never touched is off. Reading
// and writing both take the name from settingPath. Without a data folder settings read as off and
// cannot be changed.
std::filesystem::path settingPath(DisplaySetting setting) {
    switch (setting) {
    case DisplaySetting::FleetButtons:
        return userDataPath("fleet-buttons");
    case DisplaySetting::FleetBottomBar:
        return userDataPath("fleet-bottom-bar");
    case DisplaySetting::FleetHidePathBehind:
        return userDataPath("fleet-hide-path-behind");
    }
    return {};
}

bool isSettingOn(DisplaySetting setting) {
    std::filesystem::path path = settingPath(setting);
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool setSetting(DisplaySetting setting, bool on) {
    std::filesystem::path path = settingPath(setting);
    if (path.empty()) return false;
    if (on) return touchMarker(path);
    // Switching off a setting that is already off succeeds.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace qv

// The device pilot key "pilot.key": 32 lowercase hex digits that name this device's pilot to the web
// service. The key is a secret: it is never logged, shown or copied anywhere but the requests.
#pragma once

#include <filesystem>
#include <string>

namespace qv {

// The key in the file, or empty unless the file holds exactly 32 lowercase hex digits and nothing else.
std::string readPilotKey(const std::filesystem::path& path);

// The device key. With create, a missing key is made; the first of several racing writers wins and all
// read the winner's key back. Anything already at the path is never replaced, even when it is invalid.
// Empty when there is no data folder or no key can be had.
std::string pilotKey(bool create);

} // namespace qv

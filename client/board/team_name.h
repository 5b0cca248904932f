// The display name of a seat on the HUD and in the arrivals panel.
#pragma once

#include "services/rooms/session.h"

#include <cstdint>
#include <string>

namespace qv {

std::string teamName(int32_t seat, const RoomSession& room);

} // namespace qv

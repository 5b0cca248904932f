// How long the next input poll may sleep: nothing moving means the process wakes only a few times a second.
#pragma once

#include "core/model/match.h"
#include "services/rooms/session.h"

namespace qv {

struct GameScreenState;

// 0, 100, 150 or 500 milliseconds; focused is whether the window has the focus now.
int eventWaitTimeout(const Match& match, const GameScreenState& screen, const RoomSession& room,
                     bool focused);

} // namespace qv

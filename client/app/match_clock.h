// How frame time becomes game time, how a room update enters the live match, and the small predicates
// over the match that the HUD, the input and the idle wait ask every frame.
#pragma once

#include "core/model/match.h"
#include "services/rooms/reply.h"
#include "services/rooms/session.h"

#include <cstdint>

namespace qv {

struct GameScreenState;

void advanceMatchClock(Match& match, int64_t elapsedMs);
// Puts a room update into the live match; returns true when the frame time must become 0 (a turn started).
bool applyRoomUpdate(Match& match, RoomSession& room, RoomUpdate update, int32_t gameBeforePump);

bool matchNotRunning(const Match& match);
bool victoryScreenDue(const Match& match, const RoomSession& room, const GameScreenState& screen);
bool canGiveOrders(const Match& match, const RoomSession& room);
bool turnResolving(const Match& match);
bool onlineScreenShown(const Match& match, const RoomSession& room);
// The title menu or a finished board is shown, with nothing over it: links and friend codes may open.
bool menuCondition(const Match& match, const RoomSession& room, const GameScreenState& screen);
// Options, the Friends views or the replay panel cover the board of an offline game.
bool boardCovered(const RoomSession& room, const GameScreenState& screen);
// Whether this frame advances the match: focused now and before, playing, not paused or covered, and a frame
// gap under a second (a drag of the window or a sleep must not make the game jump).
bool matchClockRuns(const Match& match, const RoomSession& room, const GameScreenState& screen, bool focused,
                    bool focusedBefore, int64_t frameMs);

// Age limits of the battle labels, in seconds.
inline constexpr float kRepelledImpactSeconds = 2.2f;
inline constexpr float kCaptureImpactSeconds = 2.8f;

} // namespace qv

// What one room reply changes on screen, and the strict reader of room replies.
#pragma once

#include "core/model/board.h"

#include <optional>
#include <string_view>
#include <vector>

namespace qv {

struct RoomSession;

struct RoomUpdate {
    Board board;                            // the room's board, seen from the own seat
    std::optional<Board> previousTurnBoard; // turn-based: the start of the turn just resolved
    std::vector<Impact> impacts;            // real time: arrivals newer than the last reply's board
    bool continuesLiveGame = false;         // real time: the same live game as before
    bool sameTurnOpen = false;              // turn-based: same game and turn, still playing, no resync
};

// Reads one reply to a request of the current session. Throws std::runtime_error on a malformed reply, before
// anything but the order limit of a valid header has changed; an error reply only sets the message and
// status.
std::optional<RoomUpdate> parseRoomReply(RoomSession& session, std::string_view reply);

} // namespace qv

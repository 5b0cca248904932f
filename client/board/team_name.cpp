// Seat names: the local player is "You"; rivals are named by colour offline and by seat online.
#include "client/board/team_name.h"

namespace qv {

std::string teamName(int32_t seat, const RoomSession& room) {
    if (seat == 1) return "You";
    if (seat == 0) return "Neutral";
    static constexpr const char* kColourNames[] = {"Orange", "Violet", "Green", "Pink", "Blue"};
    if (onlineGameOnBoard(room) || seat > 6 || seat < 0) {
        if (seat == room.seat) return "P1";
        return "P" + std::to_string(seat);
    }
    return kColourNames[seat - 2];
}

} // namespace qv

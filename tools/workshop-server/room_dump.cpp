// The rooms of the server as text, one line a room.
#include "tools/workshop-server/room_dump.h"

namespace qv {

std::string describeRooms(const Rooms& rooms) {
    std::string text;
    for (const auto& [id, room] : rooms.rooms) {
        text += "room " + (room.code.empty() ? std::string("-") : room.code) + " " + room.status + " quick " +
                (room.quick ? "1" : "0") + " live " + (room.live ? "1" : "0") + " game " +
                std::to_string(room.game) + " turn " + std::to_string(room.turn) + " ai " +
                std::to_string(room.aiSeats) + " members " + std::to_string(room.members.size());
        // A member who left during a game stays listed with its seat until startRoomGame removes
        // it for the next game, hence the "left" mark.
        for (const RoomMember& member : room.members) {
            text += " " + std::to_string(member.seat) + ":" +
                    (member.name.empty() ? std::string("-") : member.name);
            if (!member.present) text += ":left";
        }
        text += "\n";
    }
    // The closing "end" is written even when there are no rooms, so a reader can tell an empty
    // list from one cut short.
    return text + "end\n";
}

} // namespace qv

// Fuzzes the room reply reader: any reply, in any session state, is read or refused with an exception.
#include "services/rooms/session.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

namespace {

std::string noTransport(const std::string&) {
    return {};
}
int64_t fixedClock() {
    return 5000000000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    qv::RoomSession session{noTransport, fixedClock};
    // The first byte picks the session state the reply meets.
    uint8_t state = data[0];
    session.quick = (state & 1) != 0;
    session.live = (state & 2) != 0;
    session.resync = (state & 4) != 0;
    session.status = (state & 8) != 0 ? "playing" : "connecting";
    session.game = (state >> 4) & 3;
    session.turn = state >> 6;
    session.inFlight = (state & 16) != 0 ? "POLL t" : "TURN t";
    session.pendingLaunches = {{1, 0, 1, 1}, {2, 1, 0, 3}};
    std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        auto update = qv::parseRoomReply(session, reply);
        if (update) qv::applyPendingLaunches(session, update->board);
    } catch (const std::exception&) {
    }
    return 0;
}

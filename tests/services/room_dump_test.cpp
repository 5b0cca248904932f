// The workshop server's account of its rooms: what the window tests read to see a room as the server does.
#include "tools/workshop-server/room_dump.h"
#include "tools/workshop-server/workshop.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Plays a private room and a quick-match room through the server's command lines and compares the
// text account of them after each stage. The shared state carries the rooms from CREATE, JOIN and
// QUICK to START and LEAVE, so the order of commands matters. The account must show seats and
// names but not the host's token.
TEST(RoomDump, NamesStatesAndSeatsWithoutTokens) {
    WorkshopState state;
    EXPECT_EQ(describeRooms(state.rooms), "end\n");

    const std::string host(32, 'a'), guest(32, 'b'), quick(32, 'c');
    const std::string created = dispatchLine(state, "CREATE " + host + " random 7 0 50 0 1 lobby Ada");
    ASSERT_EQ(created.rfind("OK ", 0), 0u) << created;
    const std::string code = created.substr(3, 6);
    ASSERT_EQ(dispatchLine(state, "JOIN " + guest + " " + code + " lobby").rfind("OK ", 0), 0u);
    ASSERT_EQ(dispatchLine(state, "QUICK " + quick + " live").rfind("OK ", 0), 0u);
    const std::string waiting = describeRooms(state.rooms);
    const std::string lobby =
        "room " + code + " waiting quick 0 live 0 game 0 turn 0 ai 0 members 2 0:Ada 0:-\n";
    ASSERT_EQ(waiting.rfind(lobby, 0), 0u) << waiting;
    const std::string quickRoom = waiting.substr(lobby.size());
    // The quick room's code is not known here, so the comparison starts at the space after it,
    // searching past the five characters of "room ".
    EXPECT_EQ(quickRoom.substr(quickRoom.find(' ', 5)),
              " waiting quick 1 live 1 game 0 turn 0 ai 0 members 1 0:-\nend\n")
        << waiting;

    ASSERT_EQ(dispatchLine(state, "START " + host).rfind("OK ", 0), 0u);
    ASSERT_EQ(dispatchLine(state, "LEAVE " + guest), "OK\n");
    const std::string dump = describeRooms(state.rooms);
    // Starting gives out seats 1 and 2. The guest who left is still counted and keeps the seat,
    // marked as left.
    EXPECT_NE(
        dump.find("room " + code + " playing quick 0 live 0 game 1 turn 0 ai 0 members 2 1:Ada 2:-:left\n"),
        std::string::npos)
        << dump;
    EXPECT_EQ(dump.find(host), std::string::npos);
}

} // namespace
} // namespace qv

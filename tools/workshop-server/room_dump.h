// A plain-text account of the rooms the server holds, for whoever runs it to look at: codes, states,
// game and turn numbers and the members' names and seats. Tokens are left out.
#pragma once

#include "tools/workshop-server/rooms.h"

#include <string>

namespace qv {

// One line a room in id order, then "end":
//   room <code or -> <status> quick <0|1> live <0|1> game <n> turn <n> ai <n> members <n>[ <seat>:<name or
//   ->[:left]]...
std::string describeRooms(const Rooms& rooms);

} // namespace qv

// Small pieces the board and HUD tests build their matches and rooms from: planets by hand and a room
// session that never reaches a network.
#pragma once

#include "core/model/records.h"

#include <cstdint>
#include <string>

namespace qv::test {

inline std::string noTransport(const std::string&) {
    return {};
}

inline int64_t zeroClock() {
    return 0;
}

inline Planet planet(const char* name, int32_t x, int32_t y, int32_t owner, int32_t garrison,
                     int32_t production = 1) {
    Planet p;
    p.name = name;
    p.x = x;
    p.y = y;
    p.owner = owner;
    p.garrison = garrison;
    p.production = production;
    return p;
}

} // namespace qv::test

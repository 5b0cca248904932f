// The plain records of a map: planets, hazards and fleets. Pulls in nothing but the standard library,
// so the map generator, the share codes and the mapcode tool can use them alone.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// A player's position in a match: 0 neutral, 1 the local player, 2 and up the rivals.
using Seat = int32_t;

inline constexpr int64_t kTicksPerTurn = 20;
inline constexpr int64_t kUnitsPerTick = 7;

struct Planet {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t owner = 0;
    int32_t garrison = 0;
    int32_t production = 1; // 1 to 7; 7 marks a crown planet
    bool operator==(const Planet&) const = default;
};

struct Hazard {
    std::string id;
    std::string name;
    std::string kind; // "asteroids" or "vortex"
    int32_t x = 0;
    int32_t y = 0;
    int32_t radius = 0;
    int32_t deflectPercent = 0; // 0: routes are not bent
    int32_t coreRadius = 0;     // 0: no core
    int32_t lossPercent = 0;    // 0: nothing is lost inside
    bool operator==(const Hazard&) const = default;
};

// A fleet in flight, or an order in a plan (where the two ticks mean nothing).
struct Fleet {
    int32_t seat = 0;
    uint64_t from = 0;
    uint64_t to = 0;
    int32_t ships = 0;
    int64_t departTick = 0;
    int64_t arriveTick = 0;
    bool operator==(const Fleet&) const = default;
};

} // namespace qv

// Small records the game screens keep per match, held by the Match so that they live and die with it:
// an Impact still drawn on the board, the key of a focused group of arrivals, and a panel rectangle.
#pragma once

#include "core/model/board.h"

#include <cstdint>
#include <variant>

namespace qv {

// An Impact with the seconds since it happened; the screens drop it once its effect has faded.
struct ShownImpact {
    Impact impact;
    float age = 0.0f;
    bool operator==(const ShownImpact&) const = default;
};

// Kind 0: the fleets of one side arriving within a window of ticks (inclusive), keyed by the picked fleet.
struct ArrivalFleetGroup {
    Fleet fleet;
    int64_t windowFirst = 0;
    int64_t windowLast = 0;
    bool operator==(const ArrivalFleetGroup&) const = default;
};

// Kind 1: a picked route, with the fraction of its length at which it was picked.
struct ArrivalRoute {
    uint64_t from = 0;
    float position = 0.0f;
    bool operator==(const ArrivalRoute&) const = default;
};

// The identity of a group of incoming fleets, or of a route, at one target planet.
struct ArrivalGroupKey {
    uint64_t target = 0;
    bool own = false; // seat 1's fleets, or any other seat's
    std::variant<ArrivalFleetGroup, ArrivalRoute> detail;
    bool operator==(const ArrivalGroupKey&) const = default;
};

inline constexpr int32_t kArrivalKindFleetGroup = 0;
inline constexpr int32_t kArrivalKindRoute = 1;

inline int32_t arrivalKeyKind(const ArrivalGroupKey& key) {
    return static_cast<int32_t>(key.detail.index());
}

// A rectangle on the canvas in canvas units; the core cannot use the graphics library's own.
struct PanelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const PanelRect&) const = default;
};

} // namespace qv

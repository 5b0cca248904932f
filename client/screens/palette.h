// The client's fixed palette, the seat colours and the few fixed colours of the board.
#pragma once

#include <raylib.h>

#include <cstdint>

namespace qv {

namespace Palette {
inline constexpr Color Background{8, 16, 29, 255};
inline constexpr Color StarfieldTop{13, 27, 45, 255};
inline constexpr Color Panel{16, 30, 47, 255};
inline constexpr Color Border{47, 72, 91, 255};
inline constexpr Color TextDim{162, 184, 199, 255};
inline constexpr Color Text{231, 244, 248, 255};
inline constexpr Color Accent{95, 224, 210, 255};
inline constexpr Color Warning{255, 155, 115, 255};
inline constexpr Color Star{157, 175, 205, 255};
inline constexpr Color CrownMark{255, 203, 0, 255};
} // namespace Palette

inline constexpr Color kDimTint{138, 138, 138, 110};
inline constexpr Color kWhiteTint{255, 255, 255, 255};
inline constexpr Color kLostRouteColour{255, 125, 110, 255};

Color playerColor(int32_t seat);

} // namespace qv

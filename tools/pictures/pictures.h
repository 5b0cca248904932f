// The two pictures beside the game: the title menu's galaxy and the victory screen's homecoming.
#pragma once

#include "tools/pictures/canvas.h"

namespace qv::art {

inline constexpr int32_t kGalaxySize = 1536;
inline constexpr int32_t kHomecomingWidth = 1920;
inline constexpr int32_t kHomecomingHeight = 1080;

// A spiral galaxy seen at a slant, inside the part of the square the title menu shows (x from 0 to 0.7
// of the width, y from 0.14 to 0.815 of the height).
FloatCanvas makeGalaxy();
// The fleet coming home over the lit limb of its planet under a nebula sky.
FloatCanvas makeHomecoming();

} // namespace qv::art

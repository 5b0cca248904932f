// The camera that fits the fixed 960x540 canvas into the window, centred with bars on the long side.
#pragma once

#include <raylib.h>

namespace qv {

inline constexpr int kCanvasWidth = 960;
inline constexpr int kCanvasHeight = 540;

// Recomputed every frame from the window's size in pixels.
Camera2D letterboxCamera(int screenWidth, int screenHeight);

} // namespace qv

// The outline of the ship glyph in glyph units (nose along +x), shared by the board's drawing and the
// picture tool that paints the fleet of the victory picture.
#pragma once

#include <raylib.h>

namespace qv::ShipGlyph {

// Fans from their first point.
inline constexpr Vector2 kWings[] = {{8, 0}, {-6, -9}, {-12, -9}, {-8, 0}, {-12, 9}, {-6, 9}};
inline constexpr Vector2 kBody[] = {{17, 0}, {7, -3.5f}, {-5, -4}, {-11, -2}, {-11, 2}, {-5, 4}, {7, 3.5f}};
// Engine blocks: 11 x 3 at x -11 and these tops, each with a 3 x 3 mark in the hull colour at x -9.
inline constexpr float kEngineTops[] = {-7.0f, 5.0f};
// The shaded keel, the hull-coloured canopy and its dark half.
inline constexpr Vector2 kKeel[] = {{17, 0}, {-10, 0}, {-5, 4}};
inline constexpr Vector2 kCanopy[] = {{9, 0}, {2, -2.3f}, {-1, 0}};
inline constexpr Vector2 kCanopyShade[] = {{9, 0}, {-1, 0}, {2, 2}};
// The two flames start here, at y = -6 and +6.
inline constexpr float kFlameX = -12.0f;
inline constexpr float kFlameY = 6.0f;

} // namespace qv::ShipGlyph

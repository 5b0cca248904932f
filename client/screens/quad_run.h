// Rectangles, discs, rings, lines and default-font text drawn as one run of textured quads: the quads,
// colours and texture coordinates of raylib's DrawRectangleRec, DrawRectangleLinesEx, DrawCircleV, DrawRing
// and DrawTextEx, without the texture being switched on and off around each of them,
// which costs the OpenGL 1.1 renderer a draw call every time. Shapes raylib draws untextured (gradient
// discs, thick lines) join the run as their triangles over the white texel, which leaves their colours as
// they are.
#pragma once

#include <raylib.h>

#include <string_view>

namespace qv {

// Between beginQuadRun and endQuadRun only the run* calls may draw. When shapes and the default font do
// not share one texture, the run* calls fall back to raylib's own calls.
void beginQuadRun();
void endQuadRun();

void runRectangle(Rectangle rect, Color colour);
void runRectangleLines(Rectangle rect, float thickness, Color colour);
void runCircle(Vector2 centre, float radius, Color colour);
void runCircleGradient(Vector2 centre, float radius, Color inner, Color outer);
void runLine(Vector2 start, Vector2 end, float thickness, Color colour);
void runRing(Vector2 centre, float innerRadius, float outerRadius, float startAngle, float endAngle,
             int segments, Color colour);
// As drawLabel: size in canvas units, centred on x when asked.
void runLabel(std::string_view text, float x, float y, int size, Color colour, bool centred);

} // namespace qv

// One run of textured quads, vertex for vertex what raylib's rectangle and text calls submit.
#include "client/screens/quad_run.h"

#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"

#include <raylib.h>
#include <rlgl.h>

#include <cmath>
#include <string>
#include <utility>

namespace qv {
namespace {

// Feeds shapes and default-font text to rlgl as quads between one rlBegin and one rlEnd, with a
// single texture bound throughout. This flag links the calls: beginQuadRun sets it when shapes and
// font share a texture, endQuadRun clears it, and while it is false the run* functions pass their
// arguments on to raylib or drawLabel. While it is true, rectangles and glyphs go through quad(),
// discs and rings are cut into slices, and lines and gradient discs into triangles. The helpers in
// the unnamed namespace don't test the flag, so they need an open run.
bool running = false;

// raylib's DEG2RAD and PI, and the error its circles allow when they choose their own segment count.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kPi = 3.14159265358979323846f;
constexpr float kSmoothCircleError = 0.5f;

// Edges of the shapes rectangle as fractions of the texture size, the form rlTexCoord2f takes. In
// a 128-wide texture, a rectangle at x 32 and 16 wide gives left 0.25 and right 0.375.
struct ShapeTexels {
    float left, top, right, bottom;
};

ShapeTexels shapeTexels() {
    const Texture2D texture = GetShapesTexture();
    const Rectangle r = GetShapesTextureRectangle();
    const float w = static_cast<float>(texture.width);
    const float h = static_cast<float>(texture.height);
    return {r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h};
}

// Angles start at the positive x axis. With y growing downwards they run clockwise on screen, so
// 90 degrees is the point straight below c.
Vector2 onCircle(Vector2 c, float degrees, float radius) {
    return {c.x + std::cos(kDegToRad * degrees) * radius, c.y + std::sin(kDegToRad * degrees) * radius};
}

void texVertex(float u, float v, Vector2 p) {
    rlTexCoord2f(u, v);
    rlVertex2f(p.x, p.y);
}

// Keeps the caller's count when it gives at least one segment per 90 degrees, otherwise derives
// one from the radius. A full circle asked for with 36 keeps 36, since its minimum is 4. Asked for
// with 0 at radius 10, it gets 10.
int segmentsFor(float radius, float startAngle, float endAngle, int segments) {
    const int minSegments = static_cast<int>(std::ceil((endAngle - startAngle) / 90));
    if (segments >= minSegments) return segments;
    // Half of th is the angle whose cosine is 1 - error / radius, so a chord spanning th strays
    // from the arc by the allowed error at its middle. Radius 10 gives about 0.64 radians, which
    // rounds up to 10 segments a turn.
    const float th = std::acos(2 * std::pow(1 - kSmoothCircleError / radius, 2.0f) - 1);
    segments = static_cast<int>((endAngle - startAngle) * std::ceil(2 * kPi / th) / 360);
    // A short arc can truncate to zero segments, and the callers divide by this count. At radius
    // 10, a 30 degree arc gives 30 * 10 / 360 = 0 and falls back to its minimum of 1.
    return segments <= 0 ? minSegments : segments;
}

// A triangle as DrawTriangle's quad, its last corner twice; colours given per corner.
void triangleQuad(const ShapeTexels& t, Vector2 a, Color ca, Vector2 b, Color cb, Vector2 c, Color cc) {
    // rlgl applies the current colour to the vertices that follow, so the colour has to be set
    // before its corner. The repeated last corner needs no call of its own because cc is still
    // current.
    rlColor4ub(ca.r, ca.g, ca.b, ca.a);
    texVertex(t.left, t.top, a);
    rlColor4ub(cb.r, cb.g, cb.b, cb.a);
    texVertex(t.left, t.bottom, b);
    rlColor4ub(cc.r, cc.g, cc.b, cc.a);
    texVertex(t.right, t.bottom, c);
    texVertex(t.right, t.top, c);
}

// DrawCircleSector's quads, two slices each.
void sector(Vector2 centre, float radius, float startAngle, float endAngle, int segments, Color colour) {
    if (startAngle == endAngle) return;
    if (radius <= 0.0f) radius = 0.1f;
    if (endAngle < startAngle) std::swap(startAngle, endAngle);
    segments = segmentsFor(radius, startAngle, endAngle, segments);
    const float step = (endAngle - startAngle) / static_cast<float>(segments);
    float angle = startAngle;
    const ShapeTexels t = shapeTexels();
    // Two neighbouring slices share one quad: the centre, then the rim points from the larger
    // angle to the smaller. 36 segments over 360 degrees make 18 quads that advance 20 degrees at
    // a time.
    for (int i = 0; i < segments / 2; i++) {
        rlColor4ub(colour.r, colour.g, colour.b, colour.a);
        texVertex(t.left, t.top, centre);
        texVertex(t.right, t.top, onCircle(centre, angle + step * 2.0f, radius));
        texVertex(t.right, t.bottom, onCircle(centre, angle + step, radius));
        texVertex(t.left, t.bottom, onCircle(centre, angle, radius));
        angle += step * 2.0f;
    }
    // An odd count leaves one slice over, drawn as a quad with the centre repeated. With 5
    // segments the loop covers 4 and this covers the fifth, starting from the angle the loop ended
    // on.
    if (static_cast<unsigned int>(segments) % 2 == 1) {
        rlColor4ub(colour.r, colour.g, colour.b, colour.a);
        texVertex(t.left, t.top, centre);
        texVertex(t.right, t.bottom, onCircle(centre, angle + step, radius));
        texVertex(t.left, t.bottom, onCircle(centre, angle, radius));
        texVertex(t.right, t.top, centre);
    }
}

// A quad over dest showing source of a texture of the given size, in DrawTexturePro's vertex order.
void quad(Rectangle dest, Rectangle source, float width, float height, Color colour) {
    const float x = dest.x - 0.0f;
    const float y = dest.y - 0.0f;
    rlColor4ub(colour.r, colour.g, colour.b, colour.a);
    rlNormal3f(0.0f, 0.0f, 1.0f);
    // Corners run top left, bottom left, bottom right, top right. Keep this order: rlgl culls back
    // faces by default, and reversing it would turn the quad away from the viewer.
    rlTexCoord2f(source.x / width, source.y / height);
    rlVertex2f(x, y);
    rlTexCoord2f(source.x / width, (source.y + source.height) / height);
    rlVertex2f(x, y + dest.height);
    rlTexCoord2f((source.x + source.width) / width, (source.y + source.height) / height);
    rlVertex2f(x + dest.width, y + dest.height);
    rlTexCoord2f((source.x + source.width) / width, source.y / height);
    rlVertex2f(x + dest.width, y);
}

// DrawTextEx with the default font, for text without line feeds.
void text(const std::string& text, Vector2 position, float fontSize, float spacing, Color colour) {
    const Font font = GetFontDefault();
    const float scale = fontSize / static_cast<float>(font.baseSize);
    const float padding = static_cast<float>(font.glyphPadding);
    const float width = static_cast<float>(font.texture.width);
    const float height = static_cast<float>(font.texture.height);
    float offsetX = 0.0f;
    const int size = static_cast<int>(text.size());
    for (int i = 0; i < size;) {
        int bytes = 0;
        const int codepoint = GetCodepointNext(&text[static_cast<size_t>(i)], &bytes);
        const int index = GetGlyphIndex(font, codepoint);
        const GlyphInfo& glyph = font.glyphs[index];
        const Rectangle& rec = font.recs[index];
        if (codepoint != ' ' && codepoint != '\t') {
            const float px = position.x + offsetX;
            const float py = position.y + 0.0f;
            // The glyph is enlarged by the padding on all sides, in the source as well as here,
            // where it is also scaled. The two cancel out, so the visible glyph stays at its
            // offset while its edge texels have room.
            const Rectangle dest{px + static_cast<float>(glyph.offsetX) * scale - padding * scale,
                                 py + static_cast<float>(glyph.offsetY) * scale - padding * scale,
                                 (rec.width + 2.0f * padding) * scale, (rec.height + 2.0f * padding) * scale};
            const Rectangle source{rec.x - padding, rec.y - padding, rec.width + 2.0f * padding,
                                   rec.height + 2.0f * padding};
            quad(dest, source, width, height, colour);
        }
        // An advance of zero means the glyph's own width is used. A 5-wide glyph at scale 2 with
        // spacing 1 moves the pen 11 units. Spaces and tabs skip the quad but still move the pen
        // here.
        if (glyph.advanceX == 0)
            offsetX += rec.width * scale + spacing;
        else
            offsetX += static_cast<float>(glyph.advanceX) * scale + spacing;
        // Steps by the bytes the decoder consumed, so a multi-byte character counts once. The
        // fallback of 1 guarantees that the loop ends.
        i += bytes > 0 ? bytes : 1;
    }
}

} // namespace

void beginQuadRun() {
    const Texture2D shapes = GetShapesTexture();
    // One run can hold one texture, so glyphs and shapes must sit in the same one. An id of 0
    // means no texture is loaded, and then the fallback calls are used as well.
    running = shapes.id != 0 && shapes.id == GetFontDefault().texture.id;
    if (!running) return;
    rlSetTexture(shapes.id);
    rlBegin(RL_QUADS);
}

void endQuadRun() {
    // Does nothing when beginQuadRun chose the fallback, so callers can pair the two without
    // knowing which way drawing goes.
    if (!running) return;
    rlEnd();
    rlSetTexture(0);
    running = false;
}

void runRectangle(Rectangle rect, Color colour) {
    if (!running) {
        DrawRectangleRec(rect, colour);
        return;
    }
    const Texture2D shapes = GetShapesTexture();
    quad(rect, GetShapesTextureRectangle(), static_cast<float>(shapes.width),
         static_cast<float>(shapes.height), colour);
}

void runRectangleLines(Rectangle rect, float thickness, Color colour) {
    if (!running) {
        DrawRectangleLinesEx(rect, thickness, colour);
        return;
    }
    // A border thicker than the rectangle is cut to half its shorter side, where opposite strips
    // meet. A 40 by 10 rectangle with thickness 12 gets 5, and its side strips then have height 0.
    if (thickness > rect.width || thickness > rect.height) {
        if (rect.width >= rect.height)
            thickness = rect.height / 2;
        else if (rect.width <= rect.height)
            thickness = rect.width / 2;
    }
    runRectangle({rect.x, rect.y, rect.width, thickness}, colour);
    runRectangle({rect.x, rect.y - thickness + rect.height, rect.width, thickness}, colour);
    // The side strips leave out the corners that the top and bottom strips already cover. Overlap
    // would show as darker corners with a translucent colour.
    runRectangle({rect.x, rect.y + thickness, thickness, rect.height - thickness * 2.0f}, colour);
    runRectangle(
        {rect.x - thickness + rect.width, rect.y + thickness, thickness, rect.height - thickness * 2.0f},
        colour);
}

void runCircle(Vector2 centre, float radius, Color colour) {
    if (!running) {
        DrawCircleV(centre, radius, colour);
        return;
    }
    sector(centre, radius, 0.0f, 360.0f, 36, colour);
}

void runRing(Vector2 centre, float innerRadius, float outerRadius, float startAngle, float endAngle,
             int segments, Color colour) {
    if (!running) {
        DrawRing(centre, innerRadius, outerRadius, startAngle, endAngle, segments, colour);
        return;
    }
    if (startAngle == endAngle) return;
    if (outerRadius < innerRadius) {
        std::swap(innerRadius, outerRadius);
        if (outerRadius <= 0.0f) outerRadius = 0.1f;
    }
    if (endAngle < startAngle) std::swap(startAngle, endAngle);
    segments = segmentsFor(outerRadius, startAngle, endAngle, segments);
    // Without a hole the inner edge shrinks to a point, so the ring is drawn as slices from the
    // centre, using the segment count already settled above.
    if (innerRadius <= 0.0f) {
        sector(centre, outerRadius, startAngle, endAngle, segments, colour);
        return;
    }
    const float step = (endAngle - startAngle) / static_cast<float>(segments);
    float angle = startAngle;
    const ShapeTexels t = shapeTexels();
    for (int i = 0; i < segments; i++) {
        rlColor4ub(colour.r, colour.g, colour.b, colour.a);
        texVertex(t.left, t.bottom, onCircle(centre, angle, outerRadius));
        texVertex(t.left, t.top, onCircle(centre, angle, innerRadius));
        texVertex(t.right, t.top, onCircle(centre, angle + step, innerRadius));
        texVertex(t.right, t.bottom, onCircle(centre, angle + step, outerRadius));
        angle += step;
    }
}

void runCircleGradient(Vector2 centre, float radius, Color inner, Color outer) {
    if (!running) {
        DrawCircleGradient(centre, radius, inner, outer);
        return;
    }
    const ShapeTexels t = shapeTexels();
    // Makes 36 triangles of 10 degrees, with the inner colour at the centre and the outer colour
    // on the rim. The blend between them comes from interpolating the corner colours.
    for (int i = 0; i < 360; i += 10) {
        const Vector2 a{centre.x + std::cos(kDegToRad * static_cast<float>(i + 10)) * radius,
                        centre.y + std::sin(kDegToRad * static_cast<float>(i + 10)) * radius};
        const Vector2 b{centre.x + std::cos(kDegToRad * static_cast<float>(i)) * radius,
                        centre.y + std::sin(kDegToRad * static_cast<float>(i)) * radius};
        triangleQuad(t, centre, inner, a, outer, b, outer);
    }
}

void runLine(Vector2 start, Vector2 end, float thickness, Color colour) {
    if (!running) {
        DrawLineEx(start, end, thickness, colour);
        return;
    }
    const Vector2 delta{end.x - start.x, end.y - start.y};
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // A line without length has no direction and would divide by zero below. Written as negated
    // comparisons, the test also rejects NaN.
    if (!(length > 0) || !(thickness > 0)) return;
    const float scale = thickness / (2 * length);
    // Perpendicular to the line and half the thickness long. From (0,0) to (10,0) with thickness
    // 2, scale is 0.1 and r is (0,1), so the corners lie 1 unit to either side.
    const Vector2 r{-scale * delta.y, scale * delta.x};
    const Vector2 p0{start.x - r.x, start.y - r.y};
    const Vector2 p1{start.x + r.x, start.y + r.y};
    const Vector2 p2{end.x - r.x, end.y - r.y};
    const Vector2 p3{end.x + r.x, end.y + r.y};
    const ShapeTexels t = shapeTexels();
    triangleQuad(t, p2, colour, p0, colour, p1, colour);
    triangleQuad(t, p3, colour, p2, colour, p1, colour);
}

void runLabel(std::string_view label, float x, float y, int size, Color colour, bool centred) {
    if (!running) {
        drawLabel(label, x, y, size, colour, centred);
        return;
    }
    // text() has no line handling, so such a label goes to drawLabel. The run has to be closed
    // around that call because nothing else may draw inside it, and reopening it rebinds the
    // texture.
    if (label.find('\n') != std::string_view::npos) {
        endQuadRun();
        drawLabel(label, x, y, size, colour, centred);
        beginQuadRun();
        return;
    }
    if (centred) x -= measureText(label, static_cast<float>(size)) * 0.5f;
    // The copy ends in a zero byte, which a string_view doesn't promise. The decoder may look past
    // the first byte of a character cut short at the end.
    text(std::string(label), {x, y}, static_cast<float>(size), 1.0f, colour);
}

} // namespace qv

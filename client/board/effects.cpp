// Hazards, the ship glyph and the battle effects, drawn in board space; all jitter comes from effectNoise.
#include "client/board/effects.h"

#include "client/board/ship_glyph.h"
#include "client/screens/palette.h"
#include "client/screens/quad_run.h"
#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"

#include <raylib.h>
#include <rlgl.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Turns board records and an age in seconds into raylib draw calls, keeping no state between
// frames. drawImpactLabels walks the shown impacts, derives target, radius and flight direction,
// and passes them to drawImpactEffect, which plays either the capture burst or the wreck of a
// repelled fleet. Both branches are built from drawShockRing and drawShards, seeded by impactSeed
// so that the jitter holds still while the age advances. Labels follow in a second pass, on top of
// the effects. drawShip emits its own triangles through the GlyphFrame helpers, and a function
// that pushes a matrix pops it before it returns.
constexpr float kPi = 3.1415927f;
// 180 / pi: atan2 and cos work in radians, while rlRotatef, DrawRing and DrawPoly take degrees.
constexpr float kDegreesPerRadian = 57.2957763671875f;

// NaN counts as 0: an alpha from it would reach the colour bytes undefined.
float clamp01(float v) {
    // The negated test also catches NaN, because comparisons with NaN are false; writing v <= 0.0f
    // would let it through.
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// The angle is in radians. A negative distance steps the opposite way, which drawShards uses to
// place the tail of a streak.
Vector2 at(Vector2 c, float angle, float distance) {
    return {c.x + std::cos(angle) * distance, c.y + std::sin(angle) * distance};
}

// A negative signed index converted to uint64_t becomes huge and fails this one comparison, and an
// empty board rejects every index.
bool validPlanet(const Board& board, uint64_t index) {
    return index < board.planets.size();
}

} // namespace

// Unsigned arithmetic wraps by definition, so any inputs are fine. The low 16 bits divided by
// 65535 make both 0 and 1 reachable. Callers use a different salt for each property, so one
// particle's angle, reach and size vary separately.
float effectNoise(uint32_t seed, uint32_t i, uint32_t salt) {
    uint32_t v = seed + i * 0x9E3779B9u + salt;
    v ^= v >> 16;
    v *= 0x21F0AAADu;
    v ^= v >> 15;
    return static_cast<float>(v & 0xFFFFu) / 65535.0f;
}

// The age must stay out of the sum, or the jitter would change on every frame. From 1, to 2,
// arriveTick 10 and 5 ships give 17 + 310 + 14 + 5 = 346. Impacts whose sums agree share the same
// jitter, nothing worse.
uint32_t impactSeed(const Impact& impact) {
    const Fleet& f = impact.fleet;
    return static_cast<uint32_t>(f.from) * 17u + static_cast<uint32_t>(f.arriveTick) * 31u +
           static_cast<uint32_t>(f.to) * 7u + static_cast<uint32_t>(f.ships);
}

// The match is exact; any other kind, including an unknown one, is drawn by drawHazard as
// scattered rocks.
bool isVortex(const Hazard& hazard) {
    return hazard.kind == "vortex";
}

// The label is opaque until 0.35 s before its life ends, then fades linearly: a capture at age
// 2.625 gives (2.8 - 2.625) / 0.35 = 0.5. The lives 2.8 and 2.2 equal those passed to drawShards
// for the same outcomes, so change them together.
ImpactLabel impactLabel(const ShownImpact& shown) {
    ImpactLabel label;
    float life = 2.8f;
    if (shown.impact.repelled) {
        label.text = "Fleet destroyed";
        label.colour = {255, 207, 136, 255};
        life = 2.2f;
    } else {
        label.text = shown.impact.fleet.seat == 1 ? "Captured by you" : "Captured by rival";
        label.colour = playerColor(shown.impact.fleet.seat);
    }
    label.alpha = clamp01((life - shown.age) / 0.35f);
    return label;
}

std::optional<size_t> latestImpactAt(const std::vector<ShownImpact>& shown, uint64_t planet) {
    // Scanning from the back relies on newer impacts being appended last. The test runs before the
    // decrement, so the unsigned index never wraps inside the body and an empty list falls through
    // to nullopt.
    for (size_t i = shown.size(); i-- > 0;) {
        if (shown[i].impact.fleet.to == planet) return i;
    }
    return std::nullopt;
}

// The snap can put a glow up to half a unit per axis away from a plain circle drawn at the same
// point.
void drawRoundedGradient(Vector2 centre, float radius, Color inner, Color outer) {
    DrawCircleGradient({std::round(centre.x), std::round(centre.y)}, radius, inner, outer);
}

// k converts the hazard's radii to drawing units; centre is already in them. Shapes are drawn
// around the origin, so the stretch and tilt below act about the hazard's own centre.
void drawHazard(const Hazard& hazard, bool floating, Vector2 centre, float k) {
    const float r = std::max(static_cast<float>(hazard.radius) * k, 0.0f);
    const bool vortex = isVortex(hazard);
    const Color base = vortex ? Color{196, 138, 252, 255} : Color{232, 179, 105, 255};
    rlPushMatrix();
    rlTranslatef(centre.x, centre.y, 0.0f);
    // Floating layouts stretch the whole hazard 4% vertically, rim and contents alike.
    rlScalef(1.0f, floating ? 1.04f : 1.0f, 1.0f);
    const Vector2 o{0.0f, 0.0f};
    beginQuadRun();
    runCircle(o, r, Fade(base, 0.09f));
    runRing(o, std::max(r - 1.0f, 0.0f), r, 0.0f, 360.0f, 64, Fade(base, 0.62f));
    endQuadRun();
    if (vortex) {
        // The core is at least 2 units, to stay visible, but the outer min wins so that it cannot
        // leave the hazard. A scaled core of 0.5 with r = 30 gives c = 2 and m = 4.8; with r = 1
        // both become 1.
        const float c = std::min(std::max(static_cast<float>(hazard.coreRadius) * k, 2.0f), r);
        const float m = std::min(c * 2.4f, r);
        rlRotatef(-19.0f, 0.0f, 0.0f, 1.0f);
        // The order makes the depth: the far half of the flattened ring, then the black core over
        // it, then the near half over the core. The inner push and pop confine the flattening to
        // the far half, so the core stays round.
        rlPushMatrix();
        rlScalef(1.0f, 0.25f, 1.0f);
        DrawRing(o, m * 0.7f, m, 180.0f, 360.0f, 40, Fade(base, 0.52f));
        rlPopMatrix();
        DrawRing(o, c, c * 1.15f, 0.0f, 360.0f, 48, Fade(base, 0.75f));
        DrawCircleV(o, c, Color{0, 0, 0, 255});
        // This second flattening needs no push of its own, because the final pop discards it
        // together with the tilt.
        rlScalef(1.0f, 0.25f, 1.0f);
        DrawRing(o, m * 0.7f, m, 0.0f, 180.0f, 40, Color{219, 158, 215, 255});
        DrawRing(o, m * 0.77f, m * 0.84f, 0.0f, 180.0f, 40, Color{255, 222, 193, 255});
    } else {
        for (int i = 0; i < 23; ++i) {
            // Steps of 2.4 radians, close to the golden angle, keep rocks from lining up in
            // spokes. The square root spreads them evenly by area, from 0.13 r for the first to
            // 0.97 r for the last, so the centres stay inside the rim.
            const float angle = static_cast<float>(i) * 2.4f;
            const float distance = std::sqrt((static_cast<float>(i) + 0.4f) / 24.0f) * r;
            const Vector2 p{std::cos(angle) * distance, std::sin(angle) * distance};
            // Sizes cycle through 2, 3 and 4 but are capped at an eighth of the radius: at r = 16
            // every rock is 2.
            const float s = std::min(static_cast<float>(i % 3 + 2), r * 0.125f);
            DrawPoly(p, 5, s, static_cast<float>(i) * 23.0f, Fade(base, 0.72f));
            // A smaller, more opaque square shifted up and left reads as the lit side of the rock.
            DrawPoly({p.x - 0.22f * s, p.y - 0.22f * s}, 4, s * 0.55f, static_cast<float>(i) * 15.0f,
                     Fade(base, 0.9f));
        }
    }
    rlPopMatrix();
}

namespace {

// raylib's DEG2RAD, so the slices below land on the same points as its own circles.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Where a glyph's points go. At full size through the renderer's matrix, turned and moved by it as
// raylib's calls would be; a small glyph is turned and moved here instead, since every matrix change
// ends a draw call and hundreds of glyphs would otherwise cost hundreds of them.
struct GlyphFrame {
    // While false, vertices pass through untouched and the pushed matrix places them; applying the
    // frame as well would move the glyph twice.
    bool moved = false;
    float x = 0.0f;
    float y = 0.0f;
    float cosine = 1.0f;
    float sine = 0.0f;
};

void vertexColour(Color c) {
    rlColor4ub(c.r, c.g, c.b, c.a);
}

void vertex(const GlyphFrame& f, float x, float y) {
    if (!f.moved) {
        rlVertex2f(x, y);
        return;
    }
    // Rotation first, then the move. With the frame at (100, 50) heading straight down, cosine 0
    // and sine 1, glyph point (10, 0) lands on (100, 60).
    rlVertex2f(f.x + f.cosine * x - f.sine * y, f.y + f.sine * x + f.cosine * y);
}

// Corners keep the caller's order, because the renderer culls by winding. Turning and moving do
// not flip it.
void triangle(const GlyphFrame& f, Vector2 a, Vector2 b, Vector2 c) {
    vertex(f, a.x, a.y);
    vertex(f, b.x, b.y);
    vertex(f, c.x, c.y);
}

// The slices of DrawCircleGradient (step 10) and DrawEllipse (inner equal to outer), step degrees each.
void ellipseFan(const GlyphFrame& f, Vector2 c, float radiusX, float radiusY, Color inner, Color outer,
                int step) {
    // step must divide 360, or the last slice would run past the start and blend twice; flameStep
    // returns divisors of 360.
    for (int i = 0; i < 360; i += step) {
        const float a0 = kDegToRad * static_cast<float>(i);
        const float a1 = kDegToRad * static_cast<float>(i + step);
        vertexColour(inner);
        vertex(f, c.x, c.y);
        vertexColour(outer);
        // The a1 corner goes before a0 to give the slice the winding that is not culled.
        vertex(f, c.x + std::cos(a1) * radiusX, c.y + std::sin(a1) * radiusY);
        vertex(f, c.x + std::cos(a0) * radiusX, c.y + std::sin(a0) * radiusY);
    }
}

// DrawTriangleFan's triangles.
template <size_t N> void fan(const GlyphFrame& f, const Vector2 (&points)[N], Color colour) {
    vertexColour(colour);
    // N points give N - 2 triangles, so five give three and fewer than three give none. Each one
    // starts at points[0], so the outline must be fully visible from that corner.
    for (size_t i = 1; i + 1 < N; ++i)
        triangle(f, points[0], points[i], points[i + 1]);
}

// DrawRectangle's two triangles, in the order of its quad.
void rectangle(const GlyphFrame& f, float x, float y, float w, float h, Color colour) {
    vertexColour(colour);
    triangle(f, {x, y}, {x, y + h}, {x + w, y + h});
    triangle(f, {x, y}, {x + w, y + h}, {x + w, y});
}

// DrawLineEx's strip of two triangles.
void line(const GlyphFrame& f, Vector2 a, Vector2 b, float thick, Color colour) {
    const Vector2 delta{b.x - a.x, b.y - a.y};
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    // Rejects coincident ends, which would divide by zero below, and NaN lengths or widths.
    if (!(length > 0) || !(thick > 0)) return;
    const float scale = thick / (2 * length);
    // A perpendicular of half the thickness. From (-8, 0) to (-3, 0) at 1.6 wide, length is 5,
    // scale 0.16 and r is (0, 0.8).
    const Vector2 r{-scale * delta.y, scale * delta.x};
    const Vector2 strip[4] = {
        {a.x - r.x, a.y - r.y}, {a.x + r.x, a.y + r.y}, {b.x - r.x, b.y - r.y}, {b.x + r.x, b.y + r.y}};
    vertexColour(colour);
    triangle(f, strip[2], strip[0], strip[1]);
    triangle(f, strip[3], strip[2], strip[1]);
}

// Slice step of the flames in degrees: raylib's 10 at any zoom a player reads the glyph at. Once the
// glyph is shrunk, the fewest slices (a whole number of degrees each) whose polygon stays within half a
// pixel of the circle, the error raylib itself allows when it picks a circle's segments.
int flameStep(float flame, float pixelScale) {
    if (pixelScale >= 1.0f) return 10;
    const float pixels = flame * pixelScale;
    // At half a pixel or less the acos argument drops to zero and later below -1, where the result
    // is NaN, so the coarsest polygon of six slices is taken directly.
    if (!(pixels > 0.5f)) return 60;
    // Solves for the slice count whose edge midpoints sag half a pixel. A flame of 8.5 at scale
    // 0.5 is 4.25 pixels, needs about 6.4 slices, takes 8 and returns 45 degrees.
    const float needed = kPi / std::acos(1.0f - 0.5f / pixels);
    for (const int slices : {6, 8, 9, 10, 12, 15, 18, 20, 24, 30}) {
        if (static_cast<float>(slices) >= needed) return 360 / slices;
    }
    return 10;
}

} // namespace

// The glyph is modelled with its nose along +x and its origin at (x, y). The heading need not be
// normalised, and a zero heading points right. phase is in radians and pulses the flames.
void drawShip(Color colour, Color tint, float x, float y, float headingX, float headingY, float phase,
              float pixelScale) {
    const float angle = std::atan2(headingY, headingX);
    GlyphFrame f;
    if (pixelScale < 1.0f) {
        f = {true, x, y, std::cos(angle), std::sin(angle)};
    } else {
        rlPushMatrix();
        rlTranslatef(x, y, 0.0f);
        rlRotatef(angle * kDegreesPerRadian, 0.0f, 0.0f, 1.0f);
    }
    const Color c = ColorTint(colour, tint);
    const Color light = ColorTint(EffectColour::HullLight, tint);
    const Color dark = ColorTint(EffectColour::HullDark, tint);
    // Fade replaces a colour's alpha instead of scaling it, so the tint's alpha is multiplied back
    // in for the faded flames. Hull parts already carry it from ColorTint.
    const float ta = static_cast<float>(tint.a) / 255.0f;
    // Swings between 6.7 and 10.3 glyph units.
    const float flame = std::sin(phase) * 1.8f + 8.5f;
    const int step = flameStep(flame, pixelScale);
    // The triangles of raylib's shape calls in their order, as one untextured run: its quad-mode shapes
    // switch the texture on and off around each one, and each switch ends a draw call.
    rlBegin(RL_TRIANGLES);
    // One pass per engine, mirrored across the ship's axis. Flames come first so that the wings,
    // engines and body cover their front ends. Nothing up to rlEnd may change the matrix or
    // texture, or the run would be split.
    for (int k = -1; k <= 1; k += 2) {
        const float fy = ShipGlyph::kFlameY * static_cast<float>(k);
        ellipseFan(f, {ShipGlyph::kFlameX, fy}, flame, flame, Fade(c, clamp01(0.65f * ta)), Fade(c, 0.0f),
                   step);
        const Color outer = Fade(c, 0.72f * ta);
        ellipseFan(f, {-13.0f, fy}, flame, 2.5f, outer, outer, step);
        const Color core = ColorTint(Color{245, 245, 245, 255}, tint);
        ellipseFan(f, {ShipGlyph::kFlameX, fy}, 0.6f * flame, 1.2f, core, core, step);
    }
    fan(f, ShipGlyph::kWings, ColorLerp(dark, c, 0.48f));
    for (const float by : ShipGlyph::kEngineTops) {
        rectangle(f, -11.0f, by, 11.0f, 3.0f, light);
        rectangle(f, -9.0f, by, 3.0f, 3.0f, c);
    }
    fan(f, ShipGlyph::kBody, light);
    fan(f, ShipGlyph::kKeel, ColorLerp(dark, c, 0.38f));
    fan(f, ShipGlyph::kCanopy, c);
    fan(f, ShipGlyph::kCanopyShade, dark);
    line(f, {-8, 0}, {-3, 0}, 1.6f, c);
    rlEnd();
    // Pops just when the full-size branch pushed; an unmatched pop would upset the caller's
    // matrix.
    if (!f.moved) rlPopMatrix();
}

// A negative or NaN age draws nothing, which lets a caller delay a ring by subtracting from the
// age.
void drawShockRing(uint32_t seed, Vector2 centre, float age, float size) {
    if (!(age >= 0.0f) || age >= kShockRingLife) return;
    const float t = age / kShockRingLife;
    // q grows quickly and then slows, as a blast does. w reaches 0 at t = 4/7, about 0.94 s, so
    // the fire dies while the smoke lingers.
    const float q = std::sqrt(t);
    const float w = 1.0f - clamp01(1.75f * t);
    drawRoundedGradient(centre, (q + 1.3f) * size, Fade(EffectColour::Ember, clamp01(0.85f * (1.0f - t))),
                        Fade(EffectColour::Ember, 0.0f));
    const Color smoke = ColorLerp(EffectColour::SmokeRed, EffectColour::SmokeGrey, t);
    for (uint32_t i = 0; i < 11; ++i) {
        const float fi = static_cast<float>(i);
        // Each puff is jittered within its own eleventh of the circle, so puffs cannot all bunch
        // on one side.
        const float theta = ((effectNoise(seed, i, 0x9E3779B9u) + fi) * 2.0f * kPi) / 11.0f;
        const float distance = (effectNoise(seed, i, 0x6A99B4ACu) * 0.52f + 0.48f) * q * size;
        const Vector2 p = at(centre, theta, distance);
        const float rho = (effectNoise(seed, i, 0x36FBEF9Fu) * 0.18f + 0.25f) * size * (q + 1.0f);
        DrawCircleV(p, rho, Fade(smoke, 0.9f * (1.0f - t)));
        const float fire = (effectNoise(seed, i, 0x035E2A92u) * 0.48f + 0.52f) * w;
        DrawCircleV(p, 0.83f * rho, Fade(EffectColour::Ember, fire));
        drawRoundedGradient(p, 0.68f * rho, Fade(EffectColour::Spark, clamp01(fire)),
                            Fade(EffectColour::Spark, 0.0f));
    }
    drawRoundedGradient(centre, (w + 0.3f) * size, Fade(EffectColour::Spark, clamp01(w)),
                        Fade(EffectColour::Spark, 0.0f));
}

// Past its life t stays at 1 and everything has alpha 0. e eases out: at half the life a shard has
// covered 0.75 of its reach.
void drawShards(uint32_t seed, Color colour, Vector2 centre, float age, float life, float distance) {
    const float t = clamp01(age / life);
    const float e = 2.0f * t - t * t;
    for (uint32_t i = 0; i < 25; ++i) {
        const float fi = static_cast<float>(i);
        const float theta = ((effectNoise(seed, i, 0x9E3779B9u) + fi) * 2.0f * kPi) / 25.0f;
        const float reach = (effectNoise(seed, i, 0x11A25CCAu) * 0.65f + 0.35f) * distance;
        const Vector2 p = at(centre, theta, e * reach);
        if (i % 3 == 0) {
            const float radius = (effectNoise(seed, i, 0x850D3FDBu) * 4.0f + 3.5f) * (1.0f - 0.5f * t);
            // Spin follows the raw age, from 75 degrees per second for the first shard to 267 for
            // the last, so it does not slow with the easing.
            const float rotation = (8.0f * fi + 75.0f) * age + theta * kDegreesPerRadian;
            DrawPoly(p, 3, radius, rotation,
                     Fade(ColorLerp(EffectColour::Spark, colour, clamp01(2.5f * t)), 1.0f - t));
        } else {
            const float streak = (0.1f * reach + 3.0f) * (1.0f - t);
            DrawLineEx(at(p, theta, -streak), p, 1.7f,
                       Fade(ColorLerp(EffectColour::Spark, EffectColour::Ember, t), 1.0f - t));
        }
    }
}

void drawCaptureBurst(Color attacker, Color defender, uint32_t seed, float age, Vector2 target, float radius,
                      Vector2 impactPoint) {
    // The cracked planet in the loser's colour is solid until 0.28 s and gone at 1.23 s,
    // uncovering whatever was drawn beneath.
    const float a = 1.0f - clamp01((age - 0.28f) / 0.95f);
    if (a > 0.0f) {
        DrawCircleV(target, radius, Fade(ColorLerp(defender, EffectColour::HullDark, 0.5f), a));
        for (uint32_t i = 0; i < 6; ++i) {
            // Each crack starts in its own 60 degree sector with at most 33 degrees of jitter; the
            // inner point is turned by 0.34 radians to put a kink in it.
            const float theta =
                ((effectNoise(seed, i, 0x9E3779B9u) * 0.55f + static_cast<float>(i)) * 2.0f * kPi) / 6.0f;
            const Vector2 inner = at(target, theta + 0.34f, 0.48f * radius);
            const Vector2 rim = at(target, theta, radius);
            DrawLineEx(target, inner, 2.6f, Fade(EffectColour::Ember, a));
            DrawLineEx(inner, rim, 1.6f, Fade(EffectColour::Spark, a));
        }
    }
    const float t = clamp01(age / 1.45f);
    const float wave = radius + 52.0f * (2.0f * t - t * t);
    DrawRing(target, wave, wave + 3.0f * (1.0f - t), 0.0f, 360.0f, 72,
             Fade(EffectColour::Ember, 0.85f * (1.0f - t)));
    drawShockRing(seed, impactPoint, age, 17.0f);
    // The second blast waits 0.17 s, during which its age is negative and nothing is drawn. The
    // shifted seed keeps it from copying the first.
    drawShockRing(seed + 17u, target, age - 0.17f, 36.0f);
    drawShards(seed, defender, target, age, 2.8f, 90.0f);
    // The product of two ramps: the winner's arcs appear from 0.7 to 1.25 s, hold, and fade from
    // 2.15 to 2.8 s, when the shards end too.
    const float claim = clamp01((age - 0.7f) / 0.55f) * clamp01((2.8f - age) / 0.65f);
    for (int i = 0; i < 3; ++i) {
        const float start = 120.0f * static_cast<float>(i) + 38.0f * age;
        DrawRing(target, radius + 4.0f, radius + 6.0f, start, start + 80.0f, 20, Fade(attacker, claim));
    }
}

void drawImpactEffect(const ShownImpact& shown, Color attacker, Color defender, Vector2 target, float radius,
                      Vector2 direction) {
    const uint32_t seed = impactSeed(shown.impact);
    const float age = shown.age;
    const Vector2 d = direction;
    // direction points from source to target, so the hit lies 13 units outside the rim on the side
    // the fleet came from. Target (100, 100), radius 20 and direction (1, 0) give (67, 100).
    const Vector2 hit{target.x - d.x * (radius + 13.0f), target.y - d.y * (radius + 13.0f)};
    if (!shown.impact.repelled) {
        drawCaptureBurst(attacker, defender, seed, age, target, radius, hit);
        return;
    }
    // The reversed direction centres a 134 degree shield arc on the struck side.
    const float a = std::atan2(-d.y, -d.x) * kDegreesPerRadian;
    DrawRing(target, radius + 2.0f, radius + 5.0f, a - 67.0f, a + 67.0f, 40,
             Fade(defender, 1.0f - clamp01(age / 1.1f)));
    drawShockRing(seed, hit, age, 24.0f);
    const float g = clamp01(age / 1.6f);
    // Two halves of the wreck drift apart and tumble in opposite directions. Over 1.6 s the
    // sideways offset grows from 6 to 37 units, and the rebound from 5 to 34 for one half and 22
    // for the other.
    for (int k = -1; k <= 1; k += 2) {
        const float fk = static_cast<float>(k);
        const float spread = (31.0f * g + 6.0f) * fk;
        const float back = (6.0f * fk + 23.0f) * g + 5.0f;
        rlPushMatrix();
        rlTranslatef(hit.x - d.y * spread - d.x * back, hit.y + d.x * spread - d.y * back, 0.0f);
        rlRotatef(std::atan2(d.y, d.x) * kDegreesPerRadian + 205.0f * fk * g, 0.0f, 0.0f, 1.0f);
        DrawRectangle(-6, -2, 11, 4, Fade(attacker, 1.0f - g));
        DrawRectangle(-5, -1, 7, 2, Fade(EffectColour::HullDark, 1.0f - g));
        DrawTriangle({7, -1}, {3, -2}, {3, 2}, Fade(EffectColour::Spark, 1.0f - g));
        rlPopMatrix();
    }
    drawShards(seed, attacker, hit, age, 2.2f, 61.0f);
}

void drawImpactLabels(const Match& match, const ScreenLayout& layout) {
    const Board& board = match.board;
    for (const ShownImpact& shown : match.shownImpacts) {
        const Fleet& f = shown.impact.fleet;
        // Both ends index the planets below, so an impact with either out of range gets no effect.
        if (!validPlanet(board, f.from) || !validPlanet(board, f.to)) continue;
        const Vector2 t = planetToBoard(layout, board.planets[f.to]);
        const Vector2 s = planetToBoard(layout, board.planets[f.from]);
        const float dx = t.x - s.x;
        const float dy = t.y - s.y;
        const float l = std::sqrt(dx * dx + dy * dy);
        // Planets at the same spot, or a non-finite distance, give a zero direction instead of
        // NaN; the hit then falls on the target's centre.
        const Vector2 d = l > 0.0f && std::isfinite(l) ? Vector2{dx / l, dy / l} : Vector2{0.0f, 0.0f};
        drawImpactEffect(shown, playerColor(f.seat), playerColor(shown.impact.previousOwner), t,
                         planetRadius(board.planets[f.to]), d);
    }
    // Going by planet instead of by impact gives one label each, so several battles at a planet do
    // not stack text. Running after the effects keeps labels readable.
    for (size_t i = 0; i < board.planets.size(); ++i) {
        const std::optional<size_t> latest = latestImpactAt(match.shownImpacts, i);
        if (!latest) continue;
        const ImpactLabel label = impactLabel(match.shownImpacts[*latest]);
        const Vector2 p = planetToBoard(layout, board.planets[i]);
        const float y = p.y + planetRadius(board.planets[i]) + 31.0f;
        const float w = measureText(label.text, 15.0f) + 14.0f;
        DrawRectangleRec({p.x - w / 2.0f, y - 2.0f, w, 19.0f},
                         Fade(Palette::Background, 0.93f * label.alpha));
        drawLabel(label.text, p.x, y, 15, Fade(label.colour, label.alpha), true);
    }
}

} // namespace qv

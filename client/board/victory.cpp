// The victory screen, drawn on the canvas for any time of the victory timer.
#include "client/board/victory.h"

#include "client/board/effects.h"
#include "client/screens/palette.h"
#include "client/screens/widgets.h"

#include <raylib.h>
#include <rlgl.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Draws the victory scene as a function of the time passed in, keeping no state between frames, so
// any moment can be drawn on its own. Small timing functions turn that time into stages, eased
// progress or a source rectangle, and the drawing code turns those into shapes. The scene is
// painted back to front: background, fireworks, ships, then title. The button is separate, and its
// drawing and hit test share one rectangle.
constexpr float kPi = 3.1415927f;

// NaN counts as 0: an alpha from it would reach the colour bytes undefined.
float clamp01(float v) {
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

} // namespace

// Position, burst time, spark reach and colour. The last burst ends at 3.61 + 1.35 = 4.96, just
// before the background zoom settles at 5.
const std::array<Firework, 8> kVictoryFireworks = {{
    {202, 118, 0.45f, 75, EffectColour::Gold},
    {758, 135, 0.88f, 84, EffectColour::Teal},
    {286, 204, 1.5f, 48, EffectColour::Salmon},
    {864, 78, 1.94f, 58, EffectColour::Gold},
    {112, 74, 2.55f, 64, EffectColour::Teal},
    {701, 166, 2.97f, 71, EffectColour::Salmon},
    {228, 130, 3.53f, 92, EffectColour::Gold},
    {788, 105, 3.61f, 94, EffectColour::Gold},
}};

FireworkStage fireworkStage(const Firework& firework, float time) {
    const float t = time - firework.start;
    // A burst at 0.45 rises from 0.10 and is gone at 1.80.
    if (t < -0.35f || t >= 1.35f) return FireworkStage::Hidden;
    return t < 0.0f ? FireworkStage::Rising : FireworkStage::Burst;
}

Rectangle victoryBackgroundSource(float width, float height, float time) {
    const float p = clamp01(time / 5.0f);
    // The larger ratio makes the picture cover the canvas, cropping the excess. An extra 5.5 %
    // zoom eases away by time 5: a 1920 by 1080 picture starts with about 1820 by 1024 visible.
    // Both sizes must be above zero.
    const float z = ((1.0f - p) * (1.0f - p) * 0.055f + 1.0f) * std::max(540.0f / height, 960.0f / width);
    return {(width - 960.0f / z) / 2.0f, (height - 540.0f / z) / 2.0f, 960.0f / z, 540.0f / z};
}

float victoryTitleEase(float time) {
    const float u = 1.0f - clamp01(time / 0.85f);
    // Cubic ease-out, quick at first: half of the 0.85 gives 0.875.
    return 1.0f - u * u * u;
}

std::optional<float> victoryShipsProgress(float time) {
    const float d = (time - 0.4f) / 3.1f;
    // Ships fly from 0.4 to 3.5. The negated test also rejects NaN.
    if (!(d >= 0.0f && d <= 1.0f)) return std::nullopt;
    return d;
}

void drawFireworkBurst(const Firework& fw, float time) {
    const float t = time - fw.start;
    switch (fireworkStage(fw, time)) {
    case FireworkStage::Hidden:
        return;
    case FireworkStage::Rising: {
        // Runs from 1 down to 0, so the rocket starts below and left, slows as it climbs and
        // arrives exactly at the burst point.
        const float p = -t / 0.35f;
        const Vector2 h{fw.x - 15.0f * p, fw.y + 82.0f * p * p};
        DrawLineEx({h.x - 3.0f, h.y + 12.0f}, h, 1.6f, fw.colour);
        DrawCircleV(h, 2.0f, EffectColour::PaleGold);
        return;
    }
    case FireworkStage::Burst:
        break;
    }
    const float u = t / 1.35f;
    const float e = 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
    // Limited by e so that a young spark's tail does not reach back past the centre.
    const float tail = std::min(0.15f * (1.0f - u), e);
    const Vector2 centre{fw.x, fw.y + 23.0f * u * u};
    for (int i = 0; i < 34; ++i) {
        const float fi = static_cast<float>(i);
        const float angle = fi * 2.0f * kPi / 34.0f + fw.start;
        // The sine varies the reach between 0.36 and 1 of the size. It depends only on the index,
        // so a spark keeps its length from frame to frame.
        const float reach = (std::sin(13.7f * fi + 1.0f) * 0.32f + 0.68f) * fw.size;
        const Vector2 v{std::cos(angle) * reach, std::sin(angle) * reach};
        const Vector2 p{centre.x + v.x * e, centre.y + v.y * e};
        DrawLineEx({p.x - v.x * tail, p.y - v.y * tail}, p, 1.8f, Fade(fw.colour, 1.0f - u));
        // Heads fade later than tails: halfway through they keep 0.75 opacity against 0.5.
        DrawCircleV(p, 1.65f - 0.75f * u,
                    Fade(i % 3 == 0 ? EffectColour::PaleGold : fw.colour, 1.0f - u * u));
    }
}

void drawVictoryScreen(Texture2D background, float time) {
    // The size test also protects the divisions in the source rectangle.
    if (background.id != 0 && background.width > 0 && background.height > 0) {
        const Rectangle source = victoryBackgroundSource(static_cast<float>(background.width),
                                                         static_cast<float>(background.height), time);
        DrawTexturePro(background, source, {0, 0, 960, 540}, {0, 0}, 0.0f, WHITE);
    } else {
        DrawRectangleGradientV(0, 0, 960, 540, Color{8, 18, 40, 255}, Color{24, 78, 95, 255});
    }
    for (const Firework& fw : kVictoryFireworks)
        drawFireworkBurst(fw, time);

    if (const std::optional<float> progress = victoryShipsProgress(time)) {
        const float d = *progress;
        // Runs from -75 to 1125, so the formation crosses the whole 960-wide canvas.
        const float x = 1200.0f * d - 75.0f;
        const float y = 286.0f - 88.0f * d - 38.0f * std::sin(kPi * d);
        // The path's derivative dy/dx, where 119.38052 is 38 times pi. It must change together
        // with the two lines above, or ships and trails would leave the curve's direction.
        const float slope = (-88.0f - 119.38052f * std::cos(kPi * d)) / 1200.0f;
        for (int j = -1; j <= 1; ++j) {
            const Color colour = j == 0 ? EffectColour::Gold : EffectColour::Teal;
            const Vector2 p{x - 32.0f * static_cast<float>(std::abs(j)), y + 13.0f * static_cast<float>(j)};
            DrawLineEx({p.x - 51.0f, p.y - 51.0f * slope}, p, 2.0f, Fade(colour, 0.7f));
            rlPushMatrix();
            // Translating before scaling keeps p unscaled; the pop stops the transforms from
            // piling up across ships.
            rlTranslatef(p.x, p.y, 0.0f);
            rlScalef(0.63f, 0.63f, 1.0f);
            drawShip(colour, WHITE, 0.0f, 0.0f, 1.0f, slope, 14.0f * time + static_cast<float>(j));
            rlPopMatrix();
        }
    }

    const float e = victoryTitleEase(time);
    const float size = 75.0f + 10.0f * e;
    const float spacing = 4.0f + 4.0f * e;
    const Font font = GetFontDefault();
    // Measured at the current size and spacing, so the growing title stays centred.
    const float x = 480.0f - MeasureTextEx(font, "VICTORY!", size, spacing).x / 2.0f;
    const float y = 87.0f - 12.0f * e;
    // Shadow, edge and face overlap, so the face has to come last.
    DrawTextEx(font, "VICTORY!", {x + 2.0f, y + 6.0f}, size, spacing, Color{16, 32, 48, 255});
    DrawTextEx(font, "VICTORY!", {x, y + 3.0f}, size, spacing, Color{183, 117, 48, 255});
    DrawTextEx(font, "VICTORY!", {x, y}, size, spacing, EffectColour::PaleGold);

    // Each rule grows outward from 35 to 100 units, leaving a gap for the diamond.
    const float l = 65.0f * e + 35.0f;
    DrawLineEx({468.0f - l, 168.0f}, {468.0f, 168.0f}, 1.5f, EffectColour::Gold);
    DrawLineEx({492.0f, 168.0f}, {492.0f + l, 168.0f}, 1.5f, EffectColour::Gold);
    DrawPoly({480.0f, 168.0f}, 4, 5.0f, 0.0f, EffectColour::Gold);
}

void drawYayButton(Vector2 pointer) {
    DrawRectangleRec(kYayBackRect, Palette::Background);
    drawButton("Yay!", true, true, kYayButtonRect, pointer);
}

bool yayPressed(Vector2 point) {
    return CheckCollisionPointRec(point, kYayButtonRect);
}

} // namespace qv

// The board's batched drawing against raylib's own calls, pixel for pixel, in a real window: the quad runs
// of labels, discs and rings, and the ship glyph at full size. Exits 77 (skipped) without a display.
#include "client/board/effects.h"
#include "client/screens/palette.h"
#include "client/screens/quad_run.h"
#include "client/screens/widgets.h"

#include <gtest/gtest.h>
#include <raylib.h>
#include <rlgl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

// Draws a scene once with raylib's own calls and once with the project's code, reads both frames
// back and counts the pixels that differ. The same transform is applied to both, so a difference
// comes from the drawing code itself. The tests also count painted pixels, because two blank
// frames would match as well. All of this needs the window that main opens before the tests start.
std::vector<unsigned char> framePixels(const std::function<void()>& draw) {
    BeginDrawing();
    ClearBackground(Palette::Background);
    draw();
    // EndDrawing swaps the buffers, so the frame is read while it is still the one being drawn.
    Image image = LoadImageFromScreen();
    // The screen image has four bytes a pixel. Its own width and height are used, and they are
    // widened before the multiplication so that the product isn't formed in int.
    const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    // The pixels are copied out because UnloadImage frees image.data.
    std::vector<unsigned char> pixels(static_cast<unsigned char*>(image.data),
                                      static_cast<unsigned char*>(image.data) + bytes);
    UnloadImage(image);
    EndDrawing();
    return pixels;
}

// Pixels where some channel differs by more than tolerance.
size_t differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                       int tolerance = 0) {
    size_t count = 0;
    // Both sizes bound the loop, so the shorter frame decides how far the comparison goes.
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        // A pixel counts once however many channels differ. With a tolerance of 16, 100 against
        // 116 passes and 100 against 117 counts.
        for (size_t k = 0; k < 4; ++k) {
            if (std::abs(static_cast<int>(a[i + k]) - static_cast<int>(b[i + k])) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// Compares with a frame that holds just the background, so shapes in exactly that colour don't
// count. It draws a frame of its own and must not be called from inside a framePixels callback.
size_t paintedPixels(const std::vector<unsigned char>& a) {
    const std::vector<unsigned char> empty = framePixels([] {});
    return differingPixels(a, empty);
}

// Board space as the board view sets it up: moved to a fractional origin and scaled.
void inBoardSpace(float scale, const std::function<void()>& draw) {
    rlPushMatrix();
    // The offset is applied after the scale: at 1.7 the point (100, 80) lands at (183.37, 177.6).
    // The fractions put edges between whole pixels, where differences in rounding show up.
    rlTranslatef(13.37f, 41.6f, 0.0f);
    rlScalef(scale, scale, 1.0f);
    draw();
    rlPopMatrix();
}

// A box and its text, read by both drawing paths so that their geometry can't drift apart.
struct LabelCase {
    Rectangle rect;
    const char* text;
    int size;
    Color colour;
};

// Translucent colours reveal a pixel that is painted twice or in another order. One box is only
// half a unit high, less than its one-unit outline, and one text holds a space and a tab.
const LabelCase kLabels[] = {
    {{100.3f, 80.7f, 23.0f, 19.0f}, "7", 15, Palette::Text},
    {{140.5f, 80.2f, 41.0f, 19.0f}, "123", 15, Color{240, 108, 96, 180}},
    {{200.0f, 120.0f, 37.5f, 19.0f}, "45t", 15, Color{138, 138, 138, 110}},
    {{260.9f, 150.1f, 31.0f, 19.0f}, "3s", 20, Color{95, 224, 210, 255}},
    {{40.0f, 200.0f, 160.0f, 24.0f}, "Vega P3 ~ {}", 19, Color{255, 202, 105, 255}},
    {{300.0f, 240.0f, 2.0f, 0.5f}, "+7", 13, Color{255, 255, 255, 40}},
    {{350.0f, 260.0f, 60.0f, 19.0f}, "a b\tc", 16, Color{92, 235, 218, 255}},
};

TEST(QuadRun, LabelsMatchRaylibCallsAtEveryScale) {
    for (const float scale : {1.0f, 1.7f, 0.43f}) {
        SCOPED_TRACE(scale);
        const auto raylib = framePixels([&] {
            inBoardSpace(scale, [&] {
                for (const LabelCase& c : kLabels) {
                    // Box, outline and text come in the same order in both versions, because
                    // blending depends on what is already on the screen.
                    DrawRectangleRec(c.rect, Palette::Background);
                    DrawRectangleLinesEx(c.rect, 1.0f, c.colour);
                    drawLabel(c.text, c.rect.x + c.rect.width / 2.0f, c.rect.y + 2.0f, c.size, c.colour,
                              true);
                    drawLabel(c.text, c.rect.x, c.rect.y + 30.0f, c.size, c.colour, false);
                }
            });
        });
        const auto run = framePixels([&] {
            inBoardSpace(scale, [&] {
                // The run is opened and closed inside the transform, so its quads are drawn under
                // the same matrix as raylib's shapes.
                beginQuadRun();
                for (const LabelCase& c : kLabels) {
                    runRectangle(c.rect, Palette::Background);
                    runRectangleLines(c.rect, 1.0f, c.colour);
                    runLabel(c.text, c.rect.x + c.rect.width / 2.0f, c.rect.y + 2.0f, c.size, c.colour, true);
                    runLabel(c.text, c.rect.x, c.rect.y + 30.0f, c.size, c.colour, false);
                }
                endQuadRun();
            });
        });
        // Guards the next check, which two empty frames would also pass.
        EXPECT_GT(paintedPixels(raylib), 300u);
        EXPECT_EQ(differingPixels(raylib, run), 0u);
    }
}

// The arguments of one DrawRing call, with angles in degrees. Radii and angles may come in either
// order and segments may be zero.
struct RingCase {
    Vector2 centre;
    float inner, outer, start, end;
    int segments;
};

// Several rows hold input that raylib corrects by itself, such as swapped radii or no segment
// count, so runRing has to correct it in the same way.
const RingCase kRings[] = {
    {{120.5f, 110.2f}, 16.0f, 18.0f, 198.0f, 276.0f, 20}, // a planet's highlight arc
    {{200.0f, 110.0f}, 24.0f, 26.0f, 0.0f, 360.0f, 48},   // crown ring
    {{300.3f, 110.7f}, 29.0f, 31.0f, 0.0f, 360.0f, 80},   // selection ring
    {{400.0f, 110.0f}, 20.0f, 12.0f, 300.0f, 40.0f, 7},   // radii and angles swapped
    {{500.0f, 110.0f}, 0.0f, 14.0f, 10.0f, 200.0f, 5},    // no hole: a sector
    {{600.0f, 110.0f}, 6.0f, 9.0f, 0.0f, 360.0f, 0},      // raylib picks the segments
    {{700.0f, 110.0f}, 6.0f, 9.0f, 45.0f, 45.0f, 12},     // empty
};

TEST(QuadRun, ShapesMatchRaylibCalls) {
    // Besides ordinary sizes there are radii below one pixel, of zero and below zero; the run must
    // match whatever raylib paints for them.
    const float radii[] = {0.8f, 1.4f, 16.0f, 22.5f, 0.0f, -3.0f};
    for (const float scale : {1.0f, 0.43f}) {
        SCOPED_TRACE(scale);
        const auto raylib = framePixels([&] {
            inBoardSpace(scale, [&] {
                for (int i = 0; i < 6; ++i)
                    DrawCircleV({60.0f + 70.0f * static_cast<float>(i), 300.4f}, radii[i],
                                Color{240, 192, 93, 200});
                for (const RingCase& r : kRings)
                    DrawRing(r.centre, r.inner, r.outer, r.start, r.end, r.segments,
                             Color{95, 224, 210, 190});
                for (int i = 0; i < 6; ++i) {
                    const Vector2 c{60.0f + 70.0f * static_cast<float>(i), 380.2f};
                    DrawCircleGradient({c.x, c.y + 60.0f}, 9.0f + static_cast<float>(i),
                                       Color{240, 108, 96, 90}, Color{240, 108, 96, 0});
                    // The far end runs from 18 units above the start at i = 0 to 27 below it at i
                    // = 5, while the thickness grows from 0.5 to 5.5. The line at i = 2 is level.
                    DrawLineEx({c.x - 20.0f, c.y + 100.0f},
                               {c.x + 17.0f, c.y + 100.0f + 9.0f * static_cast<float>(i - 2)},
                               0.5f + static_cast<float>(i), Color{255, 255, 255, 140});
                }
            });
        });
        const auto run = framePixels([&] {
            inBoardSpace(scale, [&] {
                beginQuadRun();
                for (int i = 0; i < 6; ++i)
                    runCircle({60.0f + 70.0f * static_cast<float>(i), 300.4f}, radii[i],
                              Color{240, 192, 93, 200});
                for (const RingCase& r : kRings)
                    runRing(r.centre, r.inner, r.outer, r.start, r.end, r.segments, Color{95, 224, 210, 190});
                for (int i = 0; i < 6; ++i) {
                    const Vector2 c{60.0f + 70.0f * static_cast<float>(i), 380.2f};
                    runCircleGradient({c.x, c.y + 60.0f}, 9.0f + static_cast<float>(i),
                                      Color{240, 108, 96, 90}, Color{240, 108, 96, 0});
                    runLine({c.x - 20.0f, c.y + 100.0f},
                            {c.x + 17.0f, c.y + 100.0f + 9.0f * static_cast<float>(i - 2)},
                            0.5f + static_cast<float>(i), Color{255, 255, 255, 140});
                }
                endQuadRun();
            });
        });
        EXPECT_GT(paintedPixels(raylib), 300u);
        EXPECT_EQ(differingPixels(raylib, run), 0u);
    }
}

// The glyph as raylib's shape calls draw it.
void drawShipWithRaylibCalls(Color colour, Color tint, float x, float y, float hx, float hy, float phase) {
    rlPushMatrix();
    rlTranslatef(x, y, 0.0f);
    // The heading becomes an angle in degrees, and its length doesn't matter: (0.6, -0.8) turns
    // the glyph by about -53.1. A zero heading gives angle 0, so that ship points along positive
    // x.
    rlRotatef(std::atan2(hy, hx) * 57.2957763671875f, 0.0f, 0.0f, 1.0f);
    const Color c = ColorTint(colour, tint);
    const Color light = ColorTint(EffectColour::HullLight, tint);
    const Color dark = ColorTint(EffectColour::HullDark, tint);
    // ColorTint multiplies alpha, but Fade sets it outright, so the tint's alpha has to be worked
    // in by hand. A tint alpha of 110 gives 0.43, and the outer flame's 0.72 becomes 0.31.
    const float ta = static_cast<float>(tint.a) / 255.0f;
    // The flame length swings between 6.7 and 10.3 with the phase.
    const float flame = std::sin(phase) * 1.8f + 8.5f;
    // k is -1 and then 1, one flame on either side of the axis. Flames come first because the
    // wings and hull painted later cover part of them.
    for (int k = -1; k <= 1; k += 2) {
        const float fy = 6.0f * static_cast<float>(k);
        DrawCircleGradient({-12.0f, fy}, flame, Fade(c, std::min(0.65f * ta, 1.0f)), Fade(c, 0.0f));
        DrawEllipse(-13, 6 * k, flame, 2.5f, Fade(c, 0.72f * ta));
        DrawEllipse(-12, 6 * k, 0.6f * flame, 1.2f, ColorTint(Color{245, 245, 245, 255}, tint));
    }
    // The first point is the hub of the fan and the others run counter-clockwise on the screen.
    // The reverse order would be dropped by back-face culling.
    const Vector2 wings[] = {{8, 0}, {-6, -9}, {-12, -9}, {-8, 0}, {-12, 9}, {-6, 9}};
    DrawTriangleFan(wings, 6, ColorLerp(dark, c, 0.48f));
    for (const int by : {-7, 5}) {
        DrawRectangle(-11, by, 11, 3, light);
        DrawRectangle(-9, by, 3, 3, c);
    }
    const Vector2 body[] = {{17, 0}, {7, -3.5f}, {-5, -4}, {-11, -2}, {-11, 2}, {-5, 4}, {7, 3.5f}};
    DrawTriangleFan(body, 7, light);
    DrawTriangle({17, 0}, {-10, 0}, {-5, 4}, ColorLerp(dark, c, 0.38f));
    DrawTriangle({9, 0}, {2, -2.3f}, {-1, 0}, c);
    DrawTriangle({9, 0}, {-1, 0}, {2, 2}, dark);
    DrawLineEx({-8, 0}, {-3, 0}, 1.6f, c);
    rlPopMatrix();
}

struct ShipCase {
    float hx, hy, phase;
    Color tint;
};

// The fourth ship has no heading at all. The grey tint is translucent, so overlapping parts of the
// glyph show in the result.
const ShipCase kShips[] = {
    {1.0f, 0.0f, 0.0f, WHITE},
    {0.6f, -0.8f, 17.3f, WHITE},
    {-0.96f, 0.28f, 45.0f, Color{138, 138, 138, 110}},
    {0.0f, 0.0f, 88.1f, WHITE},
    {-0.2f, -0.98f, 3.0f, Color{138, 138, 138, 110}},
};

// Five ships stand 70 units apart from x = 60. At scale 2.5 the last one is centred at 340 * 2.5 +
// 13.37 = 863.37, which still fits the 960-pixel window.
template <typename Draw> void shipRow(float scale, const Draw& draw) {
    inBoardSpace(scale, [&] {
        float x = 60.0f;
        for (const ShipCase& s : kShips) {
            draw(s, x);
            x += 70.0f;
        }
    });
}

TEST(ShipGlyph, FullSizeMatchesRaylibCalls) {
    for (const float scale : {1.0f, 2.5f}) {
        SCOPED_TRACE(scale);
        const auto raylib = framePixels([&] {
            shipRow(scale, [](const ShipCase& s, float x) {
                drawShipWithRaylibCalls(Color{240, 108, 96, 255}, s.tint, x, 80.3f, s.hx, s.hy, s.phase);
            });
        });
        const auto glyph = framePixels([&] {
            shipRow(scale, [](const ShipCase& s, float x) {
                drawShip(Color{240, 108, 96, 255}, s.tint, x, 80.3f, s.hx, s.hy, s.phase);
            });
        });
        EXPECT_GT(paintedPixels(raylib), 300u);
        EXPECT_EQ(differingPixels(raylib, glyph), 0u);
    }
}

// Zoomed out the flames take fewer slices and the glyph is turned without the renderer's matrix: the same
// picture but for a few pixels at the edges of the flames.
TEST(ShipGlyph, ShrunkGlyphKeepsItsPicture) {
    const float scale = 0.45f;
    const auto raylib = framePixels([&] {
        shipRow(scale, [](const ShipCase& s, float x) {
            drawShipWithRaylibCalls(Color{240, 108, 96, 255}, s.tint, x, 80.3f, s.hx, s.hy, s.phase);
        });
    });
    const auto glyph = framePixels([&] {
        shipRow(scale, [&](const ShipCase& s, float x) {
            // The extra argument tells drawShip the zoom; without it the glyph is drawn as at full
            // size.
            drawShip(Color{240, 108, 96, 255}, s.tint, x, 80.3f, s.hx, s.hy, s.phase, scale);
        });
    });
    const size_t painted = paintedPixels(raylib);
    EXPECT_GT(painted, 200u);
    // The coarser flame polygons shade their gradients a few levels apart: count only clear differences.
    EXPECT_LT(differingPixels(raylib, glyph, 16), painted / 16);
}

} // namespace
} // namespace qv

int main(int argc, char** argv) {
    // Tested before InitWindow, so a machine without a display is reported as skipped and not as
    // failed.
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("client_window_tests: no display (skipped)\n");
        return 77;
    }
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(960, 540, "client_window_tests");
    // DISPLAY can be set although no window can be opened, so the result of InitWindow is checked
    // as well.
    if (!IsWindowReady()) {
        std::printf("client_window_tests: no window could be opened (skipped)\n");
        return 77;
    }
    ::testing::InitGoogleTest(&argc, argv);
    // The result is kept so that the window, which the tests draw in, closes after the last of
    // them.
    const int result = RUN_ALL_TESTS();
    CloseWindow();
    return result;
}

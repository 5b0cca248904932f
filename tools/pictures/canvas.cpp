// The drawing steps of the picture tool, all in double precision over the pixel buffer.
#include "tools/pictures/canvas.h"

#include "tools/pictures/steady_math.h"

#include <algorithm>
#include <cmath>

namespace qv::art {

namespace {

// Each step can be undone modulo 2^32, so different inputs never give the same output. Changing a
// constant alters the noise and the dither everywhere.
uint32_t hash32(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

// The same point and salt give the same value in every run. Negative coordinates wrap through the
// unsigned casts, and dividing the top 24 bits by 2^24 - 1 makes both 0 and 1 reachable.
double latticeValue(int32_t x, int32_t y, uint32_t salt) {
    const uint32_t h =
        hash32(static_cast<uint32_t>(x) * 0x9E3779B1u ^ hash32(static_cast<uint32_t>(y) + salt));
    return static_cast<double>(h >> 8) / 16777215.0;
}

// Integer pixel range [lo, hi) clipped to [0, size).
void spanOf(double centre, double reach, int32_t size, int32_t& lo, int32_t& hi) {
    // Centre 10.5 with reach 3.2 gives 7 to 15, so pixels 7 to 14. A span wholly outside the
    // canvas ends with lo >= hi, and the callers' loops do not run.
    lo = std::max(0, static_cast<int32_t>(std::floor(centre - reach)));
    hi = std::min(size, static_cast<int32_t>(std::ceil(centre + reach)) + 1);
}

bool insideTriangle(const Point* t, double x, double y) {
    const double d1 = (x - t[1].x) * (t[0].y - t[1].y) - (t[0].x - t[1].x) * (y - t[1].y);
    const double d2 = (x - t[2].x) * (t[1].y - t[2].y) - (t[1].x - t[2].x) * (y - t[2].y);
    const double d3 = (x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (y - t[0].y);
    // Mixed signs mean outside. Either winding works, and a point on an edge counts as inside.
    const bool negative = d1 < 0.0 || d2 < 0.0 || d3 < 0.0;
    const bool positive = d1 > 0.0 || d2 > 0.0 || d3 > 0.0;
    return !(negative && positive);
}

// The shoulder: linear up to 0.6, then approaching 1 smoothly.
double toneCurve(double v) {
    if (v <= 0.6) return std::max(v, 0.0);
    // At 0.6 both branches give 0.6 with slope 1, so no edge shows; 1.0 becomes about 0.85.
    return 1.0 - 0.4 * steadyExp(-(v - 0.6) / 0.4);
}

} // namespace

Rgb rgbOf(Color c) {
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

FloatCanvas makeCanvas(int32_t width, int32_t height) {
    FloatCanvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Rgb{});
    return canvas;
}

void addGlow(FloatCanvas& canvas, double x, double y, double radius, Rgb peak) {
    // With equal deviations the direction cancels out, so any unit vector would do.
    addStreak(canvas, x, y, 1.0, 0.0, radius, radius, peak);
}

void addStreak(FloatCanvas& canvas, double x, double y, double dx, double dy, double along, double across,
               Rgb peak) {
    // The box is square, so it holds the streak at any angle; at 3.2 deviations the light is down
    // to about 0.6 percent of the peak.
    const double reach = 3.2 * std::max(along, across);
    int32_t x0, x1, y0, y1;
    spanOf(x, reach, canvas.width, x0, x1);
    spanOf(y, reach, canvas.height, y0, y1);
    // Both deviations must be non-zero.
    const double ka = 0.5 / (along * along);
    const double kc = 0.5 / (across * across);
    for (int32_t py = y0; py < y1; ++py) {
        for (int32_t px = x0; px < x1; ++px) {
            const double ox = px + 0.5 - x;
            const double oy = py + 0.5 - y;
            // Offsets along and across the direction, true distances only if (dx, dy) has length
            // 1.
            const double a = ox * dx + oy * dy;
            const double c = oy * dx - ox * dy;
            const double q = a * a * ka + c * c * kc;
            if (q > 10.0) continue;
            // Light adds up without a limit here; values above 1 are compressed only in
            // exportCanvas.
            at(canvas, px, py) = at(canvas, px, py) + peak * steadyExp(-q);
        }
    }
}

void fillTriangles(FloatCanvas& canvas, const std::vector<Point>& corners, Rgb colour, double opacity) {
    // Also protects the read of corners[0] below.
    if (corners.size() < 3) return;
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(minX)));
    const int32_t x1 = std::min(canvas.width, static_cast<int32_t>(std::ceil(maxX)) + 1);
    const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(minY)));
    const int32_t y1 = std::min(canvas.height, static_cast<int32_t>(std::ceil(maxY)) + 1);
    const size_t triangles = corners.size() / 3;
    for (int32_t py = y0; py < y1; ++py) {
        for (int32_t px = x0; px < x1; ++px) {
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double x = px + (sx + 0.5) / 4.0;
                    const double y = py + (sy + 0.5) / 4.0;
                    for (size_t t = 0; t < triangles; ++t) {
                        if (insideTriangle(&corners[t * 3], x, y)) {
                            ++covered;
                            // A sample counts once however many triangles hold it, so shared edges
                            // and overlaps do not get extra opacity.
                            break;
                        }
                    }
                }
            }
            if (covered == 0) continue;
            // With 4 of 16 samples covered and opacity 0.5, the colour is mixed in at 0.125.
            const double a = opacity * covered / 16.0;
            Rgb& p = at(canvas, px, py);
            p = mixRgb(p, colour, a);
        }
    }
}

double valueNoise(double x, double y, uint32_t salt) {
    // Floor, not a plain cast, keeps cells even below zero: -0.25 lies in cell -1 at fraction
    // 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx);
    const int32_t iy = static_cast<int32_t>(fy);
    double tx = x - fx;
    double ty = y - fy;
    // This curve has zero slope and curvature at 0 and 1, so neighbouring cells join without
    // creases.
    tx = tx * tx * tx * (tx * (tx * 6.0 - 15.0) + 10.0);
    ty = ty * ty * ty * (ty * (ty * 6.0 - 15.0) + 10.0);
    const double a = latticeValue(ix, iy, salt);
    const double b = latticeValue(ix + 1, iy, salt);
    const double c = latticeValue(ix, iy + 1, salt);
    const double d = latticeValue(ix + 1, iy + 1, salt);
    return mix(mix(a, b, tx), mix(c, d, tx), ty);
}

// Needs at least one octave, or the final division is 0 by 0. Three octaves weigh 0.5, 0.25 and
// 0.125, and dividing by 0.875 brings the sum back to [0, 1].
double fractalNoise(double x, double y, int octaves, uint32_t salt) {
    double sum = 0.0;
    double weight = 0.5;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(x, y, salt + static_cast<uint32_t>(i) * 0x51ED27u) * weight;
        total += weight;
        // Each octave turned a little, so the lattice never lines up.
        const double nx = x * 1.6 - y * 1.2;
        // Still needs the old x, hence nx. The vector (1.6, 1.2) has length 2, so each octave also
        // doubles the frequency.
        y = x * 1.2 + y * 1.6;
        x = nx + 17.3;
        weight *= 0.5;
    }
    return sum / total;
}

double unitDraw(std::mt19937& engine) {
    // Each call advances the engine once, so adding or reordering draws changes everything drawn
    // after them.
    return static_cast<double>(engine()) / 4294967296.0;
}

bool exportCanvas(const FloatCanvas& canvas, const std::string& path, uint32_t ditherSalt) {
    Image image = GenImageColor(canvas.width, canvas.height, BLACK);
    // GenImageColor makes four 8-bit channels per pixel, which is what lets the data be read as
    // Color.
    auto* bytes = static_cast<Color*>(image.data);
    for (int32_t y = 0; y < canvas.height; ++y) {
        for (int32_t x = 0; x < canvas.width; ++x) {
            const size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x);
            const Rgb& p = canvas.pixels[i];
            // One dither value serves all three channels, so it shifts brightness rather than hue.
            const double dither = latticeValue(x, y, ditherSalt) - 0.5;
            auto channel = [&](double v) {
                // A value of 0.5 gives 127.5, which the dither sends to 127 or 128, breaking up
                // bands in smooth gradients. Pure black stays 0.
                const double s = toneCurve(v) * 255.0 + dither * 0.9;
                return static_cast<unsigned char>(std::clamp(std::floor(s + 0.5), 0.0, 255.0));
            };
            bytes[i] = Color{channel(p.r), channel(p.g), channel(p.b), 255};
        }
    }
    const bool saved = ExportImage(image, path.c_str());
    // The image is released whether or not the export succeeded.
    UnloadImage(image);
    return saved;
}

} // namespace qv::art

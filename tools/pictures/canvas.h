// A picture being made: linear light in three floats per pixel, soft glows, anti-aliased shapes, value
// noise and the seeded draws, and the way out to an 8-bit PNG file.
#pragma once

#include <raylib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qv::art {

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator*(Rgb a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
inline Rgb operator*(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb mixRgb(Rgb a, Rgb b, double t) {
    return a + (b + a * -1.0) * t;
}
// A palette colour as linear light of 1 at full brightness (the bytes read as plain fractions).
Rgb rgbOf(Color c);

struct FloatCanvas {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgb> pixels;
};

FloatCanvas makeCanvas(int32_t width, int32_t height);
inline Rgb& at(FloatCanvas& canvas, int32_t x, int32_t y) {
    return canvas.pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)];
}

// Adds a round Gaussian glow of the given peak colour; radius is its standard deviation in pixels.
void addGlow(FloatCanvas& canvas, double x, double y, double radius, Rgb peak);
// Adds a glow stretched along a direction (dx, dy of length 1): lengthwise and crosswise deviations.
void addStreak(FloatCanvas& canvas, double x, double y, double dx, double dy, double along, double across,
               Rgb peak);

struct Point {
    double x = 0.0;
    double y = 0.0;
};
// Triangles as three points each; their union is covered with the colour at the given opacity, with
// 4x4 samples a pixel for smooth edges.
void fillTriangles(FloatCanvas& canvas, const std::vector<Point>& corners, Rgb colour, double opacity);

// Smooth value noise in [0, 1] on a lattice of one unit, and its sum over octaves.
double valueNoise(double x, double y, uint32_t salt);
double fractalNoise(double x, double y, int octaves, uint32_t salt);

// A fraction in [0, 1) from one engine output.
double unitDraw(std::mt19937& engine);

// Tone maps to bytes (a soft shoulder, then a dither of under half a step) and writes the PNG file.
bool exportCanvas(const FloatCanvas& canvas, const std::string& path, uint32_t ditherSalt);

} // namespace qv::art

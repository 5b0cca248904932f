// The homecoming: a nebula sky of violet, teal and rose clouds, the night side of the home planet with its
// city lights, the sun rising over its limb, and the fleet (a gold leader and its teal escorts, in the
// game's own ship glyph) flying home over the lit edge of the world.
#include "tools/pictures/pictures.h"

#include "client/board/effects.h"
#include "client/board/ship_glyph.h"
#include "client/screens/palette.h"
#include "core/maps/generator.h"
#include "tools/pictures/steady_math.h"

#include <cmath>

namespace qv::art {

namespace {

constexpr uint32_t kSeed = 0x40AE3C71u;
constexpr double kWidth = kHomecomingWidth;
constexpr double kHeight = kHomecomingHeight;

// The planet: its top edge at the middle of the picture and its radius, in pixels.
constexpr double kLimbTop = 0.72 * kHeight;
constexpr double kPlanetRadius = 1.4 * kWidth;
constexpr double kPlanetX = 0.5 * kWidth;
constexpr double kPlanetY = kLimbTop + kPlanetRadius;
constexpr double kSunX = 0.655 * kWidth;

double limbY(double x) {
    const double dx = x - kPlanetX;
    return kPlanetY - std::sqrt(kPlanetRadius * kPlanetRadius - dx * dx);
}

const Rgb kViolet = rgbOf(Color{186, 145, 255, 255});
const Rgb kRose = rgbOf(Color{255, 128, 179, 255});

// The clouds change slowly, so they are worked out on a grid of every other pixel and blended between.
void paintSky(FloatCanvas& canvas) {
    const Rgb top = rgbOf(Palette::Background);
    const Rgb low = rgbOf(Palette::StarfieldTop);
    const Rgb teal = rgbOf(EffectColour::Teal);
    const int32_t gw = canvas.width / 2 + 2;
    const int32_t gh = canvas.height / 2 + 2;
    FloatCanvas grid = makeCanvas(gw, gh);
    for (int32_t gy = 0; gy < gh; ++gy) {
        for (int32_t gx = 0; gx < gw; ++gx) {
            const double x = gx * 2.0 / kHeight;
            const double y = gy * 2.0 / kHeight;
            Rgb light = mixRgb(top, low, smoothStep(0.0, 0.75, y));
            // Clouds warped by a coarser noise, so they swirl instead of looking like a lattice.
            const double wx = fractalNoise(x * 1.5, y * 1.5, 4, kSeed + 1);
            const double wy = fractalNoise(x * 1.5 + 5.2, y * 1.5 + 1.3, 4, kSeed + 2);
            const double cloud = fractalNoise(x * 2.2 + wx * 2.6, y * 2.2 + wy * 2.6, 6, kSeed + 3);
            const double hue = fractalNoise(x * 1.1 + wy, y * 1.1 + wx, 3, kSeed + 4);
            const double veins = fractalNoise(x * 6.0 + wx * 3.0, y * 6.0 + wy * 3.0, 5, kSeed + 5);
            // A great arc of nebula from the upper left down to the right, calmer in the upper middle.
            const double ax = x - 0.95;
            const double ay = y + 0.55;
            const double off = std::sqrt(ax * ax + ay * ay) - 1.2;
            const double band = steadyExp(-(off * off) / 0.07);
            const double density = smoothStep(0.38, 0.7, cloud) * (0.45 + 0.9 * band);
            const Rgb tint = hue < 0.5 ? mixRgb(kViolet, teal, smoothStep(0.32, 0.52, hue))
                                       : mixRgb(teal, kRose, smoothStep(0.5, 0.7, hue));
            light = light + tint * (density * 0.58);
            light = light + mixRgb(kViolet, teal, hue) * (0.07 * band * cloud);
            const double dark = smoothStep(0.45, 0.72, veins) * smoothStep(0.3, 0.6, cloud);
            light = light * (1.0 - 0.45 * dark);
            at(grid, gx, gy) = light;
        }
    }
    for (int32_t py = 0; py < canvas.height; ++py) {
        const int32_t gy = py / 2;
        const double ty = (py % 2) * 0.5;
        for (int32_t px = 0; px < canvas.width; ++px) {
            const int32_t gx = px / 2;
            const double tx = (px % 2) * 0.5;
            const Rgb upper = mixRgb(at(grid, gx, gy), at(grid, gx + 1, gy), tx);
            const Rgb lower = mixRgb(at(grid, gx, gy + 1), at(grid, gx + 1, gy + 1), tx);
            at(canvas, px, py) = mixRgb(upper, lower, ty);
        }
    }
}

void paintStars(FloatCanvas& canvas, std::mt19937& engine) {
    const Color tints[] = {Palette::Star,          Palette::Text, EffectColour::Teal,
                           EffectColour::PaleGold, Palette::Star, Color{186, 145, 255, 255}};
    for (int i = 0; i < 9000; ++i) {
        const double x = unitDraw(engine) * kWidth;
        const double y = unitDraw(engine) * kLimbTop * 1.15;
        const double pick = unitDraw(engine);
        const double brightness = 0.05 + 0.85 * pick * pick * pick * pick * pick * pick * pick * pick * pick;
        const Rgb tint = rgbOf(tints[portableUniform(engine, 0, 5)]);
        addGlow(canvas, x, y, 0.5 + 0.35 * unitDraw(engine), tint * brightness);
        if (brightness > 0.4) addGlow(canvas, x, y, 4.0, tint * (brightness * 0.06));
        if (brightness > 0.8) {
            addStreak(canvas, x, y, 1.0, 0.0, 10.0, 0.6, tint * (brightness * 0.18));
            addStreak(canvas, x, y, 0.0, 1.0, 10.0, 0.6, tint * (brightness * 0.18));
        }
    }
}

void paintSun(FloatCanvas& canvas) {
    const double y = limbY(kSunX) + 4.0;
    addGlow(canvas, kSunX, y, 320.0, rgbOf(EffectColour::Gold) * 0.10);
    addGlow(canvas, kSunX, y, 90.0, rgbOf(EffectColour::Gold) * 0.35);
    addGlow(canvas, kSunX, y, 22.0, rgbOf(EffectColour::PaleGold) * 1.6);
}

// The night side with city lights, a sunlit rim, and the air glowing along the limb.
void paintPlanet(FloatCanvas& canvas) {
    const Rgb sea = rgbOf(Palette::Panel);
    const Rgb land = mixRgb(rgbOf(Color{130, 205, 106, 255}), rgbOf(Palette::Border), 0.55);
    const Rgb cloudWhite = rgbOf(Palette::Text);
    const Rgb city = rgbOf(EffectColour::Gold);
    const Rgb air = rgbOf(EffectColour::Teal);
    const Rgb dawn = mixRgb(rgbOf(EffectColour::Gold), rgbOf(EffectColour::Salmon), 0.35);
    for (int32_t py = static_cast<int32_t>(kLimbTop) - 420; py < canvas.height; ++py) {
        for (int32_t px = 0; px < canvas.width; ++px) {
            const double x = px + 0.5;
            const double y = py + 0.5;
            const double dx = x - kPlanetX;
            const double dy = y - kPlanetY;
            const double rho = std::sqrt(dx * dx + dy * dy);
            const double depth = kPlanetRadius - rho; // pixels inside the limb
            // Closeness to the sun along the limb, for the dawn colours.
            const double sunward = steadyExp(-((x - kSunX) / 420.0) * ((x - kSunX) / 420.0));
            Rgb& pixel = at(canvas, px, py);
            if (depth < 0.0) {
                const double out = -depth;
                if (out > 400.0) continue;
                pixel = pixel + air * (0.45 * steadyExp(-out / 9.0) + 0.12 * steadyExp(-out / 40.0));
                pixel =
                    pixel + dawn * (sunward * (0.9 * steadyExp(-out / 7.0) + 0.25 * steadyExp(-out / 45.0)));
                continue;
            }
            // Where the point lies on the sphere, for a surface that foreshortens towards the edge.
            const double z = std::sqrt(std::max(kPlanetRadius * kPlanetRadius - rho * rho, 0.0));
            const double lon = steadyAtan2(dx, z) * 9.0;
            const double lat = steadyAtan2(-dy, z) * 9.0;
            const double continents = fractalNoise(lon * 0.8, lat * 2.4, 6, kSeed + 10);
            const double isLand = smoothStep(0.52, 0.58, continents);
            const double clouds =
                smoothStep(0.55, 0.85, fractalNoise(lon * 2.5 + 3.0, lat * 7.0, 5, kSeed + 11));
            Rgb surface = mixRgb(sea, land, isLand);
            surface = mixRgb(surface, cloudWhite, clouds * 0.7);
            // Lit only in a thin crescent along the limb, most near the sun.
            const double lit = steadyExp(-depth / 26.0) * (0.25 + 0.75 * sunward);
            Rgb colour = surface * (0.12 + 1.2 * lit);
            const double lights = fractalNoise(lon * 30.0, lat * 90.0, 2, kSeed + 12);
            const double towns = isLand * (1.0 - clouds) * smoothStep(0.62, 0.8, lights) *
                                 smoothStep(0.45, 0.7, fractalNoise(lon * 3.0, lat * 9.0, 3, kSeed + 13));
            colour = colour + city * (towns * 0.8 * (1.0 - lit));
            // Air over the edge: thin and bright right at the limb, dawn-coloured near the sun.
            colour = colour + air * (0.35 * steadyExp(-depth / 5.0) + 0.08 * steadyExp(-depth / 30.0));
            colour = colour + dawn * (sunward * 0.6 * steadyExp(-depth / 6.0));
            // The side away from the sun sinks into night at the bottom of the picture.
            colour = colour * (1.0 - 0.5 * smoothStep(0.0, 0.3 * kHeight, depth));
            pixel = colour;
        }
    }
}

void paintFlare(FloatCanvas& canvas) {
    const double y = limbY(kSunX) + 2.0;
    const double slope = (limbY(kSunX + 1.0) - limbY(kSunX - 1.0)) / 2.0;
    const double n = std::sqrt(1.0 + slope * slope);
    addStreak(canvas, kSunX, y, 1.0 / n, slope / n, 520.0, 3.0, rgbOf(EffectColour::PaleGold) * 0.55);
    addStreak(canvas, kSunX, y, 1.0 / n, slope / n, 160.0, 9.0, rgbOf(EffectColour::Gold) * 0.35);
    addGlow(canvas, kSunX, y, 10.0, rgbOf(EffectColour::PaleGold) * 1.5);
}

struct Ship {
    double x = 0.0;
    double y = 0.0;
    double scale = 1.0; // pixels per glyph unit
    Color colour{};
};

Point glyphPoint(const Ship& s, double hx, double hy, Vector2 p) {
    return {s.x + (p.x * hx - p.y * hy) * s.scale, s.y + (p.x * hy + p.y * hx) * s.scale};
}

template <size_t N>
void fillFan(FloatCanvas& canvas, const Ship& s, double hx, double hy, const Vector2 (&points)[N],
             Rgb colour) {
    std::vector<Point> corners;
    for (size_t i = 1; i + 1 < N; ++i) {
        corners.push_back(glyphPoint(s, hx, hy, points[0]));
        corners.push_back(glyphPoint(s, hx, hy, points[i]));
        corners.push_back(glyphPoint(s, hx, hy, points[i + 1]));
    }
    fillTriangles(canvas, corners, colour, 1.0);
}

void paintTrail(FloatCanvas& canvas, const Ship& s, double hx, double hy, double length) {
    const Rgb colour = rgbOf(s.colour);
    const int steps = static_cast<int>(length / 6.0);
    for (int i = 0; i < steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double back = 12.0 * s.scale + t * length;
        for (int k = -1; k <= 1; k += 2) {
            const double side = ShipGlyph::kFlameY * k * s.scale * (1.0 - 0.6 * t);
            const double x = s.x - hx * back - hy * side;
            const double y = s.y - hy * back + hx * side;
            const double fade = (1.0 - t) * (1.0 - t);
            addStreak(canvas, x, y, hx, hy, 5.0, 0.9 + 2.2 * t, colour * (0.16 * fade));
        }
    }
}

void paintShip(FloatCanvas& canvas, const Ship& s, double hx, double hy) {
    const Rgb c = rgbOf(s.colour);
    const Rgb light = rgbOf(EffectColour::HullLight);
    const Rgb dark = rgbOf(EffectColour::HullDark);
    fillFan(canvas, s, hx, hy, ShipGlyph::kWings, mixRgb(dark, c, 0.48));
    for (const float top : ShipGlyph::kEngineTops) {
        const Vector2 block[] = {{-11, top}, {-11, top + 3}, {0, top + 3}, {0, top}};
        const Vector2 mark[] = {{-9, top}, {-9, top + 3}, {-6, top + 3}, {-6, top}};
        fillFan(canvas, s, hx, hy, block, light);
        fillFan(canvas, s, hx, hy, mark, c);
    }
    fillFan(canvas, s, hx, hy, ShipGlyph::kBody, light);
    fillFan(canvas, s, hx, hy, ShipGlyph::kKeel, mixRgb(dark, c, 0.38));
    fillFan(canvas, s, hx, hy, ShipGlyph::kCanopy, c);
    fillFan(canvas, s, hx, hy, ShipGlyph::kCanopyShade, dark);
    // The two engine flames, glowing behind the hull.
    for (int k = -1; k <= 1; k += 2) {
        const Point p = glyphPoint(s, hx, hy, {ShipGlyph::kFlameX - 3.0f, ShipGlyph::kFlameY * k});
        addStreak(canvas, p.x, p.y, hx, hy, 4.0 * s.scale, 1.3 * s.scale, c * 0.9);
        addStreak(canvas, p.x, p.y, hx, hy, 1.8 * s.scale, 0.6 * s.scale, Rgb{1.0, 1.0, 1.0} * 0.9);
    }
}

void paintFleet(FloatCanvas& canvas, std::mt19937& engine) {
    // Heading right and a little down, over the limb towards the dawn, below the screen's title.
    const double angle = 0.2;
    const double hx = steadyCos(angle);
    const double hy = steadySin(angle);
    const Ship leader{0.575 * kWidth, 0.575 * kHeight, 3.9, EffectColour::Gold};
    std::vector<Ship> fleet{leader};
    // Three pairs in a V behind the leader.
    for (int row = 1; row <= 3; ++row) {
        for (int k = -1; k <= 1; k += 2) {
            const double back = 110.0 * row;
            const double side = 50.0 * row * k;
            fleet.push_back({leader.x - hx * back - hy * side, leader.y - hy * back + hx * side,
                             3.5 - 0.25 * row, EffectColour::Teal});
        }
    }
    // Stragglers far behind, small with distance.
    for (int i = 0; i < 7; ++i) {
        const double back = 480.0 + 220.0 * unitDraw(engine);
        const double side = unitDraw(engine) * 260.0 - 100.0;
        fleet.push_back({leader.x - hx * back - hy * side, leader.y - hy * back + hx * side,
                         1.1 + 0.6 * unitDraw(engine),
                         portableUniform(engine, 0, 3) == 0 ? EffectColour::Gold : EffectColour::Teal});
    }
    for (const Ship& s : fleet)
        paintTrail(canvas, s, hx, hy, 120.0 * s.scale);
    // The far ships first, so the near ones are drawn over them.
    for (size_t i = fleet.size(); i-- > 0;)
        paintShip(canvas, fleet[i], hx, hy);
}

void vignette(FloatCanvas& canvas) {
    for (int32_t py = 0; py < canvas.height; ++py) {
        for (int32_t px = 0; px < canvas.width; ++px) {
            const double x = (px + 0.5) / kWidth - 0.5;
            const double y = (py + 0.5) / kHeight - 0.5;
            Rgb& p = at(canvas, px, py);
            p = p * (1.0 - 0.45 * (x * x + y * y));
        }
    }
}

} // namespace

FloatCanvas makeHomecoming() {
    FloatCanvas canvas = makeCanvas(kHomecomingWidth, kHomecomingHeight);
    std::mt19937 engine(kSeed);
    paintSky(canvas);
    paintStars(canvas, engine);
    paintSun(canvas);
    paintPlanet(canvas);
    paintFlare(canvas);
    paintFleet(canvas, engine);
    vignette(canvas);
    return canvas;
}

} // namespace qv::art

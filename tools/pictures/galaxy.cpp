// The spiral galaxy: a warm core and bulge, two arms of blue-white stars with pink star-forming knots,
// dark dust lanes on their inner edges, and a faint field of foreground stars.
#include "tools/pictures/pictures.h"

#include "client/board/effects.h"
#include "client/screens/palette.h"
#include "core/maps/generator.h"
#include "tools/pictures/steady_math.h"

#include <cmath>

namespace qv::art {

namespace {

constexpr uint32_t kSeed = 0x6A1A4E5Bu;

// Placement in fractions of the side: centre, tilt of the major axis and the slant of the disc.
constexpr double kCentreX = 0.43;
constexpr double kCentreY = 0.475;
constexpr double kTilt = -0.42; // radians, the major axis rising to the right
constexpr double kSlant = 0.56; // minor over major axis of the disc
constexpr double kBulgeSlant = 0.78;
constexpr double kScale = 1.15;     // fractions of the side per unit of the disc
constexpr double kDiscScale = 0.1;  // exponential scale length of the disc
constexpr double kOuter = 0.32;     // where the disc has faded out
constexpr double kArmWinding = 2.5; // 1 / tan(pitch)
constexpr double kArmStart = 0.035;

const double kTiltCos = steadyCos(kTilt);
const double kTiltSin = steadySin(kTilt);

struct DiscPoint {
    double u = 0.0; // along the major axis, fractions of the side
    double v = 0.0; // across it, in the plane of the disc
    double r = 0.0;
    double angle = 0.0;
};

DiscPoint discPoint(double x, double y) {
    const double dx = (x - kCentreX) / kScale;
    const double dy = (y - kCentreY) / kScale;
    DiscPoint p;
    p.u = dx * kTiltCos + dy * kTiltSin;
    p.v = (-dx * kTiltSin + dy * kTiltCos) / kSlant;
    p.r = std::sqrt(p.u * p.u + p.v * p.v);
    p.angle = steadyAtan2(p.v, p.u);
    return p;
}

// From the plane of the disc back to fractions of the side.
Point picturePoint(double u, double v) {
    const double a = u;
    const double b = v * kSlant;
    return {kCentreX + (a * kTiltCos - b * kTiltSin) * kScale,
            kCentreY + (a * kTiltSin + b * kTiltCos) * kScale};
}

// Phase across the two arms: 0 on an arm's ridge, pi half way between.
double armPhase(const DiscPoint& p, double warp) {
    return 2.0 * (p.angle - kArmWinding * steadyLog(std::max(p.r, 1e-4) / kArmStart)) + warp;
}

double gaussDraw(std::mt19937& engine) {
    return (unitDraw(engine) + unitDraw(engine) + unitDraw(engine) + unitDraw(engine) - 2.0) * 1.7320508;
}

void paintLight(FloatCanvas& canvas) {
    const double side = canvas.width;
    const Rgb sky = rgbOf(Palette::Background);
    const Rgb skyHaze = rgbOf(Palette::StarfieldTop);
    const Rgb armBlue = mixRgb(rgbOf(Palette::Star), rgbOf(EffectColour::Teal), 0.30);
    const Rgb between = mixRgb(rgbOf(Palette::Star), rgbOf(EffectColour::PaleGold), 0.5);
    const Rgb halo = mixRgb(rgbOf(Palette::Star), rgbOf(Palette::Border), 0.5);
    const Rgb bulge = mixRgb(rgbOf(EffectColour::PaleGold), rgbOf(EffectColour::Gold), 0.55);
    const Rgb core{1.0, 0.96, 0.86};
    for (int32_t py = 0; py < canvas.height; ++py) {
        for (int32_t px = 0; px < canvas.width; ++px) {
            const double x = (px + 0.5) / side;
            const double y = (py + 0.5) / side;
            const double haze = fractalNoise(x * 5.0, y * 5.0, 3, kSeed + 1);
            Rgb light = mixRgb(sky, skyHaze, smoothStep(0.35, 0.8, haze) * 0.8);
            const DiscPoint p = discPoint(x, y);
            if (p.r < kOuter * 1.3) {
                const double warp = 1.3 * (fractalNoise(p.u * 8.0, p.v * 8.0, 4, kSeed + 2) - 0.5);
                const double phase = armPhase(p, warp);
                const double ridge = 0.5 + 0.5 * steadyCos(phase);
                // Two main arms and fainter spurs between them.
                const double spur = 0.5 + 0.5 * steadyCos(2.0 * phase + 1.9 + 2.0 * warp);
                const double arm = ridge * ridge + 0.28 * spur * spur * spur;
                const double clumps = 0.45 + 1.1 * fractalNoise(p.u * 34.0, p.v * 34.0, 4, kSeed + 3);
                const double fade = 1.0 - smoothStep(kOuter * 0.65, kOuter * 1.15, p.r);
                const double armsOn = smoothStep(kArmStart * 0.7, kArmStart * 2.6, p.r);
                const double disc = 0.55 * steadyExp(-p.r / kDiscScale) * fade;
                Rgb galaxy = between * (disc * 0.5);
                galaxy = galaxy + armBlue * (disc * armsOn * arm * clumps * 1.5);
                galaxy = galaxy + halo * (0.07 * steadyExp(-p.r / 0.13) *
                                          (1.0 - smoothStep(kOuter * 0.9, kOuter * 1.3, p.r)));
                // The bulge is rounder than the disc.
                const double bv = p.v * kSlant / kBulgeSlant;
                const double rb = std::sqrt(p.u * p.u + bv * bv);
                galaxy =
                    galaxy + bulge * (0.8 * steadyExp(-rb / 0.018) + 0.32 * steadyExp(-(rb * rb) / 0.0036));
                galaxy = galaxy + core * (1.4 * steadyExp(-(rb * rb) / 0.00003));
                // Dust on the inner edge of each arm, patchy, thinning outwards and absent in the core.
                const double lane = 0.5 + 0.5 * steadyCos(phase - 0.8);
                const double lane2 = lane * lane;
                const double patches = fractalNoise(p.u * 22.0, p.v * 22.0, 5, kSeed + 4);
                const double dust =
                    clampUnit(lane2 * lane2 * (patches * 1.9 - 0.35) * smoothStep(0.01, 0.035, p.r) *
                              (1.0 - smoothStep(0.16, 0.3, p.r)) * 1.2);
                galaxy = galaxy * Rgb{1.0 - 0.75 * dust, 1.0 - 0.85 * dust, 1.0 - 0.92 * dust};
                light = light + galaxy;
            }
            at(canvas, px, py) = light;
        }
    }
}

void paintStars(FloatCanvas& canvas) {
    std::mt19937 engine(kSeed);
    const double side = canvas.width;
    const Color tints[] = {Palette::Star, Palette::Text, EffectColour::Teal, EffectColour::PaleGold,
                           Palette::Star};
    // The stars of the disc, most of them along the arms.
    for (int i = 0; i < 60000; ++i) {
        // Two exponential draws: stars per area fall off exponentially, not crowding the core.
        const double r =
            -kDiscScale * 0.62 *
            (steadyLog(1.0 - unitDraw(engine) * 0.97) + steadyLog(1.0 - unitDraw(engine) * 0.97));
        if (r > kOuter * 1.1 || r < 0.006) continue;
        double angle = unitDraw(engine) * 2.0 * kPi;
        const bool onArm = unitDraw(engine) < 0.72;
        if (onArm) {
            const double arm = portableUniform(engine, 0, 1) * kPi;
            angle = kArmWinding * steadyLog(r / kArmStart) + arm + gaussDraw(engine) * 0.22;
        }
        const Point p = picturePoint(r * steadyCos(angle), r * steadySin(angle));
        const double pick = unitDraw(engine);
        const double brightness = 0.018 + 0.45 * pick * pick * pick * pick * pick * pick * pick * pick;
        const Color tint = r < 0.05 ? EffectColour::PaleGold : tints[portableUniform(engine, 0, 4)];
        addGlow(canvas, p.x * side, p.y * side, 0.55 + 0.5 * unitDraw(engine), rgbOf(tint) * brightness);
    }
    // Star-forming knots in small groups on the ridges of the arms.
    for (int i = 0; i < 150; ++i) {
        const double r = kArmStart * 1.5 + unitDraw(engine) * (kOuter * 0.85 - kArmStart * 1.5);
        const double arm = portableUniform(engine, 0, 1) * kPi;
        const double angle = kArmWinding * steadyLog(r / kArmStart) + arm + gaussDraw(engine) * 0.12;
        const Color tint =
            portableUniform(engine, 0, 2) == 0 ? EffectColour::Salmon : Color{255, 128, 179, 255};
        const int members = portableUniform(engine, 2, 6);
        for (int m = 0; m < members; ++m) {
            const Point p = picturePoint(r * steadyCos(angle) + gaussDraw(engine) * 0.004,
                                         r * steadySin(angle) + gaussDraw(engine) * 0.004);
            const double size = 0.9 + 1.8 * unitDraw(engine);
            addGlow(canvas, p.x * side, p.y * side, size, rgbOf(tint) * (0.06 + 0.16 * unitDraw(engine)));
            addGlow(canvas, p.x * side, p.y * side, 0.6, rgbOf(Palette::Text) * 0.2);
        }
    }
    // Foreground stars over the whole square, a few of them bright with a soft halo.
    for (int i = 0; i < 5200; ++i) {
        const double x = unitDraw(engine) * side;
        const double y = unitDraw(engine) * side;
        const double pick = unitDraw(engine);
        const double brightness = 0.08 + 0.9 * pick * pick * pick * pick * pick * pick * pick * pick;
        const Rgb tint = rgbOf(tints[portableUniform(engine, 0, 4)]);
        addGlow(canvas, x, y, 0.6, tint * brightness);
        if (brightness > 0.55) addGlow(canvas, x, y, 3.5, tint * (brightness * 0.08));
    }
}

} // namespace

FloatCanvas makeGalaxy() {
    FloatCanvas canvas = makeCanvas(kGalaxySize, kGalaxySize);
    paintLight(canvas);
    paintStars(canvas);
    return canvas;
}

} // namespace qv::art

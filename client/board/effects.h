// The animated pictures of the board: hazards, the ship glyph, and the effects and fading labels of
// battles that just happened. Every animation is a pure function of an age in seconds.
#pragma once

#include "client/board/camera.h"
#include "core/model/match.h"
#include "core/model/screen_keys.h"

#include <raylib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

namespace EffectColour {
inline constexpr Color HullDark{33, 48, 65, 255};
inline constexpr Color HullLight{188, 210, 220, 255};
inline constexpr Color Spark{255, 242, 184, 255};
inline constexpr Color Ember{255, 115, 27, 255};
inline constexpr Color SmokeRed{126, 38, 32, 255};
inline constexpr Color SmokeGrey{52, 48, 59, 255};
inline constexpr Color Gold{255, 202, 105, 255};
inline constexpr Color PaleGold{255, 242, 198, 255};
inline constexpr Color Teal{92, 235, 218, 255};
inline constexpr Color Salmon{255, 149, 133, 255};
} // namespace EffectColour

inline constexpr float kShockRingLife = 1.65f;

// Jitter in [0, 1] from a seed, an index and a salt; the same arrival looks the same on every frame.
float effectNoise(uint32_t seed, uint32_t i, uint32_t salt);
uint32_t impactSeed(const Impact& impact);

bool isVortex(const Hazard& hazard);

// The label a planet shows for the most recent battle aimed at it.
struct ImpactLabel {
    std::string text;
    Color colour{};
    float alpha = 0.0f;
};
ImpactLabel impactLabel(const ShownImpact& shown);
// Index into shownImpacts of the most recent entry aimed at the planet, if any.
std::optional<size_t> latestImpactAt(const std::vector<ShownImpact>& shown, uint64_t planet);

void drawHazard(const Hazard& hazard, bool floating, Vector2 centre, float k);
// pixelScale: window pixels per glyph unit; below 1 the flames may take coarser polygons.
void drawShip(Color colour, Color tint, float x, float y, float headingX, float headingY, float phase,
              float pixelScale = 1.0f);
void drawImpactLabels(const Match& match, const ScreenLayout& layout);
void drawImpactEffect(const ShownImpact& shown, Color attacker, Color defender, Vector2 target, float radius,
                      Vector2 direction);
void drawCaptureBurst(Color attacker, Color defender, uint32_t seed, float age, Vector2 target, float radius,
                      Vector2 impactPoint);
void drawShockRing(uint32_t seed, Vector2 centre, float age, float size);
void drawShards(uint32_t seed, Color colour, Vector2 centre, float age, float life, float distance);

// DrawCircleGradient with its centre rounded to whole units, halves away from zero, and kept in range.
void drawRoundedGradient(Vector2 centre, float radius, Color inner, Color outer);

} // namespace qv

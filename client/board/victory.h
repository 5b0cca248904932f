// The victory screen: the background picture settling into place, fireworks, three ships crossing the
// sky and the title; its phases are pure functions of the victory timer. The "Yay!" button dismisses it.
#pragma once

#include <raylib.h>

#include <array>
#include <optional>

namespace qv {

struct Firework {
    float x = 0.0f; // canvas
    float y = 0.0f;
    float start = 0.0f; // seconds on the victory timer
    float size = 0.0f;  // burst radius
    Color colour{};
};

extern const std::array<Firework, 8> kVictoryFireworks;

inline constexpr Rectangle kYayBackRect{386.0f, 430.0f, 188.0f, 56.0f};
inline constexpr Rectangle kYayButtonRect{389.0f, 433.0f, 182.0f, 50.0f};

enum class FireworkStage { Hidden, Rising, Burst };
FireworkStage fireworkStage(const Firework& firework, float time);

// Source rectangle of the background picture of size width x height at the given time.
Rectangle victoryBackgroundSource(float width, float height, float time);
// Ease of the title from 0 to 1 over its first 0.85 s.
float victoryTitleEase(float time);
// Progress of the ships across the sky, present from 0.4 s to 3.5 s.
std::optional<float> victoryShipsProgress(float time);

void drawFireworkBurst(const Firework& firework, float time);
void drawVictoryScreen(Texture2D background, float time);
// The "Yay!" button over the victory screen, drawn selected.
void drawYayButton(Vector2 pointer);
bool yayPressed(Vector2 point);

} // namespace qv

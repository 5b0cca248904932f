// The seeded map generator: one 32-bit seed and four counts give the same planet list on every machine,
// so its draws are our own procedures over MT19937, never the library's distributions or shuffle.
#pragma once

#include "core/model/records.h"

#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace qv {

// All a seeded map needs. turnBased and aiLevel ride along for the share code; the generator ignores them.
struct SeedSpec {
    uint32_t seed = 0;
    int32_t planets = 0;
    int32_t crowns = 0;
    int32_t density = 0; // 0 sparse .. 100 dense
    int32_t rivals = 0;
    int32_t turnBased = 0;
    int32_t aiLevel = 0;
    bool operator==(const SeedSpec&) const = default;
};

struct MapPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const MapPoint&) const = default;
};

// The grid a map is laid on, from the clamped planet count and density.
struct MapGeometry {
    bool large = false;
    int32_t cells = 0;   // positions to place before trimming
    int32_t width = 0;   // field width W
    int32_t height = 0;  // field height H
    int32_t left = 0;    // x0
    int32_t top = 0;     // y0
    int32_t colStep = 0; // small maps only
    int32_t rowStep = 0; // small maps only
    int32_t rows = 0;
    int32_t columns = 0;
};

inline constexpr int32_t kMinPlanets = 3;
inline constexpr int32_t kMaxPlanets = 60;
inline constexpr int32_t kStarNameCount = 58;
extern const char* const kStarNames[kStarNameCount];

std::vector<Planet> generateFromSeed(const SeedSpec& spec);
std::vector<Planet> generateMap(int32_t planets, int32_t crowns, int32_t density, int32_t rivals,
                                std::mt19937& engine);

// A uniform integer in [lo, hi]; always consumes at least one engine output.
int32_t portableUniform(std::mt19937& engine, int32_t lo, int32_t hi);

// Fisher-Yates from the back, one algorithm for every element type.
template <class T> void portableShuffleSpan(std::mt19937& engine, std::span<T> items) {
    for (size_t i = items.size(); i-- > 1;) {
        const auto j = static_cast<size_t>(portableUniform(engine, 0, static_cast<int32_t>(i)));
        std::swap(items[i], items[j]);
    }
}
inline void portableShuffle(std::mt19937& engine, std::vector<int32_t>& cells) {
    portableShuffleSpan(engine, std::span<int32_t>(cells));
}
inline void portableShufflePoints(std::mt19937& engine, std::span<MapPoint> points) {
    portableShuffleSpan(engine, points);
}

MapGeometry mapGeometry(int32_t planets, int32_t density);
void cellPosition(const MapGeometry& geometry, int32_t cell, std::vector<MapPoint>& positions);

int32_t rivalLimit(int32_t planets);
int32_t crownLimit(int32_t planets, int32_t rivals);

// A new random seed from this thread's engine, seeded once from the system's random device.
uint32_t freshSeed();

} // namespace qv

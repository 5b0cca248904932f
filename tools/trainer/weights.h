// The trainer's view of the Very Hard weight table: the values the game fixes, the range every value keeps,
// the hand-made starting network and the generated source file the game compiles.
#pragma once

#include "core/ai/policy.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace qv {

using PolicyWeights = std::array<float, kPolicyWeightCount>;

inline constexpr float kWeightLow = -5.53f;
inline constexpr float kWeightHigh = 10.48f;

// (position, value) of the values no training may change.
extern const std::array<std::pair<size_t, float>, 14> kFixedWeights;

// Puts the fixed values back and clamps every other value into range.
void constrainWeights(PolicyWeights& w);
bool isFixedWeight(size_t position);

// A network built by hand to capture what it can and keep its ships otherwise, plus small seeded noise.
PolicyWeights initialWeights(uint32_t seed);

std::string weightsSource(const PolicyWeights& w, const std::string& provenance);
bool writeWeightsSource(const std::string& path, const PolicyWeights& w, const std::string& provenance);
bool readWeightsSource(const std::string& path, PolicyWeights& w);

} // namespace qv

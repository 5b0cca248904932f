// Small boards for the client's logic tests, stubs for the room session, and the measures and
// rectangle helpers that let screens be tested without a window.
#pragma once

#include "core/model/match.h"

#include <raylib.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::fixtures {

// A room session's transport that never reaches a network, and its clock.
inline std::string noTransport(const std::string&) {
    return {};
}

inline int64_t zeroClock() {
    return 0;
}

// Half the font size per character.
inline float halfSizeMeasure(std::string_view text, float size) {
    return static_cast<float>(text.size()) * size * 0.5f;
}

// Measures as the default font does: the glyphs grow with the size, the one unit between characters does
// not. Characters, not bytes, are counted, so a cut inside one would show.
inline float spacedMeasure(std::string_view text, float size) {
    size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return characters == 0 ? 0.0f : static_cast<float>(characters) * size * 0.5f + float(characters - 1);
}

inline Vector2 centreOf(Rectangle r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

inline bool sameColour(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline Planet planet(int32_t x, int32_t y, int32_t owner, int32_t production = 1, int32_t garrison = 10) {
    Planet p;
    p.name = "P" + std::to_string(x) + "_" + std::to_string(y);
    p.x = x;
    p.y = y;
    p.owner = owner;
    p.production = production;
    p.garrison = garrison;
    return p;
}

inline Fleet fleet(int32_t seat, uint64_t from, uint64_t to, int32_t ships, int64_t depart, int64_t arrive) {
    return Fleet{seat, from, to, ships, depart, arrive};
}

inline Hazard hazard(const char* kind, int32_t x, int32_t y, int32_t radius, int32_t core, int32_t deflect) {
    Hazard h;
    h.id = "h";
    h.name = "h";
    h.kind = kind;
    h.x = x;
    h.y = y;
    h.radius = radius;
    h.coreRadius = core;
    h.deflectPercent = deflect;
    return h;
}

inline Match match(int32_t mode, std::vector<Planet> planets, std::vector<Hazard> hazards = {},
                   std::vector<Fleet> fleets = {}, int64_t tick = 0) {
    Match m(mode, std::move(planets), 1, std::move(hazards));
    m.board.tick = tick;
    m.board.fleets = std::move(fleets);
    m.board.arrivalCache.clear();
    return m;
}

} // namespace qv::fixtures

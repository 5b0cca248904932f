// Sample boards for looking at the board drawing and for timing it: the busiest board the game allows,
// and small boards with a selection, a path focus, battles and the arrivals panel.
#pragma once

#include "client/board/camera.h"
#include "core/maps/mapspec.h"
#include "core/model/board.h"
#include "core/model/match.h"
#include "core/model/standing_orders.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace qv::scenes {

inline Hazard sampleHazard(const char* kind, int32_t x, int32_t y, int32_t radius, int32_t core) {
    Hazard h;
    h.id = kind;
    h.name = kind;
    h.kind = kind;
    h.x = x;
    h.y = y;
    h.radius = radius;
    h.deflectPercent = 60;
    h.coreRadius = core;
    h.lossPercent = 20;
    return h;
}

// Hazards spread over the planets' bounding box, between planets rather than on them.
inline std::vector<Hazard> hazardsFor(const std::vector<Planet>& planets, int count) {
    int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    for (const Planet& p : planets) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::vector<Hazard> hazards;
    for (int i = 0; i < count; ++i) {
        const int32_t x = minX + (maxX - minX) * (2 * i + 1) / (2 * count);
        const int32_t y = minY + (maxY - minY) * (i % 2 == 0 ? 1 : 2) / 3;
        hazards.push_back(i % 2 == 0 ? sampleHazard("asteroids", x, y, 46, 0)
                                     : sampleHazard("vortex", x, y, 52, 9));
    }
    return hazards;
}

// Fleets between planets at every stage of their flight, owned by the source planet's owner (or seat 1).
inline void addFleets(Match& match, int count) {
    Board& board = match.board;
    const uint64_t n = board.planets.size();
    for (int i = 0; i < count; ++i) {
        Fleet f;
        f.from = static_cast<uint64_t>(i) % n;
        f.to = (static_cast<uint64_t>(i) * 7 + 13) % n;
        if (f.to == f.from) f.to = (f.to + 1) % n;
        const int32_t owner = board.planets[f.from].owner;
        f.seat = owner != 0 ? owner : 1 + i % 6;
        f.ships = 1 + (i * 37) % 90;
        const int64_t travel = std::max<int32_t>(travelTicks(board, f.from, f.to), 2);
        f.departTick = board.tick - (i * 13) % travel;
        f.arriveTick = f.departTick + travel;
        board.fleets.push_back(f);
    }
    board.arrivalCache.clear();
}

inline Match seededMatch(uint32_t seed, int32_t planets, int32_t rivals, int32_t mode, int hazards) {
    const MapSpec spec = makeSeededSpec(SeedSpec{seed, planets, 3, 50, rivals, mode, 1});
    std::vector<Planet> list = specPlanets(spec);
    std::vector<Hazard> field = hazardsFor(list, hazards);
    Match match(mode, std::move(list), 1, std::move(field));
    match.phase = MatchPhase::Playing;
    match.resumable = true;
    match.board.tick = 200;
    return match;
}

// 60 planets, five rivals, hazards and several hundred fleets in flight.
inline Match busiestBoard(int fleets = 400) {
    Match match = seededMatch(0xC0FFEEu, 60, 5, 0, 4);
    // Spread the map between the seats so that fleets of every colour fly.
    for (size_t i = 0; i < match.board.planets.size(); ++i) {
        Planet& p = match.board.planets[i];
        if (p.owner == 0 && i % 3 != 0) p.owner = 1 + static_cast<int32_t>(i % 6);
        p.garrison = 10 + static_cast<int32_t>(i * 7 % 80);
    }
    addFleets(match, fleets);
    return match;
}

// Eight planets with hazards: a selection of two of the player's planets and a standing order.
inline Match selectionBoard() {
    Match match = seededMatch(0x5EED1u, 8, 1, 1, 2);
    addFleets(match, 10);
    int32_t own = -1;
    for (size_t i = 0; i < match.board.planets.size(); ++i) {
        if (match.board.planets[i].owner == 1) own = static_cast<int32_t>(i);
    }
    if (own >= 0) match.selection = {own};
    return match;
}

} // namespace qv::scenes

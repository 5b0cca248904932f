// Campaign definitions: the level tables, every level's map, points, pending scores and their errors.
#include "core/maps/campaign.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qv {
namespace {

// The literals pin level 1/1 at three stages: its seed, the parameters built from it, and the map,
// which must equal one generated from those parameters without any campaign lookup.
TEST(Campaign, FirstLevelIsTheDefaultMap) {
    EXPECT_EQ(levelSeed(1, 1), 3251585955u);
    EXPECT_EQ(campaignLevelSpec(1, 1, levelSeed(1, 1)), (SeedSpec{3251585955u, 7, 0, 50, 1, 1, 1}));
    EXPECT_EQ(campaignLevelMap(1, 1), generateFromSeed({3251585955u, 7, 0, 50, 1, 1, 1}));
}

TEST(Campaign, SeedsAndReferenceTurnsPickTheRightEntries) {
    // Rows hold universe, level, seed and reference turns. Levels 4/1 and 4/2 share a seed but not
    // their turns (18 and 17), so turns need an entry per level even where the map is shared.
    const std::tuple<int32_t, int32_t, uint32_t, int32_t> cases[] = {
        {1, 10, 3097913473u, 23},  {2, 1, 2902412961u, 19},  {2, 2, 2850767u, 28},
        {2, 10, 3703717315u, 24},  {3, 1, 1173762385u, 14},  {3, 31, 141652384u, 102},
        {3, 100, 4191298379u, 45}, {4, 1, 2829659599u, 18},  {4, 2, 2829659599u, 17},
        {4, 3, 2710688u, 15},      {4, 20, 2250505562u, 16},
    };
    for (const auto& [u, l, seed, turns] : cases) {
        EXPECT_EQ(levelSeed(u, l), seed) << u << " " << l;
        EXPECT_EQ(levelReferenceTurns(u, l), turns) << u << " " << l;
    }
}

TEST(Campaign, EveryLevelBuildsWithinItsUniverseRules) {
    for (int32_t u = 1; u <= kUniverseCount; ++u) {
        for (int32_t l = 1; l <= levelCount(u); ++l) {
            const SeedSpec spec = campaignLevelSpec(u, l, levelSeed(u, l));
            const auto planets = campaignLevelMap(u, l);
            SCOPED_TRACE(std::to_string(u) + "/" + std::to_string(l));
            // The generator clamps its planet count to 3..60, so a spec asking for more or fewer
            // would show up here as a size mismatch.
            EXPECT_EQ(planets.size(), static_cast<size_t>(spec.planets));
            EXPECT_EQ(spec.turnBased, 1);
            switch (u) {
            case 1:
                EXPECT_EQ(spec, (SeedSpec{levelSeed(u, l), 7, 0, 50, 1, 1, 1}));
                break;
            case 2:
                EXPECT_EQ(spec.planets, 9);
                // Index 1 is the middle planet, which the generator names from its star list; this
                // universe must replace that name while keeping the crown's production of 7.
                EXPECT_EQ(planets[1].name, "Crown");
                EXPECT_EQ(planets[1].production, 7);
                break;
            case 3:
                EXPECT_GE(spec.planets, 3);
                EXPECT_LE(spec.planets, 60);
                EXPECT_GE(spec.rivals, 1);
                // Two planets are held back from the rival count, the player's home and one more:
                // 3 planets allow 1 rival, 4 allow 2, and from 7 on the cap of 5 holds.
                EXPECT_LE(spec.rivals, std::min(spec.planets - 2, 5));
                EXPECT_LE(spec.density, 100);
                EXPECT_EQ(spec.crowns, l % 10 == 0 ? 1 : 0);
                EXPECT_EQ(spec.aiLevel, 2);
                break;
            case 4:
                EXPECT_GE(spec.planets, 11);
                EXPECT_LE(spec.planets, 15);
                EXPECT_GE(spec.density, 25);
                EXPECT_LE(spec.density, 75);
                EXPECT_EQ(spec.crowns, 1);
                // Odd levels seat player 1 on the first planet, even levels on the last. Only the
                // owners trade places, so the first planet is still called Sol.
                EXPECT_EQ(planets.front().owner, l % 2 == 1 ? 1 : 2);
                EXPECT_EQ(planets.back().owner, l % 2 == 1 ? 2 : 1);
                EXPECT_EQ(planets.front().name, "Sol");
                break;
            }
        }
    }
}

TEST(Campaign, LevelParametersFollowTheSaltedDraws) {
    // Multiply-shift draws over the salted engine, without rejection.
    for (const int32_t level : {1, 37, 100}) {
        // The order of the three draws is part of the level's definition, since each one takes the
        // next engine output. The crown comes from the level number and uses no draw.
        const uint32_t seed = levelSeed(3, level);
        std::mt19937 engine(seed ^ kCampaignSalt);
        // The high half of the 64-bit product scales an output to 0..n-1: 2^31 with n = 58 gives
        // 29. Without widening first, the product would wrap at 32 bits and the shift would be
        // invalid.
        const auto draw = [&](uint64_t n) { return static_cast<int32_t>((uint64_t{engine()} * n) >> 32); };
        const int32_t planets = 3 + draw(58);
        const int32_t density = draw(101);
        // The bound depends on the planets drawn above. With 3 planets it is 1, so the result is 1
        // rival, yet an output is still consumed.
        const int32_t rivals = 1 + draw(static_cast<uint64_t>(std::min(planets - 2, 5)));
        EXPECT_EQ(campaignLevelSpec(3, level, seed),
                  (SeedSpec{seed, planets, level % 10 == 0 ? 1 : 0, density, rivals, 1, 2}));
    }
}

TEST(Campaign, FourthUniversePairsShareOneMapFromBothSides) {
    auto odd = campaignLevelMap(4, 1);
    const auto even = campaignLevelMap(4, 2);
    EXPECT_EQ(even.back().owner, 1);
    EXPECT_EQ(even.front().owner, 2);
    // After this swap of the home owners the whole lists must match, so positions, names,
    // garrisons and production may not differ between the two levels.
    std::swap(odd.front().owner, odd.back().owner);
    EXPECT_EQ(odd, even);
}

TEST(Campaign, LookupsOutsideTheTablesThrow) {
    // Returns the error text, or "no error" if the call succeeds. An exception of another type is
    // not caught here and fails the test.
    auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const std::out_of_range& e) {
            return e.what();
        }
        return "no error";
    };
    // These sit just outside the tables: level 0, a negative level, and one past the last level of
    // universes with 10, 100 and 20 levels.
    const std::tuple<int32_t, int32_t> badLevels[] = {{1, 0}, {1, 11}, {3, 101}, {4, 21}, {2, -1}};
    for (const auto& bad : badLevels) {
        // Plain variables are used because the lambdas below capture them, which C++17 does not
        // allow for structured bindings.
        const int32_t u = std::get<0>(bad), l = std::get<1>(bad);
        EXPECT_EQ(message([&] { levelSeed(u, l); }), "Unknown campaign level");
        EXPECT_EQ(message([&] { campaignLevelMap(u, l); }), "Unknown campaign level");
        EXPECT_EQ(message([&] { levelReferenceTurns(u, l); }), "Unknown campaign level");
        EXPECT_EQ(message([&] { levelPoints(u, l, 5); }), "Unknown campaign level");
    }
    for (const int32_t u : {0, 5, -1}) {
        EXPECT_EQ(message([&] { campaignLevelSpec(u, 1, 0); }), "Unknown campaign universe");
        // Only the level-parameter function names the universe; the others fail their table's bounds check.
        for (const std::string& what :
             {message([&] { levelSeed(u, 1); }), message([&] { campaignLevelMap(u, 1); }),
              message([&] { levelReferenceTurns(u, 1); })}) {
            EXPECT_NE(what, "no error");
            EXPECT_NE(what, "Unknown campaign universe");
        }
    }
    EXPECT_EQ(levelPoints(9, 99, 0), 0); // no turns: no lookup at all
}

TEST(Campaign, PointsRoundToTheNearestWholePoint) {
    // The reference for 1/1 is 19 turns, so points are 190000 / turns, rounded: 7 turns give
    // 27142.86, hence 27143. Beating the reference is not capped (1 turn gives 190000), and zero
    // or negative turns score 0.
    const std::tuple<int32_t, int32_t, int64_t, int64_t> cases[] = {
        {1, 1, 19, 10000},   {1, 1, 20, 9500},           {1, 1, 38, 5000}, {1, 1, 0, 0},
        {1, 1, -3, 0},       {1, 1, 1, 190000},          {1, 1, 3, 63333}, {1, 1, 7, 27143},
        {3, 31, 102, 10000}, {1, 1, 4000000000000LL, 0},
    };
    for (const auto& [u, l, turns, points] : cases)
        EXPECT_EQ(levelPoints(u, l, turns), points) << turns;
}

TEST(PendingScore, CountsWholeTurnsAndTheLocalPlayersShips) {
    Board board;
    board.difficulty = 2;
    board.planets = {{"Sol", 0, 0, 1, 40, 3}, {"A", 100, 0, 2, 99, 3}, {"B", 200, 0, 1, 7, 2}};
    // Only entries of owner 1 count, so the fleet of 50 and the garrison of 99 are left out.
    // Garrisons 40 + 7 and fleets 12 + 3 make 62 ships.
    board.fleets = {{1, 0, 1, 12, 0, 5}, {2, 1, 0, 50, 0, 5}, {1, 2, 1, 3, 0, 5}};
    // A turn is 20 ticks and a started turn counts in full: tick 20 is still turn 1, tick 21 is
    // turn 2.
    const std::tuple<int64_t, int64_t> ticks[] = {{0, 0}, {1, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}};
    for (const auto& [tick, turns] : ticks) {
        board.tick = tick;
        const PendingScore score = makePendingScore(3, 7, board);
        EXPECT_EQ(score, (PendingScore{3, 7, 2, turns, 40 + 7 + 12 + 3, 1003})) << tick;
    }
    // Rounding up by adding 19 before dividing would overflow at this tick. The largest int64_t
    // leaves 7 when divided by 20, hence the extra turn.
    board.tick = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(makePendingScore(1, 1, board).turns, std::numeric_limits<int64_t>::max() / 20 + 1);
    EXPECT_EQ(makePendingScore(4, 2, board).board, 4);
}

TEST(PendingScore, ScoreLineIsFiveDecimalsSeparatedByBlanks) {
    // The line reorders the fields: last, third, second, fourth, fifth. The first field, 3 here,
    // is not written.
    EXPECT_EQ(scoreLine({3, 7, 1, 25, 140, 1003}), "1003 1 7 25 140");
    EXPECT_EQ(scoreLine({1, 10, 0, 3, 0, 1}), "1 0 10 3 0");
}

} // namespace
} // namespace qv

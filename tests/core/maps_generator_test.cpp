// The seeded map generator: engine and draws, clamps, fixed shapes and the properties every map keeps.
#include "core/maps/generator.h"
#include "core/maps/mapspec.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

namespace qv {
namespace {

TEST(MapEngine, MatchesPublishedReferenceOutputs) {
    std::mt19937 standard(5489u);
    EXPECT_EQ(standard(), 3499211612u);
    // One output is already drawn, so skipping 9998 leaves the 10000th as the next.
    standard.discard(9998);
    EXPECT_EQ(standard(), 4123659995u); // the 10000th output
    // The first two outputs of seed 1 return in the uniform and shuffle tests below, where results
    // can be worked out from them by hand.
    std::mt19937 one(1u);
    EXPECT_EQ(one(), 1791095845u);
    EXPECT_EQ(one(), 4282876139u);
    EXPECT_EQ(one(), 3093770124u);
}

// Any output modulo 1 is 0, so the value needs no randomness. The output is consumed all the same,
// and skipping it would shift every later draw of a map.
TEST(PortableUniform, SingleValueRangeStillConsumesOneOutput) {
    std::mt19937 engine(1u), reference(1u);
    EXPECT_EQ(portableUniform(engine, 0, 0), 0);
    reference.discard(1);
    EXPECT_EQ(engine, reference);
    EXPECT_EQ(portableUniform(engine, -7, -7), -7);
}

TEST(PortableUniform, RejectsOutputsBelowTheThreshold) {
    // Range 2^31 + 1 has threshold 2^31 - 1: seed 1's first output (1791095845) is drawn again.
    std::mt19937 engine(1u), reference(1u);
    EXPECT_EQ(portableUniform(engine, 0, 2147483647), 1791095845); // range 2^31: threshold 0
    // Starts again from the first output, so that the next call meets the value it has to reject.
    engine.seed(1u);
    // The upper bound wraps to the lowest int32_t, yet as unsigned it is 2^31, giving a range of
    // 2^31 + 1. The second output is accepted: 4282876139 - 2147483649 = 2135392490.
    EXPECT_EQ(static_cast<uint32_t>(portableUniform(engine, 0, static_cast<int32_t>(2147483648u))),
              2135392490u);
    // Two outputs are gone, the rejected one and the accepted one.
    reference.discard(2);
    EXPECT_EQ(engine, reference);
    // Negative bounds work in unsigned arithmetic: lo + r mod range.
    engine.seed(5489u);
    // The bounds -5..90 span 96 values; 3499211612 mod 96 is 92, so the result is 87.
    EXPECT_EQ(portableUniform(engine, -5, 90), -5 + static_cast<int32_t>(3499211612u % 96));
}

TEST(PortableShuffle, OneAlgorithmForCellsAndPoints) {
    std::mt19937 a(1u), b(1u);
    std::vector<int32_t> cells = {0, 1, 2};
    portableShuffle(a, cells);
    // This agrees with swapping from the end down: 1791095845 mod 3 is 1, which exchanges the last
    // two entries, and 4282876139 mod 2 is 1, which leaves the middle one in place.
    EXPECT_EQ(cells, (std::vector<int32_t>{0, 2, 1}));
    std::vector<MapPoint> points = {{0, 0}, {1, 1}, {2, 2}};
    portableShufflePoints(b, points);
    EXPECT_EQ(points, (std::vector<MapPoint>{{0, 0}, {2, 2}, {1, 1}}));
    // Equal engine states show that both versions consumed the same number of outputs, so either
    // can stand in for the other without changing later draws.
    EXPECT_EQ(a, b);

    std::vector<int32_t> many(40);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<int32_t>(i);
    std::vector<MapPoint> asPoints;
    for (const int32_t v : many)
        asPoints.push_back({v, -v});
    // Both engines restart from one seed, so the two longer lists must undergo the same
    // permutation; x carries each point's original index.
    a.seed(99u);
    b.seed(99u);
    portableShuffle(a, many);
    portableShufflePoints(b, asPoints);
    for (size_t i = 0; i < many.size(); ++i)
        EXPECT_EQ(asPoints[i].x, many[i]);
}

// With nothing to swap, the shuffle must not draw at all. This differs from portableUniform, which
// takes an output even for a single-value range.
TEST(PortableShuffle, ShortListsConsumeNothing) {
    std::mt19937 engine(3u), reference(3u);
    std::vector<int32_t> none, one = {5};
    portableShuffle(engine, none);
    portableShuffle(engine, one);
    EXPECT_EQ(engine, reference);
}

TEST(MapGenerator, OutOfRangeRequestsActAsTheirClamps) {
    struct Case {
        int32_t planets, crowns, density, rivals;
        int32_t clampedPlanets, clampedCrowns, clampedDensity, clampedRivals;
    };
    // Each row is a request followed by its clamped form. The crown limit depends on the rivals: 5
    // planets with 2 rivals leave room for 2 crowns, so a request for 3 becomes 2.
    const Case cases[] = {
        {2, 0, 50, 1, 3, 0, 50, 1},   {61, 0, 50, 1, 60, 0, 50, 1}, {7, 0, -5, 1, 7, 0, 0, 1},
        {7, 0, 150, 1, 7, 0, 100, 1}, {7, 0, 50, 0, 7, 0, 50, 1},   {7, 0, 50, 9, 7, 0, 50, 5},
        {5, 3, 50, 2, 5, 2, 50, 2},   {20, 9, 60, 1, 20, 5, 60, 1}, {20, -3, 60, 2, 20, 0, 60, 2},
    };
    for (const Case& c : cases) {
        for (const uint32_t seed : {0u, 77u, 4294967295u}) {
            // Both engines start equal, so the maps match only if the clamping happens before any
            // draw depends on the raw values.
            std::mt19937 a(seed), b(seed);
            const auto asked = generateMap(c.planets, c.crowns, c.density, c.rivals, a);
            const auto clamped =
                generateMap(c.clampedPlanets, c.clampedCrowns, c.clampedDensity, c.clampedRivals, b);
            EXPECT_EQ(asked, clamped) << c.planets << " " << c.crowns << " " << c.density << " " << c.rivals;
            EXPECT_EQ(asked.size(), static_cast<size_t>(c.clampedPlanets));
        }
    }
}

TEST(MapGenerator, ThreePlanetsAreSolLyraAntares) {
    for (const int32_t crowns : {0, 1}) {
        const auto planets = generateFromSeed({12345u, 3, crowns, 50, 1, 1, 0});
        ASSERT_EQ(planets.size(), 3u);
        EXPECT_EQ(planets[0].name, "Sol");
        EXPECT_EQ(planets[1].name, "Lyra");
        EXPECT_EQ(planets[2].name, "Antares");
        EXPECT_EQ(planets[0].owner, 1);
        EXPECT_EQ(planets[2].owner, 2);
        // A crown turns the middle planet from 7 ships and production 2 into 18 ships and
        // production 7.
        EXPECT_EQ(planets[1].garrison, crowns ? 18 : 7);
        EXPECT_EQ(planets[1].production, crowns ? 7 : 2);
    }
}

TEST(MapGenerator, KnownMapsComeOutByteForByte) {
    // Seeds are shared between machines as codes; these must never change.
    const std::pair<SeedSpec, std::string> cases[] = {
        {{0u, 3, 1, 0, 1, 1, 0},
         "QA1.0.0.Sector~00000000.Sol,1084,121,1,32,3.Lyra,521,103,0,18,7.Antares,42,377,2,32,3"},
        {{4294967295u, 7, 0, 50, 1, 0, 1},
         "QA1.1.1.Sector~FFFFFFFF.Sol,57,107,1,32,3.Lyra,373,84,0,7,2.Mira,368,182,0,9,3.Vela,708,240,0,13,4."
         "Corvus,"
         "584,273,0,9,3.Pavo,588,77,0,7,2.Antares,748,97,2,32,3"},
        {{3251585955u, 16, 2, 100, 3, 0, 2},
         "QA1.1.2.Sector~C1CF43A3.Sol,2,204,1,32,3.Lyra,427,158,0,18,7.Mira,807,78,0,18,7.Vela,646,136,0,13,"
         "4.Corvus,"
         "105,127,0,9,3.Pavo,484,288,0,7,2.Ara,258,266,0,7,2.Orion,663,301,0,9,3.Carina,374,297,3,32,3.Draco,"
         "166,234,0,"
         "9,3.Lupus,309,148,0,7,2.Vega,523,137,4,32,3.Eridanus,793,285,0,9,3.Phoenix,17,305,0,13,4.Cetus,571,"
         "226,0,9,3."
         "Antares,751,191,2,32,3"},
        {{123456789u, 15, 1, 37, 5, 1, 2},
         "QA1.0.2.Sector~075BCD15.Sol,26,202,1,32,3.Lyra,421,194,0,18,7.Mira,28,328,0,9,3.Vela,882,93,0,13,4."
         "Corvus,"
         "247,311,5,32,3.Pavo,286,218,0,7,2.Ara,845,334,0,7,2.Orion,678,211,0,9,3.Carina,461,296,3,32,3."
         "Draco,54,76,0,9,"
         "3.Lupus,698,310,0,7,2.Vega,619,125,4,32,3.Eridanus,213,128,0,9,3.Phoenix,420,84,6,32,3.Antares,872,"
         "220,2,32,3"},
    };
    // After QA1 come 1 minus the spec's turnBased flag and its aiLevel, then the seed as eight hex
    // digits, then name, x, y, owner, garrison and production per planet. A change in draws,
    // rounding or formatting alters the text.
    for (const auto& [seed, code] : cases)
        EXPECT_EQ(writeMapCode(makeSeededSpec(seed)), code);
}

TEST(MapGeometry, SmallUpToFifteenLargeFromSixteen) {
    const MapGeometry fifteen = mapGeometry(15, 50);
    EXPECT_FALSE(fifteen.large);
    EXPECT_EQ(fifteen.rows * fifteen.columns, 15); // every grid cell holds a planet
    EXPECT_EQ(fifteen.cells, 15);
    // Size alone decides: 16 planets count as large even at the highest density.
    EXPECT_TRUE(mapGeometry(16, 100).large);

    const MapGeometry widest = mapGeometry(60, 0); // t = 240, m = 4: all exact
    EXPECT_EQ(widest.cells, 240);
    EXPECT_EQ(widest.width, 3240);
    EXPECT_EQ(widest.height, 968);
    EXPECT_EQ(widest.rows, 10);
    EXPECT_EQ(widest.columns, 24);
    EXPECT_EQ(widest.left, -5);
    EXPECT_EQ(widest.top, 76);

    const MapGeometry small = mapGeometry(7, 50); // m = 1
    EXPECT_EQ(small.width, 810);
    EXPECT_EQ(small.colStep, 184);
    EXPECT_EQ(small.rowStep, 113);
    EXPECT_EQ(small.height, 242);
    EXPECT_EQ(small.left, -5);
    EXPECT_EQ(small.top, 76);

    // The factor shrinks the width, 810 * 0.7071 = 573, but the row step may not fall below 97, so
    // the height is two such steps plus 16.
    const MapGeometry dense = mapGeometry(5, 100); // m = 2^-0.5: the row step floor and the height floor hold
    EXPECT_EQ(dense.rowStep, 97);
    EXPECT_EQ(dense.height, 2 * 97 + 16);
    EXPECT_EQ(dense.width, 573);
    // The narrower map is centred within the 810 base width. Integer division gives 237 / 2 = 118,
    // so left is 113.
    EXPECT_EQ(dense.left, (810 - 573) / 2 - 5);

    // cellPosition appends to the list, so the three calls build up one result. Cells are numbered
    // row by row: in the 3 by 5 grid, 7 = 1 * 5 + 2.
    std::vector<MapPoint> at;
    cellPosition(widest, 0, at);
    cellPosition(widest, 239, at);
    cellPosition(small, 7, at); // row 1, column 2: the centre
    EXPECT_EQ(at, (std::vector<MapPoint>{{-5, 76}, {3235, 1044}, {405 - 5, 121 + 76}}));
}

TEST(MapGenerator, SixtyPlanetsUseEveryStarName) {
    const auto planets = generateFromSeed({42u, 60, 5, 50, 5, 1, 0});
    ASSERT_EQ(planets.size(), 60u);
    // Only the 58 planets between the fixed ends take names from the list, in order and shifted by
    // one: planet 1 gets entry 0.
    for (int32_t j = 1; j <= 58; ++j)
        EXPECT_EQ(planets[j].name, kStarNames[j - 1]); // rivals and crowns keep theirs
    EXPECT_EQ(planets.front().name, "Sol");
    EXPECT_EQ(planets.back().name, "Antares");
}

// The generator's further rivals get a fresh home (32 ships, production 3); with crowns they leave the
// middle planet alone, without crowns they may take it. Map links seat rivals differently on purpose.
TEST(MapGenerator, FurtherRivalsAvoidTheMiddleOnlyWithCrowns) {
    int middleTaken = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        // Four planets is the tightest case: the 3 rivals asked for become 2, and with the player
        // and one crown every planet is taken.
        for (const int32_t planets : {4, 5, 6, 9}) {
            const auto crowned = generateFromSeed({seed, planets, 1, 50, 3, 1, 0});
            EXPECT_EQ(crowned[1].owner, 0) << seed;
            EXPECT_EQ(crowned[1].production, 7) << seed; // the middle is the first crown
            const auto plain = generateFromSeed({seed, planets, 0, 50, 3, 1, 0});
            // Counts the maps without crowns where the middle was seated. Without this count the
            // test would also pass if a rival could never land there.
            if (plain[1].owner == 3) ++middleTaken;
            for (const Planet& p : plain)
                if (p.owner >= 3) {
                    EXPECT_EQ(p.garrison, 32);
                    EXPECT_EQ(p.production, 3);
                }
        }
    }
    EXPECT_GT(middleTaken, 0);
}

// Every map over all planet counts and densities: its full code reads back and is canonical, planets keep
// 97 units apart, and the seats and crowns are those of the clamped request.
TEST(MapGenerator, EveryMapIsCanonicalSpreadAndCounted) {
    uint32_t seed = 2463534242u;
    for (int32_t planets = 3; planets <= 60; ++planets) {
        for (int32_t density = 0; density <= 100; ++density) {
            // These three steps are a xorshift generator. It never reaches 0 from a nonzero start,
            // and the fixed start makes a failing map reproducible.
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            // Rivals (1..5), crowns (0..5) and the turnBased flag are cut from the same number, so
            // each pass varies them without another generator.
            const int32_t rivals = 1 + static_cast<int32_t>(seed % 5);
            const int32_t crowns = static_cast<int32_t>((seed >> 8) % 6);
            const SeedSpec spec{seed, planets, crowns, density, rivals, static_cast<int32_t>(seed >> 31), 0};
            const auto list = generateFromSeed(spec);
            ASSERT_EQ(list.size(), static_cast<size_t>(planets));

            const std::string code = writeMapCode(makeSeededSpec(spec));
            const auto back = parseMapCode(code);
            // The asserts stop the test at once, as the lines below read through the optional.
            ASSERT_TRUE(back.has_value()) << code;
            ASSERT_EQ(mapCodeOf(*back), code);
            EXPECT_EQ(back->planetList, list);

            // Rivals are limited first because the crowns get what is left: 6 planets with 5
            // rivals asked keep 4, and then 6 - 4 - 1 allows a single crown.
            const int32_t r = std::min(rivals, planets - 2);
            const int32_t c = std::min(crowns, std::min(planets - r - 1, 5));
            EXPECT_EQ(back->rivals, r) << code;
            EXPECT_EQ(back->crowns, c) << code;
            for (size_t i = 0; i < list.size(); ++i)
                for (size_t j = i + 1; j < list.size(); ++j) {
                    const int32_t dx = list[i].x - list[j].x, dy = list[i].y - list[j].y;
                    // Comparing squares avoids a root and its rounding. Two planets exactly 97
                    // apart, as the row step floor permits, still pass.
                    ASSERT_GE(dx * dx + dy * dy, 97 * 97) << code;
                }
        }
    }
}

TEST(MapLimits, RivalAndCrownLimits) {
    // The limit never drops below 1, even for 0 planets.
    const std::tuple<int32_t, int32_t> rivals[] = {{0, 1}, {3, 1}, {4, 2}, {7, 5}, {60, 5}};
    for (const auto& [planets, limit] : rivals)
        EXPECT_EQ(rivalLimit(planets), limit) << planets;
    // The rival count is itself clamped first: 3 planets with 9 rivals count as 1 rival, leaving 3
    // - 1 - 1 = 1 crown instead of a negative number.
    const std::tuple<int32_t, int32_t, int32_t> crowns[] = {{3, 1, 1}, {3, 9, 1},  {5, 2, 2}, {7, 0, 5},
                                                            {7, 5, 1}, {60, 5, 5}, {4, 2, 1}};
    for (const auto& [planets, r, limit] : crowns)
        EXPECT_EQ(crownLimit(planets, r), limit) << planets << " " << r;
}

TEST(FreshSeed, EachThreadHasItsOwnSequence) {
    auto draw = [] {
        std::vector<uint32_t> seeds;
        for (int i = 0; i < 8; ++i)
            seeds.push_back(freshSeed());
        return seeds;
    };
    std::vector<uint32_t> other;
    std::thread worker([&] { other = draw(); });
    const auto mine = draw();
    // The worker writes its list by reference, so it must finish before the lists are compared.
    worker.join();
    EXPECT_NE(mine, other);
    // The set drops duplicates, so equal sizes mean that no seed was repeated within the thread.
    EXPECT_EQ(std::set<uint32_t>(mine.begin(), mine.end()).size(), mine.size());
}

} // namespace
} // namespace qv

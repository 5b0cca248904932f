// Battle labels and their fading, effect jitter seeds, hazard kinds and the victory screen's phases.
#include "client/board/effects.h"
#include "client/board/victory.h"
#include "client/screens/palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

Impact impact(int32_t seat, uint64_t to, bool repelled, int32_t previousOwner = 0) {
    Impact i;
    i.fleet = Fleet{seat, 0, to, 5, 0, 40};
    i.previousOwner = previousOwner;
    i.repelled = repelled;
    return i;
}

// Color is a plain C struct without a comparison of its own, so the four channels are compared one
// by one.
bool sameColour(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(EffectsTest, ImpactLabelsAndTheirFade) {
    // A capture label lasts 2.8 s and a destroyed one 2.2 s, and both fade over the last 0.35 s.
    // At 2.45 s a capture is still at full strength, 0.175 s before its end it is at half, and at
    // 2.8 s it is gone.
    struct Case {
        int32_t seat;
        bool repelled;
        float age;
        const char* text;
        float alpha;
    } cases[] = {
        {1, false, 0.0f, "Captured by you", 1.0f},
        {2, false, 2.45f, "Captured by rival", 1.0f},
        {2, false, 2.8f - 0.175f, "Captured by rival", 0.5f},
        {2, false, 2.8f, "Captured by rival", 0.0f},
        {1, true, 0.0f, "Fleet destroyed", 1.0f},
        {3, true, 2.2f - 0.175f, "Fleet destroyed", 0.5f},
        {3, true, std::nanf(""), "Fleet destroyed", 0.0f}, // never an undefined alpha byte
    };
    for (const Case& c : cases) {
        const ImpactLabel label = impactLabel(ShownImpact{impact(c.seat, 1, c.repelled, 2), c.age});
        EXPECT_EQ(label.text, c.text);
        EXPECT_NEAR(label.alpha, c.alpha, 1e-4f) << c.text << " " << c.age;
        // A destroyed fleet has one fixed colour whoever sent it; a capture takes the colour of
        // the seat.
        const Color expected = c.repelled ? Color{255, 207, 136, 255} : playerColor(c.seat);
        EXPECT_TRUE(sameColour(label.colour, expected)) << c.text;
    }
}

TEST(EffectsTest, OnlyTheLatestImpactAtAPlanetIsLabelled) {
    const std::vector<ShownImpact> shown{
        {impact(2, 1, false), 1.0f}, {impact(3, 2, true), 0.5f}, {impact(1, 1, true), 0.2f}};
    // Planet 1 was hit twice, at indexes 0 and 2, and the later hit wins. The result is an index
    // into the list, not a planet.
    EXPECT_EQ(latestImpactAt(shown, 1), 2u);
    EXPECT_EQ(latestImpactAt(shown, 2), 1u);
    EXPECT_FALSE(latestImpactAt(shown, 0).has_value());
}

TEST(EffectsTest, ImpactSeedsWrapIn32Bits) {
    Impact i = impact(2, 2, false);
    i.fleet.from = 1;
    i.fleet.ships = 3;
    // Only the low 32 bits count: 2^32 + 5 becomes 5 here, and 2^40 + 1 becomes 1 further down, so
    // both seeds come to 189.
    i.fleet.arriveTick = (int64_t{1} << 32) + 5; // cut to 5
    EXPECT_EQ(impactSeed(i), 17u + 155u + 14u + 3u);
    i.fleet.from = (uint64_t{1} << 40) + 1;
    EXPECT_EQ(impactSeed(i), 17u + 155u + 14u + 3u);
    // The noise stays in [0, 1] and depends on every input.
    for (uint32_t k = 0; k < 200; ++k) {
        const float v = effectNoise(0xDEADBEEFu * k, k, 0x9E3779B9u);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_NE(effectNoise(1, 2, 3), effectNoise(1, 2, 4));
    EXPECT_NE(effectNoise(1, 2, 3), effectNoise(1, 3, 3));
}

// The kind is compared exactly, so a capital letter or a trailing space makes it something else.
TEST(EffectsTest, OnlyTheExactKindVortexIsAVortex) {
    struct Case {
        const char* kind;
        bool vortex;
    } cases[] = {{"vortex", true}, {"Vortex", false}, {"asteroids", false}, {"vortex ", false}, {"", false}};
    for (const Case& c : cases) {
        Hazard h;
        h.kind = c.kind;
        EXPECT_EQ(isVortex(h), c.vortex) << c.kind;
    }
}

TEST(VictoryTest, FireworkStages) {
    // Bursts at 2.0 s. It rises during roughly the 0.35 s before that and stays in the sky for
    // about 1.35 s after it, so the times probe both sides of these edges.
    const Firework fw{100, 100, 2.0f, 50, {}};
    struct Case {
        float time;
        FireworkStage stage;
    } cases[] = {{1.6f, FireworkStage::Hidden},  {1.66f, FireworkStage::Rising},
                 {1.99f, FireworkStage::Rising}, {2.0f, FireworkStage::Burst},
                 {3.34f, FireworkStage::Burst},  {3.36f, FireworkStage::Hidden}};
    for (const Case& c : cases)
        EXPECT_EQ(fireworkStage(fw, c.time), c.stage) << c.time;
    // The last burst ends at 4.96 s: at the timer's cap nothing is left in the sky.
    for (const Firework& f : kVictoryFireworks)
        EXPECT_EQ(fireworkStage(f, 5.0f), FireworkStage::Hidden);
    // Just before its end the last firework still shows, so the check above is not passed by one
    // that finished long ago.
    EXPECT_EQ(fireworkStage(kVictoryFireworks.back(), 4.95f), FireworkStage::Burst);
}

TEST(VictoryTest, ShipsTitleAndBackgroundPhases) {
    // The ships fly from 0.4 s to 3.5 s with both ends included; outside that there is no progress
    // value at all.
    struct Ships {
        float time;
        bool shown;
    } ships[] = {{0.39f, false}, {0.4f, true}, {2.0f, true}, {3.5f, true}, {3.51f, false}};
    for (const Ships& s : ships)
        EXPECT_EQ(victoryShipsProgress(s.time).has_value(), s.shown) << s.time;
    EXPECT_FLOAT_EQ(*victoryShipsProgress(0.4f), 0.0f);

    EXPECT_FLOAT_EQ(victoryTitleEase(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(victoryTitleEase(0.85f), 1.0f);
    EXPECT_FLOAT_EQ(victoryTitleEase(3.0f), 1.0f);
    // A straight line would give about 0.35 at this time; easing out has to be ahead of it.
    EXPECT_GT(victoryTitleEase(0.3f), 0.3f / 0.85f); // eases out

    // A 1920x1080 picture: at 5 s it covers the canvas exactly; at 0 s it is 5.5 % closer.
    const Rectangle settled = victoryBackgroundSource(1920, 1080, 5.0f);
    EXPECT_FLOAT_EQ(settled.x, 0.0f);
    EXPECT_FLOAT_EQ(settled.y, 0.0f);
    EXPECT_FLOAT_EQ(settled.width, 1920.0f);
    EXPECT_FLOAT_EQ(settled.height, 1080.0f);
    const Rectangle start = victoryBackgroundSource(1920, 1080, 0.0f);
    // The visible part is about 1819.9 wide, which leaves about 50 on each side when centred.
    EXPECT_NEAR(start.width, 1920.0f / 1.055f, 1e-2f);
    EXPECT_NEAR(start.x, (1920.0f - start.width) / 2.0f, 1e-3f);
    // A tall picture is cropped top and bottom.
    const Rectangle tall = victoryBackgroundSource(960, 1080, 5.0f);
    EXPECT_FLOAT_EQ(tall.width, 960.0f);
    // A 960 wide picture needs 540 of its 1080 rows for the canvas shape, so (1080 - 540) / 2 =
    // 270 is cut from the top.
    EXPECT_FLOAT_EQ(tall.y, 270.0f);
}

TEST(VictoryTest, YayButton) {
    // The first two points are opposite corners and still count as hits; the others lie 2 to the
    // left and 2 below.
    EXPECT_TRUE(yayPressed({390, 434}));
    EXPECT_TRUE(yayPressed({570, 482}));
    EXPECT_FALSE(yayPressed({388, 450}));
    EXPECT_FALSE(yayPressed({480, 484}));
}

} // namespace
} // namespace qv

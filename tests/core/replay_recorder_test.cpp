// Recording frames and impacts during play.
#include "core/replay/recorder.h"
#include "core/replay/snapshot.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Feeds hand-built boards to a ReplayRecorder and checks which frames and impacts it keeps. Each
// test starts with a fresh recorder, because what it accepts depends on the tick of the frame it
// already holds. recordFrame is tested directly for repeated and backward ticks, and recordTick
// for its own choice of which ticks deserve a frame.
Board smallBoard(int32_t mode) {
    Board b;
    b.mode = mode;
    b.planets = {{"Home", 0, 0, 1, 10, 3}, {"Far", 300, 0, 2, 10, 3}, {"Mid", 150, 100, 0, 5, 1}};
    return b;
}

Impact impactAt(int64_t arrive) {
    return {{2, 1, 0, 4, arrive - 5, arrive}, 1, false};
}

TEST(ReplayRecorder, OneFramePerTickLatestWins) {
    ReplayRecorder r;
    Board b = smallBoard(0);
    recordFrame(r, b);
    b.planets[0].garrison = 42;
    recordFrame(r, b);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].tick, 0);
    // The expected snapshot is taken after the garrison became 42, so it matches only if the
    // second call replaced the frame of tick 0.
    EXPECT_EQ(r.frames[0].snapshot, writeSnapshot(b));
    EXPECT_EQ(r.mode, 0);
    EXPECT_FALSE(r.hasHazards);
}

TEST(ReplayRecorder, EarlierTickIsIgnoredWholly) {
    ReplayRecorder r;
    Board b = smallBoard(0);
    b.tick = 50;
    recordFrame(r, b);
    // This board differs in mode and hazards too, so a partly applied late frame would show in the
    // recorder's fields.
    Board older = smallBoard(1);
    older.hazards.push_back({"ring", "Ring", "asteroids", 100, 100, 40, 0, 0, 10});
    older.tick = 49;
    recordFrame(r, older);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].tick, 50);
    EXPECT_EQ(r.mode, 0);
    EXPECT_FALSE(r.hasHazards);

    // Moving the same board to tick 51 gets it accepted, which shows that only its tick kept it
    // out before.
    older.tick = 51;
    recordFrame(r, older);
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.mode, 1);
    EXPECT_TRUE(r.hasHazards);
}

// Each row: the board's state after an advance, and whether recordTick frames it.
TEST(ReplayRecorder, TickCadence) {
    struct Row {
        const char* what;
        int32_t mode;
        int64_t tick;
        int64_t lastDepart; // -1: no fleet
        bool won;
        bool eliminated;
        bool framed;
    };
    const Row rows[] = {
        {"real time, multiple of 100", 0, 200, -1, false, false, true},
        {"real time, plain tick", 0, 137, -1, false, false, false},
        {"real time, rival launched this tick", 0, 137, 137, false, false, true},
        {"real time, older fleet only", 0, 137, 120, false, false, false},
        {"real time, winner off the cadence", 0, 141, -1, true, false, true},
        {"real time, local player out", 0, 141, -1, false, true, true},
        {"turn based, multiple of 100", 1, 200, 200, false, false, false},
        {"turn based, winner", 1, 203, -1, true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ReplayRecorder r;
        Board b = smallBoard(row.mode);
        // This first frame sits at tick 0, below every row's tick, so a framed row ends with two
        // frames and any other with one.
        recordFrame(r, b);
        b.tick = row.tick;
        // A departure equal to the board's tick counts as a launch: 137 at tick 137 adds a frame,
        // 120 does not.
        if (row.lastDepart >= 0) b.fleets.push_back({2, 1, 2, 3, row.lastDepart, row.tick + 10});
        if (row.won) b.winner = 1;
        b.eliminated = row.eliminated;
        recordTick(r, b, {impactAt(row.tick)});
        EXPECT_EQ(r.frames.size(), row.framed ? 2u : 1u);
        if (row.framed) {
            EXPECT_EQ(r.frames.back().tick, row.tick);
        }
        // The impact is kept even in rows that add no frame.
        ASSERT_EQ(r.impacts.size(), 1u);
    }
}

TEST(ReplayRecorder, ImpactsKeepTheirOrder) {
    ReplayRecorder r;
    // Arrivals 10, 8, 9 are deliberately unsorted: impacts stay in call order.
    recordImpacts(r, {impactAt(10), impactAt(8)});
    recordTick(r, smallBoard(1), {impactAt(9)});
    ASSERT_EQ(r.impacts.size(), 3u);
    EXPECT_EQ(r.impacts[0].fleet.arriveTick, 10);
    EXPECT_EQ(r.impacts[1].fleet.arriveTick, 8);
    EXPECT_EQ(r.impacts[2].fleet.arriveTick, 9);
}

} // namespace
} // namespace qv

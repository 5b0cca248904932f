// The exact text of written snapshots and impacts.
#include "core/model/turns.h"
#include "core/replay/snapshot.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Pins the exact text of snapshots, impacts and turn orders, so a change in field order,
// separators or counts fails here. The snapshot tests share one hand-made board and alter only its
// winner, fleets, hazards or remainders before writing it.
Board writtenBoard() {
    Board b;
    b.tick = 137;
    b.planets = {{"New Home", -40, 12, 1, 10, 3}, {"Far", 300, 0, 3, 0, 7}, {"Mid", 150, 100, 0, 5, 1}};
    b.fleets = {{3, 1, 0, 4, 130, 180}, {1, 0, 2, 6, 137, 160}};
    return b;
}

TEST(SnapshotWrite, BoardWithoutHazards) {
    Board b = writtenBoard();
    EXPECT_EQ(writeSnapshot(b), "137 0 3 New~Home -40 12 1 10 3 Far 300 0 3 0 7 Mid 150 100 0 5 1 "
                                "2 3 1 0 4 130 180 1 0 2 6 137 160");
    // The winner is the second token, and an empty fleet list still writes its 0.
    b.winner = 3;
    b.fleets.clear();
    EXPECT_EQ(writeSnapshot(b), "137 3 3 New~Home -40 12 1 10 3 Far 300 0 3 0 7 Mid 150 100 0 5 1 0");
}

TEST(SnapshotWrite, HazardsAndRemaindersInKeyOrder) {
    Board b = writtenBoard();
    b.fleets.clear();
    // One hazard is enough to switch to the tagged form, which then ends with a remainder count
    // even when that is 0.
    b.hazards = {{"dust-1", "Red Dust", "asteroids", 100, -50, 60, 0, 0, 25}};
    EXPECT_EQ(writeSnapshot(b), "137 0 0 HX1 3 New~Home -40 12 1 10 3 Far 300 0 3 0 7 Mid 150 100 0 5 1 0 "
                                "1 H,dust-1,Red~Dust,asteroids,100,-50,60,0,0,25 0");
    b.hazards.push_back({"eye", "Eye", "vortex", -300, 200, 80, 50, 20, 0});
    // Given out of order on purpose; a remainder of 0 is written too.
    b.lossRemainders = {{{1, 3}, 7}, {{0, 3}, 99}, {{0, 1}, 0}};
    EXPECT_EQ(writeSnapshot(b),
              "137 0 0 HX1 3 New~Home -40 12 1 10 3 Far 300 0 3 0 7 Mid 150 100 0 5 1 0 "
              "2 H,dust-1,Red~Dust,asteroids,100,-50,60,0,0,25 H,eye,Eye,vortex,-300,200,80,50,20,0 "
              "3 0 1 0 0 3 99 1 3 7");
}

TEST(SnapshotWrite, ImpactText) {
    EXPECT_EQ(writeImpact({{2, 4, 1, 9, 100, 131}, 1, false}), "131 100 2 4 1 9 1 1");
    // The flag is inverted in the text: true is written as 0.
    EXPECT_EQ(writeImpact({{3, 0, 5, 1, 0, 7}, 0, true}), "7 0 3 0 5 1 0 0");
}

TEST(SnapshotWrite, TurnOrders) {
    EXPECT_EQ(writeTurnOrders({}), "0");
    EXPECT_EQ(writeTurnOrders({{0, 2, 15}, {3, 1, 1}}), "2 0 2 15 3 1 1");
}

} // namespace
} // namespace qv

// The Match record: what a new match holds, and the builders from a map spec or a fresh seed.
#include "core/model/match.h"

#include "core/replay/snapshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <type_traits>

namespace qv {
namespace {

// A match can be moved but not copied, and the move may not throw, which lets containers and
// assignments hand one over without a fallback.
static_assert(!std::is_copy_constructible_v<Match> && std::is_nothrow_move_constructible_v<Match>);

std::vector<Planet> threePlanets() {
    return {{"Home", 0, 0, 1, 20, 3}, {"Wild", 140, 0, 0, 5, 1}, {"Far", 280, 70, 2, 20, 3}};
}

Hazard drift() {
    return {"h1", "Drift", "asteroids", 140, 40, 30, 50, 0, 10};
}

MapSpec explicitSpec(int32_t turnBased, int32_t aiLevel) {
    MapSpec spec;
    spec.name = "Crossing";
    spec.turnBased = turnBased;
    spec.aiLevel = aiLevel;
    // The counts are not derived here, so they must be kept in step with threePlanets: three
    // entries and one owner beyond seat 1.
    spec.planets = 3;
    spec.rivals = 1;
    spec.planetList = threePlanets();
    spec.hazards = {drift()};
    return spec;
}

TEST(MatchTest, NewMatchRecordsOneFrameAtTickZero) {
    struct Case {
        int32_t mode;
        bool hazards;
    };
    // The hazard flag of the recorder follows from whether the list passed in is empty, in either
    // mode.
    for (const Case c : {Case{0, false}, Case{0, true}, Case{1, false}, Case{1, true}}) {
        std::vector<Hazard> hazards;
        if (c.hazards) hazards.push_back(drift());
        const Match match(c.mode, threePlanets(), 2, hazards);
        EXPECT_EQ(match.board.mode, c.mode);
        EXPECT_EQ(match.board.difficulty, 2);
        EXPECT_EQ(match.board.planets, threePlanets());
        EXPECT_EQ(match.board.hazards, hazards);
        EXPECT_EQ(match.recorder.mode, c.mode);
        EXPECT_EQ(match.recorder.hasHazards, c.hazards);
        EXPECT_TRUE(match.recorder.impacts.empty());
        ASSERT_EQ(match.recorder.frames.size(), 1u);
        EXPECT_EQ(match.recorder.frames[0].tick, 0);
        // The first frame must be the board as writeSnapshot puts it, and reading it back with the
        // match's mode must give the planets again, so a replay starts from the true opening
        // position.
        EXPECT_EQ(match.recorder.frames[0].snapshot, writeSnapshot(match.board));
        EXPECT_EQ(readSnapshot(match.recorder.frames[0].snapshot, 1, c.mode).planets, threePlanets());
    }
}

TEST(MatchTest, NewMatchStartsFromTheDefaults) {
    const Match match(1, threePlanets(), 1, {});
    EXPECT_FALSE(match.replaySaved);
    EXPECT_FALSE(match.mapSpec);
    EXPECT_EQ(match.mapSaveState, 0);
    EXPECT_EQ(match.planner, TurnOrderPlanner{});
    EXPECT_EQ(match.phase, MatchPhase::Menu);
    // Joining the flags with || makes one check fail if any of them is set.
    EXPECT_FALSE(match.resumable || match.paused || match.quit);
    EXPECT_FALSE(match.campaignLevel);
    EXPECT_FALSE(match.resultRecorded || match.victoryAcknowledged);
    EXPECT_EQ(match.victoryTimer, 0.0f);
    EXPECT_TRUE(match.selection.empty());
    EXPECT_FALSE(match.selectMore || match.autoOrders);
    EXPECT_FALSE(match.focusPlanet);
    EXPECT_FALSE(match.pathFocus);
    EXPECT_EQ(match.tooltipPage, 0);
    EXPECT_FALSE(match.arrivalsPage);
    EXPECT_EQ(match.sendPanelRect, PanelRect{});
    EXPECT_FALSE(match.sendPanelPlaced);
    // Among the flags checked here, only this one starts out set.
    EXPECT_TRUE(match.fitPending);
    EXPECT_EQ(match.sendShare, 50.0);
    EXPECT_TRUE(match.shownImpacts.empty());
    EXPECT_FALSE(match.serverBoard);
    EXPECT_EQ(match.localSeat, 0);
    EXPECT_EQ(match.displayOffset, 0.0);
}

TEST(MatchTest, MovingKeepsEveryMember) {
    Match match(0, threePlanets(), 3, {drift()});
    // Optional members are given values first, because a member dropped in the move would look the
    // same as one that was empty all along.
    match.serverBoard = match.board;
    match.pathFocus = ArrivalGroupKey{2, true, ArrivalRoute{0, 0.25f}};
    match.campaignLevel = std::pair{1, 4};
    match.shownImpacts.push_back({Impact{Fleet{2, 2, 1, 4, 3, 9}, 0, false}, 0.5f});
    // Copied before the move, since the source must not be relied on afterwards.
    const std::string frame = match.recorder.frames[0].snapshot;
    Match moved = std::move(match);
    EXPECT_EQ(moved.board.difficulty, 3);
    EXPECT_EQ(moved.board.hazards.size(), 1u);
    ASSERT_TRUE(moved.serverBoard);
    EXPECT_EQ(moved.serverBoard->planets, threePlanets());
    EXPECT_EQ(arrivalKeyKind(*moved.pathFocus), kArrivalKindRoute);
    EXPECT_EQ(moved.campaignLevel, (std::pair{1, 4}));
    EXPECT_EQ(moved.shownImpacts.size(), 1u);
    EXPECT_EQ(moved.recorder.frames[0].snapshot, frame);

    // The target starts with the other mode and without hazards, so values it kept from before the
    // assignment would show.
    Match other(1, threePlanets(), 0, {});
    other = std::move(moved);
    EXPECT_EQ(other.board.mode, 0);
    EXPECT_TRUE(other.serverBoard);
    EXPECT_TRUE(other.recorder.hasHazards);
}

TEST(MatchTest, MatchFromMapTakesTheGivenDifficultyOverTheSpecs) {
    struct Case {
        int32_t aiLevel;
        std::optional<int32_t> difficulty;
        int32_t expected;
    };
    // Level 0 given over a spec of level 2 must win, so presence decides and not whether the
    // number is zero; without one the spec's own level is used.
    const Case cases[] = {{2, std::nullopt, 2}, {2, 0, 0}, {0, 3, 3}, {3, std::nullopt, 3}, {1, 1, 1}};
    for (const Case& c : cases) {
        for (int32_t turnBased : {0, 1}) {
            const MapSpec spec = explicitSpec(turnBased, c.aiLevel);
            const Match match = makeMatchFromMap(spec, c.difficulty);
            EXPECT_EQ(match.board.difficulty, c.expected) << c.aiLevel;
            EXPECT_EQ(match.board.mode, turnBased);
            EXPECT_EQ(match.recorder.mode, turnBased);
            EXPECT_EQ(match.board.planets, spec.planetList);
            EXPECT_EQ(match.board.hazards, spec.hazards);
            EXPECT_TRUE(match.recorder.hasHazards);
            EXPECT_EQ(match.mapSpec, spec);
            EXPECT_EQ(match.recorder.frames.size(), 1u);
        }
    }
}

TEST(MatchTest, MatchFromASeededMapPlaysTheGeneratedPlanets) {
    // The sixth value, 0, is the turn-based flag and ends up as the board's mode.
    const MapSpec spec = makeSeededSpec({0x00C0FFEE, 9, 1, 30, 2, 0, 1});
    const Match match = makeMatchFromMap(spec);
    EXPECT_EQ(match.board.planets, specPlanets(spec));
    EXPECT_EQ(match.board.planets.size(), 9u);
    EXPECT_EQ(match.board.mode, 0);
    EXPECT_TRUE(match.board.hazards.empty());
    EXPECT_FALSE(match.recorder.hasHazards);
    EXPECT_EQ(match.mapSpec, spec);
}

TEST(MatchTest, EveryGeneratedMatchDrawsItsOwnSeed) {
    std::set<uint32_t> seeds;
    for (int i = 0; i < 4; ++i) {
        // The arguments come in another order than the seed spec holds them: the difficulty 2 is
        // third here and last there.
        const Match match = makeGeneratedMatch(1, 7, 2, 0, 50, 1);
        ASSERT_TRUE(match.mapSpec);
        const MapSpec& spec = *match.mapSpec;
        ASSERT_TRUE(spec.seeded);
        // Sector with its blank, eight hex digits and the closing NUL fill the 16 bytes exactly.
        char name[16];
        std::snprintf(name, sizeof name, "Sector %08X", static_cast<unsigned>(spec.seedSpec.seed));
        EXPECT_EQ(spec.name, name);
        // The seed cannot be known beforehand, so it is taken from the spec itself and only the
        // other six values are really checked.
        EXPECT_EQ(spec.seedSpec, (SeedSpec{spec.seedSpec.seed, 7, 0, 50, 1, 1, 2}));
        EXPECT_EQ(match.board.planets, specPlanets(spec));
        EXPECT_EQ(match.board.mode, 1);
        EXPECT_EQ(match.board.difficulty, 2);
        EXPECT_EQ(match.recorder.frames.size(), 1u);
        seeds.insert(spec.seedSpec.seed);
    }
    // A set drops repeats, so four entries mean four different seeds.
    EXPECT_EQ(seeds.size(), 4u);
}

} // namespace
} // namespace qv

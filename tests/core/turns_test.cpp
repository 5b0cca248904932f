// Turn commits, the orders of the current turn, standing orders and send plans.
#include "core/model/turns.h"
#include "tests/fixtures/hazard_maps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qv {
namespace {

// Exercises the planning phase of turn mode on small hand-made boards. Orders launch their fleets
// at once, and resolveTurn then puts this turn's launches into a fair seat order and starts a
// countdown of 20 ticks; no new commit counts until it has run down. Standing orders send whatever
// a planet holds above its keep, and send plans turn a percentage into ships per planet. Expected
// numbers are worked out by hand, so a change in rounding, order or limits shows up here.
Planet planet(int32_t x, int32_t y, int32_t owner, int32_t garrison) {
    return {"P" + std::to_string(x) + "," + std::to_string(y), x, y, owner, garrison, 1};
}

// Seats 1, 2 and 3 at planets 0, 1 and 2 and a neutral planet 3, so far apart that no fleet lands
// within a few turns.
Board threeSeatBoard(int32_t difficulty) {
    return Board(
        1, {planet(0, 0, 1, 30), planet(0, 2000, 2, 30), planet(2000, 2000, 3, 30), planet(4000, 0, 0, 500)},
        difficulty, {});
}

// The seats of the fleets that left on the current tick, in list order, each seat once.
std::vector<int32_t> launchOrder(const Board& board) {
    // The tick filter leaves out fleets still flying from earlier turns. A seat is skipped only
    // when it equals the last one listed, so interleaved launches would show up as 1, 2, 1.
    std::vector<int32_t> seats;
    for (const Fleet& fleet : board.fleets) {
        if (fleet.departTick == board.tick && (seats.empty() || seats.back() != fleet.seat))
            seats.push_back(fleet.seat);
    }
    return seats;
}

// Runs the 20 ticks of a turn down to 0, the state in which the next commit is accepted. ASSERT_EQ
// needs a void function and leaves only this helper when it fails.
void playOutTurn(Board& board) {
    advanceBoard(board, 20 * 100);
    ASSERT_EQ(board.turnTicksLeft, 0);
}

TEST(ResolveTurn, LaunchOrderRotatesWithTheTurn) {
    Board board = threeSeatBoard(1);
    // Turns are 20 ticks long, so ticks 0, 20 and 40 are turns 0, 1 and 2, and the starting seat
    // moves on by one each turn.
    const std::vector<std::vector<int32_t>> expected = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}};
    for (const std::vector<int32_t>& order : expected) {
        // Planned in the reverse order, so only the commit can put them right.
        for (int32_t seat = 3; seat >= 1; --seat)
            ASSERT_TRUE(launchFleet(board, seat, seat - 1, 3, 1));
        const int64_t tick = board.tick;
        resolveTurn(board);
        EXPECT_EQ(launchOrder(board), order) << "tick " << tick;
        EXPECT_EQ(board.turnTicksLeft, 20);
        playOutTurn(board);
    }
}

TEST(ResolveTurn, EasyRivalsActOnOddTurnsOnly) {
    Board board = threeSeatBoard(0);
    // Takes seat 3 out of play, which leaves two seats for the rotation.
    board.planets[2].owner = 0;
    board.rivals = 1;
    ASSERT_TRUE(launchFleet(board, 2, 1, 3, 2));
    ASSERT_TRUE(launchFleet(board, 1, 0, 3, 4));
    const std::vector<Fleet> planned = board.fleets;
    resolveTurn(board); // turn 0: the orders simply stay launched
    // Seat 2 was planned first, while a relaunch on turn 0 would put seat 1 first, so an unchanged
    // list shows that nothing was taken back.
    EXPECT_EQ(board.fleets, planned);
    // 30 - 4: the ships are charged once, at planning.
    EXPECT_EQ(board.planets[0].garrison, 26);
    EXPECT_EQ(board.turnTicksLeft, 20);
    playOutTurn(board);

    ASSERT_TRUE(launchFleet(board, 1, 0, 3, 4));
    ASSERT_TRUE(launchFleet(board, 2, 1, 3, 2));
    resolveTurn(board); // turn 1: taken back and launched again, seat 2 first this time
    EXPECT_EQ(launchOrder(board), (std::vector<int32_t>{2, 1}));
    // The arrival is copied from the fleet itself, since only the departure at tick 20 and the
    // route matter here.
    EXPECT_EQ(board.fleets.back(), (Fleet{1, 0, 3, 4, 20, board.fleets.back().arriveTick}));
}

TEST(ResolveTurn, RestoredBoardOnlyStartsTheCountdown) {
    // Both fleets leave at the board's tick, so they look like orders of this turn. Seat 2 stands
    // first although turn 2 of two seats would start with seat 1, so a relaunch would change the
    // list.
    const std::vector<Fleet> fleets = {{2, 1, 0, 3, 40, 60}, {1, 0, 1, 2, 40, 60}};
    Board board =
        restoreBoard({planet(0, 0, 1, 5), planet(0, 140, 2, 5)}, fleets, 40, std::nullopt, 1, {}, {});
    resolveTurn(board);
    EXPECT_EQ(board.fleets, fleets);
    // Unchanged garrisons show that no ships were returned or charged again.
    EXPECT_EQ(board.planets[0].garrison, 5);
    EXPECT_EQ(board.turnTicksLeft, 20);
}

TEST(ResolveTurn, DoesNothingOutsidePlanning) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t turnTicksLeft;
        bool winner;
    };
    // Planning means mode 1, no countdown and no winner. Each case breaks exactly one of these.
    const Case cases[] = {{"real time", 0, 0, false}, {"resolving", 1, 7, false}, {"finished", 1, 0, true}};
    for (const Case& c : cases) {
        Board board = threeSeatBoard(1);
        ASSERT_TRUE(launchFleet(board, 2, 1, 3, 5));
        // The launch comes first, while the board still accepts orders; the state is changed
        // afterwards.
        board.mode = c.mode;
        board.turnTicksLeft = c.turnTicksLeft;
        if (c.winner) board.winner = 2;
        const std::vector<Fleet> fleets = board.fleets;
        resolveTurn(board);
        EXPECT_EQ(board.fleets, fleets) << c.name;
        // A commit would set the countdown to 20, so 0 and 7 staying put proves that it was
        // refused.
        EXPECT_EQ(board.turnTicksLeft, c.turnTicksLeft) << c.name;
    }
}

TEST(ResolveTurn, FleetsOfSeatsWithoutAListAreDropped) {
    Board board = threeSeatBoard(1);
    ASSERT_TRUE(launchFleet(board, 1, 0, 3, 4));
    // Only a board from outside holds such fleets; they must not index past the seat lists.
    for (const int32_t seat : {0, -3, 4, 90})
        board.fleets.push_back({seat, 1, 3, 2, 0, 100});
    resolveTurn(board);
    // Turn 0 starts with seat 1, and its real order has to survive the stray fleets around it.
    EXPECT_EQ(launchOrder(board).front(), 1);
    for (const Fleet& fleet : board.fleets)
        EXPECT_TRUE(fleet.seat >= 1 && fleet.seat <= 3) << fleet.seat;
    EXPECT_EQ(board.turnTicksLeft, 20);
}

TEST(ResolveTurn, ProjectionsFollowTheRelaunchedFleets) {
    const fixtures::HazardMap map = fixtures::lossMap();
    Board board(1, map.planets, 1, map.hazards);
    board.tick = 20; // turn 1 of two seats: seat 2 launches first
    board.lossRemainders[{0, 1}] = fixtures::kLossMapCarried;
    ASSERT_TRUE(launchFleet(board, 1, 0, 1, 5));
    ASSERT_TRUE(launchFleet(board, 2, 1, 0, 9));
    // Before the commit, index 0 is the fleet of seat 1: 5 ships, of which 4 arrive.
    ASSERT_EQ(fleetArrivalShips(board, size_t{0}), 4);
    resolveTurn(board);
    ASSERT_EQ(board.fleets.front().seat, 2);
    // Index 0 is now the fleet of seat 2 with 9 ships and no loss. A projection remembered from
    // before the commit would still say 4.
    EXPECT_EQ(fleetArrivalShips(board, size_t{0}), 9);
    // The commit has reordered the list, so our fleet is found by its seat and not by its old
    // index.
    const auto ours =
        std::find_if(board.fleets.begin(), board.fleets.end(), [](const Fleet& f) { return f.seat == 1; });
    ASSERT_NE(ours, board.fleets.end());
    EXPECT_EQ(fleetArrivalShips(board, *ours), 4);
}

TEST(AddTurnOrder, ListsTheOrderOnlyWhenItLaunches) {
    Board board = threeSeatBoard(1);
    std::vector<TurnOrder> orders;
    EXPECT_TRUE(addTurnOrder(board, 0, 3, 5, &orders));
    // Without a list the fleet is still launched, just not recorded.
    EXPECT_TRUE(addTurnOrder(board, 0, 1, 5, nullptr));
    EXPECT_FALSE(addTurnOrder(board, 1, 3, 5, &orders)); // not ours
    EXPECT_FALSE(addTurnOrder(board, 0, -1, 5, &orders));
    EXPECT_FALSE(addTurnOrder(board, 0, 3, 99, &orders));
    EXPECT_EQ(orders, (std::vector<TurnOrder>{{0, 3, 5}}));
    // One fleet for each accepted order; the three refused ones left nothing behind.
    EXPECT_EQ(board.fleets.size(), 2u);

    // A full list refuses the order before the launch, so no fleet can fly without its entry.
    orders.assign(kMaxTurnOrders, TurnOrder{0, 3, 1});
    EXPECT_FALSE(addTurnOrder(board, 0, 3, 1, &orders));
    EXPECT_EQ(board.fleets.size(), 2u);
    board.mode = 0;
    // With no list to be full, only the mode can refuse this order.
    EXPECT_FALSE(addTurnOrder(board, 0, 3, 1, nullptr));
}

// Planet 0 of seat 1 with a standing order of keep 10 to planets 1, 2 and 3 (A, B and C).
struct StandingFixture {
    // Planet 0 holds 23, so a keep of 10 leaves 13 to share out. Planet 4 gives seat 2 a home far
    // from the rest.
    Board board{1,
                {planet(0, 0, 1, 23), planet(0, 100, 0, 50), planet(100, 0, 0, 50), planet(100, 100, 0, 50),
                 planet(3000, 0, 2, 50)},
                1,
                {}};
    TurnOrderPlanner planner;
    std::vector<TurnOrder> orders;

    // The tick is set by each test because it seeds the shuffle and decides whether standing
    // orders run at all. Zero ships means that nothing is launched while the order is set up, and
    // the high-water mark starts at the garrison of 23.
    explicit StandingFixture(int64_t tick) {
        board.tick = tick;
        for (const int32_t target : {1, 2, 3})
            EXPECT_TRUE(addStandingOrder(planner.standingOrders, board, 0, target, 0, nullptr, 10));
    }
};

TEST(StandingOrders, SplitTheSurplusOverShuffledTargets) {
    struct Case {
        int64_t tick;
        int32_t garrison;
        std::vector<TurnOrder> orders;
    };
    // 23 - 10 = 13 ships over three targets is 4 each, with the odd one going to the first after
    // the shuffle: 5, 4, 4. A surplus of 1 reaches only the first target, since shares of 0 are
    // not launched, and a garrison equal to the keep sends nothing.
    const Case cases[] = {
        {20, 23, {{0, 1, 5}, {0, 2, 4}, {0, 3, 4}}},
        {40, 23, {{0, 2, 5}, {0, 3, 4}, {0, 1, 4}}},
        {20, 11, {{0, 1, 1}}},
        {20, 10, {}},
    };
    for (const Case& c : cases) {
        StandingFixture f(c.tick);
        f.board.planets[0].garrison = c.garrison;
        runStandingOrders(f.planner, f.board, &f.orders, 32);
        EXPECT_EQ(f.orders, c.orders) << "tick " << c.tick << ", garrison " << c.garrison;
        EXPECT_EQ(f.board.fleets.size(), c.orders.size());
        // The tick is recorded even when nothing was sent.
        EXPECT_EQ(f.planner.lastStandingTick, c.tick);
    }
}

TEST(StandingOrders, RunOncePerTickAndNotAtTheStart) {
    // Tick 0 launches nothing, although the planet has a surplus of 13.
    StandingFixture start(0);
    runStandingOrders(start.planner, start.board, &start.orders, 32);
    EXPECT_TRUE(start.orders.empty());

    StandingFixture f(20);
    runStandingOrders(f.planner, f.board, &f.orders, 32);
    // The planet gets a new surplus of 30, which stays where it is because this tick has already
    // been served.
    f.board.planets[0].garrison = 40;
    runStandingOrders(f.planner, f.board, &f.orders, 32);
    EXPECT_EQ(f.orders.size(), 3u);
    EXPECT_EQ(f.board.planets[0].garrison, 40);
}

TEST(StandingOrders, RaiseTheHighWaterMarkAndLaunchWithoutAList) {
    StandingFixture f(20);
    f.board.planets[0].garrison = 31;
    // With no list, the limit of 0 does not hold the launches back. 31 - 10 = 21 ships make 7 for
    // each target.
    runStandingOrders(f.planner, f.board, nullptr, 0);
    EXPECT_EQ(f.board.fleets.size(), 3u);
    EXPECT_EQ(f.board.planets[0].garrison, 10);
    // The mark rises from 23 to 31, the garrison before the launches.
    EXPECT_EQ(findStandingOrder(f.planner.standingOrders, 0), (StandingKeep{10, 31}));
}

TEST(StandingOrders, CapturedSourceLosesItsOrder) {
    StandingFixture f(20);
    // An order whose source has changed hands is removed, not kept for a recapture.
    f.board.planets[0].owner = 2;
    runStandingOrders(f.planner, f.board, &f.orders, 32);
    EXPECT_TRUE(f.planner.standingOrders.empty());
    EXPECT_TRUE(f.orders.empty());
}

TEST(StandingOrders, StopAtTheOrderLimit) {
    StandingFixture f(20);
    // This entry has no fleet behind it; it only takes up one of the two places allowed.
    f.orders = {{4, 0, 1}};
    runStandingOrders(f.planner, f.board, &f.orders, 2);
    // One place was left, so one share went out. It is still 5 and not 13, because the surplus is
    // divided over all three targets before the limit applies.
    EXPECT_EQ(f.orders, (std::vector<TurnOrder>{{4, 0, 1}, {0, 1, 5}}));
    EXPECT_EQ(f.board.fleets.size(), 1u);
}

TEST(StandingOrders, ShuffleIsTheBoundedDrawOverMt19937) {
    struct Case {
        uint32_t seed;
        std::vector<int32_t> order;
    };
    // These orders have to be the same on every platform. The standard fixes the numbers mt19937
    // yields but not how std::shuffle uses them, so the draw must not be swapped for std::shuffle.
    // Seeds 20 and 40 match the ticks in the split test above.
    const Case cases[] = {{20, {1, 2, 3}}, {40, {2, 3, 1}}, {60, {2, 1, 3}}};
    for (const Case& c : cases) {
        std::vector<int32_t> targets = {1, 2, 3};
        std::mt19937 draws(c.seed);
        shuffleTargets(targets, draws);
        EXPECT_EQ(targets, c.order) << c.seed;
    }
    std::vector<int32_t> one = {7};
    std::mt19937 draws(5);
    shuffleTargets(one, draws);
    EXPECT_EQ(draws(), std::mt19937(5)()); // fewer than two targets draw nothing
}

TEST(AddStandingOrder, RulesForNewAndExistingOrders) {
    StandingFixture f(20);
    StandingOrders& standing = f.planner.standingOrders;
    EXPECT_FALSE(addStandingOrder(standing, f.board, 0, 4, 3, &f.orders, 10)); // existing: targets only
    // For an existing order the given keep is ignored: 10 stays, not 99. Adding the same target
    // twice succeeds and lists it once.
    EXPECT_TRUE(addStandingOrder(standing, f.board, 0, 4, 0, &f.orders, 99));
    EXPECT_TRUE(addStandingOrder(standing, f.board, 0, 4, 0, &f.orders, 99));
    EXPECT_EQ(standing.at(0), (StandingOrder{10, 23, {1, 2, 3, 4}}));
    EXPECT_TRUE(f.orders.empty());

    struct Case {
        const char* name;
        int32_t from;
        int32_t to;
        int32_t ships;
        // An empty keep asks for a plain order, so these refusals all have to set one.
        std::optional<int32_t> keep;
    };
    const Case refused[] = {{"negative keep", 1, 2, 0, -1}, {"negative ships", 1, 2, -2, 5},
                            {"same planet", 0, 0, 0, 5},    {"not ours", 4, 1, 0, 5},
                            {"no such target", 0, 5, 0, 5}, {"cannot launch", 1, 2, 80, 5}};
    // Planet 1 becomes ours, so the cases starting there fail for the reason named and not for
    // ownership.
    f.board.planets[1].owner = 1;
    for (const Case& c : refused)
        EXPECT_FALSE(addStandingOrder(standing, f.board, c.from, c.to, c.ships, &f.orders, c.keep)) << c.name;
    // The refused launch of 80 from a garrison of 50 must not leave a standing order behind
    // either.
    EXPECT_EQ(standing.size(), 1u);

    // A new order that also sends now: its high-water mark is the garrison before the launch.
    EXPECT_TRUE(addStandingOrder(standing, f.board, 1, 2, 20, &f.orders, 5));
    EXPECT_EQ(standing.at(1), (StandingOrder{5, 50, {2}}));
    EXPECT_EQ(f.orders, (std::vector<TurnOrder>{{1, 2, 20}}));
    // Without a keep it is a plain order.
    EXPECT_TRUE(addStandingOrder(standing, f.board, 1, 3, 4, &f.orders, std::nullopt));
    EXPECT_EQ(f.orders.back(), (TurnOrder{1, 3, 4}));
    // During the countdown a standing order is refused even when it sends no ships now.
    f.board.turnTicksLeft = 5;
    EXPECT_FALSE(addStandingOrder(standing, f.board, 1, 3, 0, &f.orders, 5));
}

TEST(StandingOrders, KeepFindAndTargets) {
    StandingFixture f(20);
    StandingOrders& standing = f.planner.standingOrders;
    // The mark never lies below the keep: raising the keep from 10 to 40 lifts the mark from 23 to
    // 40, and lowering it to 3 leaves the mark at 40.
    setStandingKeep(standing, 0, 40);
    EXPECT_EQ(findStandingOrder(standing, 0), (StandingKeep{40, 40}));
    setStandingKeep(standing, 0, 3);
    EXPECT_EQ(findStandingOrder(standing, 0), (StandingKeep{3, 40}));
    // A planet without a standing order does not get one this way.
    setStandingKeep(standing, 2, 3);
    EXPECT_EQ(findStandingOrder(standing, 2), std::nullopt);
    EXPECT_TRUE(hasStandingTarget(standing.at(0), 3));
    EXPECT_FALSE(hasStandingTarget(standing.at(0), 4));
    eraseStandingOrder(standing, 0);
    EXPECT_TRUE(standing.empty());
}

TEST(StandingOrders, LinksLeaveOutRoutesWithOurFleetsAndLostSources) {
    StandingFixture f(20);
    f.board.planets[4].owner = 1;
    // Written straight into the map; planet 4 was made ours just before, as its link only counts
    // while we own it.
    f.planner.standingOrders[4] = {0, 0, {1}};
    ASSERT_TRUE(launchFleet(f.board, 1, 0, 2, 3));
    using Links = std::set<std::pair<int32_t, int32_t>>;
    // The link from 0 to 2 is left out because a fleet of ours is already flying it.
    EXPECT_EQ(standingOrderLinks(f.planner.standingOrders, f.board), (Links{{0, 1}, {0, 3}, {4, 1}}));
    f.board.planets[4].owner = 2;
    EXPECT_EQ(standingOrderLinks(f.planner.standingOrders, f.board), (Links{{0, 1}, {0, 3}}));
    // Standing orders belong to turn mode, so mode 0 shows no links at all.
    f.board.mode = 0;
    EXPECT_TRUE(standingOrderLinks(f.planner.standingOrders, f.board).empty());
}

TEST(CancelPlanetOrders, TakesBackThePlanetsOrdersOnly) {
    StandingFixture f(20);
    f.board.planets[1].owner = 1;
    ASSERT_TRUE(addTurnOrder(f.board, 0, 2, 3, &f.orders));
    ASSERT_TRUE(addTurnOrder(f.board, 1, 2, 7, &f.orders));
    ASSERT_TRUE(addTurnOrder(f.board, 0, 3, 2, &f.orders));
    cancelPlanetOrders(f.planner.standingOrders, f.board, 0, &f.orders);
    EXPECT_TRUE(f.planner.standingOrders.empty());
    EXPECT_EQ(f.orders, (std::vector<TurnOrder>{{1, 2, 7}}));
    // 23 - 3 - 2 was 18; both fleets give their ships back.
    EXPECT_EQ(f.board.planets[0].garrison, 23);
    EXPECT_EQ(f.board.fleets.size(), 1u);
    // An index outside the board changes nothing.
    cancelPlanetOrders(f.planner.standingOrders, f.board, -4, &f.orders);
    EXPECT_EQ(f.orders.size(), 1u);
}

TEST(ContainsIndex, FindsValues) {
    EXPECT_TRUE(containsIndex({4, 2, 9}, 9));
    EXPECT_FALSE(containsIndex({4, 2, 9}, 3));
    EXPECT_FALSE(containsIndex({}, 0));
}

// Garrisons by planet index for a send plan; every planet belongs to seat 1.
Board garrisonBoard(const std::vector<int32_t>& garrisons) {
    std::vector<Planet> planets;
    for (size_t i = 0; i < garrisons.size(); ++i)
        planets.push_back(planet(static_cast<int32_t>(i) * 50, 0, 1, garrisons[i]));
    return Board(1, std::move(planets), 1, {});
}

TEST(SendAmounts, SharesOfTheLargestSource) {
    struct Case {
        const char* name;
        std::vector<int32_t> garrisons;
        std::vector<int32_t> selection;
        double percent;
        int32_t maxShips;
        int32_t perSource;
        std::vector<int32_t> amounts; // by planet index
    };
    // A single source rounds the percentage first and then cuts off the fraction: 12.5 becomes 13,
    // so 100 ships send 13, and 50 percent of 7 sends 3. It sends at least 1 ship unless the
    // rounded percentage is 0 or the planet is empty. Several sources take a rounded share of the
    // largest garrison, 2.5 becoming 3, and each sends that or all it has.
    const Case cases[] = {
        {"one source never sends 0", {1}, {0}, 10.0, 1, 1, {1}},
        {"one source, share truncated", {7}, {0}, 50.0, 7, 3, {3}},
        {"one source, share rounded first", {100}, {0}, 12.5, 100, 13, {13}},
        {"one source, share 0", {40}, {0}, 0.4, 40, 0, {0}},
        {"one empty source", {0}, {0}, 50.0, 0, 0, {0}},
        {"two sources of 1 at 10 %", {1, 1}, {0, 1}, 10.0, 1, 0, {0, 0}},
        {"several, capped by garrison", {10, 20, 5}, {0, 1, 2}, 50.0, 20, 10, {10, 10, 5}},
        {"several, half rounds up", {5, 3}, {1, 0}, 50.0, 5, 3, {3, 3}},
        {"only the selected", {9, 30, 4}, {2, 0}, 100.0, 9, 9, {9, 0, 4}},
        {"a 32-bit product would overflow", {2000000000}, {0}, 100.0, 2000000000, 2000000000, {2000000000}},
    };
    for (const Case& c : cases) {
        const Board board = garrisonBoard(c.garrisons);
        const SendPlan plan = sendAmounts(c.selection, false, board, {}, c.percent);
        EXPECT_EQ(plan.maxShips, c.maxShips) << c.name;
        EXPECT_EQ(plan.perSource, c.perSource) << c.name;
        EXPECT_FALSE(plan.hasStanding) << c.name;
        // Summed in 64 bits, like the plan's own total, since garrisons near the 32-bit limit can
        // be added up.
        int64_t total = 0;
        for (size_t i = 0; i < c.amounts.size(); ++i) {
            EXPECT_EQ(plan.amounts[i], c.amounts[i]) << c.name << " planet " << i;
            total += c.amounts[i];
        }
        EXPECT_EQ(plan.total, total) << c.name;
    }
}

TEST(SendAmounts, AutoKeepsTheSameShipsOnEverySource) {
    // Planet 0 has a standing order (keep 4, high water 30); planets 1 and 2 do not.
    const Board board = garrisonBoard({12, 20, 8});
    const StandingOrders standing = {{0, {4, 30, {2}}}};
    struct Case {
        const char* name;
        bool autoOrders;
        std::vector<int32_t> selection;
        double percent;
        int32_t maxShips;
        int32_t perSource;
        bool hasStanding;
        std::array<int32_t, 3> amounts;
    };
    // Auto turns the share into a keep: 50 percent of 20 leaves 10, so planet 1 sends 10 and
    // planet 2 with 8 sends none. With a standing source selected, its keep of 4 rules and the
    // percentage is ignored: 30 - 4 = 26 per source, 16 from planet 1, 4 from planet 2, and 0 from
    // planet 0, whose standing order does the sending.
    const Case cases[] = {
        {"auto without standing", true, {1, 2}, 50.0, 20, 10, false, {0, 10, 0}},
        {"auto with standing", true, {1, 0, 2}, 50.0, 30, 26, true, {0, 16, 4}},
        {"standing ignored without auto", false, {1, 0}, 50.0, 20, 10, false, {10, 10, 0}},
    };
    for (const Case& c : cases) {
        const SendPlan plan = sendAmounts(c.selection, c.autoOrders, board, standing, c.percent);
        EXPECT_EQ(plan.maxShips, c.maxShips) << c.name;
        EXPECT_EQ(plan.perSource, c.perSource) << c.name;
        EXPECT_EQ(plan.hasStanding, c.hasStanding) << c.name;
        // The keep is compared only when the plan reports a standing source.
        if (c.hasStanding) {
            EXPECT_EQ(plan.standingKeep, 4) << c.name;
        }
        EXPECT_EQ((std::array<int32_t, 3>{plan.amounts[0], plan.amounts[1], plan.amounts[2]}), c.amounts)
            << c.name;
        EXPECT_EQ(plan.total, int64_t{c.amounts[0]} + c.amounts[1] + c.amounts[2]) << c.name;
    }
}

TEST(SendAmounts, StrayIndexesSendNothing) {
    // More planets than kMaxPlanets, so that an index can be on the board and still lie past that
    // limit.
    std::vector<int32_t> garrisons(kMaxPlanets + 5, 10);
    const Board board = garrisonBoard(garrisons);
    // Only planet 3 counts, with half of its 10 ships.
    const SendPlan plan = sendAmounts({-1, 3, 62, 1000}, false, board, {}, 50.0);
    EXPECT_EQ(plan.amounts[3], 5);
    EXPECT_EQ(plan.total, 5);
}

TEST(ApplySendPercent, SetsTheKeepOfStandingSourcesUnderAuto) {
    const Board board = garrisonBoard({12, 20, 8});
    StandingOrders standing = {{0, {4, 30, {2}}}, {2, {1, 8, {1}}}};
    // Without auto the call leaves the keeps alone.
    applySendPercent({0, 1, 2}, false, board, standing, 25.0);
    EXPECT_EQ(standing.at(0).keep, 4);
    applySendPercent({0, 1, 2}, true, board, standing, 25.0); // 30 - round(7.5)
    EXPECT_EQ(findStandingOrder(standing, 0), (StandingKeep{22, 30}));
    // The base is the largest mark, 30, for all sources, so planet 2 also keeps 22 and its mark of
    // 8 is raised to match.
    EXPECT_EQ(findStandingOrder(standing, 2), (StandingKeep{22, 22}));
    // Being selected does not give planet 1 a standing order.
    EXPECT_FALSE(standing.contains(1));
}

} // namespace
} // namespace qv

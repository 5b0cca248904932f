// The Very Hard rival: its weights, its own tanh and exp, the seed, the masks, sampling, the forward pass in
// both forms and the launches it makes.
#include "core/ai/policy.h"

#include "core/ai/policy_math.h"
#include "core/ai/rivals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

// These tests check the rival from its arithmetic up to whole launches, mostly by running a fast
// form and a plain-loop form on equal input and asking for equal bits. Data runs one way:
// travelMatrix gives flight times, policyFeatures turns them and the board into amounts, masks and
// features, policyForward turns features and masks into action probabilities, pickPolicyAction
// picks an action with a random draw, and launchFleet carries it out. The random generator is
// seeded from the board, so equal boards must give equal launches. Some tests hold fixed numbers
// instead, and those change with the weights or the rules.
Planet planet(int32_t x, int32_t y, int32_t owner, int32_t garrison, int32_t production = 1) {
    return {"P", x, y, owner, garrison, production};
}

// Distance between two floats in units in the last place (+0 and -0 are the same value).
int64_t ulpDistance(float a, float b) {
    // Maps the bits to integers in the same order as the floats. A negative float reads as the
    // int32 minimum plus its magnitude bits, so the subtraction gives minus the magnitude: -0
    // becomes 0 like +0, and the smallest negative subnormal becomes -1, two steps from its
    // positive twin. The 64-bit result keeps the later difference from overflowing.
    auto key = [](float f) {
        const int32_t i = std::bit_cast<int32_t>(f);
        return i < 0 ? int64_t{std::numeric_limits<int32_t>::min()} - i : int64_t{i};
    };
    return std::llabs(key(a) - key(b));
}

// Checks the four-wide form against the standard double function rounded to float for every float whose bits
// lie in [first, last], on every core, and that the one-value form agrees with the four-wide one.
template <class Four, class One, class Reference>
void checkAllFloats(uint32_t first, uint32_t last, Four four, One one, Reference reference,
                    const char* name) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<int64_t> worst{0};
    std::atomic<uint32_t> worstAt{0};
    std::atomic<int64_t> mismatches{0};
    // Computed in 64 bits, as the inclusive count can reach 2^32.
    const uint64_t count = uint64_t{last} - first + 1;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // Multiplying before dividing makes each slice end exactly where the next begins, and
            // the last one end at last + 1, whatever the remainder.
            const uint64_t begin = first + count * t / threads, end = first + count * (t + 1) / threads;
            int64_t localWorst = 0;
            uint32_t localAt = 0;
            for (uint64_t b = begin; b < end; b += 4) {
                float in[4], out[4];
                for (int k = 0; k < 4; ++k)
                    in[k] = std::bit_cast<float>(static_cast<uint32_t>(std::min<uint64_t>(b + k, last)));
                // The four-wide form works in place, so the inputs stay in a separate array for
                // the reference and the report.
                std::memcpy(out, in, sizeof in);
                four(out);
                for (int k = 0; k < 4; ++k) {
                    const int64_t d = ulpDistance(out[k], reference(in[k]));
                    if (d > localWorst) localWorst = d, localAt = std::bit_cast<uint32_t>(in[k]);
                }
                // The one-value form is compared at sampled inputs only, and by bits, so +0
                // against -0 counts as a mismatch here although ulpDistance calls them equal.
                if (b % 4096 == 0 && std::bit_cast<uint32_t>(one(in[0])) != std::bit_cast<uint32_t>(out[0]))
                    ++mismatches;
            }
            int64_t seen = worst.load();
            // Raises the shared maximum without a lock. A failed exchange reloads seen, so the
            // loop ends as soon as this thread's value is stored or another thread has stored one
            // at least as large.
            while (localWorst > seen && !worst.compare_exchange_weak(seen, localWorst)) {
            }
            if (localWorst == worst.load()) worstAt = localAt;
        });
    for (auto& th : pool)
        th.join();
    // One step is allowed between the policy's own function and the reference. The expectations
    // run once, after the join, instead of inside the worker threads.
    EXPECT_LE(worst.load(), 1) << name << " at " << std::bit_cast<float>(worstAt.load());
    EXPECT_EQ(mismatches.load(), 0) << name;
}

TEST(PolicyMathTest, TanhIsWithinOneUlpOfTheStandardFunction) {
    // Beyond 9.02 tanh rounds to 1 in single precision; the sign is handled by symmetry in the same code.
    const auto four = [](float* z) { policyTanh4(z); };
    const auto ref = [](float x) { return static_cast<float>(std::tanh(static_cast<double>(x))); };
    // Float bits grow with magnitude, so counting up from 0 visits each float from +0 to 10, over
    // a billion of them. The negative range starts at 0x80000000, the bits of -0, and counts away
    // from zero in the same way.
    checkAllFloats(0u, std::bit_cast<uint32_t>(10.0f), four, policyTanh, ref, "tanh");
    checkAllFloats(0x80000000u, std::bit_cast<uint32_t>(-10.0f), four, policyTanh, ref, "tanh");
    for (float big : {10.0f, 20.0f, 1e10f, std::numeric_limits<float>::max()}) {
        EXPECT_EQ(policyTanh(big), 1.0f);
        EXPECT_EQ(policyTanh(-big), -1.0f);
    }
    // The eight-wide form of the widest network build gives the four-wide form's bits.
    size_t differ = 0;
    // Walks from 0 up to just below 11 (0x41300000) in steps that keep changing the low bits.
    // Within a group the values lie 977 steps apart and the odd lanes are negative, so swapped
    // lanes or a lost sign would show.
    for (uint32_t b = 0; b < 0x41300000u; b += 0x3fffu) {
        float eight[8], four[8];
        for (uint32_t k = 0; k < 8; ++k)
            eight[k] = four[k] = std::bit_cast<float>((b + 977u * k) ^ (k % 2 ? 0x80000000u : 0u));
        policyTanh8(eight);
        policyTanh4(four);
        policyTanh4(four + 4);
        differ += std::memcmp(eight, four, sizeof eight) != 0;
    }
    EXPECT_EQ(differ, 0u);
}

TEST(PolicyMathTest, ExpIsWithinOneUlpOfTheStandardFunction) {
    const auto four = [](float* z) { policyExp4(z); };
    const auto ref = [](float x) { return static_cast<float>(std::exp(static_cast<double>(x))); };
    // The two ranges run past both ends of single precision: e^89 is about 4.5e38, above the
    // largest float, and e^-104 about 6.8e-46, below half the smallest subnormal. The reference
    // gives infinity and 0 there. Infinity is one step above the largest float in ulpDistance, so
    // the overflow edge may be off by one step too.
    checkAllFloats(0u, std::bit_cast<uint32_t>(89.0f), four, policyExp, ref, "exp");
    checkAllFloats(0x80000000u, std::bit_cast<uint32_t>(-104.0f), four, policyExp, ref, "exp");
    EXPECT_EQ(policyExp(0.0f), 1.0f);
    EXPECT_EQ(policyExp(-200.0f), 0.0f);
    EXPECT_EQ(policyExp(-1e30f), 0.0f);
    EXPECT_EQ(policyExp(100.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(policyExp(1e30f), std::numeric_limits<float>::infinity());
}

TEST(PolicyWeightsTest, FixedValuesSitAtTheirPositionsAndAllValuesAreInRange) {
    struct Fixed {
        size_t position;
        float value;
    };
    const Fixed fixed[] = {
        {0, 0.028230485f},    {1, 0.08161405f},      {576, -0.035993602f}, {608, 0.73663193f},
        {1632, -0.40949655f}, {1664, -1.5145124f},   {1665, 2.0497034f},   {1792, 0.21437342f},
        {1793, 0.04049384f},  {1794, -0.038495794f}, {1795, -0.4589087f},  {1796, 0.22433376f},
        {1827, 0.43677956f},  {1828, 0.1059975f},
    };
    // Exact comparison is right here, because the values are stored constants and not results of
    // arithmetic. A shifted or reordered table fails at these positions.
    for (const Fixed& f : fixed)
        EXPECT_EQ(policyWeights[f.position], f.value) << f.position;
    // The spot checks cannot see damage between their positions; the bounds catch a value there
    // that lands far out.
    for (size_t i = 0; i < kPolicyWeightCount; ++i) {
        EXPECT_GE(policyWeights[i], -5.53f) << i;
        EXPECT_LE(policyWeights[i], 10.48f) << i;
    }
}

TEST(PolicySeedTest, HashesTickSeatAndEveryPosition) {
    Board board(0, {planet(0, 0, 1, 5), planet(100, 0, 2, 5), planet(0, 100, 0, 5)}, 3, {});
    EXPECT_EQ(policySeed(board, 2), 0x93945E82u);
    Board moved = board;
    // The last planet is the one moved, so a hash that stopped before the end of the list would be
    // caught.
    moved.planets[2].y = 101;
    EXPECT_NE(policySeed(moved, 2), 0x93945E82u);
    Board later = board;
    later.tick = 1;
    EXPECT_NE(policySeed(later, 2), 0x93945E82u);
    EXPECT_EQ(policySeed(later, 1), 0x93945E82u); // the tick and the seat only enter as their sum
}

TEST(PolicyTravelTest, RefusesMoreThanSixtyPlanets) {
    // One planet over the limit. Planet 1 belongs to seat 2, so the seat used below does own
    // something it could launch from.
    std::vector<Planet> planets;
    for (int32_t i = 0; i < 61; ++i)
        planets.push_back(planet(i * 10, 0, i < 2 ? i + 1 : 0, 5));
    Board big(0, planets, 3, {});
    try {
        (void)travelMatrix(big);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unsupported Very Hard map size");
    }
    EXPECT_THROW(runAi(big, 2, 3), std::invalid_argument);
    // The refusal has to come before the first launch and leave the board without new fleets.
    EXPECT_TRUE(big.fleets.empty());
    planets.pop_back();
    // With one planet removed the map has exactly 60, the largest size accepted. The matrix is
    // stored row by row, so entry 59 * 60 is the flight from planet 59 to planet 0: 590 / 7 is
    // 84.3, rounded up to 85.
    const std::vector<int32_t> travel = travelMatrix(Board(0, planets, 3, {}));
    ASSERT_EQ(travel.size(), 3600u);
    EXPECT_EQ(travel[0], 0);
    EXPECT_EQ(travel[1], 2);        // 10 units at 7 a tick
    EXPECT_EQ(travel[59 * 60], 85); // 590 units
}

// The working arrays for one seat on a board of n planets, stored row by row. Row h of amounts,
// masks and probabilities belongs to source planet h and has d = 4n + 1 actions; features holds
// kPolicyFeatures values for each pair of source and target. Action 0 passes, and action 1 + 4k +
// a sends amount a to planet k: action 6 is amount 1 to planet 1, and (6 - 1) / 4 gives that
// target back.
struct Tables {
    size_t n = 0, d = 0;
    std::vector<int32_t> travel, amounts;
    std::vector<float> features, probabilities;
    std::vector<uint8_t> masks;
};

// Runs the fast form from board to probabilities. The arrays get their full size first, and the
// features and masks must be filled before the forward pass reads them.
Tables tablesFor(const Board& board, int32_t seat) {
    Tables t;
    t.n = board.planets.size();
    t.d = 4 * t.n + 1;
    t.travel = travelMatrix(board);
    t.amounts.resize(t.n * t.d);
    t.masks.resize(t.n * t.d);
    t.features.resize(t.n * t.n * kPolicyFeatures);
    t.probabilities.resize(t.n * t.d);
    policyFeatures(board, seat, t.travel, t.amounts, t.n, t.features, t.masks);
    policyForward(t.features, t.masks, t.n, t.probabilities);
    return t;
}

TEST(PolicyFeaturesTest, MasksOfferEachDistinctAmountOnce) {
    // Sources with 1 ship (planet 0) and 0 ships (planet 1) of seat 2, against two other planets.
    Board board(0, {planet(0, 0, 2, 1), planet(50, 0, 2, 0), planet(0, 50, 1, 9), planet(60, 60, 0, 0)}, 3,
                {});
    const Tables t = tablesFor(board, 2);
    // The four mask entries for sending from planet h to planet k.
    auto allowed = [&](size_t h, size_t k) {
        std::vector<int> on;
        for (size_t a = 0; a < 4; ++a)
            on.push_back(t.masks[h * t.d + 1 + 4 * k + a]);
        return on;
    };
    EXPECT_EQ(allowed(0, 0), (std::vector<int>{0, 0, 0, 0})); // never to itself
    for (size_t k = 1; k < 4; ++k) {
        // With a single ship the amounts cannot differ, so only the first of the four stays open;
        // leaving duplicates open would give one and the same launch several chances.
        EXPECT_EQ(allowed(0, k), (std::vector<int>{1, 0, 0, 0})) << k;
        EXPECT_EQ(t.amounts[1 + 4 * k], 1);
        EXPECT_EQ(allowed(1, k), (std::vector<int>{0, 0, 0, 0})) << k;
    }
    EXPECT_EQ(t.masks[0], 1);
    // With one allowed action its probability is exactly 1, with no rounding error, and the masked
    // actions are exactly 0.
    EXPECT_EQ(t.probabilities[t.d], 1.0f); // planet 1 can only pass
    for (size_t j = 1; j < t.d; ++j)
        EXPECT_EQ(t.probabilities[t.d + j], 0.0f);
    for (size_t h = 2; h < 4; ++h) // not the seat's: pass only
        EXPECT_EQ(std::count(t.masks.begin() + h * t.d, t.masks.begin() + (h + 1) * t.d, 1), 1);
}

TEST(PolicyFeaturesTest, ProjectsTheTargetToTheArrivalOfTheSourcesFleet) {
    // Seat 2 at 0 with 40 ships sends to a seat-1 planet 70 units (10 ticks) away, production 3, 12 ships;
    // a seat-2 fleet of 20 lands there at tick 25, a seat-1 fleet of 4 at tick 28.
    Board board(0, {planet(0, 0, 2, 40, 2), planet(70, 0, 1, 12, 3), planet(0, 700, 0, 2)}, 3, {});
    board.tick = 18;
    // A fleet lists its seat, source, target, ships, departure tick and arrival tick. The second
    // one lands on tick 28, the very tick the source's own fleet would arrive (18 + 10), and still
    // counts.
    board.fleets = {{2, 0, 1, 20, 15, 25}, {1, 2, 1, 4, 10, 28}};
    const Tables t = tablesFor(board, 2);
    const float* x = &t.features[(0 * 3 + 1) * kPolicyFeatures];
    // Tick 20 adds 3 (12 -> 15); 20 captures with 5; the 4 arriving at 28 leave 1; T = 28, no tick 40 yet.
    const float expected[kPolicyFeatures] = {1,         0,          0, 40 / 64.0f, 12 / 64.0f, 2 / 7.0f,
                                             3 / 7.0f,  10 / 100.f, 0, 0,          20 / 64.0f, 4 / 64.0f,
                                             20 / 64.f, 4 / 64.0f,  1, 1 / 64.0f,  0,          18 / 4000.0f};
    for (size_t i = 0; i < kPolicyFeatures; ++i)
        EXPECT_EQ(x[i], expected[i]) << i;
    const int32_t* amounts = &t.amounts[1 + 4 * 1];
    // Of the 40 ships, 10 are a quarter, 20 a half and 40 all; 2 is one more than the single
    // defender projected above.
    EXPECT_EQ(std::vector<int32_t>(amounts, amounts + 4), (std::vector<int32_t>{10, 20, 2, 40}));
}

// Boards that stress the projection: crowded arrivals, landings before now and beyond every pair's horizon,
// planets on one spot (no travel between them), saturating garrisons, hazards, and seats and targets out of
// range as only outside input makes them.
Board strangeBoard(size_t n, uint32_t seed) {
    std::mt19937 g(seed);
    std::vector<Planet> planets;
    const int32_t spread = 40 + static_cast<int32_t>(g() % 900);
    for (size_t i = 0; i < n; ++i) {
        // The compiler may evaluate these arguments in any order, so one seed can give different
        // boards in different builds. That is fine for comparing two forms on the same board, but
        // golden values must not be built on this function.
        Planet p = planet(static_cast<int32_t>(g() % spread), static_cast<int32_t>(g() % spread),
                          static_cast<int32_t>(g() % 4), static_cast<int32_t>(g() % 70),
                          static_cast<int32_t>(1 + g() % 7));
        // Puts the planet on the spot of the one before it, so the distance between them is zero.
        if (i > 0 && g() % 8 == 0) p.x = planets.back().x, p.y = planets.back().y;
        // One below the int32 maximum, so the next production or landing would overflow unless the
        // sum saturates.
        if (g() % 12 == 0) p.garrison = g() % 2 ? 0 : std::numeric_limits<int32_t>::max() - 1;
        if (g() % 20 == 0) p.owner = 77;
        if (g() % 20 == 0) p.production = std::numeric_limits<int32_t>::max();
        planets.push_back(p);
    }
    std::vector<Hazard> hazards;
    if (seed % 3 == 0)
        hazards = {{"h1", "Veil", "asteroids", spread / 2, spread / 3, 50, 60, 0, 20},
                   {"h2", "Maw", "vortex", spread / 3, spread / 2, 40, 0, 12, 0}};
    // Odd and even seeds alternate between the two match modes.
    Board board(static_cast<int32_t>(seed % 2), planets, 3, hazards);
    board.tick = g() % 3000;
    // A board with one planet gets no fleets.
    for (size_t i = 0, fleets = g() % 250; i < fleets && n > 1; ++i) {
        Fleet f{1 + static_cast<int32_t>(g() % 3),
                g() % n,
                g() % (n + n / 8),
                1 + static_cast<int32_t>(g() % 40),
                board.tick - 3,
                board.tick - 10 + static_cast<int64_t>(g() % 140)};
        if (g() % 30 == 0) f.seat = -4;
        if (g() % 30 == 0) f.ships = std::numeric_limits<int32_t>::max();
        // Half the int64 maximum is later than any horizon, yet leaves room to add to it without
        // overflow.
        if (g() % 40 == 0) f.arriveTick = std::numeric_limits<int64_t>::max() / 2;
        board.fleets.push_back(f);
    }
    return board;
}

TEST(PolicyFeaturesTest, FastFormMatchesThePlainLoopsToTheBit) {
    for (size_t n : {1u, 2u, 9u, 31u, 60u})
        for (uint32_t seed = 0; seed < 12; ++seed) {
            // Since n stays below 61, no two pairs of size and seed give the same generator seed.
            const Board board = strangeBoard(n, seed * 61 + static_cast<uint32_t>(n));
            const std::vector<int32_t> travel = travelMatrix(board);
            // Seat 6 owns no planet and has no fleet on these boards, which covers a seat with
            // nothing to send.
            for (int32_t seat : {1, 2, 3, 6}) {
                Tables fast, plain;
                for (Tables* t : {&fast, &plain}) {
                    // Both sides start from values that a finished table should not hold, so an
                    // entry that only one form writes shows up as a difference.
                    t->amounts.assign(n * (4 * n + 1), -1);
                    t->masks.assign(n * (4 * n + 1), 9);
                    t->features.assign(n * n * kPolicyFeatures, -1.0f);
                }
                policyFeatures(board, seat, travel, fast.amounts, n, fast.features, fast.masks);
                policyFeaturesPlain(board, seat, travel, plain.amounts, n, plain.features, plain.masks);
                EXPECT_EQ(fast.amounts, plain.amounts) << n << " " << seed << " " << seat;
                EXPECT_EQ(fast.masks, plain.masks) << n << " " << seed << " " << seat;
                // Comparing bytes is stricter than comparing floats: it tells -0 from +0 and would
                // accept equal NaN bits.
                EXPECT_EQ(std::memcmp(fast.features.data(), plain.features.data(),
                                      fast.features.size() * sizeof(float)),
                          0)
                    << n << " " << seed << " " << seat;
            }
        }
}

// A thread's first call keeps its tables empty until then; with no fleets in flight they stay empty.
TEST(PolicyFeaturesTest, FirstCallOnAThreadWithNoFleetsInFlight) {
    const Board board(0, {planet(0, 0, 2, 30), planet(90, 0, 1, 12), planet(0, 120, 0, 5)}, 3, {});
    const size_t n = board.planets.size();
    const std::vector<int32_t> travel = travelMatrix(board);
    Tables fast, plain;
    for (Tables* t : {&fast, &plain}) {
        t->amounts.assign(n * (4 * n + 1), -1);
        t->masks.assign(n * (4 * n + 1), 9);
        t->features.assign(n * n * kPolicyFeatures, -1.0f);
    }
    // Earlier tests may have filled the tables of the main thread, so the call runs on a new
    // thread, where thread-local data starts fresh. The join comes before the results are read.
    std::thread([&] { policyFeatures(board, 2, travel, fast.amounts, n, fast.features, fast.masks); }).join();
    policyFeaturesPlain(board, 2, travel, plain.amounts, n, plain.features, plain.masks);
    EXPECT_EQ(fast.amounts, plain.amounts);
    EXPECT_EQ(fast.masks, plain.masks);
    EXPECT_EQ(fast.features, plain.features);
}

// The game's call against the two rounds in plain loops, on boards of changing sizes one after the other (the
// fast form keeps its tables between calls).
TEST(PolicyLaunchTest, GameCallLaunchesWhatThePlainLoopsLaunch) {
    const std::span<const float> weights(policyWeights, kPolicyWeightCount);
    for (uint32_t seed = 0; seed < 24; ++seed) {
        // The sizes go up and down, so entries left over from a larger board would show on the
        // smaller one after it.
        const size_t n = std::vector<size_t>{60, 3, 17, 1, 44, 8}[seed % 6];
        const Board board = strangeBoard(n, seed);
        for (int32_t seat : {1, 2}) {
            Board fast = board, plain = board;
            runPolicyAi(fast, seat);
            const std::vector<int32_t> travel = travelMatrix(plain);
            Tables t;
            t.d = 4 * n + 1;
            t.amounts.resize(n * t.d);
            t.masks.resize(n * t.d);
            t.features.resize(n * n * kPolicyFeatures);
            t.probabilities.resize(n * t.d);
            // The seed is taken from the board before the first launch, and one generator serves
            // both rounds. Seeding again in the second round would repeat the first round's draws.
            std::mt19937 draws(policySeed(plain, seat));
            for (int round = 0; round < 2; ++round) {
                // The tables are rebuilt in each round because the first round's launches have
                // changed garrisons and fleets. Within a round the amounts stay those from its
                // start.
                policyFeaturesPlain(plain, seat, travel, t.amounts, n, t.features, t.masks);
                policyForwardPlain(weights, t.features, t.masks, n, t.probabilities);
                for (size_t h = 0; h < n; ++h) {
                    // A draw is taken for each planet, whoever owns it and whatever it may do, so
                    // the planets after it keep their place in the sequence. Scaling by 2^-32
                    // gives u from 0 up to but not including 1.
                    const double u = static_cast<double>(draws()) * 0x1p-32;
                    const size_t j =
                        pickPolicyAction(std::span<const float>(t.probabilities).subspan(h * t.d, t.d), u);
                    if (j != 0) launchFleet(plain, seat, h, (j - 1) / 4, t.amounts[h * t.d + j]);
                }
            }
            EXPECT_EQ(fast.fleets, plain.fleets) << n << " " << seed << " " << seat;
            EXPECT_EQ(fast.planets, plain.planets) << n << " " << seed << " " << seat;
        }
    }
}

TEST(PolicySamplingTest, WalksNonZeroActionsAndFallsBackToTheLastOne) {
    struct Case {
        std::vector<float> row;
        double u;
        size_t action;
    };
    // An action is picked once the running sum exceeds u. For {0.7, 0, 0.3} and u = 0.75 the sum
    // 0.7 is too small, the zero is skipped and action 2 is taken. In the last case the sum
    // reaches 0.25 at action 1, which only equals u, so the walk goes on to action 2.
    const Case cases[] = {
        {{0.7f, 0.0f, 0.3f}, 0.75, 2},   {{0.7f, 0.0f, 0.3f}, 0.5, 0},
        {{0.3f, 0.2f, 0.0f}, 0.6, 1}, // the sum falls short of u: the last non-zero action
        {{0.0f, 0.0f, 0.0f}, 0.1, 0}, // nothing to choose: pass
        {{0.0f, 0.25f, 0.75f}, 0.25, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickPolicyAction(c.row, c.u), c.action) << c.u;
}

// Random features and masks, including rows with one allowed action and rows with none.
Tables randomTables(size_t n, uint32_t seed) {
    Tables t;
    t.n = n;
    t.d = 4 * n + 1;
    std::mt19937 g(seed);
    t.features.resize(n * n * kPolicyFeatures);
    // Features are spread over -0.5 to 2.5, so negative inputs occur as well.
    for (float& f : t.features)
        f = static_cast<float>(static_cast<double>(g()) * 0x1p-32 * 3.0 - 0.5);
    t.masks.assign(n * t.d, 0);
    for (size_t h = 0; h < n; ++h) {
        // Passing is open in each row, so the probabilities have something to add up to even where
        // no launch is allowed.
        t.masks[h * t.d] = 1;
        const uint32_t kind = h % 3; // 0 none, 1 a single action, 2 about half of them
        // The remainder binds tighter than the sum: the single action is 1 + (4h % (d - 1)), which
        // is action 5 for row 1.
        for (size_t j = 1; j < t.d; ++j)
            t.masks[h * t.d + j] = kind == 2 ? g() % 2 : kind == 1 && j == 1 + 4 * h % (t.d - 1) ? 1 : 0;
    }
    // No probability is negative, so an entry the forward pass fails to write stays recognisable.
    t.probabilities.assign(n * t.d, -1.0f);
    return t;
}

TEST(PolicyForwardTest, FastFormMatchesThePlainLoopsToTheBit) {
    // A second set of weights, random between -2 and 2, so that agreement does not hang on the
    // particular values of the game's own set.
    std::vector<float> other(kPolicyWeightCount);
    std::mt19937 g(7);
    for (float& w : other)
        w = static_cast<float>(static_cast<double>(g()) * 0x1p-32 * 4.0 - 2.0);
    for (const float* weights : {policyWeights, static_cast<const float*>(other.data())}) {
        const PolicyNet net =
            preparePolicyNet(std::span<const float, kPolicyWeightCount>(weights, kPolicyWeightCount));
        for (size_t n : {1u, 2u, 7u, 13u}) {
            // The same n and seed are used again below, so each form gets identical input and an
            // output array of its own.
            Tables plain = randomTables(n, static_cast<uint32_t>(n));
            policyForwardPlain(std::span<const float>(weights, kPolicyWeightCount), plain.features,
                               plain.masks, n, plain.probabilities);
            // Every build this processor runs, and the one the game picks.
            std::vector<PolicyForwardFn> forms = {policyForwardWith};
            for (const PolicyKernel& kernel : policyKernels())
                forms.push_back(kernel.forward);
            // Form 0 is the one the game picks; form f after that is kernel f - 1, which is why
            // the message shifts the index.
            for (size_t f = 0; f < forms.size(); ++f) {
                Tables fast = randomTables(n, static_cast<uint32_t>(n));
                forms[f](net, fast.features, fast.masks, n, fast.probabilities);
                EXPECT_EQ(std::memcmp(fast.probabilities.data(), plain.probabilities.data(),
                                      fast.probabilities.size() * sizeof(float)),
                          0)
                    << n << " " << (f == 0 ? "picked" : policyKernels()[f - 1].name);
            }
        }
    }
}

TEST(PolicyForwardTest, EveryRowIsADistributionWithThePassActionApart) {
    for (size_t n : {2u, 9u}) {
        Tables t = randomTables(n, 99);
        policyForward(t.features, t.masks, n, t.probabilities);
        for (size_t h = 0; h < n; ++h) {
            double sum = 0.0;
            for (size_t j = 0; j < t.d; ++j) {
                const float p = t.probabilities[h * t.d + j];
                EXPECT_GE(p, 0.0f);
                // Masked actions must be exactly 0, not merely tiny, because sampling skips only
                // exact zeros.
                if (!t.masks[h * t.d + j]) {
                    EXPECT_EQ(p, 0.0f);
                }
                sum += p;
            }
            // The entries are rounded to single precision, so the sum may miss 1 by a little.
            EXPECT_NEAR(sum, 1.0, 1e-6) << "row " << h << " of " << n;
        }
    }
}

// A board of 12 planets with fleets of both seats in flight.
Board busyBoard() {
    std::vector<Planet> planets;
    // Seat 2 holds planets 0 to 3, seat 1 holds 4 to 6, and the rest have owner 0. The golden
    // launches further down are tied to these formulas, so changing a number here changes them
    // too.
    for (int32_t i = 0; i < 12; ++i)
        planets.push_back(planet((i * 137) % 400, (i * 251) % 300,
                                 i < 4   ? 2
                                 : i < 7 ? 1
                                         : 0,
                                 5 + (i * 7) % 40, 1 + i % 5));
    Board board(0, planets, 3, {});
    board.tick = 75;
    board.fleets = {{1, 4, 0, 9, 60, 90}, {2, 1, 8, 6, 70, 80}, {1, 5, 9, 30, 74, 95}};
    return board;
}

TEST(PolicyLaunchTest, SameBoardSameLaunches) {
    Board a = busyBoard(), b = busyBoard();
    runPolicyAi(a, 2);
    runPolicyAi(b, 2);
    EXPECT_EQ(a.fleets, b.fleets);
    // The first three fleets were on the board before the call; the ones after them are the new
    // launches.
    for (size_t i = 3; i < a.fleets.size(); ++i) {
        EXPECT_EQ(a.fleets[i].seat, 2);
        EXPECT_EQ(a.fleets[i].departTick, 75);
    }
}

TEST(PolicyLaunchTest, SeatWithoutPlanetsLaunchesNothingButTakesItsDraws) {
    Board board = busyBoard();
    std::mt19937 used(123), expected(123);
    runPolicyRounds(board, 4, gamePolicyNet(), used);
    EXPECT_EQ(board.fleets, busyBoard().fleets);
    // Two rounds with one draw per planet are expected even though seat 4 owns nothing. If the
    // next numbers of both generators agree, exactly that many were taken.
    expected.discard(2 * board.planets.size());
    EXPECT_EQ(used(), expected());
}

TEST(PolicyLaunchTest, SeatsAndOwnersOutsideTheSeatRangeAreHarmless) {
    for (int32_t odd :
         {-7, 64, 99, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        Board board = busyBoard();
        board.planets[8].owner = odd;
        // The odd seat also has a fleet on its way to one of seat 2's planets, so the value
        // reaches the code for arrivals as well as the code for owners.
        board.fleets.push_back({odd, 8, 2, 12, 70, 84});
        board.rivals = 1;
        for (int32_t difficulty = 0; difficulty <= 3; ++difficulty) {
            // Each difficulty plays on its own copy, so launches made at one do not carry over to
            // the next.
            Board copy = board;
            runAi(copy, 2, difficulty);
            for (size_t i = board.fleets.size(); i < copy.fleets.size(); ++i)
                EXPECT_EQ(copy.fleets[i].seat, 2);
            (void)aiTurnOrders(board, odd, difficulty, {});
        }
    }
}

// Seven planets of a turn-based map with a deflecting loss hazard and a vortex with a core.
Board hazardBoard() {
    const std::vector<Planet> planets = {planet(0, 0, 2, 60, 3),    planet(300, 0, 1, 40, 3),
                                         planet(150, 80, 0, 12, 2), planet(150, -90, 0, 8, 1),
                                         planet(60, 200, 2, 25, 2), planet(320, 190, 0, 30, 5),
                                         planet(-80, -60, 0, 4, 1)};
    // This hazard lies at (150, 0), on the straight line between planet 0 at (0, 0) and planet 1
    // at (300, 0).
    const Hazard veil{"h1", "Veil", "asteroids", 150, 0, 50, 60, 0, 20};
    const Hazard maw{"h2", "Maw", "vortex", 220, 150, 40, 0, 12, 0};
    Board board(1, planets, 3, {veil, maw});
    board.tick = 140;
    board.fleets = {{1, 1, 2, 14, 120, 150}, {2, 4, 5, 10, 130, 170}};
    return board;
}

// The game's weights on fixed boards: any change to the features, the network, the sampling or the weights
// shows here. (from, to, ships, arrival tick) of every launch, in order.
TEST(PolicyLaunchTest, GoldenLaunchesOnFixedBoards) {
    struct Launch {
        uint64_t from, to;
        int32_t ships;
        int64_t arrive;
    };
    struct Case {
        // A function and not a board, so each case starts from a newly built one.
        Board (*board)();
        int32_t seat;
        std::vector<Launch> launches;
    };
    // Sources rise within a round, so a drop or repeat in "from" marks the second round. The first
    // arrival can be checked by hand: planet 1 at (137, 251) is 286 units from planet 0, which
    // takes 41 ticks at 7 a tick, and 75 + 41 = 116.
    const Case cases[] = {
        {busyBoard, 2, {{1, 0, 5, 116}, {2, 9, 8, 110}, {3, 6, 10, 97}, {1, 9, 1, 95}, {3, 0, 4, 97}}},
        {busyBoard, 1, {{4, 2, 23, 98}, {5, 8, 16, 97}, {6, 0, 6, 79}, {5, 8, 2, 97}, {6, 3, 1, 97}}},
        {hazardBoard, 2, {{0, 2, 5, 165}, {4, 2, 5, 162}, {0, 2, 7, 165}, {4, 2, 2, 162}}},
        {hazardBoard, 1, {{1, 3, 9, 165}, {1, 0, 7, 183}}},
    };
    for (const Case& c : cases) {
        Board board = c.board();
        const size_t before = board.fleets.size();
        runPolicyAi(board, c.seat);
        // This has to stop the test on a mismatch, because the loop below indexes the new fleets
        // by the expected count.
        ASSERT_EQ(board.fleets.size() - before, c.launches.size()) << c.seat;
        for (size_t i = 0; i < c.launches.size(); ++i) {
            const Fleet& f = board.fleets[before + i];
            EXPECT_EQ(f.seat, c.seat);
            EXPECT_EQ(f.from, c.launches[i].from) << i;
            EXPECT_EQ(f.to, c.launches[i].to) << i;
            EXPECT_EQ(f.ships, c.launches[i].ships) << i;
            EXPECT_EQ(f.arriveTick, c.launches[i].arrive) << i;
        }
    }
}

} // namespace
} // namespace qv

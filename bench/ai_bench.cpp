// The rivals on the largest board they meet: 60 planets, the rival holding 30 of them with 200 fleets in
// flight. The Very Hard rival runs beside a plain loop evaluation of the same network, which must give the
// same probabilities; Hard plans on the same board.
#include "core/ai/policy.h"
#include "core/ai/rivals.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The generator has a fixed seed, so each call builds an identical board, and sameProbabilities
// and featuresOnly rely on that when they build it twice. A change in the number or order of the
// draws changes the whole board.
qv::Board largeBoard() {
    std::mt19937 g(2024);
    std::vector<qv::Planet> planets;
    for (int32_t i = 0; i < 60; ++i) {
        // Even indices go to seat 2, which gives it 30 planets. The odd ones split into 15 for
        // seat 1 (1, 5, 9...) and 15 for owner 0 (3, 7, 11...).
        const int32_t owner = i % 2 == 0 ? 2 : i % 4 == 1 ? 1 : 0;
        planets.push_back({"P", (i % 10) * 90 + static_cast<int32_t>(g() % 40),
                           (i / 10) * 80 + static_cast<int32_t>(g() % 40), owner,
                           static_cast<int32_t>(5 + g() % 60), static_cast<int32_t>(1 + g() % 6)});
    }
    qv::Board board(0, planets, qv::kVeryHard, {});
    board.tick = 400;
    while (board.fleets.size() < 200) {
        const uint64_t from = g() % 60, to = g() % 60;
        // A pair with equal ends is drawn again without adding a fleet, so the loop still ends at
        // exactly 200.
        if (from == to) continue;
        // The size before the push picks the seat: sizes 0, 3, ... 198 give seat 1 its 67 fleets,
        // and seat 2 gets the other 133.
        const int32_t seat = board.fleets.size() % 3 == 0 ? 1 : 2;
        // Fleets are pushed straight into the list instead of going through launchFleet, so the
        // garrisons drawn above stay as they are.
        board.fleets.push_back(
            {seat, from, to, static_cast<int32_t>(1 + g() % 30), 390, 391 + static_cast<int64_t>(g() % 90)});
    }
    return board;
}

// The two rounds, with the features and the forward pass of the caller's choice; keeps the probabilities of
// both rounds.
template <class Features, class Forward>
std::vector<float> policyRounds(qv::Board& board, Features features, Forward forward) {
    const std::vector<int32_t> travel = qv::travelMatrix(board);
    // Each source planet has one row of d actions: index 0 launches nothing, then come four
    // entries for each target. With 60 planets a row has 241 entries and the whole table 14460.
    const size_t n = board.planets.size(), d = 4 * n + 1;
    std::vector<float> pairs(n * n * qv::kPolicyFeatures), probabilities(n * d), kept;
    std::vector<int32_t> amounts(n * d);
    std::vector<uint8_t> masks(n * d);
    // The seed comes from the board and the seat, so two equal boards get the same draws. Without
    // that, the fast and the plain run could pick different actions even with equal probabilities.
    std::mt19937 draws(qv::policySeed(board, 2));
    for (int round = 0; round < 2; ++round) {
        // The tables are filled again in the second round because the launches of the first have
        // changed the board. The travel matrix is computed once and serves both rounds.
        features(board, 2, travel, amounts, n, pairs, masks);
        forward(pairs, masks, n, probabilities);
        // The next forward pass writes into the same buffer, so this round's values are appended
        // to the result first. For 60 planets the result ends with 28920 floats.
        kept.insert(kept.end(), probabilities.begin(), probabilities.end());
        for (size_t h = 0; h < n; ++h) {
            // Multiplying a 32-bit draw by 2^-32 gives a number from 0 up to but not including 1.
            // One draw is used for every row, also when the row ends in no launch, so row h uses
            // the same position of the sequence in every run.
            const size_t j = qv::pickPolicyAction(std::span<const float>(probabilities).subspan(h * d, d),
                                                  static_cast<double>(draws()) * 0x1p-32);
            // Undoes the action numbering: j 1 to 4 mean target 0, j 5 to 8 target 1, and j 240
            // gives 239 / 4 = 59, the last planet. The ships come from the same index in amounts,
            // which was filled before any launch of this round.
            if (j != 0) qv::launchFleet(board, 2, h, (j - 1) / 4, amounts[h * d + j]);
        }
    }
    return kept;
}

// These lambdas give the fast and the plain functions one common call shape, so that policyRounds,
// forwardOnly and featuresOnly can take either as a template argument.
const auto fastFeatures = [](const qv::Board& b, int32_t seat, auto& t, auto& a, size_t n, auto& f, auto& m) {
    qv::policyFeatures(b, seat, t, a, n, f, m);
};
const auto plainFeatures = [](const qv::Board& b, int32_t seat, auto& t, auto& a, size_t n, auto& f,
                              auto& m) { qv::policyFeaturesPlain(b, seat, t, a, n, f, m); };
const auto fastForward = [](auto& f, auto& m, size_t n, auto& p) { qv::policyForward(f, m, n, p); };
// The plain pass takes its weights as an argument, so the span over the weight table is built
// here; the fast call above names no weights.
const auto plainForward = [](auto& f, auto& m, size_t n, auto& p) {
    qv::policyForwardPlain(std::span<const float>(qv::policyWeights, qv::kPolicyWeightCount), f, m, n, p);
};

// Each variant needs a board of its own, because policyRounds launches fleets on the one it is
// given.
bool sameProbabilities() {
    qv::Board a = largeBoard(), b = largeBoard();
    const std::vector<float> fast = policyRounds(a, fastFeatures, fastForward),
                             plain = policyRounds(b, plainFeatures, plainForward);
    // The sizes are compared first so that memcmp cannot read past the shorter vector. The
    // comparison is by bits, stricter than ==: 0.0 and -0.0 would count as different. Equal fleet
    // lists show that both runs also made the same launches.
    return fast.size() == plain.size() &&
           std::memcmp(fast.data(), plain.data(), fast.size() * sizeof(float)) == 0 && a.fleets == b.fleets;
}

void BM_RunPolicyAi(benchmark::State& state) {
    const qv::Board board = largeBoard();
    for (auto _ : state) {
        // The rival changes the board it plays on, so each iteration starts from a new copy. The
        // copy lies inside the timed loop and is part of the reported time.
        qv::Board copy = board;
        qv::runPolicyAi(copy, 2);
        benchmark::DoNotOptimize(copy.fleets.data());
    }
}
BENCHMARK(BM_RunPolicyAi)->Unit(benchmark::kMillisecond);

void BM_PolicyRoundsPlain(benchmark::State& state) {
    // The comparison runs before the timed loop, so it adds nothing to the measurement. On a
    // mismatch the benchmark reports an error and returns without entering the loop.
    if (!sameProbabilities()) {
        state.SkipWithError("the plain and the fast network disagree");
        return;
    }
    const qv::Board board = largeBoard();
    for (auto _ : state) {
        qv::Board copy = board;
        benchmark::DoNotOptimize(policyRounds(copy, plainFeatures, plainForward).data());
    }
}
BENCHMARK(BM_PolicyRoundsPlain)->Unit(benchmark::kMillisecond);

void BM_PolicyRoundsFast(benchmark::State& state) {
    const qv::Board board = largeBoard();
    for (auto _ : state) {
        qv::Board copy = board;
        benchmark::DoNotOptimize(policyRounds(copy, fastFeatures, fastForward).data());
    }
}
BENCHMARK(BM_PolicyRoundsFast)->Unit(benchmark::kMillisecond);

// The builds of the fast network by number (0 the widest this processor runs), to see what a processor
// without the wider vectors would get.
const qv::PolicyKernel* kernelOf(benchmark::State& state) {
    const auto kernels = qv::policyKernels();
    const size_t i = static_cast<size_t>(state.range(0));
    // A processor may offer fewer builds than the registered range asks for. The null return tells
    // the caller that the state is already marked as skipped and that it must return before its
    // loop.
    if (i >= kernels.size()) {
        state.SkipWithError("not on this processor");
        return nullptr;
    }
    state.SetLabel(kernels[i].name);
    return &kernels[i];
}

void BM_PolicyRoundsKernel(benchmark::State& state) {
    const qv::PolicyKernel* kernel = kernelOf(state);
    if (kernel == nullptr) return;
    // Only the forward pass changes with the kernel; the features always come from the fast form.
    // Differences between the numbered runs therefore come from the network.
    const auto forward = [kernel](auto& f, auto& m, size_t n, auto& p) {
        kernel->forward(qv::gamePolicyNet(), f, m, n, p);
    };
    const qv::Board board = largeBoard();
    for (auto _ : state) {
        qv::Board copy = board;
        benchmark::DoNotOptimize(policyRounds(copy, fastFeatures, forward).data());
    }
}
// Registers indices 0, 1 and 2; an index the processor has no build for shows up as skipped.
BENCHMARK(BM_PolicyRoundsKernel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The network alone on the first round's tables of the same board.
struct RoundTables {
    // The number of planets, from which the lengths of all the vectors below follow: n * n *
    // kPolicyFeatures features, and n * (4n + 1) entries in each of the others.
    size_t n = 0;
    std::vector<float> features, probabilities;
    std::vector<int32_t> amounts;
    std::vector<uint8_t> masks;
};

RoundTables roundTables() {
    const qv::Board board = largeBoard();
    RoundTables t;
    t.n = board.planets.size();
    const size_t d = 4 * t.n + 1;
    t.features.resize(t.n * t.n * qv::kPolicyFeatures);
    // Only sized here; the values stay zero until a forward pass writes them.
    t.probabilities.resize(t.n * d);
    t.amounts.resize(t.n * d);
    t.masks.resize(t.n * d);
    // Fills amounts, features and masks for seat 2 before any launch, which is the state
    // policyRounds sees in its first round.
    qv::policyFeatures(board, 2, qv::travelMatrix(board), t.amounts, t.n, t.features, t.masks);
    return t;
}

template <class Forward> void forwardOnly(benchmark::State& state, Forward forward) {
    // The tables are built once outside the loop, and each iteration runs on them again. No board
    // is copied, so the time is that of the forward pass alone.
    RoundTables t = roundTables();
    for (auto _ : state) {
        forward(t.features, t.masks, t.n, t.probabilities);
        benchmark::DoNotOptimize(t.probabilities.data());
    }
}

void BM_ForwardFast(benchmark::State& state) {
    forwardOnly(state, fastForward);
}
BENCHMARK(BM_ForwardFast)->Unit(benchmark::kMillisecond);

void BM_ForwardPlain(benchmark::State& state) {
    forwardOnly(state, plainForward);
}
BENCHMARK(BM_ForwardPlain)->Unit(benchmark::kMillisecond);

void BM_ForwardKernel(benchmark::State& state) {
    const qv::PolicyKernel* kernel = kernelOf(state);
    if (kernel == nullptr) return;
    forwardOnly(state, [kernel](auto& f, auto& m, size_t n, auto& p) {
        kernel->forward(qv::gamePolicyNet(), f, m, n, p);
    });
}
BENCHMARK(BM_ForwardKernel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The features of the first round alone, in both forms.
template <class Features> void featuresOnly(benchmark::State& state, Features features) {
    const qv::Board board = largeBoard();
    // Supplies buffers of the right size. They already hold the features of an identical board,
    // and each iteration writes them again.
    RoundTables t = roundTables();
    // Computed ahead of the loop, so the travel matrix is not part of the feature time.
    const std::vector<int32_t> travel = qv::travelMatrix(board);
    for (auto _ : state) {
        features(board, 2, travel, t.amounts, t.n, t.features, t.masks);
        benchmark::DoNotOptimize(t.features.data());
    }
}

void BM_FeaturesFast(benchmark::State& state) {
    featuresOnly(state, fastFeatures);
}
BENCHMARK(BM_FeaturesFast)->Unit(benchmark::kMicrosecond);

void BM_FeaturesPlain(benchmark::State& state) {
    featuresOnly(state, plainFeatures);
}
BENCHMARK(BM_FeaturesPlain)->Unit(benchmark::kMicrosecond);

void BM_PlanHardMove(benchmark::State& state) {
    // Planning works on the const board directly, so unlike BM_RunAiHard there is no copy in the
    // timed part.
    const qv::Board board = largeBoard();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::planHardMove(board, 2).score);
}
BENCHMARK(BM_PlanHardMove)->Unit(benchmark::kMillisecond);

void BM_RunAiHard(benchmark::State& state) {
    const qv::Board board = largeBoard();
    for (auto _ : state) {
        qv::Board copy = board;
        qv::runAi(copy, 2, qv::kHard);
        benchmark::DoNotOptimize(copy.fleets.data());
    }
}
BENCHMARK(BM_RunAiHard)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

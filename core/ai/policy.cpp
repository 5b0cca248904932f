// The Very Hard rival: pair features, the network's forward pass in two forms, sampling and the two launch
// rounds.
#include "core/ai/policy.h"

#include "core/ai/policy_math.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

namespace qv {

namespace {

// The vector types of one build of the network: L floats of hidden units per vector, a quarter of the layer
// with AVX2, half of it with AVX-512, an eighth with the base set (whose sixteen registers hold no more); and
// the Half floats that tanh takes at once, as Wide doubles.
template <size_t L> struct Lanes;
template <> struct Lanes<4> {
    using F = V4f;
    using Half = V2f;
    using Wide = V2d;
    static constexpr size_t pairs = 1; // pairs at once: enough independent sums to fill the adders
};
template <> struct Lanes<8> {
    using F = V8f;
    using Half = V4f;
    using Wide = V4d;
    static constexpr size_t pairs = 2;
};
template <> struct Lanes<16> {
    using F = V16f;
    using Half = V8f;
    using Wide = V8d;
    static constexpr size_t pairs = 4;
};

template <class F> [[gnu::always_inline]] inline F loadLanes(const float* p) {
    F v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class F> [[gnu::always_inline]] inline void storeLanes(float* p, F v) {
    std::memcpy(p, &v, sizeof v);
}

// One hidden layer of tanh units for P pairs at once. Each lane is one unit of one pair, so every sum keeps
// its own order (w0 x0 + b, then w1 x1, w2 x2 ...); the pairs only give the processor independent chains to
// overlap.
template <size_t L, size_t Inputs, size_t P>
[[gnu::always_inline]] inline void hiddenLayer(const float (&w)[Inputs][kPolicyHidden], const float* b,
                                               const float* const (&x)[P], float (&z)[P][kPolicyHidden]) {
    using F = typename Lanes<L>::F;
    constexpr size_t V = kPolicyHidden / L;
    F acc[P][V];
#pragma GCC unroll 16
    for (size_t q = 0; q < P * V; ++q)
        acc[q / V][q % V] = loadLanes<F>(&w[0][L * (q % V)]) * x[q / V][0] + loadLanes<F>(b + L * (q % V));
    for (size_t i = 1; i < Inputs; ++i) {
        F wi[V];
#pragma GCC unroll 4
        for (size_t v = 0; v < V; ++v)
            wi[v] = loadLanes<F>(&w[i][L * v]);
#pragma GCC unroll 16
        for (size_t q = 0; q < P * V; ++q)
            acc[q / V][q % V] += wi[q % V] * x[q / V][i];
    }
#pragma GCC unroll 16
    for (size_t q = 0; q < P * V; ++q)
        storeLanes(&z[q / V][L * (q % V)], acc[q / V][q % V]);
#pragma GCC unroll 16
    for (size_t q = 0; q < P * kPolicyHidden; q += sizeof(typename Lanes<L>::Half) / sizeof(float))
        policyTanhLanes<typename Lanes<L>::Half, typename Lanes<L>::Wide>(
            &z[q / kPolicyHidden][q % kPolicyHidden]);
}

// The four action logits of P pairs: ba + wa0 z0, then wa1 z1 and so on.
template <size_t P>
[[gnu::always_inline]] inline void actionLogits(const PolicyNet& net, const float (&z)[P][kPolicyHidden],
                                                V4f (&logit)[P]) {
    V4f bias, w;
    std::memcpy(&bias, net.ba, sizeof bias);
    std::memcpy(&w, net.wa[0], sizeof w);
#pragma GCC unroll 4
    for (size_t p = 0; p < P; ++p)
        logit[p] = w * z[p][0] + bias;
    for (size_t i = 1; i < kPolicyHidden; ++i) {
        std::memcpy(&w, net.wa[i], sizeof w);
#pragma GCC unroll 4
        for (size_t p = 0; p < P; ++p)
            logit[p] += w * z[p][i];
    }
}

// Both layers, the pool and the allowed logits of the P targets from k on.
template <size_t L, size_t P>
[[gnu::always_inline]] inline void forwardTargets(const PolicyNet& net, const float* features,
                                                  const uint8_t* mask, size_t k, std::span<float> row,
                                                  float* pool, float& largest) {
    using F = typename Lanes<L>::F;
    const float* x[P];
    for (size_t p = 0; p < P; ++p)
        x[p] = features + (k + p) * kPolicyFeatures;
    alignas(64) float z1[P][kPolicyHidden];
    alignas(64) float z2[P][kPolicyHidden];
    hiddenLayer<L>(net.w1, net.b1, x, z1);
    const float* h1[P];
    for (size_t p = 0; p < P; ++p)
        h1[p] = z1[p];
    hiddenLayer<L>(net.w2, net.b2, h1, z2);
    for (size_t p = 0; p < P; ++p)
        for (size_t v = 0; v < kPolicyHidden; v += L)
            storeLanes(pool + v, loadLanes<F>(pool + v) + loadLanes<F>(&z2[p][v]));
    V4f logit[P];
    actionLogits(net, z2, logit);
    for (size_t p = 0; p < P; ++p)
        for (size_t a = 0; a < kPolicyAmounts; ++a) {
            const size_t j = 1 + kPolicyAmounts * (k + p) + a;
            if (!mask[j]) continue;
            row[j] = logit[p][a];
            if (logit[p][a] > largest) largest = logit[p][a];
        }
}

// Pass probability and the softmax of the allowed actions, which share what the pass action leaves. The
// fast form takes the exponentials four at a time (one target's amounts); the sum runs in position order.
template <bool Batched>
[[gnu::always_inline]] inline void finishRow(std::span<float> row, const uint8_t* mask, size_t d, float* pool,
                                             size_t n, const float* wv, float bv, float largest) {
    for (size_t i = 0; i < kPolicyHidden; ++i)
        pool[i] = pool[i] / static_cast<float>(n);
    float s = wv[0] * pool[0] + bv;
    for (size_t i = 1; i < kPolicyHidden; ++i)
        s += wv[i] * pool[i];
    const float pass = 1.0f / (policyExp(-s) + 1.0f);
    const float rest = 1.0f / (policyExp(s) + 1.0f);
    for (size_t j = 1; Batched && j + 3 < d; j += 4) {
        if (!(mask[j] | mask[j + 1] | mask[j + 2] | mask[j + 3])) continue;
        float e[4];
        for (size_t q = 0; q < 4; ++q)
            e[q] = mask[j + q] ? row[j + q] - largest : 0.0f;
        policyExp4(e);
        for (size_t q = 0; q < 4; ++q)
            if (mask[j + q]) row[j + q] = e[q];
    }
    float sum = 0.0f;
    for (size_t j = 1; j < d; ++j) {
        if (!mask[j]) continue;
        if (!Batched) row[j] = policyExp(row[j] - largest);
        sum += row[j];
    }
    for (size_t j = 1; j < d; ++j)
        if (mask[j]) row[j] = row[j] * rest / sum;
    row[0] = pass;
}

// Sets the row to "pass for sure" and tells whether anything else is allowed.
bool startRow(std::span<float> row, const uint8_t* mask, size_t d) {
    std::fill(row.begin(), row.end(), 0.0f);
    row[0] = 1.0f;
    return std::any_of(mask + 1, mask + d, [](uint8_t m) { return m != 0; });
}

} // namespace

PolicyNet preparePolicyNet(std::span<const float, kPolicyWeightCount> w) {
    PolicyNet net{};
    for (size_t l = 0; l < kPolicyHidden; ++l) {
        for (size_t i = 0; i < kPolicyFeatures; ++i)
            net.w1[i][l] = w[kPolicyW1 + kPolicyFeatures * l + i];
        for (size_t i = 0; i < kPolicyHidden; ++i)
            net.w2[i][l] = w[kPolicyW2 + kPolicyHidden * l + i];
        net.b1[l] = w[kPolicyB1 + l];
        net.b2[l] = w[kPolicyB2 + l];
        net.wv[l] = w[kPolicyWv + l];
    }
    for (size_t a = 0; a < kPolicyAmounts; ++a) {
        for (size_t i = 0; i < kPolicyHidden; ++i)
            net.wa[i][a] = w[kPolicyWa + kPolicyHidden * a + i];
        net.ba[a] = w[kPolicyBa + a];
    }
    net.bv = w[kPolicyBv];
    return net;
}

const PolicyNet& gamePolicyNet() {
    static const PolicyNet net = preparePolicyNet(std::span<const float, kPolicyWeightCount>(policyWeights));
    return net;
}

std::vector<int32_t> travelMatrix(const Board& board) {
    const size_t n = board.planets.size();
    if (n > kPolicyMaxPlanets) throw std::invalid_argument("Unsupported Very Hard map size");
    std::vector<int32_t> travel(n * n);
    // Without hazards every way is a straight line and takes as long back; routes may bend differently.
    const bool symmetric = board.hazards.empty();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            travel[i * n + j] = symmetric && j < i ? travel[j * n + i] : travelTicks(board, i, j);
    return travel;
}

uint32_t policySeed(const Board& board, int32_t seat) {
    uint32_t h =
        static_cast<uint32_t>(static_cast<uint64_t>(board.tick) + static_cast<uint64_t>(int64_t{seat}));
    for (const Planet& p : board.planets) {
        h = ((h * 16777619u) ^ static_cast<uint32_t>(p.x)) * 16777619u;
        h ^= static_cast<uint32_t>(p.y);
    }
    return h;
}

namespace {

// Every source row with L-float vectors.
template <size_t L>
[[gnu::always_inline]] inline void forwardRows(const PolicyNet& net, std::span<const float> features,
                                               std::span<const uint8_t> masks, size_t n,
                                               std::span<float> probabilities) {
    constexpr size_t P = Lanes<L>::pairs;
    const size_t d = kPolicyAmounts * n + 1;
    for (size_t h = 0; h < n; ++h) {
        const uint8_t* mask = masks.data() + h * d;
        std::span<float> row = probabilities.subspan(h * d, d);
        if (!startRow(row, mask, d)) continue;
        alignas(64) float pool[kPolicyHidden] = {};
        float largest = -3.4028235e38f;
        const float* rowFeatures = features.data() + h * n * kPolicyFeatures;
        size_t k = 0;
        for (; k + P <= n; k += P)
            forwardTargets<L, P>(net, rowFeatures, mask, k, row, pool, largest);
        for (; k < n; ++k)
            forwardTargets<L, 1>(net, rowFeatures, mask, k, row, pool, largest);
        finishRow<true>(row, mask, d, pool, n, net.wv, net.bv, largest);
    }
}

// One build of the network for each instruction set, the best one the processor has picked at first use. All
// give the same bits: the operations are the same IEEE single and double operations, without fused
// multiply-add, whatever the width of the vectors that hold them.
[[gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] void
forwardAvx512(const PolicyNet& net, std::span<const float> features, std::span<const uint8_t> masks, size_t n,
              std::span<float> probabilities) {
    forwardRows<16>(net, features, masks, n, probabilities);
}

[[gnu::target("avx2")]] void forwardAvx2(const PolicyNet& net, std::span<const float> features,
                                         std::span<const uint8_t> masks, size_t n,
                                         std::span<float> probabilities) {
    forwardRows<8>(net, features, masks, n, probabilities);
}

void forwardBase(const PolicyNet& net, std::span<const float> features, std::span<const uint8_t> masks,
                 size_t n, std::span<float> probabilities) {
    forwardRows<4>(net, features, masks, n, probabilities);
}

std::vector<PolicyKernel> supportedKernels() {
    std::vector<PolicyKernel> kernels;
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
        kernels.push_back({"avx512", forwardAvx512});
    if (__builtin_cpu_supports("avx2")) kernels.push_back({"avx2", forwardAvx2});
    kernels.push_back({"base", forwardBase});
    return kernels;
}

} // namespace

std::span<const PolicyKernel> policyKernels() {
    static const std::vector<PolicyKernel> kernels = supportedKernels();
    return kernels;
}

void policyForwardWith(const PolicyNet& net, std::span<const float> features, std::span<const uint8_t> masks,
                       size_t n, std::span<float> probabilities) {
    static const PolicyForwardFn best = policyKernels().front().forward;
    best(net, features, masks, n, probabilities);
}

void policyForward(std::span<const float> features, std::span<const uint8_t> masks, size_t n,
                   std::span<float> probabilities) {
    policyForwardWith(gamePolicyNet(), features, masks, n, probabilities);
}

void policyForwardPlain(std::span<const float> w, std::span<const float> features,
                        std::span<const uint8_t> masks, size_t n, std::span<float> probabilities) {
    const size_t d = kPolicyAmounts * n + 1;
    for (size_t h = 0; h < n; ++h) {
        const uint8_t* mask = masks.data() + h * d;
        std::span<float> row = probabilities.subspan(h * d, d);
        if (!startRow(row, mask, d)) continue;
        float pool[kPolicyHidden] = {};
        float largest = -3.4028235e38f;
        for (size_t k = 0; k < n; ++k) {
            const float* x = features.data() + (h * n + k) * kPolicyFeatures;
            float z1[kPolicyHidden], z2[kPolicyHidden];
            for (size_t l = 0; l < kPolicyHidden; ++l) {
                const float* wl = &w[kPolicyW1 + kPolicyFeatures * l];
                float z = wl[0] * x[0] + w[kPolicyB1 + l];
                for (size_t i = 1; i < kPolicyFeatures; ++i)
                    z += wl[i] * x[i];
                z1[l] = policyTanh(z);
            }
            for (size_t l = 0; l < kPolicyHidden; ++l) {
                const float* wl = &w[kPolicyW2 + kPolicyHidden * l];
                float z = wl[0] * z1[0] + w[kPolicyB2 + l];
                for (size_t i = 1; i < kPolicyHidden; ++i)
                    z += wl[i] * z1[i];
                z2[l] = policyTanh(z);
                pool[l] += z2[l];
            }
            for (size_t a = 0; a < kPolicyAmounts; ++a) {
                const size_t j = 1 + kPolicyAmounts * k + a;
                if (!mask[j]) continue;
                const float* wa = &w[kPolicyWa + kPolicyHidden * a];
                float logit = wa[0] * z2[0] + w[kPolicyBa + a];
                for (size_t i = 1; i < kPolicyHidden; ++i)
                    logit += wa[i] * z2[i];
                row[j] = logit;
                if (logit > largest) largest = logit;
            }
        }
        finishRow<false>(row, mask, d, pool, n, &w[kPolicyWv], w[kPolicyBv], largest);
    }
}

size_t pickPolicyAction(std::span<const float> row, double u) {
    size_t last = 0;
    for (size_t j = 0; j < row.size(); ++j) {
        if (row[j] == 0.0f) continue;
        last = j;
        u -= static_cast<double>(row[j]);
        if (u < 0.0) return j;
    }
    return last;
}

void runPolicyAiWith(Board& board, int32_t seat, const PolicyNet& net) {
    std::mt19937 draws(policySeed(board, seat));
    runPolicyRounds(board, seat, net, draws);
}

void runPolicyRounds(Board& board, int32_t seat, const PolicyNet& net, std::mt19937& draws) {
    const std::vector<int32_t> travel = travelMatrix(board);
    const size_t n = board.planets.size();
    const size_t d = kPolicyAmounts * n + 1;
    // The tables of the last call on this thread are reused: every entry is written before it is read.
    thread_local std::vector<float> features, probabilities;
    thread_local std::vector<int32_t> amounts;
    thread_local std::vector<uint8_t> masks;
    features.assign(n * n * kPolicyFeatures, 0.0f);
    probabilities.assign(n * d, 0.0f);
    amounts.assign(n * d, 0);
    masks.assign(n * d, 0);
    for (int round = 0; round < 2; ++round) {
        policyFeatures(board, seat, travel, amounts, n, features, masks);
        policyForwardWith(net, features, masks, n, probabilities);
        for (size_t h = 0; h < n; ++h) {
            const double u = static_cast<double>(draws()) * 0x1p-32;
            const size_t j = pickPolicyAction(std::span<const float>(probabilities).subspan(h * d, d), u);
            if (j != 0) launchFleet(board, seat, h, (j - 1) / kPolicyAmounts, amounts[h * d + j]);
        }
    }
}

void runPolicyAi(Board& board, int32_t seat) {
    runPolicyAiWith(board, seat, gamePolicyNet());
}

} // namespace qv

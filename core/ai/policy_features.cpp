// The pair features of the Very Hard rival in two forms: the fast one the game plays with, which projects
// every target once per count of landed fleets, and the plain loops that walk every pair's arrivals again.
#include "core/ai/policy.h"

#include "core/ai/rival_math.h"

#include <algorithm>
#include <vector>

namespace qv {

namespace {

struct PolicyArrival {
    int64_t tick = 0;
    int32_t seat = 0;
    int32_t ships = 0;
};

// What depends on one planet alone, converted once and copied into every pair.
struct PlanetFeatures {
    float own, neutral, garrison, production, ownIncoming, enemyIncoming;
};

void planetFeatures(const Board& board, int32_t seat, const std::vector<int64_t>& ownIncoming,
                    const std::vector<int64_t>& enemyIncoming, size_t n,
                    std::vector<PlanetFeatures>& single) {
    single.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const Planet& p = board.planets[k];
        single[k] = {p.owner == seat ? 1.0f : 0.0f,
                     p.owner == 0 ? 1.0f : 0.0f,
                     static_cast<float>(p.garrison) / 64.0f,
                     static_cast<float>(p.production) / 7.0f,
                     static_cast<float>(ownIncoming[k]) / 64.0f,
                     static_cast<float>(enemyIncoming[k]) / 64.0f};
    }
}

// The 18 features of one pair; the projection's arrival sums come already over 64.
struct Projection {
    float own, enemy;
    bool ownOwner;
    int32_t garrison;
};

inline float travelFeature(int32_t ticks) {
    return static_cast<float>(ticks) / 100.0f;
}

[[gnu::always_inline]] inline void writePair(float* x, const PlanetFeatures& from, const PlanetFeatures& to,
                                             float travel, const Projection& p, bool self, float clock) {
    x[0] = from.own;
    x[1] = to.own;
    x[2] = to.neutral;
    x[3] = from.garrison;
    x[4] = to.garrison;
    x[5] = from.production;
    x[6] = to.production;
    x[7] = travel;
    x[8] = from.ownIncoming;
    x[9] = from.enemyIncoming;
    x[10] = to.ownIncoming;
    x[11] = to.enemyIncoming;
    x[12] = p.own;
    x[13] = p.enemy;
    x[14] = p.ownOwner ? 1.0f : 0.0f;
    x[15] = static_cast<float>(p.garrison) / 64.0f;
    x[16] = self ? 1.0f : 0.0f;
    x[17] = clock;
}

// A target after the first c of its sorted arrivals have landed.
struct Landed {
    int32_t owner = 0;
    int32_t garrison = 0;
    int64_t lastTick20 = 0; // (tick of the last landing - 1) / 20, or now / 20 before the first
    float own = 0.0f;       // sums of the landed ships, own seat and the others, over 64
    float enemy = 0.0f;
};

// What the fast form keeps between calls on one thread, so that a warm call allocates nothing.
struct FeatureScratch {
    std::vector<size_t> first; // target k's arrivals are [first[k], first[k + 1])
    std::vector<PolicyArrival> arrivals;
    std::vector<int32_t> horizon; // the longest travel to each target
    std::vector<size_t> walked;   // how many of each target's arrivals some pair can meet
    std::vector<int64_t> ticks;   // their ticks, for the search
    std::vector<Landed> landed;   // target k with c landed at first[k] + k + c
    std::vector<int64_t> ownIncoming, enemyIncoming;
    std::vector<PlanetFeatures> single;
    std::vector<float> travel; // the travel feature of every pair
};

bool earlier(const PolicyArrival& a, const PolicyArrival& b) {
    return a.tick < b.tick;
}

// A stable sort: short lists (the usual few fleets a target) by insertion, long ones by the library's.
void sortByTick(PolicyArrival* begin, PolicyArrival* end) {
    // An empty list may start at a null pointer (no fleets yet on this thread), where begin + 1 is undefined.
    if (end - begin < 2) return;
    if (end - begin > 32) {
        std::stable_sort(begin, end, earlier);
        return;
    }
    for (PolicyArrival* i = begin + 1; i < end; ++i) {
        const PolicyArrival a = *i;
        PolicyArrival* j = i;
        for (; j > begin && earlier(a, j[-1]); --j)
            *j = j[-1];
        *j = a;
    }
}

// How many of a target's sorted landing ticks are not after the given one: most targets have a few, counted
// without a branch to mispredict.
size_t landedBy(const int64_t* ticks, size_t count, int64_t until) {
    if (count > 8) return static_cast<size_t>(std::upper_bound(ticks, ticks + count, until) - ticks);
    size_t landed = 0;
    for (size_t i = 0; i < count; ++i)
        landed += ticks[i] <= until;
    return landed;
}

} // namespace

void policyFeatures(const Board& board, int32_t seat, std::span<const int32_t> travel,
                    std::span<int32_t> amounts, size_t n, std::span<float> features,
                    std::span<uint8_t> masks) {
    const size_t d = kPolicyAmounts * n + 1;
    const int64_t now = board.tick;
    thread_local FeatureScratch t;

    // Each target's arrivals in fleet list order, then stably by tick.
    t.first.assign(n + 1, 0);
    t.ownIncoming.assign(n, 0);
    t.enemyIncoming.assign(n, 0);
    for (const Fleet& f : board.fleets) {
        if (f.to >= n) continue; // only a board from outside can point elsewhere
        ++t.first[f.to + 1];
        (f.seat == seat ? t.ownIncoming : t.enemyIncoming)[f.to] += f.ships;
    }
    for (size_t k = 0; k < n; ++k)
        t.first[k + 1] += t.first[k];
    t.arrivals.resize(t.first[n]);
    t.ticks.resize(t.first[n]);
    t.landed.resize(t.first[n] + n);
    t.walked.resize(n);
    {
        std::vector<size_t>& next = t.first; // filled forward, then shifted back below
        for (const Fleet& f : board.fleets)
            if (f.to < n) t.arrivals[next[f.to]++] = {f.arriveTick, f.seat, f.ships};
        for (size_t k = n; k > 0; --k)
            next[k] = next[k - 1];
        next[0] = 0;
    }

    // Each target projected through its landings one at a time, as every pair's walk would pass them, up to
    // the farthest source's arrival: later landings are no pair's, and projecting them could overflow.
    t.horizon.assign(n, 0);
    for (size_t h = 0; h < n; ++h)
        for (size_t k = 0; k < n; ++k)
            t.horizon[k] = std::max(t.horizon[k], travel[h * n + k]);
    for (size_t k = 0; k < n; ++k) {
        PolicyArrival* begin = t.arrivals.data() + t.first[k];
        PolicyArrival* end = t.arrivals.data() + t.first[k + 1];
        sortByTick(begin, end);
        const Planet& target = board.planets[k];
        Planet p;
        p.owner = target.owner;
        p.garrison = target.garrison;
        p.production = target.production;
        int64_t ownSum = 0, enemySum = 0;
        int64_t v = now;
        const int64_t until = now + t.horizon[k];
        Landed* landed = t.landed.data() + t.first[k] + k;
        *landed++ = {p.owner, p.garrison, v / 20, 0.0f, 0.0f};
        int64_t* ticks = t.ticks.data() + t.first[k];
        for (const PolicyArrival* a = begin; a < end && a->tick <= until; ++a) {
            if (p.owner != 0) addProduction(p, std::max<int64_t>(0, (a->tick - 1) / 20 - v / 20));
            applyArrival(p, a->seat, a->ships);
            (a->seat == seat ? ownSum : enemySum) += a->ships;
            v = a->tick - 1;
            *ticks++ = a->tick;
            *landed++ = {p.owner, p.garrison, v / 20, static_cast<float>(ownSum) / 64.0f,
                         static_cast<float>(enemySum) / 64.0f};
        }
        t.walked[k] = static_cast<size_t>(ticks - (t.ticks.data() + t.first[k]));
    }

    planetFeatures(board, seat, t.ownIncoming, t.enemyIncoming, n, t.single);
    t.travel.resize(n * n);
    for (size_t i = 0; i < n * n; ++i) // one loop of the processor's vector divisions
        t.travel[i] = travelFeature(travel[i]);
    const float clock = static_cast<float>(now) / 4000.0f;

    for (size_t h = 0; h < n; ++h) {
        const Planet& source = board.planets[h];
        const PlanetFeatures& from = t.single[h];
        const int32_t s = source.garrison;
        const bool sourceOwn = source.owner == seat;
        // Three of the four amounts and most of their masks are the source's alone.
        const int32_t a0 = std::max(1, s / 4), a1 = std::max(1, s / 2);
        const bool allow0 = sourceOwn && a0 <= s;
        const bool allow1 = sourceOwn && a1 <= s && a1 != a0;
        const bool allow3 = sourceOwn && s >= 1 && s != a0 && s != a1;
        int32_t* amountRow = amounts.data() + h * d;
        uint8_t* maskRow = masks.data() + h * d;
        amountRow[0] = 0;
        maskRow[0] = 1;
        for (size_t k = 0; k < n; ++k) {
            const int32_t ticks = travel[h * n + k];
            const size_t landedCount = landedBy(t.ticks.data() + t.first[k], t.walked[k], now + ticks);
            const Landed& p = t.landed[t.first[k] + k + landedCount];
            int32_t garrison = p.garrison;
            if (ticks != 0 && p.owner != 0)
                garrison = producedGarrison(garrison, board.planets[k].production,
                                            (now + ticks - 1) / 20 - p.lastTick20);

            writePair(features.data() + (h * n + k) * kPolicyFeatures, from, t.single[k], t.travel[h * n + k],
                      {p.own, p.enemy, p.owner == seat, garrison}, k == h, clock);

            const int32_t a2 = saturateShips(int64_t{garrison} + 1);
            const bool other = k != h;
            int32_t* amount = amountRow + 1 + kPolicyAmounts * k;
            uint8_t* mask = maskRow + 1 + kPolicyAmounts * k;
            amount[0] = a0;
            amount[1] = a1;
            amount[2] = a2;
            amount[3] = s;
            mask[0] = allow0 && other;
            mask[1] = allow1 && other;
            mask[2] = sourceOwn && other && a2 >= 1 && a2 <= s && a2 != a0 && a2 != a1;
            mask[3] = allow3 && other && s != a2;
        }
    }
}

void policyFeaturesPlain(const Board& board, int32_t seat, std::span<const int32_t> travel,
                         std::span<int32_t> amounts, size_t n, std::span<float> features,
                         std::span<uint8_t> masks) {
    const size_t d = kPolicyAmounts * n + 1;
    const int64_t now = board.tick;
    std::vector<std::vector<PolicyArrival>> arrivals(n);
    std::vector<int64_t> ownIncoming(n, 0), enemyIncoming(n, 0);
    for (const Fleet& f : board.fleets) {
        if (f.to >= n) continue; // only a board from outside can point elsewhere
        arrivals[f.to].push_back({f.arriveTick, f.seat, f.ships});
        (f.seat == seat ? ownIncoming : enemyIncoming)[f.to] += f.ships;
    }
    for (auto& list : arrivals)
        std::stable_sort(list.begin(), list.end(),
                         [](const PolicyArrival& a, const PolicyArrival& b) { return a.tick < b.tick; });

    std::vector<PlanetFeatures> single;
    planetFeatures(board, seat, ownIncoming, enemyIncoming, n, single);
    const float clock = static_cast<float>(now) / 4000.0f;

    for (size_t h = 0; h < n; ++h) {
        const Planet& source = board.planets[h];
        const PlanetFeatures& from = single[h];
        const int32_t s = source.garrison;
        const bool sourceOwn = source.owner == seat;
        int32_t* amountRow = amounts.data() + h * d;
        uint8_t* maskRow = masks.data() + h * d;
        amountRow[0] = 0;
        maskRow[0] = 1;
        for (size_t k = 0; k < n; ++k) {
            const Planet& target = board.planets[k];
            const int32_t ticks = travel[h * n + k];
            const int64_t until = now + ticks;
            Planet p; // the name stays empty: copying it for every pair would cost more than the rest
            p.owner = target.owner;
            p.garrison = target.garrison;
            p.production = target.production;
            int64_t ownSum = 0, enemySum = 0;
            int64_t v = now;
            for (const PolicyArrival& a : arrivals[k]) {
                if (a.tick > until) break;
                if (p.owner != 0) addProduction(p, std::max<int64_t>(0, (a.tick - 1) / 20 - v / 20));
                applyArrival(p, a.seat, a.ships);
                (a.seat == seat ? ownSum : enemySum) += a.ships;
                v = a.tick - 1;
            }
            if (ticks != 0 && p.owner != 0) addProduction(p, (now + ticks - 1) / 20 - v / 20);

            writePair(features.data() + (h * n + k) * kPolicyFeatures, from, single[k], travelFeature(ticks),
                      {static_cast<float>(ownSum) / 64.0f, static_cast<float>(enemySum) / 64.0f,
                       p.owner == seat, p.garrison},
                      k == h, clock);

            const int32_t offer[kPolicyAmounts] = {std::max(1, s / 4), std::max(1, s / 2),
                                                   saturateShips(int64_t{p.garrison} + 1), s};
            for (size_t a = 0; a < kPolicyAmounts; ++a) {
                const size_t j = 1 + kPolicyAmounts * k + a;
                amountRow[j] = offer[a];
                bool allowed = sourceOwn && k != h && offer[a] >= 1 && offer[a] <= s;
                for (size_t b = 0; b < a && allowed; ++b)
                    allowed = offer[b] != offer[a];
                maskRow[j] = allowed ? 1 : 0;
            }
        }
    }
}

} // namespace qv

// trainer: evolution strategies for the Very Hard weights. Each generation plays antithetic pairs of
// perturbed networks on the same seeded boards (the Custom Game and campaign shapes, a few real-time duels)
// against Hard and against earlier versions of itself, and steps along the rank-weighted perturbations. The
// fixed values never move and every value stays in range. The same seed and generation count give the same
// weights.
#include "core/ai/rivals.h"
#include "tools/arena/duel.h"
#include "tools/trainer/fixtures.h"
#include "tools/trainer/weights.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace qv {
namespace {

// Defaults for a run without arguments. The loop in run stops at whichever of generations and
// minutes is reached first, and out is relative to the working directory.
struct Options {
    uint32_t seed = 1;
    int generations = 100000;
    double minutes = 60.0;
    int pairs = 24;
    int matches = 32;
    int validation = 480;
    int validateEvery = 5;
    int averageFrom = 0; // 0: --out gets the best validated weights
    double sigma = 0.08;
    double rate = 0.03;
    int64_t ticks = 8000;
    std::string start;
    std::string out = "core/ai/policy_weights.cpp";
    std::string checkpoint;
    bool init = false;
    unsigned threads = 0;
};

// Uniform in [0, 1): the largest 32-bit draw times 2^-32 is still below 1. Written out because the
// results of the standard distributions differ between libraries.
double uniform(std::mt19937& g) {
    return static_cast<double>(g()) * 0x1p-32;
}

// Outcome first, and a little for the share of ships held, so that near-misses still rank above routs. The
// rivals' side wins when seat 1 falls or another seat is left alone.
double matchScore(const DuelResult& r, bool candidateFirst) {
    // 1 when the rivals' side wins, 0 when seat 1 does, 0.5 when the match ends undecided.
    const double rivalsOutcome = r.winner == 1 ? 0.0 : r.winner > 1 || r.firstOut ? 1.0 : 0.5;
    int64_t rivalShips = 0;
    for (int32_t seat = 2; seat <= kMatchSeats; ++seat)
        rivalShips += r.ships[seat];
    const double total = static_cast<double>(r.ships[1] + rivalShips);
    // With no ships left on either side the share counts as even, which also avoids dividing by
    // zero.
    const double rivalShare = total > 0 ? static_cast<double>(rivalShips) / total : 0.5;
    // The ranges don't overlap: a loss gives 0 to 0.2, an undecided match 0.5 to 0.7, a win 1 to
    // 1.2. A rivals' side that wins holding 75% of the ships scores 1 + 0.2 * 0.75 = 1.15.
    // validate relies on this gap to count wins.
    return candidateFirst ? 1.0 - rivalsOutcome + 0.2 * (1.0 - rivalShare) : rivalsOutcome + 0.2 * rivalShare;
}

// Returns the score from the candidate's point of view, whichever side it plays. With earlier null
// the opponent is Hard even if the fixture asks for an earlier version.
double playFixture(const Fixture& f, const PolicyNet& net, const PolicyNet* earlier, int64_t ticks) {
    const DuelSide me{kVeryHard, &net};
    const DuelSide them =
        f.versusEarlier && earlier ? DuelSide{kVeryHard, earlier} : DuelSide{kHard, nullptr};
    // sides[0] is seat 1. The vector is first filled with whoever plays the rivals, then seat 1 is
    // replaced: with 4 seats and candidateFirst false, Hard or the earlier version holds seat 1
    // and the candidate holds seats 2 to 4.
    std::vector<DuelSide> sides(static_cast<size_t>(f.seats), f.candidateFirst ? them : me);
    sides[0] = f.candidateFirst ? me : them;
    return matchScore(playMatch(f.board, sides, ticks), f.candidateFirst);
}

struct Validation {
    double winRate = 0.0;
    double score = 0.0;
    std::string byKind; // win rates of the custom, small, large and real-time duels and of universes 1 to 4
};

// Plays the same boards at each call, since seed and stream don't change, so results of different
// generations can be compared directly. The opponent is always Hard, as drawFixture is told not to
// pick earlier versions.
Validation validate(const PolicyNet& net, const Options& o) {
    std::vector<double> scores(static_cast<size_t>(o.validation));
    // int rather than bool: vector<bool> packs its elements into shared words, and the parallel
    // tasks would then race when writing neighbouring entries.
    std::vector<int> wins(scores.size());
    forEachParallel(
        scores.size(),
        [&](size_t i) {
            const Fixture f = drawFixture(o.seed, 0xABCDu, static_cast<uint32_t>(i), false);
            scores[i] = playFixture(f, net, nullptr, o.ticks);
            // Only an outright win reaches 1.0; an undecided match stops at 0.7.
            wins[i] = scores[i] >= 1.0 ? 1 : 0;
        },
        o.threads);
    Validation v;
    v.winRate = static_cast<double>(std::accumulate(wins.begin(), wins.end(), 0)) / scores.size();
    v.score = std::accumulate(scores.begin(), scores.end(), 0.0) / scores.size();
    int won[8] = {}, played[8] = {};
    for (size_t i = 0; i < wins.size(); ++i) {
        // The kind depends on the index alone, so the fixtures needn't be kept. The default 480
        // matches are 30 blocks of 16, which gives 120 custom duels but only 30 real-time ones.
        const auto kind = static_cast<size_t>(fixtureKind(static_cast<uint32_t>(i)));
        won[kind] += wins[i], played[kind] += 1;
    }
    // Kinds 3 and 2 are swapped so that large duels are printed before real-time ones. A kind that
    // was never played, possible with fewer than 16 matches, shows 0.00.
    for (size_t kind : {0, 1, 3, 2, 4, 5, 6, 7}) {
        char text[16];
        std::snprintf(text, sizeof text, " %.2f", played[kind] ? double(won[kind]) / played[kind] : 0.0);
        v.byKind += text;
    }
    return v;
}

int run(const Options& o) {
    PolicyWeights theta = initialWeights(o.seed);
    if (!o.start.empty() && !readWeightsSource(o.start, theta)) {
        std::fprintf(stderr, "cannot read %s\n", o.start.c_str());
        return 1;
    }
    // A file read through --start may hold other fixed values or values out of range.
    constrainWeights(theta);
    if (o.init) {
        if (!writeWeightsSource(o.out, theta, "hand-made start, seed " + std::to_string(o.seed))) return 1;
        std::printf("wrote %s\n", o.out.c_str());
        return 0;
    }
    // Positions training may move. Noise is indexed by place in this list, so noise[p][i] belongs
    // to theta[free[i]].
    std::vector<size_t> free;
    for (size_t i = 0; i < theta.size(); ++i)
        if (!isFixedWeight(i)) free.push_back(i);

    const auto began = std::chrono::steady_clock::now();
    auto minutes = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() / 60.0;
    };
    // Pool of past selves to play against; until generation 10 it holds just the starting network.
    std::vector<PolicyNet> earlier{preparePolicyNet(theta)};
    // The start is the mark to beat: if no later generation does better, its weights are what gets
    // written.
    Validation best = validate(earlier.back(), o);
    PolicyWeights bestTheta = theta;
    // The mean of the weights at every validated generation from --average-from on: it smooths out the
    // random walk a noisy step leaves in every value.
    std::vector<double> sum(theta.size(), 0.0);
    int averaged = 0, averagedFrom = 0;
    // Call only once averaged is above zero. Constraining again restores the fixed values exactly
    // after the division and rounding to float.
    auto meanWeights = [&] {
        PolicyWeights w{};
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = static_cast<float>(sum[i] / averaged);
        constrainWeights(w);
        return w;
    };
    int bestGeneration = 0;
    std::printf("generation 0 validation win %.3f score %.3f by kind%s\n", best.winRate, best.score,
                best.byKind.c_str());
    std::fflush(stdout);

    const size_t pairs = static_cast<size_t>(o.pairs), matches = static_cast<size_t>(o.matches);
    // The clock is read only between generations, so a run can overshoot its minutes by a whole
    // generation and its validation.
    for (int g = 1; g <= o.generations && minutes() < o.minutes; ++g) {
        // A generator per generation makes the noise depend on seed and g alone. Since g restarts
        // at 1, a run continued through --start needs another seed to get new noise.
        std::mt19937 noiseDraws(o.seed * 7919u + static_cast<uint32_t>(g));
        std::vector<std::vector<float>> noise(pairs, std::vector<float>(free.size()));
        // Uniform on [-1, 1) has variance 1/3; scaling by the square root of 3 gives variance 1,
        // so sigma is the standard deviation of the perturbation.
        for (auto& e : noise)
            for (float& v : e)
                v = static_cast<float>((uniform(noiseDraws) * 2.0 - 1.0) * 1.7320508075688772);
        std::vector<PolicyNet> nets;
        // Pair p becomes nets 2p (noise added) and 2p + 1 (noise subtracted); the update step
        // below depends on this order.
        for (size_t p = 0; p < pairs; ++p)
            for (double sign : {1.0, -1.0}) {
                PolicyWeights w = theta;
                for (size_t i = 0; i < free.size(); ++i)
                    w[free[i]] = static_cast<float>(w[free[i]] + sign * o.sigma * noise[p][i]);
                constrainWeights(w);
                nets.push_back(preparePolicyNet(w));
            }
        // The reference stays valid because the pool changes only after this generation's matches
        // are over.
        const PolicyNet& rival = earlier[static_cast<size_t>(g) % earlier.size()];
        std::vector<Fixture> fixtures;
        // Drawn once and shared by all candidates, so that differences in fitness come from the
        // weights and not from luckier boards.
        for (size_t m = 0; m < matches; ++m)
            fixtures.push_back(drawFixture(o.seed, static_cast<uint32_t>(g), static_cast<uint32_t>(m), true));
        std::vector<double> scores(nets.size() * matches);
        forEachParallel(
            scores.size(),
            [&](size_t t) {
                // With 32 matches, t = 70 is net 2 on fixture 6. Each task writes only its own
                // slot, so thread timing can't change the result.
                const size_t c = t / matches, m = t % matches;
                scores[t] = playFixture(fixtures[m], nets[c], &rival, o.ticks);
            },
            o.threads);
        std::vector<double> fitness(nets.size(), 0.0);
        for (size_t t = 0; t < scores.size(); ++t)
            fitness[t / matches] += scores[t] / matches;
        // Centred ranks: only the order of the candidates counts, not the size of lucky streaks.
        std::vector<size_t> order(fitness.size());
        std::iota(order.begin(), order.end(), 0);
        // Stable, so equal fitness keeps index order and the result is repeatable.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t x, size_t y) { return fitness[x] < fitness[y]; });
        std::vector<double> rank(fitness.size());
        // Ranks run from -0.5 for the worst to 0.5 for the best; four nets get -0.5, -0.167, 0.167
        // and 0.5. There are at least two nets, so the divisor is never zero.
        for (size_t r = 0; r < order.size(); ++r)
            rank[order[r]] = static_cast<double>(r) / (order.size() - 1) - 0.5;
        for (size_t i = 0; i < free.size(); ++i) {
            double step = 0.0;
            // A pair pulls towards its noise when the added side ranked higher and away from it
            // when the subtracted side did; the wider the gap in rank, the stronger the pull.
            for (size_t p = 0; p < pairs; ++p)
                step += (rank[2 * p] - rank[2 * p + 1]) * noise[p][i];
            // Rank gaps are at most 1 and noise at most 1.732, so at the default rate a value
            // moves by no more than about 0.052 per generation.
            theta[free[i]] = static_cast<float>(theta[free[i]] + o.rate * step / static_cast<double>(pairs));
        }
        constrainWeights(theta);
        const double mean = std::accumulate(fitness.begin(), fitness.end(), 0.0) / fitness.size();
        std::printf("generation %d mean fitness %.3f (%.1f min)\n", g, mean, minutes());
        // Keeps the six latest snapshots. The starting network drops out at generation 60, when a
        // seventh is added.
        if (g % 10 == 0) {
            earlier.push_back(preparePolicyNet(theta));
            if (earlier.size() > 6) earlier.erase(earlier.begin());
        }
        if (g % o.validateEvery == 0) {
            const Validation v = validate(preparePolicyNet(theta), o);
            std::printf("generation %d validation win %.3f score %.3f by kind%s\n", g, v.winRate, v.score,
                        v.byKind.c_str());
            // Win rate decides and the score only breaks ties; a full tie keeps the older weights.
            if (v.winRate > best.winRate || (v.winRate == best.winRate && v.score > best.score)) {
                best = v, bestTheta = theta, bestGeneration = g;
                const std::string note = "evolution strategies, seed " + std::to_string(o.seed) +
                                         ", generation " + std::to_string(g) + " of this run";
                if (!o.checkpoint.empty()) writeWeightsSource(o.checkpoint + "/best.cpp", bestTheta, note);
            }
            if (!o.checkpoint.empty())
                writeWeightsSource(o.checkpoint + "/current.cpp", theta, "generation " + std::to_string(g));
            if (o.averageFrom > 0 && g >= o.averageFrom) {
                // Only validated generations are summed, so the first may come later than asked:
                // --average-from 12 with validation every 5 starts at 15.
                if (averaged++ == 0) averagedFrom = g;
                for (size_t i = 0; i < theta.size(); ++i)
                    sum[i] += theta[i];
                if (!o.checkpoint.empty())
                    writeWeightsSource(o.checkpoint + "/mean.cpp", meanWeights(),
                                       "mean of generations " + std::to_string(averagedFrom) + " to " +
                                           std::to_string(g));
            }
        }
        std::fflush(stdout);
    }
    // The mean takes precedence over the best weights, though it has not been validated itself. If
    // the run ended before any generation was averaged, the best weights are written below
    // instead.
    if (averaged > 0) {
        const std::string note = "evolution strategies, seed " + std::to_string(o.seed) + ", mean of the " +
                                 std::to_string(averaged) + " validated generations from " +
                                 std::to_string(averagedFrom) + " on";
        if (!writeWeightsSource(o.out, meanWeights(), note)) return 1;
        std::printf("wrote %s (mean of %d generations from %d) after %.1f minutes\n", o.out.c_str(), averaged,
                    averagedFrom, minutes());
        return 0;
    }
    const std::string note = "evolution strategies, seed " + std::to_string(o.seed) +
                             ", best at generation " + std::to_string(bestGeneration) +
                             ", validation win rate against Hard " + std::to_string(best.winRate);
    if (!writeWeightsSource(o.out, bestTheta, note)) return 1;
    std::printf("wrote %s (generation %d, validation win %.3f) after %.1f minutes\n", o.out.c_str(),
                bestGeneration, best.winRate, minutes());
    return 0;
}

} // namespace
} // namespace qv

int main(int argc, char** argv) {
    qv::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // The one option without a value, so it is handled before the check for a following
        // argument.
        if (opt == "--init") {
            o.init = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "missing value for %s\n", opt.c_str());
            return 2;
        }
        const char* v = argv[++i];
        // The lower bounds also catch text that atoi reads as 0. They keep the divisions by
        // matches, validation and pairs and the remainder by validateEvery away from zero.
        if (opt == "--seed")
            o.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
        else if (opt == "--generations")
            o.generations = std::atoi(v);
        else if (opt == "--minutes")
            o.minutes = std::atof(v);
        else if (opt == "--pairs")
            o.pairs = std::max(1, std::atoi(v));
        else if (opt == "--matches")
            o.matches = std::max(4, std::atoi(v));
        else if (opt == "--validation")
            o.validation = std::max(4, std::atoi(v));
        else if (opt == "--validate-every")
            o.validateEvery = std::max(1, std::atoi(v));
        else if (opt == "--average-from")
            o.averageFrom = std::max(0, std::atoi(v));
        else if (opt == "--sigma")
            o.sigma = std::atof(v);
        else if (opt == "--rate")
            o.rate = std::atof(v);
        else if (opt == "--ticks")
            o.ticks = std::atoll(v);
        else if (opt == "--start")
            o.start = v;
        else if (opt == "--threads")
            o.threads = static_cast<unsigned>(std::atoi(v));
        else if (opt == "--out")
            o.out = v;
        else if (opt == "--checkpoint")
            o.checkpoint = v;
        else {
            std::fprintf(stderr, "unknown option %s\n", opt.c_str());
            return 2;
        }
    }
    // Exit codes: 2 for a bad command line, 1 when the start can't be read or the result can't be
    // written, 0 otherwise.
    return qv::run(o);
}

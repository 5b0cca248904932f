// arena: plays seeded headless matches between two rival difficulties and counts the results. Every map is
// played twice, each difficulty once from each seat. With a universe it plays that campaign's levels instead.
#include "core/maps/campaign.h"
#include "tools/arena/duel.h"
#include "tools/trainer/weights.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The position is the difficulty number, used both to parse names and to print them, so the order
// must match the difficulty constants.
const char* const kNames[] = {"easy", "medium", "hard", "veryhard"};

// Takes a name or its digit, so "veryhard" and "3" both give 3. Anything else gives -1, which main
// turns into the usage text.
int difficultyOf(const char* text) {
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(text, kNames[i]) == 0) return i;
    if (std::strlen(text) == 1 && text[0] >= '0' && text[0] <= '3') return text[0] - '0';
    return -1;
}

// Accepts a decimal number only if it fills the whole text and lies in the range: "12x" and an
// empty text fail. A value too large for long long comes back from strtoll as the largest one,
// which the range check refuses as long as hi is below it. On failure out keeps its value.
bool number(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Exit code 2 marks a bad command line, apart from the 1 returned when the weights can't be read.
int usage() {
    std::fprintf(stderr,
                 "usage: arena [--a easy|medium|hard|veryhard] [--b ...] [--matches N] "
                 "[--mode realtime|turns] [--planets MIN-MAX] [--seed S] [--ticks LIMIT] [--threads T] "
                 "[--universe 1-4 | --weights FILE]\n");
    return 2;
}

// Every level of the universe, A in the local seat, B the level's rivals; a level still open at the tick
// limit is not won.
int playUniverse(int32_t universe, int a, int b, long long ticks, unsigned threads) {
    const int32_t levels = qv::levelCount(universe);
    std::vector<qv::DuelResult> results(static_cast<size_t>(levels));
    qv::forEachParallel(
        results.size(),
        [&](size_t i) {
            // Levels count from 1 while the slots count from 0. Each job writes only its own slot
            // of a vector sized beforehand, so no lock is needed.
            results[i] = qv::playCampaignLevel(universe, static_cast<int32_t>(i) + 1, a, b, ticks);
        },
        threads);
    long long won = 0, lost = 0, open = 0, totalTicks = 0;
    std::string wonLevels;
    for (size_t i = 0; i < results.size(); ++i) {
        totalTicks += results[i].ticks;
        // With several rivals seat 1 can fall while the winner is still 0, so firstOut is needed
        // to count that level as lost rather than open.
        if (results[i].winner == 1) {
            ++won;
            wonLevels += ' ' + std::to_string(i + 1);
        } else if (results[i].firstOut || results[i].winner > 1)
            ++lost;
        else
            ++open;
    }
    std::printf("universe=%d local=%s rivals=%s tick-limit=%lld\n", universe, kNames[a], kNames[b], ticks);
    std::printf("won:%s\nlost %lld, open at the limit %lld, mean length %lld ticks\n", wonLevels.c_str(),
                lost, open, totalTicks / levels);
    std::printf("levels won=%lld of %d\n", won, levels);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Without options, Very Hard meets Hard in real time. A universe of 0 means none was given,
    // since the option accepts only 1 and up.
    int a = 3, b = 2, mode = 0;
    std::string weights;
    long long matches = 200, seed = 1, ticks = 12000, threads = 0, minPlanets = 8, maxPlanets = 20,
              universe = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // Every option takes a value, so one standing last on the line without it is an error.
        if (i + 1 >= argc) return usage();
        const char* v = argv[++i];
        if (opt == "--a")
            a = difficultyOf(v);
        else if (opt == "--b")
            b = difficultyOf(v);
        else if (opt == "--mode")
            mode = std::strcmp(v, "turns") == 0 ? 1 : std::strcmp(v, "realtime") == 0 ? 0 : -1;
        else if (opt == "--matches") {
            if (!number(v, 1, 1000000, matches)) return usage();
        } else if (opt == "--seed") {
            if (!number(v, 0, 0xFFFFFFFFll, seed)) return usage();
        } else if (opt == "--ticks") {
            if (!number(v, 1, 10000000, ticks)) return usage();
        } else if (opt == "--threads") {
            if (!number(v, 0, 1024, threads)) return usage();
        } else if (opt == "--weights") {
            weights = v;
        } else if (opt == "--universe") {
            if (!number(v, 1, qv::kUniverseCount, universe)) return usage();
        } else if (opt == "--planets") {
            const char* dash = std::strchr(v, '-');
            // "8-20" splits at the first dash, while "12" alone sets both ends to 12. The lower
            // end is read first because it is the least value allowed for the upper one, so "20-8"
            // is refused.
            const std::string lo = dash ? std::string(v, dash) : std::string(v);
            if (!number(lo.c_str(), 3, 60, minPlanets)) return usage();
            maxPlanets = minPlanets;
            if (dash && !number(dash + 1, minPlanets, 60, maxPlanets)) return usage();
        } else
            return usage();
        // Catches the -1 left by an unknown difficulty or mode name, before it could index kNames.
        if (a < 0 || b < 0 || mode < 0) return usage();
    }

    // A trainer checkpoint in place of the game's weights; the campaign's turn commit always plans with
    // those.
    qv::PolicyNet net;
    if (!weights.empty()) {
        qv::PolicyWeights w{};
        // Weights can't be combined with a universe, because playUniverse has no way to pass a net
        // on.
        if (universe) return usage();
        if (!qv::readWeightsSource(weights, w)) {
            std::fprintf(stderr, "cannot read %s\n", weights.c_str());
            return 1;
        }
        net = qv::preparePolicyNet(w);
    }
    if (universe)
        return playUniverse(static_cast<int32_t>(universe), a, b, ticks, static_cast<unsigned>(threads));

    std::vector<qv::DuelResult> results(static_cast<size_t>(matches));
    qv::forEachParallel(
        results.size(),
        [&](size_t i) {
            // Matches 2k and 2k + 1 share map k, and A takes seat 1 in the even one, which evens
            // out any advantage of a seat or map. With an odd number of matches the last map is
            // played only once.
            const qv::DuelMap map =
                qv::duelMap(static_cast<uint32_t>(seed), static_cast<uint32_t>(i / 2),
                            static_cast<int32_t>(minPlanets), static_cast<int32_t>(maxPlanets));
            // Both sides get the same net, but only a side at Very Hard uses it. The sides keep a
            // pointer, so net must outlive all the matches.
            const qv::PolicyNet* own = weights.empty() ? nullptr : &net;
            const qv::DuelSide sa{a, own}, sb{b, own};
            const bool aFirst = i % 2 == 0;
            results[i] = qv::playDuel(qv::duelBoard(map, mode), aFirst ? sa : sb, aFirst ? sb : sa, ticks);
        },
        static_cast<unsigned>(threads));

    long long winsA = 0, winsB = 0, draws = 0, seatOneWins = 0, totalTicks = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        const int w = results[i].winner;
        totalTicks += results[i].ticks;
        if (w == 1) ++seatOneWins;
        // A won if seat 1 won an even match or seat 2 an odd one. For i = 3 and w = 2 both
        // comparisons are false, hence equal, and the win goes to A, who sat in seat 2.
        if (w == 0)
            ++draws;
        else if ((w == 1) == (i % 2 == 0))
            ++winsA;
        else
            ++winsB;
    }
    std::printf("A=%s B=%s mode=%s planets=%lld-%lld seed=%lld tick-limit=%lld\n", kNames[a], kNames[b],
                mode ? "turns" : "realtime", minPlanets, maxPlanets, seed, ticks);
    // Seat 1's wins are counted whichever side sat there, so a figure far from half the decided
    // matches points to a seat advantage. The mean length is rounded down, and matches is at least
    // 1, so the division is defined.
    std::printf("seat 1 won %lld, mean length %lld ticks\n", seatOneWins, totalTicks / matches);
    std::printf("wins A=%lld B=%lld draws=%lld matches=%lld\n", winsA, winsB, draws, matches);
    return 0;
}

// The match runner: real-time matches tick by tick with each seat acting every 25 ticks (60 on Easy),
// turn-based matches committed turn by turn with every seat's orders planned on the same board and launched
// in rotating order; campaign levels through the game's turn commit.
#include "tools/arena/duel.h"

#include "core/ai/rivals.h"
#include "core/maps/campaign.h"
#include "core/model/turns.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

namespace qv {

namespace {

bool running(const Board& b) {
    return !b.winner && !b.eliminated;
}

// The net counts only at Very Hard: a side with a net at any lower difficulty still plays through
// runAi.
void act(Board& board, int32_t seat, const DuelSide& side) {
    if (side.net && side.difficulty == kVeryHard)
        runPolicyAiWith(board, seat, *side.net);
    else
        runAi(board, seat, side.difficulty);
}

// Returns one seat's orders for this turn without touching the given board. A side with its own
// net plays on a copy, and the fleets past the original count are taken as its orders, so this
// relies on new fleets being appended behind the existing ones: with 12 fleets before and 15
// after, the last three are returned.
std::vector<Fleet> turnOrders(const Board& board, int32_t seat, const DuelSide& side) {
    if (!(side.net && side.difficulty == kVeryHard)) return aiTurnOrders(board, seat, side.difficulty, {});
    Board copy = board;
    act(copy, seat, side);
    return {copy.fleets.begin() + static_cast<std::ptrdiff_t>(board.fleets.size()), copy.fleets.end()};
}

// Easy plans only on odd turns in turn-based play, as the game's own commit has it.
bool plansThisTurn(const Board& board, const DuelSide& side) {
    // A turn is 20 ticks, so the turn number is tick / 20: Easy skips at tick 0, plans at tick 20
    // and skips again at tick 40.
    return side.difficulty != kEasy || (board.tick / 20) % 2 == 1;
}

DuelResult finish(const Board& board, size_t seats) {
    DuelResult r;
    r.ticks = board.tick;
    r.firstOut = board.eliminated;
    // A winner outside the seats counts as 0. Without a recorded winner, the fall of seat 1 names
    // seat 2 only in a two-seat match; among more seats nobody can be named yet.
    if (board.winner)
        r.winner = *board.winner >= 1 && *board.winner <= kMatchSeats ? *board.winner : 0;
    else if (board.eliminated && seats == 2)
        r.winner = 2;
    for (const Planet& p : board.planets) {
        // Slot 0 gathers the planets nobody owns. Other owners must be within 1 to kMatchSeats, as
        // the owner indexes the result arrays directly.
        if (p.owner < 0 || p.owner > kMatchSeats) continue;
        r.planets[p.owner] += 1;
        r.ships[p.owner] += p.garrison;
    }
    for (const Fleet& f : board.fleets)
        if (f.seat >= 1 && f.seat <= kMatchSeats) r.ships[f.seat] += f.ships;
    return r;
}

} // namespace

DuelMap duelMap(uint32_t baseSeed, uint32_t index, int32_t minPlanets, int32_t maxPlanets,
                int32_t maxCrowns) {
    // Seeding from the base seed and the index makes each map independent of the others, so
    // parallel jobs can build them in any order. The draws below share one generator: reordering
    // them changes the maps of every seed.
    std::seed_seq seq{baseSeed, index, 0x51a3u};
    std::mt19937 draws(seq);
    DuelMap map;
    map.seed = static_cast<uint32_t>(draws());
    map.planets = portableUniform(draws, minPlanets, std::max(minPlanets, maxPlanets));
    map.density = portableUniform(draws, 0, 100);
    // The inner max keeps the clamp's upper bound at 0 or more. With a crown limit of 3 and
    // maxCrowns 5, the draw is from 0 to 3.
    map.crowns = portableUniform(draws, 0, std::clamp(crownLimit(map.planets, 1), 0, std::max(maxCrowns, 0)));
    return map;
}

Board duelBoard(const DuelMap& map, int32_t mode) {
    SeedSpec spec;
    spec.seed = map.seed;
    spec.planets = map.planets;
    spec.crowns = map.crowns;
    spec.density = map.density;
    spec.rivals = 1;
    Board board(mode, generateFromSeed(spec), kHard, {});
    board.rivals = 0; // the runner drives both seats itself
    return board;
}

DuelResult playDuel(Board board, const DuelSide& seat1, const DuelSide& seat2, int64_t tickLimit) {
    const DuelSide sides[2] = {seat1, seat2};
    return playMatch(std::move(board), sides, tickLimit);
}

DuelResult playMatch(Board board, std::span<const DuelSide> sides, int64_t tickLimit) {
    board.rivals = 0; // the runner drives every seat itself
    const auto seats = static_cast<int32_t>(std::min<size_t>(sides.size(), kMatchSeats));
    if (board.mode == 0) {
        while (running(board) && board.tick < tickLimit) {
            advanceBoard(board, 100);
            // Seats act in order on the live board, so a later seat sees what an earlier one
            // launched in the same tick. The match is checked again before each seat because an
            // action may have ended it.
            for (int32_t seat = 1; seat <= seats && running(board); ++seat) {
                const DuelSide& side = sides[static_cast<size_t>(seat - 1)];
                const int64_t cadence = side.difficulty == kEasy ? 60 : 25;
                if (board.tick % cadence == 0) act(board, seat, side);
            }
        }
    } else {
        std::vector<Fleet> orders[kMatchSeats];
        while (running(board) && board.tick < tickLimit) {
            // All seats plan before anything is launched, so none can react to another's orders of
            // the same turn. Clearing first keeps an Easy seat from repeating its last orders on a
            // turn it skips.
            for (int32_t k = 0; k < seats; ++k) {
                const DuelSide& side = sides[static_cast<size_t>(k)];
                orders[k].clear();
                if (plansThisTurn(board, side)) orders[k] = turnOrders(board, k + 1, side);
            }
            // The first seat to launch moves on by one each turn: with two seats, seat 1 leads at
            // tick 0, seat 2 at tick 20.
            const int32_t rotation = static_cast<int32_t>((board.tick / 20) % seats);
            for (int32_t k = 0; k < seats; ++k) {
                const int32_t index = (rotation + k) % seats;
                for (const Fleet& o : orders[index])
                    launchFleet(board, index + 1, o.from, o.to, o.ships);
            }
            startTurnResolution(board);
            // Plays the whole turn in one call, so the tick limit is checked only between turns: a
            // limit of 30 lets the turn begun at tick 20 finish.
            advanceBoard(board, 20 * 100);
        }
    }
    return finish(board, static_cast<size_t>(seats));
}

DuelResult playCampaignLevel(int32_t universe, int32_t level, int32_t local, int32_t rivals,
                             int64_t tickLimit) {
    Board board(1, campaignLevelMap(universe, level), rivals, {});
    // Only seat 1 is planned here, and without a net. Its orders must be added before resolveTurn
    // commits the turn.
    const DuelSide localSide{local, nullptr};
    while (running(board) && board.tick < tickLimit) {
        if (plansThisTurn(board, localSide))
            for (const Fleet& o : aiTurnOrders(board, 1, local, {}))
                addTurnOrder(board, static_cast<int32_t>(o.from), static_cast<int32_t>(o.to), o.ships,
                             nullptr);
        resolveTurn(board);
        advanceBoard(board, 20 * 100);
    }
    // The rival count stays set on this board, so adding the local seat gives the seats: one rival
    // makes two, and losing then names seat 2 the winner.
    return finish(board, static_cast<size_t>(board.rivals) + 1);
}

void forEachParallel(size_t count, const std::function<void(size_t)>& job, unsigned threads) {
    // hardware_concurrency may return 0 when the count is unknown, hence at least one thread.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // The atomic counter hands out each index once, and a thread stops at its first index
            // past the end. A job must not throw, as an exception leaving a thread ends the
            // program.
            for (size_t i; (i = next.fetch_add(1)) < count;)
                job(i);
        });
    // The threads hold references to the counter and the job, so they must finish before this
    // returns; callers can then read the results without locks.
    for (std::thread& th : pool)
        th.join();
}

} // namespace qv

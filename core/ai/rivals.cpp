// The classic rivals and the entry points that dispatch to them or to the Very Hard network. Every choice is
// a deterministic function of the board; ties go to the lowest planet index and every sort is stable.
#include "core/ai/rivals.h"

#include "core/ai/policy.h"
#include "core/ai/rival_math.h"
#include "core/model/route.h"

#include <algorithm>
#include <limits>

namespace qv {

namespace {

// Chooses a computer seat's fleets and launches them. runAi leaves the very hard level to the
// network, lets the hard one plan and launch in rounds, and gives the others a single move. The
// hard planner sorts each planet's arrivals by tick first, because projectPlanet and
// arrivalDeficit walk those lists front to back. Planning a turn runs the same code on a copy of
// the board and reads the orders off the end of its fleet list.
bool arrivesEarlier(const Fleet& a, const Fleet& b) {
    return a.arriveTick < b.arriveTick;
}

// Production ticks in (from, to]: how many multiples of 20 lie between, as the simulation counts them.
int64_t productionBetween(int64_t from, int64_t to) {
    // A multiple of 20 at from counts and one at to does not, so adjoining spans never count the
    // same one twice: 20 to 40 gives 39 / 20 - 19 / 20 = 1.
    return (to - 1) / 20 - (from - 1) / 20;
}

// The fewest ships, up to offer, that still land at least need after hazard losses; offer when none do.
int32_t fewestShipsFor(const Board& board, Fleet order, int32_t offer, int64_t need) {
    // This bisection needs arrivalShips not to fall as ships rise. The middle rounds down and so
    // stays below hi, which ends the loop; offer itself is never tried, so it also comes back when
    // nothing smaller will do.
    int32_t lo = 0, hi = offer;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        order.ships = mid;
        if (arrivalShips(board, order) < need)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int32_t shipsToSend(const Board& board, const Fleet& order, int32_t offer, int64_t need) {
    if (board.hazards.empty()) return static_cast<int32_t>(std::min<int64_t>(need, offer));
    return fewestShipsFor(board, order, offer, need);
}

// The front is the seat's planet with the shortest trip to a rival's, neutrals not counting. The
// first other planet with at least 12 ships sends half of them there.
bool reinforceFront(Board& board, int32_t seat) {
    const size_t n = board.planets.size();
    int32_t nearest = std::numeric_limits<int32_t>::max();
    size_t front = n;
    for (size_t k = 0; k < n; ++k) {
        if (board.planets[k].owner != seat) continue;
        for (size_t l = 0; l < n; ++l) {
            const int32_t owner = board.planets[l].owner;
            if (owner == seat || owner == 0) continue;
            if (!board.hazards.empty() && routeBetween(board, k, l).lost) continue;
            const int32_t ticks = travelTicks(board, k, l);
            if (ticks < nearest) {
                nearest = ticks;
                front = k;
            }
        }
    }
    if (front == n) return false;
    for (size_t i = 0; i < n; ++i) {
        const Planet& p = board.planets[i];
        if (i == front || p.owner != seat || p.garrison < 12) continue;
        const Fleet order{seat,           i,          front,
                          p.garrison / 2, board.tick, board.tick + travelTicks(board, i, front)};
        if (arrivalShips(board, order) > 0) return launchFleet(board, seat, i, front, order.ships);
        return false;
    }
    return false;
}

} // namespace

Planet projectPlanet(Planet planet, int64_t now, int64_t until, const std::vector<Fleet>& arrivals) {
    // Starting at now + 1 makes the first span count from now / 20, so production due at now is
    // taken as already in the garrison.
    int64_t a = now + 1;
    for (const Fleet& f : arrivals) {
        if (f.arriveTick > until) break;
        if (planet.owner != 0) addProduction(planet, productionBetween(a, f.arriveTick));
        applyArrival(planet, f.seat, f.ships);
        a = f.arriveTick;
    }
    // With until equal to now the span would run backwards: at tick 40 it gives 39 / 20 - 40 / 20
    // = -1 and would take production away.
    if (planet.owner != 0 && until >= a) addProduction(planet, productionBetween(a, until));
    return planet;
}

int64_t arrivalDeficit(const std::vector<Fleet>& arrivals, int64_t start, int32_t production, int32_t seat) {
    // sum is the change since start and deficit its deepest low, which later help does not lessen:
    // 4 produced, 10 hostile ships and then 20 own ones give sums of -6 and 14 and a deficit of 6.
    int64_t w = start, sum = 0, deficit = 0;
    for (const Fleet& f : arrivals) {
        if (f.arriveTick <= start) continue;
        sum +=
            production * productionBetween(w, f.arriveTick) + (f.seat == seat ? f.ships : -int64_t{f.ships});
        deficit = std::max(deficit, -sum);
        w = f.arriveTick;
    }
    return deficit;
}

void planSimpleMove(Board& board, int32_t seat, int32_t difficulty) {
    const size_t n = board.planets.size();
    const int64_t now = board.tick;
    // Below zero, so that a target without production, which scores 0, can still be chosen.
    double best = -1.0;
    bool chosen = false;
    Fleet choice;
    for (size_t k = 0; k < n; ++k) {
        const Planet& target = board.planets[k];
        if (target.owner == seat) continue;
        const bool targeted = std::any_of(board.fleets.begin(), board.fleets.end(),
                                          [&](const Fleet& f) { return f.seat == seat && f.to == k; });
        if (targeted) continue;
        for (size_t j = 0; j < n; ++j) {
            const Planet& source = board.planets[j];
            if (source.owner != seat) continue;
            const int32_t h = travelTicks(board, j, k);
            const int64_t growth =
                target.owner != 0 ? target.production * ((now + h - 1) / 20 - now / 20) : 0;
            const int64_t need = target.garrison + growth;
            const int64_t u = need + 1;
            const int32_t offer = difficulty == kEasy ? source.garrison / 2 : source.garrison - 4;
            const Fleet order{seat, j, k, offer, now, now + h};
            if (offer < u || arrivalShips(board, order) < u) continue;
            const double score = static_cast<double>(target.production) / static_cast<double>(need + h + 1);
            if (score <= best) continue;
            best = score;
            chosen = true;
            choice = order;
            // At least half the offer goes even when fewer would do: without hazards, an offer of
            // 40 against a need of 11 sends 20.
            choice.ships = std::max(shipsToSend(board, order, offer, u), offer / 2);
        }
    }
    if (chosen && choice.ships > 0) {
        launchFleet(board, seat, choice.from, choice.to, choice.ships);
        return;
    }
    reinforceFront(board, seat);
}

HardPlan planHardMove(const Board& board, int32_t seat) {
    const size_t n = board.planets.size();
    const int64_t now = board.tick;
    std::vector<std::vector<Fleet>> arrivals(n);
    for (size_t i = 0; i < board.fleets.size(); ++i) {
        const Fleet& f = board.fleets[i];
        if (f.from >= n || f.to >= n) continue; // only a board from outside can point elsewhere
        const int32_t ships = fleetArrivalShips(board, i);
        if (ships <= 0) continue;
        arrivals[f.to].push_back(f);
        arrivals[f.to].back().ships = ships;
    }
    for (auto& list : arrivals)
        std::stable_sort(list.begin(), list.end(), arrivesEarlier);

    std::vector<int32_t> spare(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Planet& p = board.planets[i];
        if (p.owner != seat) continue;
        const int64_t deficit = arrivalDeficit(arrivals[i], now, p.production, seat);
        // Holds back enough for the deepest dip the known arrivals cause, and at least 2 ships.
        // The result may be negative; the candidate list takes only sources above zero.
        spare[i] = saturateShips(p.garrison - std::max<int64_t>(deficit, 2));
    }

    HardPlan best;
    for (size_t t = 0; t < n; ++t) {
        const Planet& target = board.planets[t];
        std::vector<Fleet> working = arrivals[t];
        const int64_t horizon = working.empty() ? now : working.back().arriveTick;
        // Skips what the seat will own once the known fleets have landed; its own planets about to
        // fall stay in as targets.
        if (projectPlanet(target, now, horizon, working).owner == seat) continue;

        std::vector<Fleet> candidates;
        for (size_t i = 0; i < n; ++i)
            if (i != t && spare[i] > 0)
                candidates.push_back({seat, i, t, spare[i], now, now + travelTicks(board, i, t)});
        std::stable_sort(candidates.begin(), candidates.end(), arrivesEarlier);

        HardPlan plan;
        int64_t committed = 0;
        for (Fleet candidate : candidates) {
            const int64_t at = candidate.arriveTick;
            const Planet projected = projectPlanet(target, now, at, working);
            const int64_t deficit = arrivalDeficit(working, at, target.production, seat);
            // A planet already the seat's at the landing needs only the dip its garrison cannot
            // cover. Otherwise the fleet must beat the garrison and cover the dip: a garrison of
            // 10 and a deficit of 6 need 16.
            const int64_t need = projected.owner == seat ? std::max<int64_t>(0, deficit - projected.garrison)
                                                         : projected.garrison + std::max<int64_t>(1, deficit);
            const int32_t full = arrivalShips(board, candidate);
            if (full == 0) continue;
            if (need > 0) {
                // Owned targets get a margin of a quarter, at least 3: a need of 20 asks for 25,
                // one of 8 for 11. shipsToSend cuts this to what the source can spare.
                const int64_t want = need + (target.owner != 0 ? std::max<int64_t>(3, need / 4) : 0);
                candidate.ships = shipsToSend(board, candidate, candidate.ships, want);
                plan.orders.push_back(candidate);
                committed += candidate.ships;
            }
            // Only a fleet able to meet the remaining need completes the plan; if the candidates
            // run out first, the target yields none.
            if (full >= need) {
                const double factor = target.owner == 0 ? 1.0 : target.owner == seat ? 2.5 : 2.0;
                plan.score = target.production * factor /
                             (static_cast<double>(at - now) + 8.0 + 1.6 * static_cast<double>(committed));
                if (!plan.orders.empty() && plan.score > best.score) best = plan;
                break;
            }
            // The stored order keeps the ships to launch, while the working list gets those that
            // land, so the next candidate is planned on top of them.
            candidate.ships = arrivalShips(board, candidate);
            const auto after = std::upper_bound(working.begin(), working.end(), candidate, arrivesEarlier);
            working.insert(after, candidate);
        }
    }
    return best;
}

void runAi(Board& board, int32_t seat, int32_t difficulty) {
    if (board.restored) return; // a restored board is the server's
    if (difficulty == kVeryHard) {
        runPolicyAi(board, seat);
    } else if (difficulty == kHard) {
        // Each round plans anew on the board the last launches changed; the planet count bounds
        // the rounds.
        for (size_t round = 0; round < board.planets.size(); ++round) {
            const HardPlan plan = planHardMove(board, seat);
            if (plan.orders.empty()) break;
            for (const Fleet& order : plan.orders)
                launchFleet(board, seat, order.from, order.to, order.ships);
        }
    } else {
        planSimpleMove(board, seat, difficulty);
    }
}

std::vector<Fleet> aiTurnOrders(const Board& board, int32_t seat, int32_t difficulty,
                                std::vector<Fleet> orders) {
    Board copy = board;
    for (const Fleet& order : orders)
        launchFleet(copy, seat, order.from, order.to, order.ships);
    runAi(copy, seat, difficulty);
    // Relies on launches being appended: past the original count lie the given orders, then the
    // new ones.
    return {copy.fleets.begin() + static_cast<std::ptrdiff_t>(board.fleets.size()), copy.fleets.end()};
}

} // namespace qv

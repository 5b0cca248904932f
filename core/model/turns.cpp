// Committing a turn, the local player's orders of the current turn, standing orders and send plans.
#include "core/model/turns.h"

#include "core/ai/rivals.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {
namespace {

// Seats above 63 are never made (the end test keeps one bit per seat), so no board needs more lists.
constexpr int64_t kMaxSeats = 64;

bool isTurnBased(const Board& board) {
    return board.mode == 1;
}

// Turn-based, still running, and no turn resolving: the state in which orders are planned.
bool planningOpen(const Board& board) {
    return isTurnBased(board) && !board.winner && !board.eliminated && board.turnTicksLeft <= 0;
}

// The sign is tested first because a negative index would turn into a huge unsigned one in the
// cast.
bool validPlanet(const Board& board, int64_t index) {
    return index >= 0 && static_cast<uint64_t>(index) < board.planets.size();
}

int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Nearest integer, halves away from zero; a share that is not a number sends nothing.
int64_t roundShare(double value) {
    if (!std::isfinite(value)) return 0;
    const double r = std::round(value);
    // Converting a double beyond the int64_t range is undefined, so the limit sits just below
    // 2^63, which is about 9.22e18.
    constexpr double kLimit = 9.0e18;
    return static_cast<int64_t>(std::clamp(r, -kLimit, kLimit));
}

} // namespace

void resolveTurn(Board& board) {
    if (!planningOpen(board)) return;
    const int64_t turn = board.tick / kTicksPerTurn;
    // At difficulty 0 the orders are rebuilt on odd turns only; otherwise on every turn, except on
    // a restored board, whose fleets stay as they are.
    const bool redistribute = !board.restored && (board.difficulty != 0 || turn % 2 != 0);
    // Adding in 64 bits keeps the largest rivals value from overflowing, and the lower bound of 1
    // keeps the modulo by seats below defined.
    const int64_t seats = std::clamp<int64_t>(int64_t{board.rivals} + 1, 1, kMaxSeats);
    if (redistribute) {
        std::vector<std::vector<Fleet>> lists(static_cast<size_t>(seats));
        // Everything from the first fleet departing now to the end of the list counts as this
        // turn's orders, so fleets must stay in launch order with the newest at the back.
        const auto first = std::find_if(board.fleets.begin(), board.fleets.end(),
                                        [&](const Fleet& fleet) { return fleet.departTick == board.tick; });
        for (auto it = first; it != board.fleets.end(); ++it) {
            if (it->from < board.planets.size()) {
                int32_t& garrison = board.planets[it->from].garrison;
                // The ships go back to their planet, because launching the order again further
                // down takes them from the garrison a second time.
                garrison = clampToInt32(int64_t{garrison} + it->ships);
            }
            // A seat no list belongs to only comes from a board built outside; its orders are dropped.
            if (it->seat >= 1 && it->seat <= seats) lists[static_cast<size_t>(it->seat - 1)].push_back(*it);
        }
        board.arrivalCache.clear();
        board.fleets.erase(first, board.fleets.end());

        // Seat 1 is left out, so the local player's orders are launched again as given. The rivals
        // plan while this turn's fleets are off the board and their ships are back in the
        // garrisons.
        for (int64_t seat = 2; seat <= seats; ++seat) {
            std::vector<Fleet>& list = lists[static_cast<size_t>(seat - 1)];
            list = aiTurnOrders(board, static_cast<int32_t>(seat), board.difficulty, std::move(list));
        }

        // The first seat to launch rotates each turn: launch order decides who lands first on a shared tick.
        const int64_t rotation = ((turn % seats) + seats) % seats;
        // With 3 seats on turn 4 the rotation is 1, so seats 2, 3 and 1 launch in that order.
        for (int64_t k = 0; k < seats; ++k) {
            const int64_t index = (rotation + k) % seats;
            const int32_t seat = static_cast<int32_t>(index + 1);
            for (const Fleet& order : lists[static_cast<size_t>(index)]) {
                launchFleet(board, seat, order.from, order.to, order.ships);
            }
        }
    }
    // Runs on turns without a rebuild too; the fleets then keep the order in which they were
    // launched.
    startTurnResolution(board);
}

bool addTurnOrder(Board& board, int32_t from, int32_t to, int32_t ships, std::vector<TurnOrder>* orders) {
    if (!isTurnBased(board)) return false;
    // The cap is tested before the launch, so a full list never leaves a fleet on the board that
    // the list lacks.
    if (orders != nullptr && orders->size() >= kMaxTurnOrders) return false;
    if (from < 0 || to < 0) return false;
    if (!launchFleet(board, 1, static_cast<uint64_t>(from), static_cast<uint64_t>(to), ships)) return false;
    if (orders != nullptr) orders->push_back({from, to, ships});
    return true;
}

// Without a keep this is a plain order for one turn. With one, the ships leave now and the target
// joins the source's standing order, which is created if there is none. With a keep, zero ships is
// valid and only registers the target.
bool addStandingOrder(StandingOrders& standingOrders, Board& board, int32_t from, int32_t to, int32_t ships,
                      std::vector<TurnOrder>* orders, std::optional<int32_t> keep) {
    if (!planningOpen(board)) return false;
    if (!validPlanet(board, from) || board.planets[static_cast<size_t>(from)].owner != 1) return false;
    if (!validPlanet(board, to) || from == to) return false;
    if (!keep) return addTurnOrder(board, from, to, ships, orders);

    if (*keep < 0 || ships < 0) return false;
    auto it = standingOrders.find(from);
    // An existing standing order only gains targets; its amounts come from the keep.
    if (it != standingOrders.end() && ships != 0) return false;
    // Read before the launch lowers it: 50 ships with a keep of 10 and 40 sent give a high-water
    // mark of 50, not 10.
    const int32_t garrisonBefore = board.planets[static_cast<size_t>(from)].garrison;
    // A refused launch returns before the map is touched, so no standing order is left behind by a
    // failed call.
    if (ships > 0 && !addTurnOrder(board, from, to, ships, orders)) return false;
    if (it == standingOrders.end()) {
        it = standingOrders.emplace(from, StandingOrder{*keep, std::max(*keep, garrisonBefore), {}}).first;
    }
    if (!hasStandingTarget(it->second, to)) it->second.targets.push_back(to);
    return true;
}

void eraseStandingOrder(StandingOrders& standingOrders, int32_t planet) {
    standingOrders.erase(planet);
}

std::optional<StandingKeep> findStandingOrder(const StandingOrders& standingOrders, int32_t planet) {
    const auto it = standingOrders.find(planet);
    if (it == standingOrders.end()) return std::nullopt;
    return StandingKeep{it->second.keep, it->second.highWater};
}

void setStandingKeep(StandingOrders& standingOrders, int32_t planet, int32_t keep) {
    const auto it = standingOrders.find(planet);
    if (it == standingOrders.end()) return;
    it->second.keep = keep;
    // Keeps highWater at or above keep, which sendAmounts needs so that maxShips minus the keep
    // does not turn negative.
    it->second.highWater = std::max(it->second.highWater, keep);
}

bool hasStandingTarget(const StandingOrder& order, int32_t planet) {
    return containsIndex(order.targets, planet);
}

std::set<std::pair<int32_t, int32_t>> standingOrderLinks(const StandingOrders& standingOrders,
                                                         const Board& board) {
    std::set<std::pair<int32_t, int32_t>> links;
    if (!isTurnBased(board) || board.winner || board.eliminated || standingOrders.empty()) return links;
    for (const auto& [source, order] : standingOrders) {
        // Orders of a lost planet stay in the map until runStandingOrders next removes them, so
        // they are filtered out here.
        if (!validPlanet(board, source) || board.planets[static_cast<size_t>(source)].owner != 1) continue;
        for (const int32_t target : order.targets)
            links.insert({source, target});
    }
    // A link already carrying a fleet of ours is drawn as that fleet instead.
    for (const Fleet& fleet : board.fleets) {
        // The bounds are tested before the indices are narrowed to int32_t. Links have a
        // direction: a fleet from 3 to 5 hides {3, 5} but not {5, 3}.
        if (fleet.seat != 1 || fleet.from >= board.planets.size() || fleet.to >= board.planets.size())
            continue;
        links.erase({static_cast<int32_t>(fleet.from), static_cast<int32_t>(fleet.to)});
    }
    return links;
}

void cancelPlanetOrders(StandingOrders& standingOrders, Board& board, int32_t planet,
                        std::vector<TurnOrder>* orders) {
    if (!planningOpen(board)) return;
    // The standing order goes even when there is no fleet to withdraw; the order list is changed
    // only after a successful withdrawal.
    eraseStandingOrder(standingOrders, planet);
    if (planet < 0 || !withdrawOrders(board, static_cast<uint64_t>(planet))) return;
    if (orders != nullptr)
        std::erase_if(*orders, [&](const TurnOrder& order) { return order.from == planet; });
}

void shuffleTargets(std::vector<int32_t>& targets, std::mt19937& draws) {
    // A bounded draw without bias: the low half of r * m rejects the few values that would favour small j.
    for (size_t i = 1; i < targets.size(); ++i) {
        const uint64_t m = i + 1;
        // A 32-bit draw times m fits in 64 bits, and its high half is an index from 0 to i. The
        // result depends only on the generator's output, so one seed gives one order on every
        // platform.
        uint64_t p = static_cast<uint64_t>(draws()) * m;
        uint32_t low = static_cast<uint32_t>(p);
        if (low < m) {
            // This equals 2^32 mod m. For m = 3 it is 1, so only a low half of 0 is drawn again
            // and the remaining draws split evenly in three. The test above skips the division,
            // since the threshold is always below m.
            const uint32_t t = static_cast<uint32_t>((uint64_t{1} << 32) - m) % static_cast<uint32_t>(m);
            while (low < t) {
                p = static_cast<uint64_t>(draws()) * m;
                low = static_cast<uint32_t>(p);
            }
        }
        const size_t j = static_cast<size_t>(p >> 32);
        if (j != i) std::swap(targets[i], targets[j]);
    }
}

void runStandingOrders(TurnOrderPlanner& planner, Board& board, std::vector<TurnOrder>* orders,
                       int32_t limit) {
    if (!planningOpen(board) || board.tick == planner.lastStandingTick) return;
    // Set before any launch, so a second call on the same tick does nothing, even if the limit cut
    // the first one short. A new planner holds 0, so nothing runs on tick 0.
    planner.lastStandingTick = board.tick;
    // One generator serves all sources in ascending order, so the same tick and the same orders
    // give the same shuffles.
    std::mt19937 draws(static_cast<uint32_t>(board.tick));

    for (auto it = planner.standingOrders.begin(); it != planner.standingOrders.end();) {
        const int32_t source = it->first;
        if (!validPlanet(board, source) || board.planets[static_cast<size_t>(source)].owner != 1) {
            it = planner.standingOrders.erase(it);
            continue;
        }
        StandingOrder& order = it->second;
        // Advanced here because the loop header does not do it and the body below can continue
        // early; order still refers to the current entry.
        ++it;
        const int32_t garrison = board.planets[static_cast<size_t>(source)].garrison;
        // Raised before the surplus test, so a planet with nothing to send still records its
        // largest garrison.
        order.highWater = std::max(order.highWater, garrison);
        const int64_t surplus = int64_t{garrison} - order.keep;
        if (surplus <= 0) continue;

        // The copy is shuffled, which leaves the stored targets in the order they were added.
        std::vector<int32_t> targets = order.targets;
        shuffleTargets(targets, draws);
        if (targets.empty()) continue;
        const int64_t n = static_cast<int64_t>(targets.size());
        const int64_t base = surplus / n;
        // A surplus of 11 for 3 targets gives 4, 4 and 3, and the shuffle decides who gets the
        // larger shares. A surplus of 2 gives 1, 1 and 0, where the loop stops.
        const int64_t extra = surplus % n;
        for (int64_t i = 0; i < n; ++i) {
            const int64_t amount = base + (i < extra ? 1 : 0);
            if (amount == 0) break;
            // Leaves only this source's loop; later sources still have their high-water mark
            // updated and lost planets are still removed.
            if (orders != nullptr && static_cast<int64_t>(orders->size()) >= limit) break;
            // The result is ignored: a refused share is not passed on to the other targets.
            addTurnOrder(board, source, targets[static_cast<size_t>(i)], static_cast<int32_t>(amount),
                         orders);
        }
    }
}

bool containsIndex(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

SendPlan sendAmounts(const std::vector<int32_t>& selection, bool autoOrders, const Board& board,
                     const StandingOrders& standingOrders, double percent) {
    SendPlan plan;
    for (const int32_t planet : selection) {
        if (!validPlanet(board, planet)) continue;
        plan.maxShips = std::max(plan.maxShips, board.planets[static_cast<size_t>(planet)].garrison);
        if (!autoOrders) continue;
        const auto it = standingOrders.find(planet);
        if (it == standingOrders.end()) continue;
        // The high-water mark stands in for a garrison that earlier sends have lowered, so a share
        // refers to the full planet and not to what is left.
        plan.maxShips = std::max(plan.maxShips, it->second.highWater);
        // The first selected planet with a standing order sets the keep for the whole plan, so the
        // order of selection matters.
        if (!plan.hasStanding) {
            plan.hasStanding = true;
            plan.standingKeep = it->second.keep;
        }
    }

    int64_t perSource = 0;
    if (plan.hasStanding) {
        perSource = int64_t{plan.maxShips} - plan.standingKeep;
    } else if (selection.size() == 1) {
        // A lone source sends at least one ship for any share above zero.
        const int64_t p = roundShare(percent);
        // Integer division rounds down: 50 percent of 7 ships is 3, and 10 percent gives 0, raised
        // to 1. The branch for several sources rounds instead, so 50 percent of 7 is 4 there.
        if (plan.maxShips > 0 && p > 0) perSource = std::max<int64_t>(1, int64_t{plan.maxShips} * p / 100);
    } else {
        perSource = roundShare(percent / 100 * plan.maxShips);
    }
    plan.perSource = clampToInt32(perSource);

    for (const int32_t planet : selection) {
        // The plan has a slot for every planet a map can have; a stray index sends nothing.
        if (!validPlanet(board, planet) || static_cast<size_t>(planet) >= kMaxPlanets) continue;
        // The standing order already sends this planet's surplus, so a slot here would count its
        // ships twice.
        if (autoOrders && standingOrders.contains(planet)) continue;
        // Example with "Auto": garrisons of 40 and 25 at 50 percent give perSource 20, so the
        // first sends 20 and the second 20 - 40 + 25 = 5, and both keep 20. Without it both send
        // 20.
        const int64_t garrison = board.planets[static_cast<size_t>(planet)].garrison;
        // With "Auto" every source keeps the same number of ships.
        const int64_t amount = autoOrders
                                   ? std::max<int64_t>(0, int64_t{plan.perSource} - plan.maxShips + garrison)
                                   : std::min<int64_t>(plan.perSource, garrison);
        plan.amounts[static_cast<size_t>(planet)] = clampToInt32(amount);
        plan.total += amount;
    }
    return plan;
}

void applySendPercent(const std::vector<int32_t>& selection, bool autoOrders, const Board& board,
                      StandingOrders& standingOrders, double percent) {
    if (!autoOrders) return;
    // Only maxShips and hasStanding are used, and neither depends on the percent.
    const SendPlan plan = sendAmounts(selection, autoOrders, board, standingOrders, percent);
    if (!plan.hasStanding) return;
    // The share is what leaves, so the keep is the rest: 25 percent of 80 ships is 20, which gives
    // a keep of 60. Selected planets without a standing order are passed over by setStandingKeep.
    const int32_t keep = clampToInt32(int64_t{plan.maxShips} - roundShare(percent / 100 * plan.maxShips));
    for (const int32_t planet : selection)
        setStandingKeep(standingOrders, planet, keep);
}

} // namespace qv

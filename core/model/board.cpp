// The board's rules: construction, launches, the tick (losses, arrivals, production, the end test and
// the real-time rivals), advancing by hundredths, withdrawals and the clock helpers.
#include "core/model/board.h"

#include "core/ai/rivals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace qv {

namespace {

// Boards restored from snapshots are not bounded by their readers, so sums of ships and ticks
// saturate instead of overflowing; for every board a map can make the results are unchanged.
int32_t clampShips(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t addTicks(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Addition overflows only when both operands have the same sign, so the sign of b tells which
    // end was passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

bool isRunning(const Board& board) {
    return !board.winner && !board.eliminated;
}

// Applies the passages due on this tick and reports whether the fleet is gone before reaching its target.
bool stepLosses(Board& board, Fleet& fleet) {
    const Route& route = routeBetween(board, fleet.from, fleet.to);
    for (const HazardPassage& passage : route.passages) {
        // The match is exact, so a passage applies once and only if the board steps through each
        // tick; skipping a tick would skip its losses.
        if (addTicks(fleet.departTick, passage.ticks) != board.tick) continue;
        if (passage.hazard >= board.hazards.size()) continue;
        int32_t& remainder = board.lossRemainders[{passage.hazard, fleet.seat}];
        // The remainder carries hundredths of a ship between fleets of one seat at one hazard. At
        // 10 percent, 25 ships give 250: 2 are lost and 50 stays. A following fleet of 5 gives 50
        // + 50 = 100 and loses 1.
        const int64_t total = int64_t{board.hazards[passage.hazard].lossPercent} * fleet.ships + remainder;
        remainder = static_cast<int32_t>(total % 100);
        fleet.ships = clampShips(int64_t{fleet.ships} - total / 100);
    }
    if (fleet.ships <= 0) return true;
    // A route that ends in a core never delivers: the fleet vanishes at its arrival tick, before
    // stepFleet could land it.
    return route.lost && board.tick >= fleet.arriveTick;
}

// One fleet's step; true when the fleet is finished and leaves the list.
bool stepFleet(Board& board, Fleet& fleet, std::vector<Impact>& impacts) {
    // Losses come before the landing, so a passage due on the arrival tick still thins the fleet.
    if (!board.hazards.empty() && stepLosses(board, fleet)) return true;
    if (board.tick < fleet.arriveTick) return false;
    Planet& planet = board.planets[fleet.to];
    // Read before applyArrival, which may change the owner.
    const int32_t previousOwner = planet.owner;
    applyArrival(planet, fleet.seat, fleet.ships);
    if (previousOwner != fleet.seat) impacts.push_back({fleet, previousOwner, planet.owner != fleet.seat});
    return true;
}

void runRivals(Board& board) {
    if (!isRunning(board) || board.restored || board.mode != 0) return;
    // Rivals act every 60 ticks on difficulty 0 and every 25 on the others.
    const int64_t cadence = board.difficulty == 0 ? 60 : 25;
    if (board.tick % cadence != 0) return;
    const int64_t lastSeat = int64_t{board.rivals} + 1;
    for (int64_t seat = 2; seat <= lastSeat; ++seat)
        runAi(board, static_cast<int32_t>(seat), board.difficulty);
}

} // namespace

Board::Board(int32_t mode, std::vector<Planet> planets, int32_t difficulty, std::vector<Hazard> hazards)
    : mode(mode), difficulty(difficulty), planets(std::move(planets)), hazards(std::move(hazards)) {
    // The parameter of the same name has been moved from, so the loop must read the member. rivals
    // starts at 1 and rises to the highest owner minus one.
    for (const Planet& planet : this->planets) {
        if (int64_t{planet.owner} - 1 > rivals) rivals = planet.owner - 1;
    }
}

Board restoreBoard(std::vector<Planet> planets, std::vector<Fleet> fleets, int64_t tick,
                   std::optional<int32_t> winner, int32_t mode, std::vector<Hazard> hazards,
                   std::map<LossKey, int32_t> lossRemainders) {
    Board board(mode, std::move(planets), 1, std::move(hazards));
    board.lossRemainders = std::move(lossRemainders);
    // This flag keeps the local rivals from running, keeps eliminated false, and blocks launches
    // for all seats while a turn resolves.
    board.restored = true;
    board.fleets = std::move(fleets);
    board.tick = tick;
    board.winner = winner;
    return board;
}

int32_t travelTicks(const Board& board, uint64_t from, uint64_t to) {
    if (!board.hazards.empty() && from != to) return routeBetween(board, from, to).ticks;
    const Planet& a = board.planets[from];
    const Planet& b = board.planets[to];
    // Differences of int32 positions need 64 bits; squares of them only fit in double.
    const double dx = static_cast<double>(int64_t{a.x} - b.x);
    const double dy = static_cast<double>(int64_t{a.y} - b.y);
    // Seven units a tick, rounded up: an offset of (30, 40) is 50 units, 7.14 ticks, so 8.
    return static_cast<int32_t>(std::ceil(std::sqrt(dx * dx + dy * dy) / 7.0));
}

bool launchFleet(Board& board, int32_t seat, uint64_t from, uint64_t to, int32_t ships) {
    if (!isRunning(board) || seat == 0) return false;
    if (from >= board.planets.size() || to >= board.planets.size() || from == to) return false;
    // While a turn resolves, seat 1 may not launch, but rivals on a board that was not restored
    // still may.
    if (board.turnTicksLeft > 0 && (board.restored || seat == 1)) return false;
    Planet& source = board.planets[from];
    if (source.owner != seat || ships < 1 || source.garrison < ships) return false;
    board.arrivalCache.clear();
    const int64_t arrive = addTicks(board.tick, travelTicks(board, from, to));
    // The current tick as departTick is also how withdrawOrders recognises an order that can be
    // taken back.
    board.fleets.push_back({seat, from, to, ships, board.tick, arrive});
    source.garrison -= ships;
    return true;
}

// A tie favours the defender: 10 ships against 10 leave the owner with an empty planet, while 12
// capture it and 2 remain.
void applyArrival(Planet& planet, int32_t seat, int32_t ships) {
    if (planet.owner == seat) {
        planet.garrison = clampShips(int64_t{planet.garrison} + ships);
    } else if (ships > planet.garrison) {
        planet.owner = seat;
        planet.garrison = clampShips(int64_t{ships} - planet.garrison);
    } else {
        planet.garrison = clampShips(int64_t{planet.garrison} - ships);
    }
}

void checkMatchEnd(Board& board) {
    uint64_t seats = 0;
    // Seats outside 0..63 have no bit; valid boards never hold them.
    auto mark = [&seats](int32_t seat) {
        if (seat >= 0 && seat < 64) seats |= uint64_t{1} << seat;
    };
    for (const Planet& planet : board.planets)
        mark(planet.owner);
    for (const Fleet& fleet : board.fleets)
        mark(fleet.seat);
    board.eliminated = !board.restored && (seats & 2) == 0;
    const uint64_t players = seats & ~uint64_t{1};
    // Bit 0, neutral, is already masked out. If only seats 0 and 3 remain, players is 8 and the
    // winner is 3. With no player left, winner stays as it was.
    if (std::popcount(players) == 1) board.winner = std::countr_zero(players);
}

void simulateTick(Board& board, std::vector<Impact>& impacts) {
    board.arrivalCache.clear();
    // The tick moves first, because losses and arrivals are compared with the new value.
    board.tick = addTicks(board.tick, 1);
    size_t kept = 0;
    for (size_t i = 0; i < board.fleets.size(); ++i) {
        Fleet fleet = board.fleets[i];
        // Survivors are packed in place; kept never passes i, so no unread fleet is overwritten.
        // List order is preserved and settles who lands first on a shared tick.
        if (!stepFleet(board, fleet, impacts)) board.fleets[kept++] = fleet;
    }
    board.fleets.resize(kept);
    // Production follows arrivals, so a planet captured on this tick produces for its new owner.
    // Neutral planets do not grow.
    if (board.tick % kTicksPerTurn == 0) {
        for (Planet& planet : board.planets) {
            if (planet.owner != 0) planet.garrison = clampShips(int64_t{planet.garrison} + planet.production);
        }
    }
    checkMatchEnd(board);
    runRivals(board);
}

std::vector<Impact> advanceBoard(Board& board, int64_t hundredths) {
    std::vector<Impact> impacts;
    if ((board.mode == 1 && board.turnTicksLeft <= 0) || !isRunning(board) || hundredths <= 0) return impacts;
    // Hundredths accumulate across calls: 250 runs two ticks and keeps 50 for the next call.
    board.tickFraction = addTicks(board.tickFraction, hundredths);
    while (board.tickFraction >= 100 && isRunning(board)) {
        board.tickFraction -= 100;
        simulateTick(board, impacts);
        if (board.mode == 1 && --board.turnTicksLeft <= 0) {
            // Time left over when a turn ends is dropped, so it cannot leak into the next turn.
            board.tickFraction = 0;
            break;
        }
    }
    if (!isRunning(board)) {
        board.tickFraction = 0;
        board.turnTicksLeft = 0;
    }
    return impacts;
}

void startTurnResolution(Board& board) {
    // A call during a running resolution changes nothing, so it cannot extend the turn.
    if (board.mode == 1 && isRunning(board) && board.turnTicksLeft <= 0) board.turnTicksLeft = kTicksPerTurn;
}

double boardClock(const Board& board) {
    return static_cast<double>(board.tick) + static_cast<double>(board.tickFraction) / 100.0;
}

bool withdrawOrders(Board& board, uint64_t planet) {
    if (board.mode != 1 || board.turnTicksLeft > 0 || !isRunning(board)) return false;
    if (planet >= board.planets.size() || board.planets[planet].owner != 1) return false;
    auto isWithdrawn = [&](const Fleet& fleet) {
        // In turn-based play the tick stands still between turns, so this equality picks the
        // orders given since the last resolution.
        return fleet.seat == 1 && fleet.from == planet && fleet.departTick == board.tick;
    };
    if (std::none_of(board.fleets.begin(), board.fleets.end(), isWithdrawn)) return false;
    board.arrivalCache.clear();
    Planet& source = board.planets[planet];
    for (const Fleet& fleet : board.fleets) {
        // Ships go back before the fleets are erased. No tick has run since launch, so the full
        // number returns.
        if (isWithdrawn(fleet)) source.garrison = clampShips(int64_t{source.garrison} + fleet.ships);
    }
    std::erase_if(board.fleets, isWithdrawn);
    return true;
}

int64_t turnsUntil(const Board& board, int64_t tick) {
    if (tick <= board.tick) return 0;
    // A tick on a turn boundary belongs to the turn it ends. From tick 40, ticks 41 to 60 are 1
    // turn away and tick 61 is 2.
    return (tick - 1) / kTicksPerTurn - board.tick / kTicksPerTurn + 1;
}

} // namespace qv

// Fuzzes routes on boards from outside: any planets and hazards give a finite route of at least one tick,
// with ordered lengths and passages, and projections that never grow a fleet.
#include "core/model/board.h"
#include "core/model/route.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Cuts the input into 32-bit values that fill two planets and up to six hazards, then checks the
// route between the planets and the ships left on arrival. A short tail is padded with zero bytes
// and an exhausted input yields 0, so even an empty input gives a full board.
struct Reader {
    const uint8_t* data;
    size_t size;
    int32_t next() {
        int32_t value = 0;
        const size_t n = size < sizeof value ? size : sizeof value;
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    qv::Board board;
    for (int i = 0; i < 2; ++i)
        board.planets.push_back({"P", in.next(), in.next(), 1, 100, 1});
    // A hazard takes six values, 24 bytes; a tail of one byte still makes a hazard, with its other
    // values 0. Braced lists evaluate left to right, so the same bytes fill the same fields each
    // time.
    while (in.size > 0 && board.hazards.size() < 6) {
        board.hazards.push_back(
            {"h", "H", "vortex", in.next(), in.next(), in.next(), in.next(), in.next(), in.next()});
    }
    const qv::Route& route = qv::routeBetween(board, 0, 1);
    // Points and lengths run in parallel, and they must be known to be non-empty before lengths[0]
    // is read.
    check(route.ticks >= 1 && !route.points.empty() && route.points.size() == route.lengths.size());
    check(route.lengths[0] == 0.0);
    for (size_t i = 1; i < route.lengths.size(); ++i)
        check(route.lengths[i] >= route.lengths[i - 1]);
    for (const qv::RoutePoint& p : route.points)
        check(std::isfinite(p.x) && std::isfinite(p.y));
    check(route.passages.size() <= board.hazards.size());
    for (size_t i = 0; i < route.passages.size(); ++i) {
        check(route.passages[i].ticks >= 1 && route.passages[i].hazard < board.hazards.size());
        if (i > 0) check(route.passages[i].ticks >= route.passages[i - 1].ticks);
    }
    const qv::RoutePoint mid = qv::pointAlongRoute(route, 0.5);
    check(std::isfinite(mid.x) && std::isfinite(mid.y));

    // Losses of 0 to 100 percent only ever take ships away.
    for (qv::Hazard& hazard : board.hazards)
        hazard.lossPercent = std::abs(hazard.lossPercent % 101);
    // The loss percentages have just changed, so stored routes are dropped before ships are
    // counted. The route reference above may point into them and must not be used from here on.
    board.routes.clear();
    board.fleets = {{1, 0, 1, 100, 0, 1}, {1, 0, 1, 7, 0, 1}};
    for (size_t i = 0; i < board.fleets.size(); ++i) {
        // One call names the fleet by index, the other takes the fleet itself. Each must stay
        // within the fleet's ships, but the two need not agree.
        const int32_t ships = qv::fleetArrivalShips(board, i);
        check(ships >= 0 && ships <= board.fleets[i].ships);
        const int32_t estimate = qv::arrivalShips(board, board.fleets[i]);
        check(estimate >= 0 && estimate <= board.fleets[i].ships);
    }
    return 0;
}

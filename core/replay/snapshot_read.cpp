// Strict readers of snapshot and impact texts: the first bad field throws a std::runtime_error naming it.
#include "core/replay/snapshot.h"

#include "core/maps/mapspec.h"

#include <limits>
#include <stdexcept>
#include <type_traits>

namespace qv {

namespace {

// Turns snapshot and impact text into boards and impacts, throwing at the first bad field so that
// a caller gets a complete result or an exception. TextReader hands out blank-separated words and
// numbers one after another. The two readers take them purely by position, in the order
// writeSnapshot and writeImpact put them down, so both sides must change together. Seat numbers
// read here pass through renumberSeat before they are stored. A board's checked parts go to
// restoreBoard at the end.
constexpr int32_t kMaxSeat = 59;
constexpr int32_t kMaxHazards = 16;
constexpr size_t kMaxPlanetName = 32;
constexpr int32_t kMaxImpacts = 512;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(what);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Walks a text token by token; numbers take an optional sign and the longest run of digits.
struct TextReader {
    std::string_view text;
    size_t pos = 0;

    void skipSpace() {
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
    }

    // Returns a view into the text without copying, so the text must outlive the token. The result
    // is never empty, because running out of text throws.
    std::string_view token() {
        skipSpace();
        const size_t start = pos;
        while (pos < text.size() && !isSpace(text[pos]))
            ++pos;
        if (pos == start) fail("Unexpected end of text");
        return text.substr(start, pos - start);
    }

    template <typename T> T number() {
        static_assert(std::is_integral_v<T>);
        skipSpace();
        bool negative = false;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
        const size_t start = pos;
        // Digits are gathered unsigned and the sign is applied last, so the most negative value of
        // a type can be read too.
        uint64_t magnitude = 0;
        bool tooBig = false;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            const uint64_t digit = uint64_t(text[pos] - '0');
            // Tests before multiplying, as unsigned overflow would wrap silently. With
            // 1844674407370955161 gathered, a 5 still fits and gives the uint64_t maximum, while a
            // 6 lowers the bound to 1844674407370955160 and is refused.
            if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
                tooBig = true;
            else
                magnitude = magnitude * 10 + digit;
            ++pos;
        }
        // No digit was found: a lone "-" at the end reports the end of the text, "-x" an invalid
        // number.
        if (pos == start) fail(pos >= text.size() ? "Unexpected end of text" : "Invalid number");
        if (tooBig) fail("Number out of range");
        if constexpr (std::is_signed_v<T>) {
            // The negative side reaches one further: for int32_t, -2147483648 passes and
            // 2147483648 fails.
            const uint64_t limit = negative ? uint64_t(std::numeric_limits<T>::max()) + 1
                                            : uint64_t(std::numeric_limits<T>::max());
            if (magnitude > limit) fail("Number out of range");
            if (!negative) return T(magnitude);
            // The minimum is returned directly because the magnitude of the int64_t minimum has no
            // positive int64_t to negate.
            return magnitude == limit ? std::numeric_limits<T>::min() : T(-int64_t(magnitude));
        } else {
            // For unsigned types "-0" reads as 0, while "-1" is refused instead of wrapping.
            if (negative && magnitude != 0) fail("Number out of range");
            if (magnitude > std::numeric_limits<T>::max()) fail("Number out of range");
            return T(magnitude);
        }
    }
};

// The local player always reads as seat 1: the perspective seat and seat 1 trade places.
int32_t renumberSeat(int32_t seat, int32_t perspective) {
    // Seat 0 is valid here and stays 0, so callers that need a real seat check for it themselves.
    // With perspective 3, seat 3 becomes 1, seat 1 becomes 3 and seat 2 stays 2.
    if (seat < 0 || seat > kMaxSeat || perspective < 1 || perspective > kMaxSeat) fail("Invalid seat");
    if (seat == perspective) return 1;
    if (seat == 1) return perspective;
    return seat;
}

} // namespace

Board readSnapshot(std::string_view text, int32_t perspective, int32_t mode, int64_t fleetCap) {
    TextReader in{text};
    const int64_t tick = in.number<int64_t>();
    const int32_t winnerSeat = in.number<int32_t>();
    int32_t planetCount = in.number<int32_t>();
    bool tagged = false;
    // A planet count of 0 can't describe a map, so it marks the layout with hazards; the tag and
    // the real count follow. "7 0 0 HX1 5" is tick 7, no winner, five planets.
    if (planetCount == 0) {
        if (in.token() != "HX1") fail("Unknown route rules");
        tagged = true;
        planetCount = in.number<int32_t>();
    }
    // The count is checked before the vector is sized by it, so a huge number fails without a huge
    // allocation.
    if (tick < 0 || planetCount < 3 || planetCount > kMaxPlanets) fail("Invalid map");

    std::vector<Planet> planets(static_cast<size_t>(planetCount));
    for (Planet& p : planets) {
        const std::string_view name = in.token();
        p.x = in.number<int32_t>();
        p.y = in.number<int32_t>();
        const int32_t owner = in.number<int32_t>();
        p.garrison = in.number<int32_t>();
        p.production = in.number<int32_t>();
        p.owner = renumberSeat(owner, perspective);
        if (name.size() > kMaxPlanetName || p.garrison < 0 || p.production < 0) fail("Invalid planet");
        p.name.assign(name);
        // Names are single tokens, so a blank inside one is carried as '~'. The length limit
        // applies to the token's bytes.
        for (char& c : p.name)
            if (c == '~') c = ' ';
    }

    if (fleetCap < 0) fleetCap = mode == 1 ? 4096 : 1024;
    const int32_t fleetCount = in.number<int32_t>();
    if (fleetCount < 0 || fleetCount > fleetCap) fail("Invalid fleet count");
    // The count is bounded only by the cap, so fleets grow with what is actually read.
    std::vector<Fleet> fleets;
    for (int32_t i = 0; i < fleetCount; ++i) {
        Fleet f;
        const int32_t seat = in.number<int32_t>();
        f.from = in.number<uint64_t>();
        f.to = in.number<uint64_t>();
        f.ships = in.number<int32_t>();
        f.departTick = in.number<int64_t>();
        f.arriveTick = in.number<int64_t>();
        f.seat = renumberSeat(seat, perspective);
        // A fleet must link two distinct planets: routes assume two different end points.
        const uint64_t n = uint64_t(planetCount);
        // Fleets must be under way at the snapshot's tick: at tick 50, departing at 50 and
        // arriving at 51 passes, arriving at 50 fails.
        if (f.seat == 0 || f.from >= n || f.to >= n || f.from == f.to || f.ships < 1 || f.departTick > tick ||
            tick >= f.arriveTick)
            fail("Invalid fleet");
        fleets.push_back(f);
    }

    std::vector<Hazard> hazards;
    std::map<LossKey, int32_t> remainders;
    if (tagged) {
        const int32_t hazardCount = in.number<int32_t>();
        // The tag promises at least one hazard, as writeSnapshot sets it only for boards that have
        // some.
        if (hazardCount < 1 || hazardCount > kMaxHazards) fail("Invalid field count");
        for (int32_t i = 0; i < hazardCount; ++i) {
            auto h = parseHazardEntry(in.token());
            if (!h) fail("Invalid field");
            hazards.push_back(std::move(*h));
        }
        const int32_t remainderCount = in.number<int32_t>();
        // Leaves room for one remainder per hazard and seat: two hazards allow up to 118.
        if (remainderCount < 0 || remainderCount > hazardCount * kMaxSeat) fail("Invalid field history");
        for (int32_t i = 0; i < remainderCount; ++i) {
            const int32_t index = in.number<int32_t>();
            const int32_t seat = in.number<int32_t>();
            const int32_t remainder = in.number<int32_t>();
            if (index < 0 || index >= hazardCount || seat < 1 || remainder < 0 || remainder > 99)
                fail("Invalid field history");
            const LossKey key{uint64_t(index), renumberSeat(seat, perspective)};
            // A repeated pair of hazard and seat is refused. Renumbering only swaps two seats, so
            // it can't make different pairs collide.
            if (!remainders.emplace(key, remainder).second) fail("Invalid field history");
        }
    }

    std::optional<int32_t> winner;
    // Seat 0 in the winner field means nobody has won yet.
    if (winnerSeat != 0) winner = renumberSeat(winnerSeat, perspective);
    return restoreBoard(std::move(planets), std::move(fleets), tick, winner, mode, std::move(hazards),
                        std::move(remainders));
}

std::vector<Impact> readImpacts(std::string_view text, const Board& board, int32_t perspective,
                                int64_t minArriveTick) {
    TextReader in{text};
    const int32_t count = in.number<int32_t>();
    if (count < 0 || count > kMaxImpacts) fail("Invalid impact count");
    std::vector<Impact> impacts;
    for (int32_t i = 0; i < count; ++i) {
        Impact impact;
        Fleet& f = impact.fleet;
        // Arrival comes before departure here, the reverse of a snapshot's fleet fields.
        f.arriveTick = in.number<int64_t>();
        f.departTick = in.number<int64_t>();
        const int32_t seat = in.number<int32_t>();
        f.from = in.number<uint64_t>();
        f.to = in.number<uint64_t>();
        f.ships = in.number<int32_t>();
        const int32_t previousOwner = in.number<int32_t>();
        const std::string_view captured = in.token();
        if (captured != "0" && captured != "1") fail("Invalid impact");
        f.seat = renumberSeat(seat, perspective);
        impact.previousOwner = renumberSeat(previousOwner, perspective);
        // The text stores whether the planet was captured, so the flag is inverted.
        impact.repelled = captured == "0";
        const uint64_t n = board.planets.size();
        // An impact lies in the past, so it must have arrived by the board's tick, unlike a
        // snapshot's fleets, which must still be flying.
        if (f.seat == 0 || f.arriveTick > board.tick || f.departTick < 0 || f.departTick >= f.arriveTick ||
            f.from >= n || f.to >= n || f.from == f.to || f.ships < 1)
            fail("Invalid impact");
        // The limit is exclusive: with 100, an arrival at 100 is dropped and one at 101 is kept.
        if (f.arriveTick > minArriveTick) impacts.push_back(impact);
    }
    return impacts;
}

} // namespace qv

// Writing boards and impacts as snapshot text.
#include "core/replay/snapshot.h"

#include "core/maps/mapspec.h"

#include <charconv>

namespace qv {

namespace {

// Writes boards, impacts and order lists as values split by blanks. Each writer opens with a bare
// number from appendNumber, and a blank goes before each later value, so the text has none at
// either end. The readers of boards and impacts go by position, so a field added or moved here
// must be matched there.
template <typename T> void appendNumber(std::string& out, T value) {
    // The longest 64-bit values take 20 characters, so 24 bytes hold them. to_chars adds no
    // terminator, hence the append up to res.ptr.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

// Each value goes after a blank.
template <typename... T> void appendFields(std::string& out, T... values) {
    ((out += ' ', appendNumber(out, values)), ...);
}

} // namespace

std::string writeSnapshot(const Board& board) {
    std::string out;
    out.reserve(32 + board.planets.size() * 40 + board.fleets.size() * 40 + board.hazards.size() * 64);
    appendNumber(out, board.tick);
    // No winner is written as 0, which readSnapshot turns back into an absent one.
    appendFields(out, board.winner.value_or(0));
    const bool tagged = !board.hazards.empty();
    // The 0 stands where the planet count would be and sends readSnapshot into the tagged layout.
    if (tagged) out += " 0 HX1";
    appendFields(out, board.planets.size());
    for (const Planet& p : board.planets) {
        out += ' ';
        out += encodeNameField(p.name);
        appendFields(out, p.x, p.y, p.owner, p.garrison, p.production);
    }
    appendFields(out, board.fleets.size());
    for (const Fleet& f : board.fleets)
        appendFields(out, f.seat, f.from, f.to, f.ships, f.departTick, f.arriveTick);
    if (tagged) {
        appendFields(out, board.hazards.size());
        for (const Hazard& h : board.hazards) {
            out += ' ';
            out += writeHazardEntry(h);
        }
        appendFields(out, board.lossRemainders.size());
        for (const auto& [key, remainder] : board.lossRemainders)
            appendFields(out, key.first, key.second, remainder);
    }
    return out;
}

std::string writeImpact(const Impact& impact) {
    const Fleet& f = impact.fleet;
    std::string out;
    appendNumber(out, f.arriveTick);
    appendFields(out, f.departTick, f.seat, f.from, f.to, f.ships, impact.previousOwner);
    out += impact.repelled ? " 0" : " 1";
    return out;
}

std::string writeTurnOrders(const std::vector<TurnOrder>& orders) {
    std::string out;
    appendNumber(out, orders.size());
    for (const TurnOrder& order : orders)
        appendFields(out, order.from, order.to, order.ships);
    return out;
}

} // namespace qv

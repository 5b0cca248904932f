// Arrival grouping, totals, the time words, the path-focus tooltip and the arrivals panel's layout.
#include "client/board/arrivals.h"

#include "client/board/board_layout.h"
#include "client/board/team_name.h"
#include "client/screens/text_measure.h"
#include "core/model/route.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qv {
namespace {

// Turns the board's fleets into arrival figures and lays out the tooltip and panel that show them.
// A group key names a target planet, a side and either a window of arrival ticks or a picked
// route; the totals functions run over the fleets and sum ships by step, where a step is a turn or
// a second. buildArrivalTooltip and arrivalsPanelLayout page those sums and compute rectangles
// without drawing. Nothing is kept between calls: the results follow from the match passed in, so
// they must be computed again when its fleets or clock change.
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// Arrival windows are built from ticks of outside boards: saturate instead of wrapping.
int64_t addSat(int64_t a, int64_t b) {
    int64_t r = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kInt64Max : kInt64Min;
    return r;
}
int64_t mulSat(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kInt64Min : kInt64Max;
    return r;
}
// A double to int64, limited to the range (2^63 itself does not fit).
int64_t toInt64Sat(double v) {
    // NaN is the one value unequal to itself; it has to leave here because it would pass both
    // range tests below and the cast would be undefined.
    if (!(v == v)) return 0;
    if (v >= 9.2233720368547758e18) return kInt64Max;
    if (v <= -9.2233720368547758e18) return kInt64Min;
    return static_cast<int64_t>(v);
}
int32_t toInt32Sat(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// Whole steps of 10 ticks until the tick, rounded up; 0 once it is due.
int64_t secondsUntil(int64_t arriveTick, double clock) {
    const double d = static_cast<double>(arriveTick) - clock;
    // Written as a negated comparison so that NaN counts as due. For tick 125 at clock 101.5, d is
    // 23.5 and the result is 3.
    if (!(d > 0.0)) return 0;
    return toInt64Sat(std::ceil(d / 10.0));
}

bool sideMatches(const ArrivalGroupKey& key, const Fleet& fleet) {
    // There are two sides, seat 1 and everyone else, so fleets of different other seats bound for
    // one planet share a group.
    return fleet.to == key.target && (fleet.seat == 1) == key.own;
}

bool inWindow(const ArrivalGroupKey& key, const Fleet& fleet) {
    // A route key carries no window, so it takes in fleets of its side at any arrival tick and
    // from any source.
    const auto* group = std::get_if<ArrivalFleetGroup>(&key.detail);
    return !group || (fleet.arriveTick >= group->windowFirst && fleet.arriveTick <= group->windowLast);
}

// The lower limit is applied last and wins when lo exceeds hi, as with a box larger than the view;
// std::clamp is undefined for such limits.
float clampUpperFirst(float value, float lo, float hi) {
    if (value > hi) value = hi;
    if (value < lo) value = lo;
    return value;
}

} // namespace

// Builds the window of ticks that show the same step as this fleet right now. In real time at
// clock 101.5, a fleet due at tick 125 has e = 3 and base = 101, so the window runs from 122 to
// 131, exactly the ticks that round up to 3 seconds. The key is tied to that moment: later clocks
// give other windows.
ArrivalGroupKey fleetGroupKey(const Board& board, const Fleet& fleet, double clock) {
    ArrivalGroupKey key;
    key.target = fleet.to;
    key.own = fleet.seat == 1;
    ArrivalFleetGroup group;
    group.fleet = fleet;
    int64_t d = 10;
    int64_t base = 0;
    int64_t e = 0;
    if (board.mode == 1) {
        d = kTicksPerTurn;
        int64_t within = board.tick % kTicksPerTurn;
        // The remainder of a negative tick is negative in C++; adding one turn makes base the
        // start of the turn instead of its end.
        if (within < 0) within += kTicksPerTurn;
        base = board.tick - within;
        e = turnsUntil(board, fleet.arriveTick);
    } else {
        base = toInt64Sat(std::floor(clock));
        e = secondsUntil(fleet.arriveTick, clock);
    }
    group.windowLast = addSat(base, mulSat(e, d));
    // With e at 0, windowLast is base itself and the window opens at the board's tick instead of d
    // - 1 ticks earlier.
    group.windowFirst = e == 0 ? board.tick : addSat(group.windowLast, -(d - 1));
    key.detail = group;
    return key;
}

ArrivalGroupKey routeGroupKey(int32_t seat, uint64_t from, uint64_t to, float fraction) {
    ArrivalGroupKey key;
    key.target = to;
    key.own = seat == 1;
    key.detail = ArrivalRoute{from, fraction};
    return key;
}

int32_t arrivalStep(const Board& board, int64_t arriveTick, double clock) {
    if (board.mode == 1) return toInt32Sat(turnsUntil(board, arriveTick));
    return toInt32Sat(secondsUntil(arriveTick, clock));
}

int32_t fleetInGroup(const ArrivalGroupKey& key, const Board& board, const Fleet& fleet) {
    if (!sideMatches(key, fleet) || !inWindow(key, fleet)) return 0;
    return fleetArrivalShips(board, fleet);
}

bool isGroupFleet(const ArrivalGroupKey& key, const Fleet& fleet) {
    const auto* group = std::get_if<ArrivalFleetGroup>(&key.detail);
    return group && group->fleet == fleet;
}

// The picked position along the route is ignored, so two picks on one line are the same group;
// swapping source and target makes a different one.
bool sameRouteGroup(const ArrivalGroupKey& a, const ArrivalGroupKey& b) {
    const auto* ra = std::get_if<ArrivalRoute>(&a.detail);
    const auto* rb = std::get_if<ArrivalRoute>(&b.detail);
    return ra && rb && ra->from == rb->from && a.target == b.target && a.own == b.own;
}

ArrivalTotals arrivalTotals(const Board& board, uint64_t planet, double clock) {
    ArrivalTotals totals;
    for (const Fleet& fleet : board.fleets) {
        if (fleet.to != planet) continue;
        const int32_t n = fleetArrivalShips(board, fleet);
        // Fleets that would arrive with no ships add no entry, so the map's size can serve as the
        // number of rows to show.
        if (n > 0) totals[{arrivalStep(board, fleet.arriveTick, clock), fleet.seat}] += n;
    }
    return totals;
}

// A fleet group collapses into a single step, while a route key keeps one entry per step. The
// representative points into board.fleets and is valid only as long as that vector is left
// unchanged.
GroupArrivalTotals groupArrivalTotals(const ArrivalGroupKey& key, const Board& board, double clock) {
    GroupArrivalTotals totals;
    const bool fleetGroup = arrivalKeyKind(key) == kArrivalKindFleetGroup;
    int64_t sum = 0;
    int64_t latest = kInt64Min;
    for (const Fleet& fleet : board.fleets) {
        if (!sideMatches(key, fleet) || !inWindow(key, fleet)) continue;
        const int32_t n = fleetArrivalShips(board, fleet);
        if (n == 0) continue;
        if (fleetGroup) {
            sum += n;
            latest = std::max(latest, fleet.arriveTick);
            // The first match stands in until the fleet stored in the key turns up, so the tooltip
            // stays with the picked fleet while it is on the board.
            if (!totals.representative || isGroupFleet(key, fleet)) totals.representative = &fleet;
        } else {
            totals.steps[arrivalStep(board, fleet.arriveTick, clock)] += n;
        }
    }
    // The latest arrival dates the sum, so the step shown is the one by which the whole group has
    // landed.
    if (totals.representative) totals.steps[arrivalStep(board, latest, clock)] = sum;
    return totals;
}

std::string arrivalTimeText(int32_t steps, bool turnBased) {
    if (steps == 0) return "Now";
    if (turnBased && steps == 1) return "Next turn";
    return "In " + std::to_string(steps) + (turnBased ? " turns" : "s");
}

// Each early return leaves lines empty, which is how the caller learns that there is nothing to
// draw.
ArrivalTooltip buildArrivalTooltip(const Match& match, const ScreenLayout& layout) {
    ArrivalTooltip tip;
    if (!match.pathFocus) return tip;
    const ArrivalGroupKey& key = *match.pathFocus;
    const Board& board = match.board;
    const GroupArrivalTotals totals = groupArrivalTotals(key, board, displayClock(match));
    if (totals.steps.empty()) return tip;

    if (const auto* route = std::get_if<ArrivalRoute>(&key.detail)) {
        if (route->from >= board.planets.size() || key.target >= board.planets.size()) return tip;
        if (board.hazards.empty()) {
            // Without hazards a route is the straight line between the planets, so interpolating
            // their canvas points is enough; otherwise the point is taken along the routed path.
            const Vector2 f = planetToCanvas(layout, board.planets[route->from]);
            const Vector2 t = planetToCanvas(layout, board.planets[key.target]);
            tip.anchor = {f.x + (t.x - f.x) * route->position, f.y + (t.y - f.y) * route->position};
        } else {
            const RoutePoint p =
                pointAlongRoute(routeBetween(board, route->from, key.target), route->position);
            tip.anchor = boardToCanvas(layout, mapToBoard(layout, p.x, p.y));
        }
    } else {
        if (!totals.representative) return tip;
        tip.anchor =
            boardToCanvas(layout, fleetScreenPose(match, layout, *totals.representative, false).position);
    }

    const Rectangle v = boardViewRect(layout);
    if (!CheckCollisionPointRec(tip.anchor, v)) return tip;

    const int32_t entries = static_cast<int32_t>(totals.steps.size());
    // The 14 is the box's 8 of padding plus 3 of margin above and below; paging takes another 34
    // for the pager. In a view 300 high 13 rows fit, but 20 entries give 11 rows on each of 2
    // pages.
    const int32_t rowsFit = static_cast<int32_t>((v.height - 14.0f) / 22.0f);
    int32_t rows = rowsFit;
    if (entries > rowsFit) {
        rows = static_cast<int32_t>((v.height - 48.0f) / 22.0f);
        tip.pages = (entries + rows - 1) / rows;
        // The stored page may lie past the end once fleets have landed, so it is limited here
        // instead of being trusted.
        tip.page = std::clamp(match.tooltipPage, 0, tip.pages - 1);
    }

    const bool turnBased = board.mode == 1;
    float widest = 0.0f;
    auto it = totals.steps.begin();
    std::advance(it, static_cast<ptrdiff_t>(tip.page) * rows);
    char text[96];
    for (int32_t n = 0; n < rows && it != totals.steps.end(); ++n, ++it) {
        std::snprintf(text, sizeof text, "%lld ship%s in %d %s%s", static_cast<long long>(it->second),
                      it->second == 1 ? "" : "s", it->first, turnBased ? "turn" : "second",
                      it->first == 1 ? "" : "s");
        tip.lines.emplace_back(text);
        widest = std::max(widest, measureText(text, 18.0f));
    }
    const float w = widest + 18.0f;
    const float h = static_cast<float>(tip.lines.size()) * 22.0f + 8.0f + (tip.pages > 1 ? 34.0f : 0.0f);
    // The box goes right of the anchor when it fits there and left otherwise; the clamp then keeps
    // it inside the view.
    float x = tip.anchor.x + 14.0f + w <= v.x + v.width ? tip.anchor.x + 14.0f : tip.anchor.x - 14.0f - w;
    x = clampUpperFirst(x, v.x + 3.0f, v.x + v.width - w - 3.0f);
    const float y = clampUpperFirst(tip.anchor.y - h - 10.0f, v.y + 3.0f, v.y + v.height - h - 3.0f);
    tip.box = {x, y, w, h};
    if (tip.pages > 1) tip.pager = {x, y + h - 34.0f, w, 34.0f};
    return tip;
}

ArrivalsPanelLayout arrivalsPanelLayout(const Match& match, uint64_t planet) {
    ArrivalsPanelLayout panel;
    panel.open = match.arrivalsPage.has_value();
    const int32_t n = static_cast<int32_t>(arrivalTotals(match.board, planet, displayClock(match)).size());
    // Six rows to a page, rounded up: 13 entries need 3 pages, and an empty list still has one.
    panel.pages = std::max(1, (n + 5) / 6);
    panel.page = std::clamp(match.arrivalsPage.value_or(0), 0, panel.pages - 1);
    // Rows follow the total, not the current page, so a short last page keeps the panel's height.
    // An empty list keeps one row for its message.
    panel.rows = std::clamp(n, 1, 6);
    const float height = 82.0f + 29.0f * static_cast<float>(panel.rows) + (panel.pages > 1 ? 54.0f : 0.0f);
    // The bottom edge is fixed at 463, just above the summary button, and the panel grows upward:
    // one row gives a top of 352, six rows with paging 153.
    const float top = 463.0f - height;
    panel.panel = {12.0f, top, 336.0f, height};
    panel.close = {255.0f, top + 4.0f, 82.0f, 44.0f};
    if (panel.pages > 1) {
        panel.previous = {24.0f, 411.0f, 96.0f, 44.0f};
        panel.next = {240.0f, 411.0f, 96.0f, 44.0f};
        panel.previousEnabled = panel.page > 0;
        panel.nextEnabled = panel.page + 1 < panel.pages;
    }
    return panel;
}

std::string arrivalsHeader(const ArrivalTotals& totals, bool turnBased) {
    if (!turnBased && totals.empty()) return "Arrivals at";
    // Turn-based headers speak of the next turn even when nothing lands then; arrivalsSummary uses
    // the same first step.
    const int32_t first = turnBased ? 1 : totals.begin()->first.first;
    return arrivalTimeText(first, turnBased) + " at";
}

std::vector<ArrivalsSummaryItem> arrivalsSummary(const ArrivalTotals& totals, bool turnBased,
                                                 const RoomSession& room) {
    std::vector<ArrivalsSummaryItem> items;
    const int32_t first = turnBased || totals.empty() ? 1 : totals.begin()->first.first;
    std::vector<std::pair<int32_t, int64_t>> now; // (seat, ships) of step first
    std::optional<int32_t> later;
    for (const auto& [stepSeat, ships] : totals) {
        if (stepSeat.first == first) now.emplace_back(stepSeat.second, ships);
        // The map ascends by step, so the first later step met is the nearest. In real time the
        // first entry sets first, so the "None / next in" text arises in turn-based matches only.
        if (stepSeat.first > first && !later) later = stepSeat.first;
    }
    if (now.empty()) {
        items.push_back(
            {later ? "None / next in " + std::to_string(*later) + " turns" : "No incoming ships", 22.0f, -1});
        return items;
    }
    float x = 22.0f;
    for (size_t i = 0; i < now.size(); ++i) {
        const size_t after = now.size() - i - 1;
        std::string text = teamName(now[i].first, room) + " " + std::to_string(now[i].second);
        // Room for a "+k" is held back while entries remain, so the counter fits if the next one
        // does not. With four entries and no room for the third, the line ends in "+2".
        const float reserve = after >= 1 ? measureText("+" + std::to_string(after), 18.0f) + 12.0f : 0.0f;
        const float w = measureText(text, 18.0f);
        if (x + w + reserve > 279.0f) {
            items.push_back({"+" + std::to_string(now.size() - i), x, -1});
            break;
        }
        items.push_back({std::move(text), x, now[i].first});
        x += w + 12.0f;
    }
    return items;
}

} // namespace qv

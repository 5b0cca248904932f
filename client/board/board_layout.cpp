// Fleet poses, label placement, the bright and dim layers and the planet texts of the board drawing.
#include "client/board/board_layout.h"

#include "client/board/arrivals.h"
#include "client/screens/palette.h"
#include "client/screens/text_measure.h"
#include "core/model/standing_orders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <tuple>
#include <unordered_map>

namespace qv {
namespace {

// Computes where fleets, their labels, route lines and planet texts go on the board, leaving the
// painting to others. buildBoardScene is the main path: it sorts links and fleets into bright and
// dim, asks fleetScreenPose for each fleet's place, then has layoutFleetLabels find free spots for
// ship counts and arrival times. The labels share one growing list, so earlier ones block later
// ones and the order of calls decides who gets the better place. Boards without hazards use
// straight lines between planets, the others follow the computed route.
Vector2 add(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
Vector2 sub(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
Vector2 scale(Vector2 a, float k) {
    return {a.x * k, a.y * k};
}
float length(Vector2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
// The unit vector of a, or (0, 0) when a has no length (two planets on one spot).
Vector2 unit(Vector2 a) {
    const float l = length(a);
    // The negated test also catches NaN, and the finite test an overflowed length; both would
    // otherwise spread into every position derived from the direction.
    if (!(l > 0.0f) || !std::isfinite(l)) return {0.0f, 0.0f};
    return {a.x / l, a.y / l};
}

bool nearlyEqual(float a, float b) {
    // The tolerance grows with the values, since float steps do: near 2000 it is 0.002, and below
    // 1 it stays at 0.000001.
    return std::fabs(a - b) <= 1e-6f * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

// When lo exceeds hi, as for a label wider than the view, the lower limit wins and the left or top
// edge stays visible.
float clampUpperFirst(float value, float lo, float hi) {
    if (value > hi) value = hi;
    if (value < lo) value = lo;
    return value;
}

bool validPlanet(const Board& board, uint64_t index) {
    return index < board.planets.size();
}

Vector2 routePoint(const ScreenLayout& layout, const Route& route, double fraction) {
    const RoutePoint p = pointAlongRoute(route, fraction);
    return mapToBoard(layout, p.x, p.y);
}

double routeLength(const Route& route) {
    // The lengths are running totals along the route, so the last one is the whole length.
    return route.lengths.empty() ? 0.0 : route.lengths.back();
}

bool concernsSelection(const Match& match, uint64_t a, uint64_t b) {
    auto concerns = [&](int32_t planet) {
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned one.
        return planet >= 0 && (static_cast<uint64_t>(planet) == a || static_cast<uint64_t>(planet) == b);
    };
    if (match.focusPlanet && concerns(*match.focusPlanet)) return true;
    return std::any_of(match.selection.begin(), match.selection.end(), concerns);
}

bool sentByStandingOrder(const Match& match, const Fleet& fleet) {
    if (fleet.seat != 1 || !validPlanet(match.board, fleet.from)) return false;
    // Standing orders are keyed by 32-bit indices; a larger target would be cut by the cast below
    // and could match another planet. A source that has changed hands no longer counts either.
    if (match.board.planets[fleet.from].owner != 1 || fleet.to > uint64_t(INT32_MAX)) return false;
    const auto it = match.planner.standingOrders.find(static_cast<int32_t>(fleet.from));
    return it != match.planner.standingOrders.end() &&
           hasStandingTarget(it->second, static_cast<int32_t>(fleet.to));
}

} // namespace

double displayClock(const Match& match) {
    return boardClock(match.board) + match.displayOffset;
}

bool boardHasEmphasis(const Match& match) {
    return match.pathFocus.has_value() || match.focusPlanet.has_value() || !match.selection.empty();
}

Vector2 offsetBeforeDisc(Vector2 centre, float radius, Vector2 direction) {
    // Stops 13 short of the disc's edge, measured back along the direction of travel; a zero
    // direction returns the centre.
    return sub(centre, scale(direction, radius + 13.0f));
}

// Gives a fleet's place, heading and remaining line for the current display clock. With a planet
// index outside the board, just the fleet pointer is set and the rest keeps its defaults. The pose
// keeps a pointer to the fleet passed in, so that fleet must outlive it.
FleetPose fleetScreenPose(const Match& match, const ScreenLayout& layout, const Fleet& fleet,
                          bool hidePathBehind) {
    FleetPose pose;
    pose.fleet = &fleet;
    const Board& board = match.board;
    if (!validPlanet(board, fleet.from) || !validPlanet(board, fleet.to)) return pose;
    const Planet& source = board.planets[fleet.from];
    const Planet& target = board.planets[fleet.to];
    const Vector2 a = planetToBoard(layout, source);
    const Vector2 b = planetToBoard(layout, target);
    const float ab = length(sub(b, a));
    const Vector2 u = unit(sub(b, a));
    const float rs = planetRadius(source);
    const float rt = planetRadius(target);
    // The ship travels from 15 outside the source disc to 13 before the target disc, not between
    // centres, so it is never drawn on top of either planet at the ends of its flight.
    const Vector2 s = add(a, scale(u, rs + 15.0f));
    const Vector2 e = offsetBeforeDisc(b, rt, u);

    // In doubles: ticks from outside boards may span the whole 64-bit range, and a span that rounds
    // to nothing counts as arrived rather than dividing by zero.
    const double span = static_cast<double>(fleet.arriveTick) - static_cast<double>(fleet.departTick);
    double t = span > 0.0 ? (displayClock(match) - static_cast<double>(fleet.departTick)) / span : 1.0;
    // Negated so that NaN ends up as 1, meaning arrived; a plain t > 1.0 would let it through.
    if (!(t <= 1.0)) t = 1.0;
    if (t < 0.0) t = 0.0;
    pose.timeFraction = static_cast<float>(t);

    double q = t;
    if (board.hazards.empty()) {
        pose.position = add(s, scale(sub(e, s), static_cast<float>(t)));
        pose.heading = u;
        pose.lineEnd = b;
        // The travel fraction is measured again from centre to centre, because the line is drawn
        // between centres. With planets 200 apart and radii of 20, a fleet just departed stands at
        // 35, so q is 0.175 and not 0.
        q = ab > 0.0f && std::isfinite(ab) ? length(sub(pose.position, a)) / ab : t;
    } else {
        const Route& route = routeBetween(board, fleet.from, fleet.to);
        const double total = routeLength(route);
        if (total > 0.0) {
            const double scaled = total * std::max(layout.zoom, 1.0f);
            // The ends of a route are kept clear as fractions of its length: at a scaled length of
            // 400 and a radius of 20, lo is 0.0825 and gap 0.0725. The cap of 0.2 keeps the two
            // from crossing on very short routes. A lost route has no gap, so its fleet runs to
            // the very end.
            const double lo = std::min((rs + 13.0) / scaled, 0.2);
            const double gap = route.lost ? 0.0 : std::min((rt + 9.0) / scaled, 0.2);
            if (q > 1.0 - gap) {
                q = 1.0 - gap;
            } else if (q < lo) {
                q = lo;
            }
        }
        pose.position = routePoint(layout, route, q);
        // The heading comes from two points slightly before and after the ship, so it follows the
        // bends of the route.
        pose.heading = unit(sub(routePoint(layout, route, q + 0.001), routePoint(layout, route, q - 0.001)));
        // The line ends at the route's own last point, which need not be the target's centre.
        pose.lineEnd =
            route.points.empty() ? b : mapToBoard(layout, route.points.back().x, route.points.back().y);
    }

    pose.lineStart = a;
    // A fleet sent by a standing order keeps its whole line even when passed paths are hidden.
    if (hidePathBehind && !sentByStandingOrder(match, fleet)) pose.lineStart = pose.position;
    const bool fromSource = nearlyEqual(pose.lineStart.x, a.x) && nearlyEqual(pose.lineStart.y, a.y);
    // Progress is where the drawn line starts, not how far the ship has come: it is 0 as long as
    // the line begins at the source.
    pose.progress = fromSource || !std::isfinite(q) ? 0.0f : static_cast<float>(q);
    return pose;
}

namespace {

// The placed labels and the planets on a grid of cells, so a candidate rectangle is tested only against
// what lies near it; the tests themselves are those of labelFits. Anything whose cells cannot be counted
// (far outside, or huge) is tested against every candidate.
class LabelSpace {
  public:
    LabelSpace(const std::vector<FleetLabel>& labels, const std::vector<Planet>& planets,
               const ScreenLayout& layout)
        : labels_(labels) {
        for (const Planet& planet : planets) {
            const Vector2 c = planetToBoard(layout, planet);
            const float r = planetRadius(planet) + 2.0f;
            discs_.push_back({c, r});
            // Planets and labels share one 32-bit item number; the top bit marks a disc and the
            // other bits are its index in discs_. The disc is pushed first so that its index
            // exists.
            insert(kPlanet | static_cast<uint32_t>(discs_.size() - 1), c.x - r, c.y - r, c.x + r, c.y + r);
        }
        for (size_t i = 0; i < labels.size(); ++i)
            addLabel(i);
    }

    // Covers the label's rectangle and, for a ship count, the 12 around its anchor.
    void addLabel(size_t i) {
        const FleetLabel& label = labels_[i];
        const Rectangle& r = label.rect;
        float left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
        // An empty suffix marks a ship count. Its anchor is where the ship is drawn, so the cells
        // around that point must know the item too.
        if (label.suffix[0] == '\0') {
            left = std::min(left, label.anchor.x - 12.0f);
            top = std::min(top, label.anchor.y - 12.0f);
            right = std::max(right, label.anchor.x + 12.0f);
            bottom = std::max(bottom, label.anchor.y + 12.0f);
        }
        insert(static_cast<uint32_t>(i), left, top, right, bottom);
    }

    // Tests the items outside the grid first, then those in the cells the rectangle touches. An
    // item spanning several cells may be tested more than once, which costs time but cannot change
    // the answer.
    bool fits(bool avoidShips, Rectangle rect) const {
        for (const uint32_t item : everywhere_) {
            if (!clear(item, avoidShips, rect)) return false;
        }
        const std::optional<Cells> cells = cellsOf(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
        if (!cells) return fitsAll(avoidShips, rect);
        for (int64_t cy = cells->y0; cy <= cells->y1; ++cy) {
            for (int64_t cx = cells->x0; cx <= cells->x1; ++cx) {
                const auto it = grid_.find(key(cx, cy));
                if (it == grid_.end()) continue;
                for (const uint32_t item : it->second) {
                    if (!clear(item, avoidShips, rect)) return false;
                }
            }
        }
        return true;
    }

  private:
    static constexpr uint32_t kPlanet = 0x80000000u;
    static constexpr float kCell = 48.0f;
    // Limits one item to 16 by 16 cells, so a huge rectangle cannot fill the grid; it goes to
    // everywhere_ instead.
    static constexpr int64_t kMaxCellsPerAxis = 16;

    struct Disc {
        Vector2 centre;
        float radius;
    };
    struct Cells {
        int64_t x0, y0, x1, y1;
    };

    // Cells very far apart can share a key. That only adds items to test, because clear compares
    // the real shapes.
    static int64_t key(int64_t cx, int64_t cy) { return cx * 1000003 + cy; }

    // One unit of margin on every side keeps touching edges in a shared cell.
    static std::optional<Cells> cellsOf(float left, float top, float right, float bottom) {
        const float l = std::floor((left - 1.0f) / kCell), t = std::floor((top - 1.0f) / kCell);
        const float r = std::floor((right + 1.0f) / kCell), b = std::floor((bottom + 1.0f) / kCell);
        // Comparisons with NaN are false, so NaN ends here as well as far coordinates, and the
        // casts below stay within range.
        if (!(std::fabs(l) < 1e6f && std::fabs(t) < 1e6f && std::fabs(r) < 1e6f && std::fabs(b) < 1e6f))
            return std::nullopt;
        const Cells c{static_cast<int64_t>(l), static_cast<int64_t>(t), static_cast<int64_t>(r),
                      static_cast<int64_t>(b)};
        if (c.x1 - c.x0 >= kMaxCellsPerAxis || c.y1 - c.y0 >= kMaxCellsPerAxis) return std::nullopt;
        return c;
    }

    void insert(uint32_t item, float left, float top, float right, float bottom) {
        const std::optional<Cells> cells = cellsOf(left, top, right, bottom);
        if (!cells) {
            everywhere_.push_back(item);
            return;
        }
        for (int64_t cy = cells->y0; cy <= cells->y1; ++cy) {
            for (int64_t cx = cells->x0; cx <= cells->x1; ++cx)
                grid_[key(cx, cy)].push_back(item);
        }
    }

    // True when the item leaves the rectangle free. The circle of 12 around an anchor counts for
    // ship counts alone, as no ship stands at an arrival label's anchor.
    bool clear(uint32_t item, bool avoidShips, Rectangle rect) const {
        if (item & kPlanet) {
            const Disc& disc = discs_[item & ~kPlanet];
            return !CheckCollisionCircleRec(disc.centre, disc.radius, rect);
        }
        const FleetLabel& label = labels_[item];
        if (CheckCollisionRecs(rect, label.rect)) return false;
        return !(avoidShips && label.suffix[0] == '\0' && CheckCollisionCircleRec(label.anchor, 12.0f, rect));
    }

    // A rectangle whose cells cannot be counted is tested against everything.
    bool fitsAll(bool avoidShips, Rectangle rect) const {
        for (size_t i = 0; i < labels_.size(); ++i) {
            if (!clear(static_cast<uint32_t>(i), avoidShips, rect)) return false;
        }
        for (size_t i = 0; i < discs_.size(); ++i) {
            if (!clear(kPlanet | static_cast<uint32_t>(i), avoidShips, rect)) return false;
        }
        return true;
    }

    // Refers to the caller's list, which must outlive this object. Items are indices and so
    // survive its reallocation, but each label pushed there needs an addLabel call or it will not
    // block anything in the grid.
    const std::vector<FleetLabel>& labels_;
    std::vector<Disc> discs_;
    std::unordered_map<int64_t, std::vector<uint32_t>> grid_;
    std::vector<uint32_t> everywhere_;
};

Rectangle placeInSpace(const LabelSpace& space, const ScreenLayout& layout, Vector2 anchor, float width) {
    const Rectangle v = visibleBoardRect(layout);
    // An anchor outside the visible board gets its label straight above it, without a search or an
    // overlap test.
    if (!CheckCollisionPointRec(anchor, v))
        return {anchor.x - width / 2.0f, anchor.y - 31.0f, width, kLabelHeight};
    Rectangle candidate{};
    // Searches outward in 12 rings, trying above, below, right and left in each. The distance g
    // grows by 21, from 12 and 33 up to 243.
    for (int ring = 0; ring < 12; ++ring) {
        const float g = 12.0f + 21.0f * static_cast<float>(ring);
        const Vector2 offsets[4] = {
            {0.0f, -(g + 9.5f)}, {0.0f, g + 9.5f}, {width / 2.0f + g, 0.0f}, {-(g + width / 2.0f), 0.0f}};
        for (const Vector2 d : offsets) {
            // Clamping can pull a candidate back over its own anchor or a neighbour, so the fit is
            // tested after it.
            const float x =
                clampUpperFirst(anchor.x + d.x - width / 2.0f, v.x + 4.0f, v.x + v.width - width - 4.0f);
            const float y = clampUpperFirst(anchor.y + d.y - 9.5f, v.y + 2.0f, v.y + v.height - 22.0f);
            candidate = {x, y, width, kLabelHeight};
            if (space.fits(true, candidate)) return candidate;
        }
    }
    // With no free spot the last candidate is used, so a label may overlap but is never dropped.
    return candidate;
}

} // namespace

bool labelFits(const std::vector<FleetLabel>& labels, const std::vector<Planet>& planets,
               const ScreenLayout& layout, bool avoidShips, Rectangle rect) {
    // Builds the whole grid for one question, as placeLabel does; layoutFleetLabels keeps one
    // LabelSpace and extends it, which avoids that cost per label.
    return LabelSpace(labels, planets, layout).fits(avoidShips, rect);
}

Rectangle placeLabel(const std::vector<FleetLabel>& labels, const std::vector<Planet>& planets,
                     const ScreenLayout& layout, Vector2 anchor, float width) {
    return placeInSpace(LabelSpace(labels, planets, layout), layout, anchor, width);
}

// Works in two passes: the ship counts of all poses first, then the arrival times, which can thus
// avoid every count. Labels already in the list are treated as taken space. Each pose must have a
// fleet set.
void layoutFleetLabels(const Match& match, const ScreenLayout& layout, const std::vector<FleetPose>& poses,
                       std::vector<FleetLabel>& labels) {
    const Board& board = match.board;
    LabelSpace space(labels, board.planets, layout);
    auto append = [&](const FleetLabel& label) {
        // The push has to come first, since addLabel reads the new entry from this same list.
        labels.push_back(label);
        space.addLabel(labels.size() - 1);
    };
    char text[32];
    for (const FleetPose& pose : poses) {
        const Fleet& fleet = *pose.fleet;
        std::snprintf(text, sizeof text, "%d", fleet.ships);
        const float w = measureText(text, kLabelFontSize) + 8.0f;
        append({placeInSpace(space, layout, pose.position, w), fleet.ships, playerColor(fleet.seat),
                pose.position, ""});
    }

    const char* suffix = board.mode == 1 ? "t" : "s";
    const double clock = displayClock(match);
    std::set<std::tuple<uint64_t, uint64_t, int64_t>> seen;
    for (const FleetPose& pose : poses) {
        const Fleet& fleet = *pose.fleet;
        // Fleets with the same source, target and arrival tick share one arrival label, coloured
        // by the first of them.
        if (!seen.emplace(fleet.from, fleet.to, fleet.arriveTick).second) continue;
        const int32_t value = arrivalStep(board, fleet.arriveTick, clock);
        std::snprintf(text, sizeof text, "%d%s", value, suffix);
        const float w = measureText(text, kLabelFontSize) + 8.0f;

        // The middle of the remaining line. On a routed board it is taken along the route instead:
        // a progress of 0.4 gives the point at 0.7.
        Vector2 m = scale(add(pose.lineStart, pose.lineEnd), 0.5f);
        if (!board.hazards.empty() && validPlanet(board, fleet.from) && validPlanet(board, fleet.to)) {
            m = routePoint(layout, routeBetween(board, fleet.from, fleet.to), (pose.progress + 1.0) / 2.0);
        }
        const Vector2 along = sub(pose.lineEnd, pose.lineStart);
        // Tried in order of preference: just ahead of the ship, just behind it, the middle, then
        // 35% and 65% of the line.
        const Vector2 candidates[5] = {
            add(pose.position, scale(pose.heading, 32.0f)), sub(pose.position, scale(pose.heading, 32.0f)), m,
            add(pose.lineStart, scale(along, 0.35f)), add(pose.lineStart, scale(along, 0.65f))};
        bool placed = false;
        for (const Vector2 c : candidates) {
            const Vector2 toEnd = sub(c, pose.lineEnd);
            const Vector2 toStart = sub(c, pose.lineStart);
            // The product is positive when the point lies beyond either end of the line. If 20
            // remain, the spot 32 ahead gives 12 * 32 and is refused, so a label does not slide
            // past the target.
            if (toEnd.x * toStart.x + toEnd.y * toStart.y > 0.0f) continue;
            const Rectangle rect{c.x - w / 2.0f, c.y - 9.5f, w, kLabelHeight};
            // Arrival labels keep clear of the ships as the ship counts do.
            if (!space.fits(true, rect)) continue;
            append({rect, value, playerColor(fleet.seat), c, suffix});
            placed = true;
            break;
        }
        // When none of the five spots is free, the ring search starts from the middle and takes
        // what it finds.
        if (!placed) append({placeInSpace(space, layout, m, w), value, playerColor(fleet.seat), m, suffix});
    }
}

BoardScene buildBoardScene(const Match& match, const ScreenLayout& layout, bool hidePathBehind) {
    BoardScene scene;
    scene.emphasis = boardHasEmphasis(match);
    for (const std::pair<int32_t, int32_t>& link : standingOrderLinks(match)) {
        // A path focus alone concerns no link, so it dims them all.
        const bool bright = !scene.emphasis || concernsSelection(match, static_cast<uint64_t>(link.first),
                                                                 static_cast<uint64_t>(link.second));
        (bright ? scene.brightLinks : scene.dimLinks).push_back(link);
    }
    for (const Fleet& fleet : match.board.fleets) {
        bool bright = false;
        // A path focus outranks the selection: while it is set, only fleets that belong to its
        // group and arrive with ships are bright.
        if (match.pathFocus) {
            bright = fleetInGroup(*match.pathFocus, match.board, fleet) > 0;
        } else {
            bright = !scene.emphasis || concernsSelection(match, fleet.from, fleet.to);
        }
        (bright ? scene.bright : scene.dim).push_back(fleetScreenPose(match, layout, fleet, hidePathBehind));
    }
    // Each fleet yields at most one count and one arrival label, so this holds them all without
    // reallocation.
    scene.labels.reserve(2 * match.board.fleets.size());
    // Bright fleets are placed first and get the better spots. brightCount then marks where the
    // dim labels begin, so the order of these three steps must stay.
    layoutFleetLabels(match, layout, scene.bright, scene.labels);
    scene.brightCount = scene.labels.size();
    layoutFleetLabels(match, layout, scene.dim, scene.labels);
    return scene;
}

int32_t hoveredPlanet(const Match& match, const ScreenLayout& layout, const std::optional<SendPlan>& plan,
                      std::optional<Vector2> hover) {
    // Hovering matters only while a send is planned on a board with hazards; otherwise -1 is
    // returned, as for a pointer over no planet.
    if (!hover || !plan || match.board.hazards.empty()) return -1;
    if (!CheckCollisionPointRec(*hover, boardViewRect(layout))) return -1;
    const PanelRect& p = match.sendPanelRect;
    // A floating send panel covers the board, so planets beneath it must not react.
    if (layout.floating && CheckCollisionPointRec(*hover, Rectangle{p.x, p.y, p.width, p.height})) return -1;
    const float radius = 36.0f * viewScale(layout);
    const std::vector<Planet>& planets = match.board.planets;
    // Where the circles overlap, the planet with the lowest index wins.
    for (size_t i = 0; i < planets.size(); ++i) {
        if (CheckCollisionPointCircle(*hover, planetToCanvas(layout, planets[i]), radius))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Appends the part of the route still ahead, from progress to the end, and leaves what is already
// in out.
void routeSegments(const Match& match, const ScreenLayout& layout, uint64_t from, uint64_t to, float progress,
                   std::vector<RouteSegment>& out) {
    const Board& board = match.board;
    if (!validPlanet(board, from) || !validPlanet(board, to)) return;
    if (board.hazards.empty()) {
        const Vector2 a = planetToBoard(layout, board.planets[from]);
        const Vector2 b = planetToBoard(layout, board.planets[to]);
        out.push_back({add(a, scale(sub(b, a), progress)), b});
        return;
    }
    const Route& route = routeBetween(board, from, to);
    const double total = routeLength(route);
    // The total is a divisor below, and a single point makes no segment.
    if (!(total > 0.0) || route.points.size() < 2) return;
    for (size_t i = 1; i < route.points.size(); ++i) {
        const float fi = static_cast<float>(route.lengths[i] / total);
        // Segments already passed are skipped, and the one containing progress is cut there. With
        // running lengths of 0, 40 and 100 and a progress of 0.5, the first ends at 0.4 and is
        // skipped, and the second starts at 0.5.
        if (fi <= progress) continue;
        const float fPrev = static_cast<float>(route.lengths[i - 1] / total);
        const Vector2 start = fPrev >= progress
                                  ? mapToBoard(layout, route.points[i - 1].x, route.points[i - 1].y)
                                  : routePoint(layout, route, progress);
        out.push_back({start, mapToBoard(layout, route.points[i].x, route.points[i].y)});
    }
}

std::string orderPreviewText(const Match& match, uint64_t source, uint64_t target, int32_t ships) {
    const Board& board = match.board;
    if (!validPlanet(board, source) || !validPlanet(board, target)) return {};
    const Route& route = routeBetween(board, source, target);
    // A lost route has no arrival to preview, so neither ships nor time are worked out.
    if (route.lost) return "Lost in core";
    Fleet order;
    order.seat = 1;
    order.from = source;
    order.to = target;
    order.ships = ships;
    order.departTick = board.tick;
    order.arriveTick = 0;
    const int32_t n = arrivalShips(board, order);
    char text[64];
    if (board.mode == 1) {
        // Adding 19 before the whole-number division rounds a begun turn up when a turn has 20
        // ticks: 41 ticks then give 3.
        std::snprintf(text, sizeof text, "%d arrive / %dt", n,
                      static_cast<int32_t>((int64_t{route.ticks} + 19) / kTicksPerTurn));
    } else {
        // A tick counts as 100 milliseconds, so 37 ticks read as 3.7s.
        std::snprintf(text, sizeof text, "%d arrive / %.1fs", n,
                      static_cast<double>(route.ticks) * 100.0 / 1000.0);
    }
    return text;
}

PlanetTexts planetTexts(const Match& match, const ScreenLayout& layout, const std::optional<SendPlan>& plan,
                        size_t index) {
    PlanetTexts texts;
    const std::vector<Planet>& planets = match.board.planets;
    if (index >= planets.size()) return texts;
    const Planet& planet = planets[index];
    const Vector2 p = planetToBoard(layout, planet);
    const float r = planetRadius(planet);
    const bool crowded = planets.size() > 15;
    const bool owned = planet.owner != 0;
    const int32_t slot = static_cast<int32_t>(index);

    std::optional<StandingKeep> keep;
    // For a selected planet the garrison text becomes the number its standing order keeps back,
    // and garrisonIsKeep lets the drawing tell the two meanings apart.
    if (plan && plan->hasStanding && containsIndex(match.selection, slot))
        keep = findStandingOrder(match.planner.standingOrders, slot);
    if (keep) {
        texts.garrison = std::to_string(keep->keep);
        texts.garrisonIsKeep = true;
    } else {
        // The amounts list may be shorter than the planet list; a planet beyond its end sends
        // nothing. Otherwise the text shows what would remain after the planned send.
        const int64_t sending = plan && index < plan->amounts.size() ? plan->amounts[index] : 0;
        texts.garrison = std::to_string(int64_t{planet.garrison} - sending);
    }
    // On a crowded board the production of an owned planet moves inside the disc, to 3 below the
    // centre, so the garrison is raised to make room.
    texts.garrisonTop = p.y - (crowded && owned ? 15.0f : 10.0f);

    texts.name = planet.name;
    // Seat 1 and the local seat trade numbers for display. With a local seat of 3, planets of
    // owner 1 read P3, those of owner 3 read P1, and the rest keep their own number. A local seat
    // of 0 adds no number.
    if (match.localSeat != 0 && owned) {
        int32_t shown = planet.owner;
        if (planet.owner == 1) {
            shown = match.localSeat;
        } else if (planet.owner == match.localSeat) {
            shown = 1;
        }
        texts.name += " P" + std::to_string(shown);
    }
    texts.nameSize = crowded ? 16 : 19;
    texts.nameTop = p.y + r + (crowded ? 5.0f : 9.0f);

    if (owned) texts.production = "+" + std::to_string(planet.production);
    texts.productionSize = crowded ? 13 : 16;
    texts.productionTop = crowded ? p.y + 3.0f : p.y - r - 20.0f;
    return texts;
}

} // namespace qv

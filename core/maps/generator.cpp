// The seeded map generator: grid geometry, fixed cells, fill, spread, trim, planets, rivals and crowns.
#include "core/maps/generator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

// Planet j between the two home planets takes name j - 1. With 60 planets the last such index is
// 57, so raising kMaxPlanets needs more names here.
const char* const kStarNames[kStarNameCount] = {
    "Lyra",   "Mira",     "Vela",    "Corvus",  "Pavo",   "Ara",     "Orion",   "Carina",  "Draco",  "Lupus",
    "Vega",   "Eridanus", "Phoenix", "Cetus",   "Aquila", "Indus",   "Hydra",   "Perseus", "Dorado", "Norma",
    "Fornax", "Cygnus",   "Pyxis",   "Volans",  "Crux",   "Pictor",  "Lacerta", "Apus",    "Altair", "Deneb",
    "Rigel",  "Spica",    "Sirius",  "Albireo", "Atlas",  "Maia",    "Electra", "Merak",   "Dubhe",  "Izar",
    "Alcor",  "Mizar",    "Capella", "Alhena",  "Castor", "Pollux",  "Alnair",  "Alnilam", "Algol",  "Enif",
    "Saiph",  "Atria",    "Nashira", "Sargas",  "Hadar",  "Rasalas", "Menkent", "Zosma"};

namespace {

// Both tables are read with (j - 1) % 5, so neutral planets repeat this pattern in list order.
constexpr int32_t kNeutralGarrisons[5] = {7, 9, 13, 9, 7};
constexpr int32_t kNeutralProductions[5] = {2, 3, 4, 3, 2};
// Kept squared so the spacing test stays in whole numbers; a distance of exactly 97 is allowed.
constexpr int32_t kMinGapSquared = 97 * 97;

// Halves go away from zero, which std::round does; the casts are safe for the clamped inputs.
int32_t nearest(double v) {
    return static_cast<int32_t>(std::round(v));
}
int32_t ceilInt(double v) {
    return static_cast<int32_t>(std::ceil(v));
}

// Positions bucketed by 97-unit squares, so the spacing test looks at the 3 x 3 buckets around a point
// instead of every position. Two points closer than 97 units lie in neighbouring buckets; clamping the
// bucket of a point outside the field keeps that true, so the answer is the full scan's.
class SpacingGrid {
  public:
    // Two extra columns and rows take the points on or past the edges. With width 810 there are 10
    // columns: a point at the right edge gives 810 / 97 + 1 = 9, the last one.
    SpacingGrid(const std::vector<MapPoint>& positions, int32_t left, int32_t top, int32_t width,
                int32_t height)
        : left_(left), top_(top), columns_(width / 97 + 2), rows_(height / 97 + 2),
          buckets_(static_cast<size_t>(columns_ * rows_)), bucketOf_(positions.size()) {
        for (size_t i = 0; i < positions.size(); ++i) {
            bucketOf_[i] = bucket(positions[i]);
            buckets_[bucketOf_[i]].push_back({i, positions[i]});
        }
    }

    bool tooCloseToOthers(size_t self, MapPoint p) const {
        const int32_t bx = column(p.x), by = row(p.y);
        for (int32_t cy = std::max(by - 1, 0); cy <= std::min(by + 1, rows_ - 1); ++cy)
            for (int32_t cx = std::max(bx - 1, 0); cx <= std::min(bx + 1, columns_ - 1); ++cx)
                for (const Entry& e : buckets_[static_cast<size_t>(cy * columns_ + cx)]) {
                    const int32_t dx = e.at.x - p.x;
                    const int32_t dy = e.at.y - p.y;
                    // The planet's own entry still holds its old place during the test, so it is
                    // skipped; otherwise short moves would be refused.
                    if (dx * dx + dy * dy < kMinGapSquared && e.index != self) return true;
                }
        return false;
    }

    // Must follow each change to positions[i], or later spacing tests use an old place. The order
    // inside a bucket may change freely, because the test asks only whether some entry is too
    // close.
    void move(size_t i, MapPoint to) {
        auto& from = buckets_[bucketOf_[i]];
        const auto at = std::find_if(from.begin(), from.end(), [i](const Entry& e) { return e.index == i; });
        const size_t target = bucket(to);
        if (target == bucketOf_[i]) {
            at->at = to;
            return;
        }
        from.erase(at);
        buckets_[target].push_back({i, to});
        bucketOf_[i] = target;
    }

  private:
    struct Entry {
        size_t index;
        MapPoint at;
    };
    // Rounds down for negative values as well: -1 gives -1 and -98 gives -2. Plain division would
    // put -96 to 96 into one bucket of double width and break the 3 x 3 search.
    static int32_t floorDiv(int32_t v) { return v >= 0 ? v / 97 : -((-v + 96) / 97); }
    int32_t column(int32_t x) const { return std::clamp(floorDiv(x - left_) + 1, 0, columns_ - 1); }
    int32_t row(int32_t y) const { return std::clamp(floorDiv(y - top_) + 1, 0, rows_ - 1); }
    size_t bucket(MapPoint p) const { return static_cast<size_t>(row(p.y) * columns_ + column(p.x)); }

    int32_t left_, top_, columns_, rows_;
    std::vector<std::vector<Entry>> buckets_;
    std::vector<size_t> bucketOf_;
};

// Takes planets in list order and gives each up to 16 random places near its current one. The
// first that keeps the gap is used; if none does, the planet stays where it is.
void spreadSmall(const MapGeometry& g, std::vector<MapPoint>& positions, std::mt19937& engine) {
    SpacingGrid grid(positions, g.left, g.top, g.width, g.height);
    for (size_t i = 0; i < positions.size(); ++i) {
        for (int tries = 0; tries < 16; ++tries) {
            const MapPoint at = positions[i];
            // x and y are drawn in separate statements to fix their order. Swapping them, or
            // drawing both inside one call's arguments, could change the map a seed gives.
            const int32_t x =
                portableUniform(engine, std::max(g.left, at.x - 60), std::min(g.left + g.width, at.x + 60));
            const int32_t y =
                portableUniform(engine, std::max(g.top, at.y - 56), std::min(g.top + g.height, at.y + 56));
            if (!grid.tooCloseToOthers(i, {x, y})) {
                positions[i] = {x, y};
                grid.move(i, {x, y});
                break;
            }
        }
    }
}

// Makes 96 passes with one try per planet in each, and a refused try leaves the planet in place.
// Passes 0, 4, 8 and so on draw from the planet's whole allowed area; the others stay within 42
// units of its current place.
void spreadLarge(const MapGeometry& g, std::vector<MapPoint>& positions, std::mt19937& engine) {
    const int32_t w = g.width;
    const size_t last = positions.size() - 1;
    // The literals -5 and 76 equal g.left and g.top here: a large field is at least 837 by 250, so
    // mapGeometry adds no centring offset.
    SpacingGrid grid(positions, -5, 76, w, g.height);
    for (int pass = 0; pass < 96; ++pass) {
        const bool narrow = pass % 4 != 0;
        for (size_t i = 0; i < positions.size(); ++i) {
            const MapPoint at = positions[i];
            int32_t xLow = -5, xHigh = w - 5;
            // The first and last positions are the two home planets. Each stays in a 95-unit band
            // at the side it is already on, so the homes remain at opposite ends.
            if (i == 0 || i == last) {
                if (at.x < w / 2) {
                    xLow = -5;
                    xHigh = 90;
                } else {
                    xLow = w - 100;
                    xHigh = w - 5;
                }
            } else if (i == 1) {
                xLow = w / 3;
                xHigh = 2 * w / 3;
            }
            int32_t yLow = 76, yHigh = g.height + 76;
            if (narrow) {
                xLow = std::max(xLow, at.x - 42);
                xHigh = std::min(xHigh, at.x + 42);
                yLow = std::max(yLow, at.y - 42);
                yHigh = std::min(yHigh, at.y + 42);
            }
            const int32_t x = portableUniform(engine, xLow, xHigh);
            const int32_t y = portableUniform(engine, yLow, yHigh);
            if (!grid.tooCloseToOthers(i, {x, y})) {
                positions[i] = {x, y};
                grid.move(i, {x, y});
            }
        }
    }
}

int64_t squaredDistance(const Planet& a, const Planet& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

} // namespace

// Rejection sampling: outputs below 2^32 mod range are redrawn, so the rest divide evenly among
// the results. For [0, 2] the range is 3 and the threshold 1, so only an output of 0 is redrawn.
// Unsigned wraparound makes negative bounds work. Needs lo <= hi and fewer than 2^32 values, since
// a range of 0 would divide by zero.
int32_t portableUniform(std::mt19937& engine, int32_t lo, int32_t hi) {
    const uint32_t ulo = static_cast<uint32_t>(lo);
    const uint32_t range = static_cast<uint32_t>(hi) - ulo + 1u;
    const uint32_t threshold = (ulo - static_cast<uint32_t>(hi) - 1u) % range;
    uint32_t r = 0;
    do {
        r = static_cast<uint32_t>(engine());
    } while (r < threshold);
    return static_cast<int32_t>(ulo + r % range);
}

// Small maps place exactly the planets asked for and scale the steps by density. Large maps place
// extra cells for generateMap to trim: 20 planets at density 50 give 20 * 2 = 40 cells, a field of
// 1323 by 396, 5 rows and 8 columns. At density 100 there are no extras, at density 0 four times
// the planets.
MapGeometry mapGeometry(int32_t planets, int32_t density) {
    MapGeometry g;
    g.large = planets > 15;
    double m = 0.0;
    if (g.large) {
        const double t = planets * std::exp2((100 - density) / 50.0);
        g.cells = nearest(t);
        m = std::sqrt(t / 15.0);
    } else {
        g.cells = planets;
        m = std::exp2((50 - density) / 100.0);
    }
    g.width = ceilInt(m * 810.0);
    g.colStep = nearest(m * 184.0);
    // At least 97, so that vertical neighbours on a small grid start with the required gap.
    g.rowStep = std::max(nearest(m * 113.0), 97);
    g.height = ceilInt(m * 242.0);
    // Room for three rows, with 8 units left above the first and below the last.
    if (!g.large) g.height = std::max(g.height, 2 * g.rowStep + 16);
    g.left = std::max((810 - g.width) / 2, 0) - 5;
    g.top = std::max((242 - g.height) / 2, 0) + 76;
    if (g.large) {
        // Rows start at least 97 apart; columns are rounded up so that the grid has room for all
        // g.cells.
        g.rows = g.height / 97 + 1;
        g.columns = (g.cells + g.rows - 1) / g.rows;
    } else {
        g.rows = 3;
        g.columns = 5;
    }
    return g;
}

// Cells are numbered down the columns: with 5 rows, cell 7 is row 2 of column 1. generateMap
// relies on this when it picks cells from the first, middle and last columns.
void cellPosition(const MapGeometry& g, int32_t cell, std::vector<MapPoint>& positions) {
    const int32_t row = cell % g.rows;
    const int32_t column = cell / g.rows;
    if (g.large) {
        // Large grids always have several rows and columns; the guards only keep a bad geometry defined.
        const int32_t x = column * g.width / std::max(g.columns - 1, 1) - 5;
        const int32_t y = row * g.height / std::max(g.rows - 1, 1) + 76;
        positions.push_back({x, y});
    } else {
        const int32_t x = (column - 2) * g.colStep + g.width / 2 + g.left;
        const int32_t y = (row - 1) * g.rowStep + g.height / 2 + g.top;
        positions.push_back({x, y});
    }
}

std::vector<Planet> generateMap(int32_t planets, int32_t crowns, int32_t density, int32_t rivals,
                                std::mt19937& engine) {
    // The order matters: the rival limit needs p and the crown limit needs both. With 3 planets
    // this leaves 1 rival and at most 1 crown.
    const int32_t p = std::clamp(planets, kMinPlanets, kMaxPlanets);
    const int32_t r = std::clamp(rivals, 1, p - 2);
    const int32_t c = std::clamp(crowns, 0, std::min(p - r - 1, 5));
    const int32_t d = std::clamp(density, 0, 100);
    const MapGeometry g = mapGeometry(p, d);
    const int32_t n = g.cells;

    // The number and order of engine draws from here on decide the map, so adding, removing or
    // moving one changes what existing seeds produce.
    const int32_t leftCell = portableUniform(engine, 0, g.rows - 1);
    const int32_t rightCell = (g.columns - 1) * g.rows + portableUniform(engine, 0, g.rows - 1);
    const bool rightIsHome = portableUniform(engine, 0, 1) == 1;
    const int32_t homeCell = rightIsHome ? rightCell : leftCell;
    const int32_t farCell = rightIsHome ? leftCell : rightCell;
    const int32_t middleCell = (g.columns / 2) * g.rows + portableUniform(engine, 0, g.rows - 1);

    std::vector<MapPoint> positions;
    positions.reserve(static_cast<size_t>(g.rows * g.columns) + 1);
    // The list order is a contract for the steps below: home first, middle second, far home last.
    cellPosition(g, homeCell, positions);
    cellPosition(g, middleCell, positions);

    std::vector<int32_t> cells(static_cast<size_t>(g.rows * g.columns));
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<int32_t>(i);
    portableShuffle(engine, cells);
    for (const int32_t cell : cells) {
        // Stops one short of n to leave room for the far home, which is added after the loop.
        if (positions.size() >= static_cast<size_t>(n - 1)) break;
        if (cell == homeCell || cell == farCell || cell == middleCell) continue;
        cellPosition(g, cell, positions);
    }
    cellPosition(g, farCell, positions);

    if (g.large)
        spreadLarge(g, positions, engine);
    else
        spreadSmall(g, positions, engine);

    if (g.large && positions.size() > static_cast<size_t>(p)) {
        // Shuffles everything but the first two and the last, then cuts to p. With 40 positions
        // and p = 20, indices 2 to 38 are shuffled, and the far home is copied to index 19 before
        // the cut so that it survives.
        portableShufflePoints(engine, std::span<MapPoint>(positions).subspan(2, positions.size() - 3));
        positions[static_cast<size_t>(p - 1)] = positions.back();
        positions.resize(static_cast<size_t>(p));
    }

    std::vector<Planet> out(static_cast<size_t>(p));
    for (size_t j = 0; j < out.size(); ++j) {
        Planet& planet = out[j];
        planet.x = positions[j].x;
        planet.y = positions[j].y;
        if (j == 0) {
            planet = {"Sol", planet.x, planet.y, 1, 32, 3};
        } else if (j + 1 == out.size()) {
            planet = {"Antares", planet.x, planet.y, 2, 32, 3};
        } else {
            planet.name = kStarNames[j - 1];
            planet.garrison = kNeutralGarrisons[(j - 1) % 5];
            planet.production = kNeutralProductions[(j - 1) % 5];
        }
    }

    // Further rivals go where they are farthest from every owned planet; with crowns the middle stays
    // neutral.
    const size_t first = c >= 1 ? 2 : 1;
    // Seats 1 and 2 are already set, so one rival means no rounds here. Each new seat counts as
    // owned in the next round, and on equal gaps the lower index wins.
    for (int32_t seat = 3; seat <= r + 1; ++seat) {
        size_t best = out.size();
        int64_t bestGap = -1;
        for (size_t i = first; i + 1 < out.size(); ++i) {
            if (out[i].owner != 0) continue;
            int64_t gap = std::numeric_limits<int64_t>::max();
            for (const Planet& other : out)
                if (other.owner != 0) gap = std::min(gap, squaredDistance(out[i], other));
            if (gap > bestGap) {
                bestGap = gap;
                best = i;
            }
        }
        if (best == out.size()) break;
        out[best].owner = seat;
        out[best].garrison = 32;
        out[best].production = 3;
    }

    // c is at most p - r - 1, the number of planets still neutral, so there is a place for each
    // crown.
    int32_t crownsLeft = c;
    for (Planet& planet : out) {
        if (crownsLeft == 0) break;
        if (planet.owner != 0) continue;
        planet.garrison = 18;
        planet.production = 7;
        --crownsLeft;
    }
    return out;
}

// A new engine per call makes the result depend on the spec alone, not on earlier calls.
std::vector<Planet> generateFromSeed(const SeedSpec& spec) {
    std::mt19937 engine(spec.seed);
    return generateMap(spec.planets, spec.crowns, spec.density, spec.rivals, engine);
}

// Gives 1 for 3 planets or fewer and 5 from 7 upwards. This is tighter than generateMap, which
// accepts up to p - 2 rivals.
int32_t rivalLimit(int32_t planets) {
    return std::min(std::max(planets, 3), 7) - 2;
}

// Uses generateMap's crown bound after limiting the rivals: 7 planets with 5 rivals leave room for
// 1 crown.
int32_t crownLimit(int32_t planets, int32_t rivals) {
    const int32_t r = std::clamp(rivals, 1, rivalLimit(planets));
    return std::min(std::max(planets - r - 1, 0), 5);
}

// One engine per thread, so concurrent callers need no lock.
uint32_t freshSeed() {
    thread_local std::mt19937 engine{std::random_device{}()};
    return static_cast<uint32_t>(engine());
}

} // namespace qv

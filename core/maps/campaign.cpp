// The campaign: level seeds and reference turns of the four universes, level parameters drawn from the
// salted seed, level maps, points and the pending score of a won level.
#include "core/maps/campaign.h"

#include <stdexcept>

namespace qv {

namespace {

// Turns a universe and level number into a map to play, and a board into points and a score line.
// Levels count from 1, and checkLevel guards the table reads that have no bounds check of their
// own. A level's fixed seed is used twice: as it is for the map generator, and salted to draw the
// level's parameters, so a level has the same spec every time. The reference turns set the par
// that levelPoints measures against.
constexpr std::array<uint32_t, 20> kFirstUniverseSeeds = {
    3251585955u, 3586665263u, 3315371346u, 165763896u,  4216384319u, 3457479717u, 727942875u,
    2179544207u, 2647298555u, 3097913473u, 2902412961u, 2850767u,    2441142062u, 4220856758u,
    841009475u,  971784899u,  3749771673u, 2017081549u, 1179010498u, 3703717315u};

constexpr std::array<uint32_t, 100> kUniverse3Seeds = {
    1173762385u, 1320479416u, 4032243786u, 4149397141u, 3841439315u, 2224279165u, 1951538744u, 3811454533u,
    1222688243u, 476777077u,  3971328296u, 3565941859u, 3106719388u, 1993486521u, 3547944366u, 907143034u,
    2106525857u, 2800039392u, 609164053u,  2186591293u, 1065018926u, 2252969150u, 3405460273u, 3520043664u,
    3699209939u, 1708571023u, 2975541288u, 2506082515u, 2532257450u, 2368486352u, 141652384u,  3333439660u,
    1405535436u, 3521339988u, 393487947u,  1291940294u, 3613523845u, 3992764153u, 924718259u,  3304582788u,
    530171504u,  3719881641u, 3736455115u, 4069844985u, 1974070170u, 267224363u,  3302605615u, 2911707023u,
    2013359648u, 1837155056u, 112591274u,  3961154133u, 870955515u,  662611731u,  3499841627u, 352379574u,
    1137527493u, 1617047954u, 1017521714u, 639509017u,  2611616666u, 4127783994u, 646448277u,  1363802722u,
    526862411u,  1712341012u, 2087481222u, 929668632u,  3429338711u, 855517307u,  2420049922u, 768867304u,
    688610317u,  1544913938u, 2223707753u, 741871144u,  1770722779u, 2439365814u, 3815504333u, 4200676180u,
    1679406221u, 2565767439u, 1103426326u, 601674861u,  4136478987u, 3032325606u, 840425185u,  1166304880u,
    1876258305u, 2987620010u, 1041835479u, 3673733945u, 4086584603u, 1570267475u, 1918526497u, 1831322305u,
    4116112364u, 3421241391u, 392792401u,  4191298379u};

// One seed serves two levels: 1 and 2 share the first, 19 and 20 the tenth.
constexpr std::array<uint32_t, 10> kUniverse4PairSeeds = {2829659599u, 2710688u,    69604332u,  919952231u,
                                                          1817632127u, 3910467254u, 242087117u, 2481624445u,
                                                          1276899977u, 2250505562u};

constexpr std::array<int32_t, 140> kReferenceTurns = {
    // universe 1
    19, 19, 19, 21, 23, 23, 23, 23, 23, 23,
    // universe 2
    19, 28, 19, 24, 24, 24, 24, 24, 24, 24,
    // universe 3
    14, 21, 22, 25, 28, 31, 32, 34, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 48, 49, 50, 52, 54, 55,
    57, 60, 63, 69, 102, 50, 50, 50, 49, 49, 47, 57, 40, 45, 43, 43, 39, 50, 50, 32, 37, 41, 37, 45, 49, 41,
    48, 45, 48, 38, 34, 34, 32, 35, 31, 21, 49, 40, 32, 57, 47, 43, 50, 45, 49, 35, 22, 46, 45, 44, 51, 46,
    36, 32, 32, 22, 21, 24, 50, 17, 17, 17, 57, 16, 17, 48, 55, 40, 21, 32, 40, 49, 31, 45,
    // universe 4
    18, 17, 15, 19, 21, 19, 20, 19, 23, 19, 17, 17, 24, 18, 11, 16, 21, 18, 13, 16};

// The universe check is the table's own bounds check; only the level gets the campaign's message.
void checkLevel(int32_t universe, int32_t level) {
    const int32_t count = levelCount(universe);
    if (level < 1 || level > count) throw std::out_of_range("Unknown campaign level");
}

// Level parameters use a multiply-shift draw without rejection, unlike the map generator's.
uint32_t campaignDraw(std::mt19937& engine, uint32_t n) {
    // Scales a 32-bit draw into 0 to n - 1: a draw of 2147483648 with n = 58 gives 29. The product
    // must be 64 bits wide, as the result is its upper half.
    return static_cast<uint32_t>((static_cast<uint64_t>(engine()) * n) >> 32);
}

} // namespace

int32_t levelCount(int32_t universe) {
    // Universe 0 wraps round to the largest size_t, so at() throws for it as for a number past the
    // table.
    return kLevelCounts.at(static_cast<size_t>(universe) - 1);
}

int32_t campaignBoardId(int32_t universe) {
    return universe == 3 ? 1003 : universe;
}

uint32_t levelSeed(int32_t universe, int32_t level) {
    checkLevel(universe, level);
    const auto index = static_cast<size_t>(level - 1);
    if (universe == 3) return kUniverse3Seeds[index];
    if (universe == 4) return kUniverse4PairSeeds[index / 2];
    // Universes 1 and 2 share one table in blocks of ten: universe 2, level 3 reads index 12.
    return kFirstUniverseSeeds[static_cast<size_t>(universe - 1) * 10 + index];
}

SeedSpec campaignLevelSpec(int32_t universe, int32_t level, uint32_t seed) {
    SeedSpec spec{seed, 7, 0, 50, 1, 1, 1};
    std::mt19937 engine(seed ^ kCampaignSalt);
    switch (universe) {
    case 1:
        break;
    case 2:
        spec.planets = 9;
        spec.crowns = 1;
        break;
    case 3:
        // The draws share one engine, so their order is part of every level: moving or adding one
        // changes those after it. Planets range from 3 to 60, density from 0 to 100.
        spec.planets = 3 + static_cast<int32_t>(campaignDraw(engine, 58));
        spec.density = static_cast<int32_t>(campaignDraw(engine, 101));
        // The bound uses the planet count just drawn: 3 planets allow 1 rival, 7 or more allow up
        // to 5.
        spec.rivals = 1 + static_cast<int32_t>(
                              campaignDraw(engine, static_cast<uint32_t>(std::min(spec.planets - 2, 5))));
        spec.crowns = level % 10 == 0 ? 1 : 0;
        spec.aiLevel = 2;
        break;
    case 4:
        // Gives 11 to 15 planets and a density of 25 to 75. The level is not read here, so both
        // levels of a pair get the same spec.
        spec.planets = 11 + static_cast<int32_t>(campaignDraw(engine, 5));
        spec.density = 25 + static_cast<int32_t>(campaignDraw(engine, 51));
        spec.crowns = 1;
        spec.aiLevel = 2;
        break;
    default:
        throw std::out_of_range("Unknown campaign universe");
    }
    return spec;
}

std::vector<Planet> campaignLevelMap(int32_t universe, int32_t level) {
    checkLevel(universe, level);
    auto planets = generateFromSeed(campaignLevelSpec(universe, level, levelSeed(universe, level)));
    if (universe == 2 && planets.size() > 1) planets[1].name = "Crown";
    // An even level is the map of the level before it with the owners of the first and last
    // planets exchanged.
    if (universe == 4 && level % 2 == 0) std::swap(planets.front().owner, planets.back().owner);
    return planets;
}

int32_t levelReferenceTurns(int32_t universe, int32_t level) {
    checkLevel(universe, level);
    size_t index = static_cast<size_t>(level - 1);
    // The table is one flat run in universe order, so the level counts must stay in step with it.
    // With ten levels in each of the first two universes, universe 3, level 31 reads index 50,
    // which holds 102.
    for (int32_t u = 1; u < universe; ++u)
        index += static_cast<size_t>(levelCount(u));
    return kReferenceTurns[index];
}

int64_t levelPoints(int32_t universe, int32_t level, int64_t turns) {
    // Keeps zero out of the division below. It comes before the level check, so an unknown level
    // gives 0 here instead of throwing.
    if (turns <= 0) return 0;
    const int64_t reference = levelReferenceTurns(universe, level);
    // Adding half the divisor rounds to the nearest point: a reference of 19 met in 24 turns gives
    // 190012 / 24 = 7917, where plain division gives 7916. Matching the reference gives 10000.
    return (reference * 10000 + turns / 2) / turns;
}

PendingScore makePendingScore(int32_t universe, int32_t level, const Board& board) {
    PendingScore score;
    score.universe = universe;
    score.level = level;
    score.difficulty = board.difficulty;
    // Whole turns with a started one counting; written without tick + 19 so a huge tick cannot overflow.
    const int64_t tick = board.tick;
    score.turns =
        tick >= 0 ? tick / kTicksPerTurn + (tick % kTicksPerTurn != 0 ? 1 : 0) : (tick + 19) / kTicksPerTurn;
    // Seat 1's ships count both on its planets and in flight, so launching a fleet late does not
    // lose them from the score.
    for (const Planet& planet : board.planets)
        if (planet.owner == 1) score.ships += planet.garrison;
    for (const Fleet& fleet : board.fleets)
        if (fleet.seat == 1) score.ships += fleet.ships;
    score.board = campaignBoardId(universe);
    return score;
}

// The order of the fields is the format. The universe appears only through its board id, which is
// 1003 for universe 3.
std::string scoreLine(const PendingScore& score) {
    return std::to_string(score.board) + ' ' + std::to_string(score.difficulty) + ' ' +
           std::to_string(score.level) + ' ' + std::to_string(score.turns) + ' ' +
           std::to_string(score.ships);
}

} // namespace qv

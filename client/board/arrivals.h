// What is coming where and when: the keys of arrival groups and picked routes, which fleets belong to
// a group, the arrival totals of a planet, the arrival-time words, the path-focus tooltip and the
// arrivals panel of the bottom bar. Everything but the two draw functions needs no window.
#pragma once

#include "client/board/camera.h"
#include "core/model/match.h"
#include "core/model/screen_keys.h"
#include "services/rooms/session.h"

#include <raylib.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// (step, seat) -> ships, ascending by step, then seat.
using ArrivalTotals = std::map<std::pair<int32_t, int32_t>, int64_t>;

struct GroupArrivalTotals {
    const Fleet* representative = nullptr; // a fleet of the Board, kind 0 only
    std::map<int32_t, int64_t> steps;      // step -> ships
};

struct ArrivalTooltip {
    Vector2 anchor{};  // canvas
    Rectangle box{};   // canvas
    Rectangle pager{}; // canvas strip of the page buttons, only with pages > 1
    std::vector<std::string> lines;
    int32_t page = 0;
    int32_t pages = 1;
};

ArrivalGroupKey fleetGroupKey(const Board& board, const Fleet& fleet, double clock);
ArrivalGroupKey routeGroupKey(int32_t seat, uint64_t from, uint64_t to, float fraction);
// Steps until a tick: turns in a turn-based match, whole seconds (rounded up) in real time.
int32_t arrivalStep(const Board& board, int64_t arriveTick, double clock);
// The ships the fleet arrives with when it belongs to the key's group, else 0.
int32_t fleetInGroup(const ArrivalGroupKey& key, const Board& board, const Fleet& fleet);
inline int32_t fleetInGroup(const ArrivalGroupKey& key, const Match& match, const Fleet& fleet) {
    return fleetInGroup(key, match.board, fleet);
}
bool isGroupFleet(const ArrivalGroupKey& key, const Fleet& fleet);
bool sameRouteGroup(const ArrivalGroupKey& a, const ArrivalGroupKey& b);
ArrivalTotals arrivalTotals(const Board& board, uint64_t planet, double clock);
GroupArrivalTotals groupArrivalTotals(const ArrivalGroupKey& key, const Board& board, double clock);
std::string arrivalTimeText(int32_t steps, bool turnBased);

ArrivalTooltip buildArrivalTooltip(const Match& match, const ScreenLayout& layout);
// On the canvas, inside the board view's scissor.
void drawArrivalTooltip(const Match& match, const ScreenLayout& layout);

// The rectangles of the arrivals panel that its draw and the game input's presses share.
inline constexpr Rectangle kArrivalsSummaryRect{12.0f, 472.0f, 277.0f, 60.0f};

struct ArrivalsPanelLayout {
    bool open = false; // the list is open (the Match's arrivalsPage is present)
    Rectangle panel{};
    Rectangle close{};
    int32_t page = 0;
    int32_t pages = 1;
    int32_t rows = 1;
    Rectangle previous{}; // only with pages > 1
    Rectangle next{};
    bool previousEnabled = false;
    bool nextEnabled = false;
};
ArrivalsPanelLayout arrivalsPanelLayout(const Match& match, uint64_t planet);

// The summary line of the bottom bar's arrivals button: the entries of the first step, as far as they fit.
struct ArrivalsSummaryItem {
    std::string text;
    float x = 0.0f;
    int32_t seat = -1; // -1: a dim text ("+k", "No incoming ships", "None / next in ...")
};
std::string arrivalsHeader(const ArrivalTotals& totals, bool turnBased);
std::vector<ArrivalsSummaryItem> arrivalsSummary(const ArrivalTotals& totals, bool turnBased,
                                                 const RoomSession& room);

void drawArrivalsPanel(const Match& match, const RoomSession& room, uint64_t planet, float pointerX,
                       float pointerY);

} // namespace qv

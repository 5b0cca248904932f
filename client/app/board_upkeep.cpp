// Selection, arrivals-panel and fit upkeep of one frame.
#include "client/app/board_upkeep.h"

#include "client/board/arrivals.h"

#include <algorithm>

namespace qv {

namespace {

// Brings the match's selection, panels and view back in line with the board once per frame. The
// four steps share Match: pruning can empty the selection, which the arrivals step then sees in
// the same frame, so their order matters. The fit comes last and works on the screen's layout.
constexpr int32_t kLocalSeat = 1;

bool ownedLocally(const Board& board, int32_t planet) {
    // A stale index from an earlier board owns nothing.
    return planet >= 0 && static_cast<size_t>(planet) < board.planets.size() &&
           board.planets[static_cast<size_t>(planet)].owner == kLocalSeat;
}

} // namespace

void dropStalePathFocus(Match& match) {
    if (!match.pathFocus) return;
    const ArrivalGroupKey& key = *match.pathFocus;
    // A group counts as alive while one fleet gives a positive fleetInGroup result; an empty fleet
    // list also drops the focus, since none_of is then true.
    if (std::none_of(match.board.fleets.begin(), match.board.fleets.end(),
                     [&](const Fleet& fleet) { return fleetInGroup(key, match.board, fleet) > 0; })) {
        match.pathFocus.reset();
    }
}

void pruneSelection(Match& match, GameScreenState& screen) {
    std::vector<int32_t>& selection = match.selection;
    // Moves the planets still owned to the front in their old order, so the last survivor stays
    // last: 4, 7, 9 with 7 lost becomes 4, 9.
    const auto kept = std::stable_partition(selection.begin(), selection.end(), [&](int32_t planet) {
        return ownedLocally(match.board, planet);
    });
    if (kept == selection.end()) return;
    selection.erase(kept, selection.end());
    if (selection.empty()) {
        match.selectMore = false;
        match.autoOrders = false;
    } else if (screen.layout.floating) {
        // Indexing is in range here, because each survivor has passed ownedLocally.
        const Planet& last = match.board.planets[static_cast<size_t>(selection.back())];
        const Rectangle rect = placeFloatingPanel(screen.layout, match.board.planets, match.board.mode == 1,
                                                  planetToCanvas(screen.layout, last));
        match.sendPanelPlaced = false;
        match.sendPanelRect = {rect.x, rect.y, rect.width, rect.height};
    }
    // Reached only when a planet was dropped, even if others remain selected.
    match.arrivalsPage.reset();
}

void closeIdleArrivals(Match& match) {
    if ((match.selection.empty() && !match.focusPlanet) || match.board.winner || match.board.eliminated) {
        match.arrivalsPage.reset();
    }
}

void runFitStep(Match& match, GameScreenState& screen) {
    if (!match.fitPending) return;
    fitView(screen.layout, match.board.planets, match.board.hazards);
    screen.pointerDown = false;
    screen.panelDragging = false;
    screen.sliderDragging = false;
    screen.pinchDistance = 0.0f;
    match.fitPending = false;
}

void keepBoardUpkeep(Match& match, GameScreenState& screen) {
    dropStalePathFocus(match);
    pruneSelection(match, screen);
    closeIdleArrivals(match);
    runFitStep(match, screen);
}

} // namespace qv

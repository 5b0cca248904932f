// Fuzzes the board drawing's logic with every board the snapshot reader accepts: poses, labels, arrival
// keys and windows, totals and the tooltip must stay finite and in range, whatever the ticks, places and
// productions of the board.
#include "client/board/arrivals.h"
#include "client/board/board_layout.h"
#include "client/screens/text_measure.h"
#include "core/replay/snapshot.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

// Turns one input into a board, moves it into a match with a fitted layout, and runs the scene,
// display clock, group keys, tooltips and arrival totals over it, aborting at the first broken
// bound. Text widths come from this fixed formula, installed before anything is built: 10 bytes at
// size 20 measure 100. The match must carry the path focus before each tooltip is built, because
// the tooltip call takes no key.
float halfSize(std::string_view text, float size) {
    return static_cast<float>(text.size()) * size * 0.5f;
}

void check(bool ok) {
    if (!ok) std::abort();
}

bool finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool finite(Rectangle r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no mode byte, and size - 1 below would wrap to a huge length.
    if (size < 1) return 0;
    qv::setTextMeasurer(halfSize);
    // The first byte picks the mode, the layout, the hidden path and the display offset.
    const int32_t mode = data[0] % 2;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    qv::Board board;
    try {
        board = qv::readSnapshot(text, 1, mode, -1);
    } catch (const std::runtime_error&) {
        return 0;
    }
    qv::Match match(board.mode, board.planets, 1, board.hazards);
    // The constructor reads the board's fields, so the move has to come after it; from here on
    // only match.board is valid.
    match.board = std::move(board);
    // Integer division comes first, so the offset is a whole number from 0 to 5: byte 47 gives 5,
    // byte 48 gives 0.
    match.displayOffset = static_cast<double>(data[0] / 8 % 6);
    qv::ScreenLayout layout;
    layout.floating = (data[0] & 2) != 0;
    qv::fitView(layout, match.board.planets, match.board.hazards);
    const bool hide = (data[0] & 4) != 0;

    const qv::BoardScene scene = qv::buildBoardScene(match, layout, hide);
    for (const auto* poses : {&scene.bright, &scene.dim}) {
        for (const qv::FleetPose& pose : *poses) {
            check(finite(pose.position) && finite(pose.heading) && finite(pose.lineStart) &&
                  finite(pose.lineEnd));
            // A NaN fails both comparisons, so it aborts here too.
            check(pose.timeFraction >= 0.0f && pose.timeFraction <= 1.0f);
            check(std::isfinite(pose.progress));
        }
    }
    for (const qv::FleetLabel& label : scene.labels)
        check(finite(label.rect) && finite(label.anchor));

    const double clock = qv::displayClock(match);
    // Eight fleets bound the work per input, as a board can hold far more.
    for (size_t i = 0; i < match.board.fleets.size() && i < 8; ++i) {
        const qv::Fleet& fleet = match.board.fleets[i];
        const qv::ArrivalGroupKey key = qv::fleetGroupKey(match.board, fleet, clock);
        const auto& group = std::get<qv::ArrivalFleetGroup>(key.detail);
        check(group.windowFirst <= group.windowLast);
        check(qv::arrivalStep(match.board, fleet.arriveTick, clock) >= 0);
        match.pathFocus = key;
        const qv::ArrivalTooltip tip = qv::buildArrivalTooltip(match, layout);
        check(finite(tip.anchor) && finite(tip.box) && tip.pages >= 1 && tip.page >= 0 &&
              tip.page < tip.pages);
        match.pathFocus = qv::routeGroupKey(fleet.seat, fleet.from, fleet.to, 0.5f);
        check(finite(qv::buildArrivalTooltip(match, layout).box));
        for (const auto& [stepSeat, ships] : qv::arrivalTotals(match.board, fleet.to, clock))
            check(stepSeat.first >= 0 && ships > 0);
    }
    return 0;
}

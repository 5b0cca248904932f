// The draw passes of the path-focus tooltip and the bottom bar's arrivals panel.
#include "client/board/arrivals.h"

#include "client/board/board_layout.h"
#include "client/board/team_name.h"
#include "client/screens/palette.h"
#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"

#include <algorithm>
#include <cstdio>

namespace qv {

// Draws the tooltip and the arrivals panel from layouts computed elsewhere, so that drawing and
// press handling can share the same rectangles. Each call builds its layout or totals afresh from
// the match and changes no state. The tooltip is skipped when its layout has no lines. The panel
// function paints the summary button first and goes on to the list only when a page is set in the
// match.
void drawArrivalTooltip(const Match& match, const ScreenLayout& layout) {
    const ArrivalTooltip tip = buildArrivalTooltip(match, layout);
    if (tip.lines.empty()) return;
    const Rectangle& box = tip.box;
    // Clamping the anchor to the box gives the box point closest to it, so the connecting line
    // meets the nearest edge or corner. The box is painted after the line and covers its end.
    const Vector2 nearest{std::clamp(tip.anchor.x, box.x, box.x + box.width),
                          std::clamp(tip.anchor.y, box.y, box.y + box.height)};
    DrawLineEx(tip.anchor, nearest, 1.0f, Palette::Accent);
    DrawRectangleRec(box, Palette::Panel);
    DrawRectangleLinesEx(box, 1.0f, Palette::Accent);
    for (size_t i = 0; i < tip.lines.size(); ++i) {
        drawLabel(tip.lines[i], box.x + box.width / 2.0f, box.y + 6.0f + 22.0f * static_cast<float>(i), 18,
                  Palette::Text, true);
    }
    if (tip.pages <= 1) return;
    const Rectangle& pager = tip.pager;
    DrawLineV({pager.x, pager.y}, {pager.x + pager.width, pager.y}, Palette::Border);
    const float top = pager.y + 8.0f;
    // The arrows are dimmed at the first and last page; the page number itself is stored from 0
    // and shown from 1.
    drawLabel("<", pager.x + 16.0f, top, 18, tip.page >= 1 ? Palette::Accent : Palette::TextDim, true);
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", tip.page + 1, tip.pages);
    drawLabel(text, pager.x + pager.width / 2.0f, top, 18, Palette::Text, true);
    drawLabel(">", pager.x + pager.width - 16.0f, top, 18,
              tip.page + 1 < tip.pages ? Palette::Accent : Palette::TextDim, true);
}

void drawArrivalsPanel(const Match& match, const RoomSession& room, uint64_t planet, float pointerX,
                       float pointerY) {
    const Board& board = match.board;
    const bool turnBased = board.mode == 1;
    const Vector2 pointer{pointerX, pointerY};
    const ArrivalTotals totals = arrivalTotals(board, planet, displayClock(match));
    // An index outside the board gives an empty name instead of an invalid read.
    const std::string name = planet < board.planets.size() ? board.planets[planet].name : std::string();

    const std::string header = arrivalsHeader(totals, turnBased);
    drawButton("", false, true, kArrivalsSummaryRect, pointer);
    drawLabel(header, 22.0f, 478.0f, 17, Palette::Text, false);
    const float headerWidth = measureText(header, 17.0f);
    // The name gets what the header leaves, starting 5 after it and ending at x = 256, clear of
    // the arrow that begins at 266.
    drawFittedText(name, 17, Palette::TextDim, false, 27.0f + headerWidth, 475.0f,
                   256.0f - (27.0f + headerWidth), 22.0f);

    const bool open = match.arrivalsPage.has_value();
    // Canvas y grows downward, so 2 puts the middle point lowest and the arrow points down while
    // the list is open; -2 turns it upward.
    const float d = open ? 2.0f : -2.0f;
    DrawLineEx({266.0f, 487.0f - d}, {272.0f, 487.0f + d}, 2.0f, Palette::Accent);
    DrawLineEx({272.0f, 487.0f + d}, {278.0f, 487.0f - d}, 2.0f, Palette::Accent);

    for (const ArrivalsSummaryItem& item : arrivalsSummary(totals, turnBased, room)) {
        drawLabel(item.text, item.x, 504.0f, 18, item.seat < 0 ? Palette::TextDim : playerColor(item.seat),
                  false);
    }
    if (!open) return;

    // The layout also limits the stored page to the existing ones, which is why panel.page is used
    // below and not match.arrivalsPage.
    const ArrivalsPanelLayout panel = arrivalsPanelLayout(match, planet);
    const float y0 = panel.panel.y;
    DrawRectangleRec(panel.panel, Palette::Panel);
    DrawRectangleLinesEx(panel.panel, 1.0f, Palette::Border);
    drawFittedText("Arrivals / " + name, 22, Palette::Text, false, 24.0f, y0 + 5.0f, 220.0f, 40.0f);
    drawButton("Close", false, true, panel.close, pointer);
    drawLabel("Arrival", 24.0f, y0 + 54.0f, 15, Palette::TextDim, false);
    drawLabel("Team", 165.0f, y0 + 54.0f, 15, Palette::TextDim, false);
    drawFittedText("Ships", 15, Palette::TextDim, true, 240.0f, y0 + 54.0f, 96.0f, 15.0f);
    const int line = static_cast<int>(y0) + 74;
    DrawLine(24, line, 336, line, Palette::Border);

    if (totals.empty()) {
        drawLabel("No incoming ships", 24.0f, y0 + 81.0f, 18, Palette::TextDim, false);
    } else {
        auto it = totals.begin();
        // The step of 6 must match the page size in arrivalsPanelLayout. With 13 entries, the
        // third page skips 12 and draws one row.
        std::advance(it, static_cast<ptrdiff_t>(panel.page) * 6);
        for (int row = 0; row < 6 && it != totals.end(); ++row, ++it) {
            // The 29 per row is the same figure the layout uses for the panel's height, so the two
            // have to change together.
            const float y = y0 + 81.0f + 29.0f * static_cast<float>(row);
            const auto [step, seat] = it->first;
            drawLabel(arrivalTimeText(step, turnBased), 24.0f, y, 18, Palette::Text, false);
            drawLabel(teamName(seat, room), 165.0f, y, 18, playerColor(seat), false);
            drawFittedText(std::to_string(it->second), 18, Palette::Text, true, 240.0f, y, 96.0f, 18.0f);
        }
    }
    // The buttons sit in the 54 that the layout adds at the bottom for paging; with one page their
    // rectangles are empty.
    if (panel.pages > 1) {
        drawButton("Previous", false, panel.previousEnabled, panel.previous, pointer);
        char text[32];
        std::snprintf(text, sizeof text, "%d / %d", panel.page + 1, panel.pages);
        drawLabel(text, 180.0f, 425.0f, 18, Palette::TextDim, true);
        drawButton("Next", false, panel.nextEnabled, panel.next, pointer);
    }
}

} // namespace qv

// Drawing the HUD: every frame from the Match, the room and the screen state; nothing is kept.
#include "client/board/hud.h"

#include "client/app/match_clock.h"
#include "client/board/arrivals.h"
#include "client/board/board_view.h"
#include "client/board/camera.h"
#include "client/board/hud_layout.h"
#include "client/board/hud_model.h"
#include "client/board/victory.h"
#include "client/screens/campaign_screen.h"
#include "client/screens/game_setup.h"
#include "client/screens/main_menu.h"
#include "client/screens/online_screen.h"
#include "client/screens/palette.h"
#include "client/screens/replay_screen.h"
#include "client/screens/screen_select.h"
#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"
#include "core/model/standing_orders.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qv {

namespace {

// Chooses what fills the 960 by 540 canvas and paints it back to front. In drawHud the victory,
// replay, menu, setup and online lobby screens each draw and return; otherwise the board goes down
// first, then the bars and send panel, then overlays. The send preview is computed once per frame
// and handed to both the board view and drawSendPanel, so the two agree; an empty preview means no
// plan can be shown now. The send panel has a docked form and a floating one, chosen by the
// layout.
Vector2 centreOf(Rectangle rect) {
    return {rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};
}

void drawCentredFit(const std::string& text, int largestSize, Color colour, Rectangle box) {
    drawFitted(fitTextCentred(text, largestSize, box), colour);
}

// A toggle is an unlabelled button, filled green with a Text outline while on.
void drawToggle(Rectangle rect, bool on, Vector2 hover) {
    drawButton("", false, true, rect, hover);
    if (on) {
        // This fill covers the button, so callers draw their mark after the toggle, in a colour
        // picked to stand out from the current state.
        DrawRectangleRec(rect, kToggleOnFill);
        DrawRectangleLinesEx(rect, 1.0f, Palette::Text);
    }
}

void drawMarkLabel(const char* text, Rectangle rect, Color colour) {
    // Lifting the text by 10, half its size of 20, centres it vertically.
    const Vector2 c = centreOf(rect);
    drawLabel(text, c.x, c.y - 10.0f, 20, colour, true);
}

void drawTriangleEitherWay(Vector2 a, Vector2 b, Vector2 c, Color colour) {
    // The library culls one winding; drawing both keeps the mark whatever the order.
    DrawTriangle(a, b, c, colour);
    DrawTriangle(a, c, b, colour);
}

// Ties the floating panel to the planet selected last. The selection must not be empty, because
// back() is undefined then; drawSendPanel checks this first.
void drawFloatingConnector(const Match& match, const GameScreenState& screen) {
    const PanelRect& r = match.sendPanelRect;
    const int32_t last = match.selection.back();
    // Selected ids are signed, so the negative test must precede the cast, which would turn -1
    // into a huge index.
    if (last < 0 || static_cast<size_t>(last) >= match.board.planets.size()) return;
    const Planet& planet = match.board.planets[static_cast<size_t>(last)];
    const Vector2 a = planetToCanvas(screen.layout, planet);
    // No line is drawn when the panel reaches above the board view or the planet is panned out of
    // sight, since it would cross the bars or lead nowhere visible.
    if (r.y < kBoardViewTop || !CheckCollisionPointRec(a, boardViewRect(screen.layout))) return;
    // Clamping gives the panel point nearest to the planet: for a panel spanning x 100 to 300 and
    // y 200 to 260, a planet at (50, 230) gives (100, 230). A planet under the panel gives its own
    // position, and the zero length then ends the drawing before the division.
    const Vector2 n{std::clamp(a.x, r.x, r.x + r.width), std::clamp(a.y, r.y, r.y + r.height)};
    const float dx = n.x - a.x;
    const float dy = n.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f)) return;
    const float gap = viewScale(screen.layout) * (planetRadius(planet) + 9.0f);
    DrawLineEx({a.x + dx / length * gap, a.y + dy / length * gap}, n, 1.5f, Palette::Border);
}

void drawShareGauge(Rectangle rect, int32_t index, bool selected) {
    const Color colour = selected ? Palette::Panel : Palette::Accent;
    const Vector2 c = centreOf(rect);
    const Rectangle outline{c.x - 14.0f, c.y - 6.0f, 28.0f, 12.0f};
    DrawRectangleLinesEx(outline, 1.0f, colour);
    // index must be 0, 1 or 2. The 28 wide outline leaves 24 inside its 2 unit margins, so the
    // bars fill a quarter, a half and all of it.
    static constexpr float widths[] = {6.0f, 12.0f, 24.0f};
    DrawRectangleRec({outline.x + 2.0f, outline.y + 2.0f, widths[index], 8.0f}, colour);
}

void drawTopBar(const Match& match, const RoomSession& room, const GameScreenState& screen, bool canOrder,
                Vector2 hover) {
    DrawRectangle(0, 0, 960, 64, Palette::Panel);
    DrawLineEx({0, kTopBarHeight}, {960, kTopBarHeight}, 1.0f, Palette::Border);
    // The title is left out while a usable floating panel reaches into the top bar, as the panel
    // is drawn later and would overlap it.
    if (!(screen.layout.floating && canOrder && match.sendPanelRect.y < kTopBarHeight))
        drawLabel("Quorvane", 20, 18, 28, Palette::Text, false);
    drawButton("Options", false, true, kOptionsButton, hover);
    drawLabel(clockText(match), 474, 23, 20, Palette::TextDim, false);
    const HudButtonModel turn = turnButtonModel(match, room);
    if (turn.shown) drawButton(turn.label, false, turn.enabled, kTurnButton, hover);
    const HudButtonModel menu = menuButtonModel(match, room);
    drawButton(menu.label, false, menu.enabled, kMenuButton, hover);
}

void drawLegend(const Match& match, const RoomSession& room, Vector2 hover) {
    const LegendModel legend = legendModel(match, room);
    for (const LegendText& text : legend.texts)
        drawLabel(text.text, text.x, 80, 16, text.colour, false);
    // Discs are numbered from 1 but coloured by seat, and rival i sits in seat i + 1. Discs stand
    // 29 apart, so the third is at x = 351.
    for (int32_t i = 1; i <= legend.rivalDiscs; ++i) {
        const float x = 293.0f + 29.0f * static_cast<float>(i - 1);
        DrawCircleV({x, 87}, 11, playerColor(i + 1));
        drawLabel(std::to_string(i), x, 80, 14, Palette::Background, true);
    }
    if (clearOrdersShown(room)) drawButton("Clear orders", false, true, kClearOrdersButton, hover);
}

} // namespace

// Without amounts the floating form shows turn progress and stops. The docked form keeps its place
// with a dash, hides the toggles and still draws the share control.
void drawSendPanel(const Match& match, const GameScreenState& screen, const std::optional<SendPlan>& amounts,
                   Vector2 hover) {
    const SendPanelLayout layout = sendPanelLayout(match, screen);
    const bool floating = screen.layout.floating;
    if (floating) {
        // This return also protects drawFloatingConnector, which reads the last selected planet.
        if (match.selection.empty()) return;
        drawFloatingConnector(match, screen);
        const Rectangle r = toRectangle(match.sendPanelRect);
        DrawRectangleRec(r, Palette::Panel);
        DrawRectangleLinesEx(r, 1.0f, Palette::Border);
        if (!amounts) {
            drawLabel("Resolving turn", r.x + r.width / 2.0f, r.y + 11.0f, 20, Palette::TextDim, true);
            const float track = r.width - 24.0f;
            DrawRectangleRec({r.x + 12.0f, r.y + 39.0f, track, 3.0f}, Palette::Border);
            // The bar restarts every 20 units of the board clock: a clock of 25 gives 5 / 20, a
            // quarter full. fmod keeps the sign of its input, so the clamp holds a negative clock
            // at empty.
            const double turnPart = std::fmod(boardClock(match.board), 20.0) / 20.0;
            const float filled = track * static_cast<float>(std::clamp(turnPart, 0.0, 1.0));
            DrawRectangleRec({r.x + 12.0f, r.y + 39.0f, filled, 3.0f}, Palette::Accent);
            return;
        }
        const std::string total = std::to_string(amounts->total);
        const int32_t size = floatingTotalSize(total);
        // Centred for the chosen size, then raised by 4 to leave room for the dots beneath.
        drawLabel(total, r.x + 29.0f, r.y + (r.height - static_cast<float>(size)) / 2.0f - 4.0f, size,
                  Palette::Text, true);
        // The dots sit symmetrically around 29, the same x on which the total is centred.
        for (float dotX : {23.0f, 29.0f, 35.0f})
            DrawCircleV({r.x + dotX, r.y + r.height - 9.0f}, 1.6f, Palette::TextDim);
    }

    if (amounts) {
        drawToggle(layout.selectMore, match.selectMore, hover);
        const Color mark = match.selectMore ? Palette::Background : Palette::Text;
        // The floating buttons carry drawn icons where the docked ones carry words; here two
        // crossed lines make a plus.
        if (floating) {
            const Vector2 c = centreOf(layout.selectMore);
            DrawLineEx({c.x - 9.0f, c.y}, {c.x + 9.0f, c.y}, 3.0f, mark);
            DrawLineEx({c.x, c.y - 9.0f}, {c.x, c.y + 9.0f}, 3.0f, mark);
        } else {
            drawMarkLabel("Select More", layout.selectMore, mark);
        }
        // Reset and Auto belong to board mode 1; in other modes neither is drawn.
        if (match.board.mode == 1) {
            if (floating) {
                drawButton("", false, true, layout.reset, hover);
                const Vector2 c = centreOf(layout.reset);
                DrawLineEx({c.x - 8.0f, c.y - 8.0f}, {c.x + 8.0f, c.y + 8.0f}, 3.0f, kResetCross);
                DrawLineEx({c.x - 8.0f, c.y + 8.0f}, {c.x + 8.0f, c.y - 8.0f}, 3.0f, kResetCross);
            } else {
                drawButton("Reset", false, true, layout.reset, hover);
            }
            drawToggle(layout.autoButton, match.autoOrders, hover);
            const Color autoMark = match.autoOrders ? Palette::Background : Palette::Text;
            if (floating) {
                const Vector2 c = centreOf(layout.autoButton);
                // An open ring with an arrowhead at its 308 degree end makes a circular arrow.
                DrawRing(c, 8.0f, 11.0f, 25.0f, 308.0f, 32, autoMark);
                drawTriangleEitherWay({c.x + 10.0f, c.y - 3.0f}, {c.x + 10.0f, c.y - 13.0f},
                                      {c.x + 1.0f, c.y - 7.0f}, autoMark);
            } else {
                drawMarkLabel("Auto", layout.autoButton, autoMark);
            }
        }
    }

    if (!floating) {
        drawCentredFit("Send", 15, Palette::TextDim, {608, 479, 94, 15});
        if (amounts) {
            drawCentredFit(std::to_string(amounts->total), 24, Palette::Text, {608, 496, 94, 28});
        } else {
            drawCentredFit("-", 24, Palette::TextDim, {608, 496, 94, 28});
        }
    }

    // The share control is drawn even with no plan, so an empty plan stands in and the helpers
    // below need no optional.
    const SendPlan plan = amounts.value_or(SendPlan{});
    if (screen.fleetButtons) {
        // i also indexes kSharePercents and, when floating, the three gauge widths, so adding a
        // share button means extending both.
        for (size_t i = 0; i < layout.shareButtons.size(); ++i) {
            const int32_t percent = kSharePercents[i];
            const bool selected = shareButtonSelected(plan, match.sendShare, percent);
            if (floating) {
                drawButton("", selected, true, layout.shareButtons[i], hover);
                drawShareGauge(layout.shareButtons[i], static_cast<int32_t>(i), selected);
            } else {
                drawButton(std::to_string(percent) + "%", selected, true, layout.shareButtons[i], hover);
            }
        }
    } else {
        const Rectangle& s = layout.slider;
        // The track is inset by 12 at both ends of the slider's rectangle.
        drawSlider(Palette::Accent, screen.sliderDragging, s.x + 12.0f, s.x + s.width - 12.0f,
                   layout.sliderTrackY, shownSendShare(plan, match.sendShare));
    }
}

// The arrivals panel, when due, takes the place of the title and hint, so this returns before the
// status text is built.
void drawStatusBar(const Match& match, const RoomSession& room, bool resolving, Vector2 hover) {
    DrawRectangle(0, 464, 960, 76, Palette::Panel);
    DrawLineEx({0, kBottomBarTop}, {960, kBottomBarTop}, 1.0f, Palette::Border);
    if (statusShowsArrivals(match)) {
        // With the status text skipped, an online notice is drawn near the top of the board
        // instead.
        if (onlineGameOnBoard(room)) {
            const std::string notice = onlineNotice(room);
            if (!notice.empty()) drawLabel(notice, 282, 102, 15, Palette::TextDim, false);
        }
        // The dereference relies on statusShowsArrivals being true only when anchorPlanet has a
        // value; keep the two conditions in step.
        drawArrivalsPanel(match, room, static_cast<uint64_t>(*anchorPlanet(match)), hover.x, hover.y);
        return;
    }
    const StatusText text = statusBarText(match, room, resolving);
    drawLabel(text.title, 20, 475, 24, Palette::Text, false);
    drawFittedText(text.hint, 16, Palette::TextDim, false, 20, 507, 570, 16);
}

void drawHud(const Match& match, const RoomSession& room, const GameScreenState& screen, Camera2D camera,
             Texture2D titleTexture, Texture2D victoryTexture, Vector2 hover) {
    // The order of these checks is the priority: a due victory screen hides an open replay panel,
    // and both hide whatever activeScreen would choose. Each branch returns, so the board is not
    // drawn beneath.
    if (victoryScreenDue(match, room, screen)) {
        drawVictoryScreen(victoryTexture, match.victoryTimer);
        drawYayButton(hover);
        return;
    }
    if (replayPanelOpen(screen)) {
        drawReplays(screen.replayPanel, camera, screen.hidePathBehind, hover.x, hover.y);
        return;
    }
    const ActiveScreen shown = activeScreen(match, room, screen);
    if (shown == ActiveScreen::MainMenu) {
        drawMainMenu(match, titleTexture, hover);
        // Options has to be repeated here because the return skips the call at the end.
        if (screen.optionsOpen) drawOptions(match, room, screen, hover);
        return;
    }
    if (shown == ActiveScreen::Setup) {
        drawGameSetup(match, room, screen, hover);
        return;
    }
    // Inside a room the online screen is an overlay, so that case falls through: the board is
    // drawn first and drawOnline runs over it further down.
    if (shown == ActiveScreen::Online && room.screen != OnlineScreen::InRoom) {
        drawOnline(match, room, hover);
        return;
    }

    const bool canOrder = canGiveOrders(match, room);
    const bool ticking = match.board.turnTicksLeft > 0;
    std::optional<SendPlan> preview;
    // No preview while turn ticks remain, even if orders are otherwise allowed; the floating panel
    // then shows its progress bar.
    if (canOrder && !ticking) preview = sendAmounts(match, match.sendShare);
    drawBoardView(match, screen.layout, camera, preview, screen.hidePathBehind, hover);

    // The bars come after the board and cover anything of it that spills past the view.
    drawTopBar(match, room, screen, canOrder, hover);
    drawLegend(match, room, hover);
    if (!screen.layout.floating) {
        drawStatusBar(match, room, ticking, hover);
        drawSendPanel(match, screen, preview, hover);
    } else {
        // The floating layout has no status bar, so the room's status line is drawn on its own
        // here.
        if (onlineGameOnBoard(room) && !room.statusLine.empty())
            drawLabel(room.statusLine, 282, 102, 15, Palette::TextDim, false);
        // The floating panel lies over the board and is withheld while options are open or orders
        // are not allowed. The docked one is part of the bottom bar and is drawn regardless.
        if (!screen.optionsOpen && canOrder) drawSendPanel(match, screen, preview, hover);
    }
    if (shown == ActiveScreen::Online) drawOnline(match, room, hover);
    if (shown == ActiveScreen::PlayAgain) {
        // The finished board stays faintly visible through an 83% cover behind the play again
        // form.
        DrawRectangle(0, 0, 960, 540, Fade(Palette::Background, 0.83f));
        drawGameSetup(match, room, screen, hover);
    }
    if (shown == ActiveScreen::Campaign) drawCampaign(match, screen.campaign, hover);
    // Drawn after the overlays so that they cannot cover the button; an empty optional means there
    // is none this frame.
    if (const std::optional<Rectangle> button = saveReplayButton(match, screen, room)) {
        drawButton(match.replaySaved ? "View replays" : "Save replay", false, true, *button, hover);
    }
    // Options goes last, on top of everything else.
    if (screen.optionsOpen) drawOptions(match, room, screen, hover);
}

} // namespace qv

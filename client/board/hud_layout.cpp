// The send panel's rectangles, its placement and the slider's share.
#include "client/board/hud_layout.h"

#include "client/board/camera.h"
#include "client/screens/text_measure.h"

#include <algorithm>
#include <cmath>

namespace qv {

Rectangle toRectangle(const PanelRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

PanelRect toPanelRect(const Rectangle& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

// Docked, the controls sit at fixed canvas positions. Floating, they are measured from
// match.sendPanelRect, so that rectangle must be current first. In both layouts the share buttons
// lie within the slider's area.
SendPanelLayout sendPanelLayout(const Match& match, const GameScreenState& screen) {
    SendPanelLayout layout;
    if (!screen.layout.floating) {
        layout.slider = {710, 478, 240, 48};
        layout.sliderTrackY = 502;
        layout.shareButtons = {Rectangle{715, 480, 66, 46}, Rectangle{791, 480, 66, 46},
                               Rectangle{867, 480, 73, 46}};
        layout.reset = {434, 479, 78, 46};
        layout.autoButton = {518, 479, 78, 46};
        layout.selectMore = {299, 479, 129, 46};
        return layout;
    }
    const PanelRect& r = match.sendPanelRect;
    const float e = r.x + kPanelGrabWidth;
    // What remains after the grab strip, a 4 unit right margin and 48 units per button: three
    // buttons in mode 1, else one. A panel 400 wide in mode 1 leaves 400 - 60 - 144 = 196, and
    // each share button gets (196 - 8) / 3, about 62.7.
    const float c = r.width - 60.0f - (match.board.mode == 1 ? 144.0f : 48.0f);
    const float k = (c - 8.0f) / 3.0f;
    const float top = r.y + 4.0f;
    const float h = r.height - 8.0f;
    layout.slider = {e, top, c, h};
    layout.sliderTrackY = r.y + r.height / 2.0f;
    layout.shareButtons = {Rectangle{e, top, k, h}, Rectangle{e + k + 4.0f, top, k, h},
                           Rectangle{e + 2.0f * (k + 4.0f), top, k, h}};
    layout.reset = {e + c + 52.0f, top, 44, 44};
    layout.autoButton = {e + c + 100.0f, top, 44, 44};
    layout.selectMore = {e + c + 4.0f, top, 44, 44};
    return layout;
}

void placeSendPanel(Match& match, const GameScreenState& screen) {
    if (!screen.layout.floating || match.selection.empty()) return;
    const int32_t last = match.selection.back();
    const std::vector<Planet>& planets = match.board.planets;
    if (last < 0 || static_cast<size_t>(last) >= planets.size()) return;
    // Reached only past the checks above, so an empty or stale selection leaves flag and rectangle
    // as they were.
    match.sendPanelPlaced = false;
    match.sendPanelRect =
        toPanelRect(placeFloatingPanel(screen.layout, planets, match.board.mode == 1,
                                       planetToCanvas(screen.layout, planets[static_cast<size_t>(last)])));
}

double sliderShare(const SendPanelLayout& layout, float x) {
    const float span = layout.slider.width - 24.0f;
    // A panel rectangle too narrow for a track has no share to give but the bottom.
    if (!(span > 0.0f)) return 0.0;
    // On the fixed slider (x 710, width 240) x = 830 gives 108 / 216 = 0.5.
    const double share = (static_cast<double>(x) - (layout.slider.x + 12.0f)) / span;
    if (!(share > 0.0)) return 0.0;
    return std::min(share, 1.0);
}

double snapPressedShare(double share) {
    // 0.896 rounds to 90 and becomes 1.0; 0.894 rounds to 89 and is returned unrounded.
    return std::round(share * 100.0) >= 90.0 ? 1.0 : share;
}

FittedText fitTextCentred(std::string_view text, int largestSize, Rectangle box) {
    FittedText fitted = fitText(text, largestSize, false, box.x, box.y, box.width, box.height);
    // Measured after the fit, which settles the final text and size.
    fitted.x = box.x + (box.width - measureText(fitted.text, static_cast<float>(fitted.size))) / 2.0f;
    return fitted;
}

// Works on the 0 to 100 scale, unlike sliderShare: 10 ships of 40 give 25.
double shownSendShare(const SendPlan& plan, double sendShare) {
    if (!plan.hasStanding) return sendShare;
    if (plan.maxShips == 0) return 0.0;
    return 100.0 * plan.perSource / plan.maxShips;
}

bool shareButtonSelected(const SendPlan& plan, double sendShare, int32_t percent) {
    if (!plan.hasStanding) return sendShare == percent;
    if (plan.maxShips < 1) return false;
    // Halves round up: with maxShips 7, 50 % is 3.5 and the button lights at 4 per source. With
    // maxShips 1, both 50 % and 100 % come to 1.
    return plan.perSource == static_cast<int64_t>(std::round(plan.maxShips * (percent / 100.0)));
}

} // namespace qv

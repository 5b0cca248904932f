// Where the HUD's controls sit: the fixed rectangles of the top bar, the send panel's controls in both
// layouts, the placement of the floating panel and the share a point on the slider stands for.
// The HUD draws at these rectangles and the game input tests the same ones.
#pragma once

#include "client/app/game_screen.h"
#include "client/screens/widgets.h"
#include "core/model/match.h"

#include <raylib.h>

#include <array>
#include <string_view>

namespace qv {

inline constexpr Rectangle kOptionsButton{337, 10, 111, 44};
inline constexpr Rectangle kTurnButton{674, 10, 123, 44};
inline constexpr Rectangle kMenuButton{809, 10, 131, 44};
inline constexpr Rectangle kClearOrdersButton{774, 69, 166, 32};
inline constexpr float kTopBarHeight = 64.0f;
inline constexpr float kBottomBarTop = 464.0f;
// The leftmost strip of the floating panel carries the ship total and is where the panel is grabbed.
inline constexpr float kPanelGrabWidth = 56.0f;

struct SendPanelLayout {
    Rectangle slider{};
    float sliderTrackY = 0.0f;
    std::array<Rectangle, 3> shareButtons{}; // 25 %, 50 %, 100 %
    Rectangle reset{};
    Rectangle autoButton{};
    Rectangle selectMore{};
};

inline constexpr std::array<int32_t, 3> kSharePercents{25, 50, 100};

Rectangle toRectangle(const PanelRect& rect);
PanelRect toPanelRect(const Rectangle& rect);

SendPanelLayout sendPanelLayout(const Match& match, const GameScreenState& screen);
// Floating layout with a selection: the panel goes next to the last selected planet again.
void placeSendPanel(Match& match, const GameScreenState& screen);

// The share (0 to 1) that a point at x stands for on the slider; the knob runs 12 units inside each end.
double sliderShare(const SendPanelLayout& layout, float x);
// A press near the top end means "everything": from 90 % on, rounded, it snaps to 100 %.
double snapPressedShare(double share);

// Fitted into the box as drawFittedText fits it, then centred across the box (the fitted-text widget
// only aligns left or right).
FittedText fitTextCentred(std::string_view text, int largestSize, Rectangle box);

// The send panel's shown share: the standing orders' share of the largest source, else the send share.
double shownSendShare(const SendPlan& plan, double sendShare);
bool shareButtonSelected(const SendPlan& plan, double sendShare, int32_t percent);

} // namespace qv

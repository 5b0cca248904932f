// What the HUD shows, apart from how it is drawn: the clock, the top bar's buttons, the legend row, the
// status bar's title and hint and the size of the floating panel's total.
#pragma once

#include "core/model/match.h"
#include "services/rooms/session.h"

#include <raylib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct HudButtonModel {
    std::string label;
    bool shown = true;
    bool enabled = true;
};

struct LegendText {
    std::string text;
    float x = 0.0f;
    Color colour{};
};

struct LegendModel {
    std::vector<LegendText> texts;
    int32_t rivalDiscs = 0; // numbered discs 1..n in the rivals' seat colours
};

struct StatusText {
    std::string title;
    std::string hint;
};

inline constexpr std::string_view kOrderLimitText = "Order limit reached. Commit or clear your orders.";
inline constexpr std::string_view kTooManyFleetsText =
    "Too many fleets for this turn. Select fewer or clear orders.";

std::string difficultyName(int32_t difficulty);
std::string clockText(const Match& match);
HudButtonModel turnButtonModel(const Match& match, const RoomSession& room);
HudButtonModel menuButtonModel(const Match& match, const RoomSession& room);
bool clearOrdersShown(const RoomSession& room);
LegendModel legendModel(const Match& match, const RoomSession& room);

// The last selected planet, else the focus planet.
std::optional<int32_t> anchorPlanet(const Match& match);
bool gameDecidedForPlayer(const Board& board);
// With an anchor and the game still open the bottom bar shows the arrivals panel instead of a title.
bool statusShowsArrivals(const Match& match);
// The line over the board online: the room's message, else the full order list's warning; may be empty.
std::string onlineNotice(const RoomSession& room);
StatusText statusBarText(const Match& match, const RoomSession& room, bool resolving);

// Font size of the floating panel's ship total: 22, smaller when it would not fit 43 units.
int32_t floatingTotalSize(std::string_view text);

} // namespace qv

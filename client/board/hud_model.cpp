// The HUD's texts and button states, computed from the match and the room each frame.
#include "client/board/hud_model.h"

#include "client/app/match_clock.h"
#include "client/screens/palette.h"
#include "client/screens/text_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv {

namespace {

// Derives the labels, button states and messages around the board from the match and the room,
// without changing either. An online game is tested before the board's mode, so room state
// overrides the offline wording. Most functions share the same few tests: whether a turn is
// resolving, whether the game is decided for the player and whether the room blocks orders. The
// status text is built in layers, where a later and more specific message replaces an earlier one.
// The cap below limits how many rival discs the legend asks for.
constexpr int32_t kMaxRivals = 5;

bool online(const RoomSession& room) {
    return onlineGameOnBoard(room);
}

} // namespace

std::string difficultyName(int32_t difficulty) {
    static const char* const names[] = {"Easy", "Medium", "Hard", "Very Hard"};
    // Out-of-range levels take the nearest name, so the lookup stays inside the table.
    return names[std::clamp(difficulty, 0, 3)];
}

std::string clockText(const Match& match) {
    const Board& board = match.board;
    const int64_t tick = std::max<int64_t>(board.tick, 0);
    char text[64];
    if (board.mode == 1) {
        // Turns count from 1, so ticks 0 to kTicksPerTurn - 1 all read as turn 1.
        std::snprintf(text, sizeof text, "Turn  %lld", static_cast<long long>(tick / kTicksPerTurn + 1));
    } else {
        // Ten ticks make one second: tick 754 gives 75 seconds, shown as 01:15. Minutes are not
        // folded into hours, so long games run past 59.
        const int64_t seconds = tick / 10;
        std::snprintf(text, sizeof text, "%s  %02lld:%02lld", match.paused ? "Paused" : "Real time",
                      static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    }
    return text;
}

bool gameDecidedForPlayer(const Board& board) {
    // An eliminated player counts as finished even while no winner is set and others play on.
    return board.winner.has_value() || board.eliminated;
}

HudButtonModel turnButtonModel(const Match& match, const RoomSession& room) {
    HudButtonModel button;
    const bool resolving = turnResolving(match);
    if (online(room)) {
        // A live room has no turn to commit, so the button is hidden there. Its label and enabled
        // state are still filled in.
        button.shown = !room.live;
        button.label = resolving ? "Resolving" : ordersBlocked(room) ? "Waiting" : "Commit turn";
    } else if (match.board.mode == 1) {
        button.label = resolving ? "Resolving" : "End turn";
    } else {
        button.label = match.paused ? "Resume" : "Pause";
    }
    // The room's block counts only online; offline the button depends on the resolving turn and
    // the decided game alone.
    button.enabled =
        !resolving && !gameDecidedForPlayer(match.board) && !(online(room) && ordersBlocked(room));
    return button;
}

HudButtonModel menuButtonModel(const Match& match, const RoomSession& room) {
    HudButtonModel button;
    if (online(room)) {
        // Leaving a room is always possible, also once the game is decided; the press acts then too.
        button.label = "Leave room";
        button.enabled = true;
    } else {
        button.label = "Main menu";
        button.enabled = !gameDecidedForPlayer(match.board);
    }
    return button;
}

bool clearOrdersShown(const RoomSession& room) {
    // Needs something to clear and a room that still accepts changes to the orders.
    return online(room) && !room.plannedOrders.empty() && !ordersBlocked(room);
}

LegendModel legendModel(const Match& match, const RoomSession& room) {
    LegendModel legend;
    legend.texts.push_back({"You", 20, Palette::Accent});
    legend.texts.push_back({"Neutral", 66, Palette::Star});
    const Board& board = match.board;
    // Online games are excluded here, so they get the seat label below however many rivals the
    // board has.
    const bool manyRivals = !online(room) && board.rivals > 1;
    if (manyRivals) {
        legend.texts.push_back({"Rivals (" + difficultyName(board.difficulty) + ")", 142, Palette::Text});
        // The label keeps its wording for any count, but at most five discs are requested.
        legend.rivalDiscs = std::min(board.rivals, kMaxRivals);
    } else if (online(room)) {
        legend.texts.push_back({"Player " + std::to_string(room.seat), 142, Palette::Accent});
    } else {
        legend.texts.push_back(
            {"Rival AI (" + difficultyName(board.difficulty) + ")", 142, Palette::Warning});
    }
    if (match.campaignLevel) {
        legend.texts.push_back({"Universe " + std::to_string(match.campaignLevel->first) + "  /  Level " +
                                    std::to_string(match.campaignLevel->second),
                                manyRivals ? 440.0f : 310.0f, Palette::TextDim});
    }
    if (online(room)) {
        legend.texts.push_back({"Room " + room.roomCode, 282, Palette::TextDim});
        std::string state;
        // Membership is tested first, so a spectator sees no player or ready count, even in a live
        // room.
        if (!room.member) {
            state = "Spectating";
        } else if (room.live) {
            state = std::to_string(room.active) + " players left";
        } else {
            state = std::to_string(room.actedCount) + " / " + std::to_string(room.active) + " ready";
        }
        legend.texts.push_back({state, 480, Palette::Accent});
    }
    return legend;
}

std::optional<int32_t> anchorPlanet(const Match& match) {
    if (!match.selection.empty()) return match.selection.back();
    return match.focusPlanet;
}

bool statusShowsArrivals(const Match& match) {
    const std::optional<int32_t> anchor = anchorPlanet(match);
    // The lower bound is checked before the cast, and an index beyond the planets gives no panel.
    return anchor && *anchor >= 0 && static_cast<size_t>(*anchor) < match.board.planets.size() &&
           !gameDecidedForPlayer(match.board);
}

std::string onlineNotice(const RoomSession& room) {
    if (!room.statusLine.empty()) return room.statusLine;
    // The limit is raised to at least 0 before the cast, because a negative one would become huge
    // and the warning would not appear. With a limit of 0 even an empty list counts as full.
    if (room.plannedOrders.size() >= static_cast<size_t>(std::max(room.orderLimit, 0)))
        return std::string(kOrderLimitText);
    return {};
}

StatusText statusBarText(const Match& match, const RoomSession& room, bool resolving) {
    const Board& board = match.board;
    StatusText text;
    // A decided game outranks resolving, and resolving outranks path focus.
    if (gameDecidedForPlayer(board)) {
        text.title = "Final battle";
        // An empty winner compares unequal to 1, so a player eliminated before the game ends gets
        // the second text.
        text.hint = board.winner == 1 ? "All rival planets and fleets are gone."
                                      : "You have no planets or fleets left.";
    } else if (resolving) {
        text.title = match.shownImpacts.empty() ? "Fleets in transit" : "Resolving battles";
        text.hint = "Orders reopen when the turn finishes.";
    } else if (match.pathFocus) {
        text.title = "Path Focus";
        text.hint = "Tap a ship or path to inspect arrivals, or tap empty space to clear.";
    } else {
        text.title = "Select one of your planets";
        text.hint = match.paused ? "You can send ships now. Fleets move when you resume."
                                 : "Capture rival worlds and defeat their remaining fleets.";
    }
    // Tests the winner rather than the decided state, so an eliminated online player continues to
    // the room messages below and can be shown as spectating. While a turn resolves, the text
    // above stands.
    if (!online(room) || resolving || board.winner) return text;
    // The general advice applies only when nothing is selected or focused.
    if (match.selection.empty() && !match.focusPlanet && !match.pathFocus) {
        text.hint = room.live ? "Choose a source and destination to launch immediately."
                              : "Plan your fleets, then commit. All players reveal together.";
    }
    if (ordersBlocked(room)) {
        if (!room.member) {
            text.title = "Spectating";
            text.hint = "Your last fleet is gone. Watch the match or leave.";
        } else {
            text.title = room.live ? "Sending fleet orders" : "Waiting for other players";
        }
    }
    // Comes last so that the room's own message wins over every hint above, and over the order
    // limit warning.
    if (!room.statusLine.empty()) {
        text.hint = room.statusLine;
    } else if (room.plannedOrders.size() >= static_cast<size_t>(std::max(room.orderLimit, 0))) {
        text.hint = std::string(kOrderLimitText);
    }
    return text;
}

int32_t floatingTotalSize(std::string_view text) {
    const float width = measureText(text, 22.0f);
    if (!(width > 43.0f)) return 22;
    // Scales by the overshoot and rounds down so the text stays within the width: 60 units at size
    // 22 gives 15.77, so size 15.
    return static_cast<int32_t>(std::floor(22.0f * (43.0f / width)));
}

} // namespace qv

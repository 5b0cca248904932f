// The match clock: shown impacts age, the board advances in hundredths of a tick, the replay records,
// and room updates replace the board while keeping the per-game state of the same game.
#include "client/app/match_clock.h"

#include "client/app/game_screen.h"
#include "core/model/standing_orders.h"
#include "core/replay/recorder.h"

#include <algorithm>
#include <utility>

namespace qv {
namespace {

// Moves the match forward by the frame's milliseconds and lets boards from the room replace the
// local one. Stepping the clock ages the impact labels, advances the board and adds labels for new
// impacts; a room update rebuilds board, replay and labels, and the frame loop applies it before
// that step. The predicates read the same match state, and several count a decided match as still
// going until its last label has expired.
float impactAge(int64_t arriveTick, double clock, double msPerTick) {
    return static_cast<float>((clock - static_cast<double>(arriveTick)) * msPerTick / 1000.0);
}

} // namespace

void advanceMatchClock(Match& match, int64_t elapsedMs) {
    const float seconds = static_cast<float>(elapsedMs) / 1000.0f;
    // Old labels age before new ones are added, because impactAge already gives a new label the
    // time since its arrival.
    for (ShownImpact& shown : match.shownImpacts)
        shown.age += seconds;
    std::erase_if(match.shownImpacts, [](const ShownImpact& shown) {
        return shown.age >= (shown.impact.repelled ? kRepelledImpactSeconds : kCaptureImpactSeconds);
    });

    Board& board = match.board;
    // With a server board in mode 0 nothing is simulated here: only displayOffset grows, one tick
    // per 100 ms, and it stops at 5 ticks until an update brings the next board.
    if (match.serverBoard && board.mode == 0) {
        match.displayOffset = std::min(match.displayOffset + static_cast<double>(elapsedMs) / 100.0, 5.0);
        return;
    }

    const bool turnBased = board.mode == 1;
    // Frame gaps are bounded by the loop, but a long gap must not overflow the doubling.
    int64_t remaining = turnBased ? (elapsedMs > INT64_MAX / 2 ? INT64_MAX : elapsedMs * 2) : elapsedMs;
    const int32_t ticksLeftBefore = board.turnTicksLeft;
    std::vector<Impact> impacts;
    while (remaining > 0) {
        // Outside turn mode a 250 ms frame runs as 100, 100 and 50, so no recorded step spans more
        // than 100 ms; a turn runs in one piece.
        const int64_t chunk = turnBased ? remaining : std::min<int64_t>(remaining, 100);
        remaining -= chunk;
        const int64_t tickBefore = board.tick;
        std::vector<Impact> fresh = advanceBoard(board, chunk);
        if (!match.serverBoard && board.tick != tickBefore) recordTick(match.recorder, board, fresh);
        impacts.insert(impacts.end(), fresh.begin(), fresh.end());
    }

    const double clock = boardClock(board);
    // Turn mode feeds the board twice the real time, so a tick lasts 50 real ms and ages stay in
    // real seconds: an arrival 4 ticks ago is 0.2 s old.
    const double msPerTick = turnBased ? 50.0 : 100.0; // 100 hundredths over 1000 or 2000 ms
    for (const Impact& impact : impacts) {
        if (impact.previousOwner == 1 && !impact.repelled) {
            eraseStandingOrder(match.planner.standingOrders, static_cast<int32_t>(impact.fleet.to));
        }
        match.shownImpacts.push_back({impact, impactAge(impact.fleet.arriveTick, clock, msPerTick)});
    }

    // Only the step that ends the turn swaps in the server's board; copying it on later frames
    // would wipe fleets launched on the local board since.
    if (match.serverBoard && ticksLeftBefore > 0 && board.turnTicksLeft <= 0) board = *match.serverBoard;
}

bool applyRoomUpdate(Match& match, RoomSession& room, RoomUpdate update, int32_t gameBeforePump) {
    // A first server board or a changed game number means another game, so the state kept across
    // updates of one game starts afresh.
    if (!match.serverBoard || room.game != gameBeforePump) {
        match.focusPlanet.reset();
        match.pathFocus.reset();
        match.arrivalsPage.reset();
        match.planner.standingOrders.clear();
        match.recorder = ReplayRecorder();
        match.replaySaved = false;
        match.victoryAcknowledged = false;
        match.victoryTimer = 0.0f;
        match.fitPending = true;
    }
    match.campaignLevel.reset();
    match.mapSpec.reset();

    const double oldClock = boardClock(match.board) + match.displayOffset;
    if (update.previousTurnBoard) {
        // The whole turn is resolved at once on a copy, for the recorder only; the original is
        // played out on screen by later clock steps.
        Board copy = *update.previousTurnBoard;
        recordFrame(match.recorder, copy);
        startTurnResolution(copy);
        recordImpacts(match.recorder, advanceBoard(copy, 2000));
    }
    recordFrame(match.recorder, update.board);
    recordImpacts(match.recorder, update.impacts);
    match.serverBoard = update.board;
    // A game of two with seat 1 or 2 gets 0; two players and one AI seat make three, so the room's
    // seat is kept.
    match.localSeat = (room.players + room.aiSeats > 2 || room.seat > 2) ? room.seat : 0;

    const bool turnStarts = update.previousTurnBoard.has_value();
    if (turnStarts) {
        match.board = std::move(*update.previousTurnBoard);
    } else {
        match.board = update.board;
    }
    // Fleets launched on the old board went with it, so the orders planned in this turn are
    // launched again on the new one.
    if (update.sameTurnOpen) {
        for (const TurnOrder& order : room.plannedOrders) {
            launchFleet(match.board, 1, static_cast<uint64_t>(order.from), static_cast<uint64_t>(order.to),
                        order.ships);
        }
    }
    // Keeps the shown time from stepping back: with 123 shown and a new board at 121 the offset is
    // 2; with the board at 125 it is 0.
    match.displayOffset =
        update.continuesLiveGame ? std::clamp(oldClock - boardClock(match.board), 0.0, 5.0) : 0.0;
    if (turnStarts) resolveTurn(match.board);
    if (!update.continuesLiveGame) {
        match.shownImpacts.clear();
        match.selection.clear();
        match.selectMore = false;
        match.autoOrders = false;
    }
    if (room.live) applyPendingLaunches(room, match.board);
    for (const Impact& impact : update.impacts) {
        // An impact can be older than the update: with the board at tick 50, an arrival at 47
        // enters 0.3 s old.
        const double age = static_cast<double>(match.board.tick - impact.fleet.arriveTick) * 100.0 / 1000.0;
        match.shownImpacts.push_back({impact, static_cast<float>(age)});
    }
    match.resumable = true;
    match.paused = false;
    match.phase = MatchPhase::Playing;
    return turnStarts;
}

bool matchNotRunning(const Match& match) {
    const bool decided = match.board.winner.has_value() || match.board.eliminated;
    return match.phase != MatchPhase::Playing || (decided && match.shownImpacts.empty());
}

bool onlineScreenShown(const Match& match, const RoomSession& room) {
    if (!onlineGameOnBoard(room)) return true;
    return room.status == "finished" && match.shownImpacts.empty() && match.board.turnTicksLeft <= 0;
}

bool victoryScreenDue(const Match& match, const RoomSession& room, const GameScreenState& screen) {
    if (match.victoryAcknowledged || !match.resumable || match.phase != MatchPhase::Playing) return false;
    if (match.board.winner != 1 || !match.shownImpacts.empty() || match.board.turnTicksLeft > 0) return false;
    const bool roomAllows =
        room.screen == OnlineScreen::None || (onlineGameOnBoard(room) && room.status == "finished");
    if (!roomAllows) return false;
    return !replayPanelOpen(screen) && screen.friendsUi.view == FriendsView::Closed && !screen.optionsOpen &&
           screen.updateNotice.empty();
}

bool menuCondition(const Match& match, const RoomSession& room, const GameScreenState& screen) {
    if (victoryScreenDue(match, room, screen) || replayPanelOpen(screen) || screen.optionsOpen) return false;
    if (room.screen != OnlineScreen::None) return false;
    const bool decided = (match.board.winner || match.board.eliminated) && match.shownImpacts.empty();
    return match.phase != MatchPhase::Playing || decided || screen.campaign.screen != 0;
}

// An open room screen gives false, so Options or the Friends views do not stop matchClockRuns
// there.
bool boardCovered(const RoomSession& room, const GameScreenState& screen) {
    if (room.screen != OnlineScreen::None) return false;
    return screen.optionsOpen || screen.friendsUi.view != FriendsView::Closed || replayPanelOpen(screen);
}

bool matchClockRuns(const Match& match, const RoomSession& room, const GameScreenState& screen, bool focused,
                    bool focusedBefore, int64_t frameMs) {
    return focused && focusedBefore && match.phase == MatchPhase::Playing && !match.paused &&
           !boardCovered(room, screen) && frameMs < 1000;
}

// A winner blocks orders at once, even while matchNotRunning still waits for the last labels.
bool canGiveOrders(const Match& match, const RoomSession& room) {
    if (match.selection.empty() || match.board.winner || match.board.eliminated) return false;
    if (onlineGameOnBoard(room) && ordersBlocked(room)) return false;
    return room.screen == OnlineScreen::None ? !matchNotRunning(match) : !onlineScreenShown(match, room);
}

bool turnResolving(const Match& match) {
    return match.board.mode == 1 && (match.board.turnTicksLeft > 0 || !match.shownImpacts.empty());
}

} // namespace qv

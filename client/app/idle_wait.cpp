// The idle rule, first match wins: the victory screen, the replay panel, anything that moves, online
// screens, then the slow default.
#include "client/app/idle_wait.h"

#include "client/app/game_screen.h"
#include "client/app/match_clock.h"

namespace qv {

// runFrame hands the result to SetNextEventWaitMs before polling or EndDrawing, so motion missed
// here would be drawn only at the slow rate.
int eventWaitTimeout(const Match& match, const GameScreenState& screen, const RoomSession& room,
                     bool focused) {
    if (victoryScreenDue(match, room, screen)) {
        // runVictoryScreen caps the timer at 5.0 and holds it without focus, so full speed would
        // then gain nothing.
        if (match.victoryTimer < 5.0f && focused) return 0;
        return onlineGameOnBoard(room) ? 100 : 500;
    }
    if (replayPanelOpen(screen)) {
        const ReplayPanel& panel = screen.replayPanel;
        const bool watching = panel.screen == ReplayScreen::Playback && panel.playback;
        // Playback at its last tick keeps full speed until shownImpacts empties; paused earlier,
        // it waits 150.
        if (watching && (panel.playing || (panel.tick >= static_cast<double>(panel.lastTick) &&
                                           !panel.playback->shownImpacts.empty()))) {
            return 0;
        }
        return 150;
    }

    const bool friendsOpen = screen.friendsUi.view != FriendsView::Closed;
    const Board& board = match.board;
    // Over an online screen the Friends views do not count as cover, so the board can still
    // animate.
    const bool covered = screen.optionsOpen || (friendsOpen && room.screen == OnlineScreen::None);
    const bool animates = match.phase == MatchPhase::Playing && !match.paused && !covered &&
                          (board.turnTicksLeft > 0 || !match.shownImpacts.empty() ||
                           (board.mode == 0 && !board.winner && !board.eliminated));
    // A quit must not sit through one more wait before the loop ends.
    if (animates || screen.stepperHold.active || (screen.pointerDown && screen.panning) ||
        screen.pinchDistance > 0.0f || screen.densityDragging || screen.sliderDragging ||
        screen.panelDragging || match.quit) {
        return 0;
    }
    // pumpRoom and pollFriends run once per frame, so a longer wait would delay their updates.
    if (room.screen != OnlineScreen::None || friendsOpen) return 100;
    return 500;
}

} // namespace qv

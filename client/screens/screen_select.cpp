// The screen chosen from the state of the match, the room and the open pages, first match wins.
#include "client/screens/screen_select.h"

#include "client/app/game_screen.h"
#include "client/app/match_clock.h"
#include "core/model/match.h"
#include "services/rooms/session.h"

namespace qv {

ActiveScreen activeScreen(const Match& match, const RoomSession& room, const GameScreenState& screen) {
    // My Maps is reached from the setup pages and stays in front of whatever runs behind it.
    if (screen.myMaps.open) return ActiveScreen::Setup;
    if (room.screen == OnlineScreen::RoomSetup) return ActiveScreen::Setup;
    if (room.screen != OnlineScreen::None)
        return onlineScreenShown(match, room) ? ActiveScreen::Online : ActiveScreen::Game;
    if (screen.campaign.screen != 0) return ActiveScreen::Campaign;
    if (match.phase == MatchPhase::Menu) return ActiveScreen::MainMenu;
    if (match.phase == MatchPhase::Setup) return ActiveScreen::Setup;
    const bool decided = match.board.winner.has_value() || match.board.eliminated;
    if (decided && match.shownImpacts.empty())
        return match.campaignLevel ? ActiveScreen::Campaign : ActiveScreen::PlayAgain;
    return ActiveScreen::Game;
}

} // namespace qv

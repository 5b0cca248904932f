// The title menu and the Options overlay.
#include "client/screens/main_menu.h"

#include "client/app/game_screen.h"
#include "client/app/match_clock.h"
#include "client/board/hud_layout.h"
#include "client/screens/friends_open.h"
#include "client/screens/palette.h"
#include "client/screens/widgets.h"
#include "services/storage/savedmaps.h"
#include "services/storage/settings.h"

#include <cmath>

namespace qv {

namespace {

// Pairs a draw function with a press function for each screen, both working over the same
// rectangles. The draw side takes const state and only paints; the press side changes the match,
// room or screen state, and the next draw shows the result. Predicates computed from that state
// decide what is offered, and both sides of Options ask the same one, so what is painted matches
// what can be pressed. A changed option is set in the screen state first and then stored with
// setSetting, whose failure only raises a message.
bool hit(Rectangle rect, Vector2 point) {
    return CheckCollisionPointRec(point, rect);
}

} // namespace

void drawModalBox(float dim, Rectangle box) {
    DrawRectangle(0, 0, 960, 540, Fade(Palette::Background, dim));
    DrawRectangleRec(box, Palette::Panel);
    DrawRectangleLinesEx(box, 1.0f, Palette::Border);
}

void drawMainMenu(const Match& match, Texture2D title, Vector2 point) {
    drawStarfield(0, 540);
    if (title.id != 0) {
        // The source rectangle is given in fractions of the texture, so a picture of another size
        // shows the same crop. A 1000 x 800 texture is cut to {0, 112, 700, 540}.
        const float w = static_cast<float>(title.width);
        const float h = static_cast<float>(title.height);
        DrawTexturePro(title, {0.0f, h * 0.14f, w * 0.7f, h * 0.675f}, {400, 0, 560, 540}, {0, 0}, 0.0f,
                       kWhiteTint);
        // The picture fades in from the menu side.
        const Color clear = Fade(Palette::Background, 0.0f);
        // Both gradients are opaque at x = 400, which hides the left edge of the picture: the
        // stars fade out towards it and the picture emerges by x = 820. They must follow the
        // picture to cover it, and without a picture the starfield stays whole.
        DrawRectangleGradientH(0, 0, 400, 540, clear, Palette::Background);
        DrawRectangleGradientH(400, 0, 420, 540, Palette::Background, clear);
    }
    drawLabel("Quorvane", 480, 92, 38, Palette::Text, true);
    drawButton("Custom Game", true, true, MenuRect::CustomGame, point);
    drawButton("Campaign", false, true, MenuRect::Campaign, point);
    drawButton("Online", false, true, MenuRect::Online, point);
    drawButton("Replays", false, true, MenuRect::Replays, point);
    drawButton("Options", false, true, MenuRect::Options, point);
    if (match.resumable) drawButton("Back to game", false, true, MenuRect::BackToGame, point);
    drawButton("Exit", false, true, MenuRect::Exit, point);
    drawLabel("Version " QV_CLIENT_VERSION, 20, 506, 18, Palette::TextDim, false);
}

void clickMainMenu(Match& match, RoomSession& room, GameScreenState& screen, Vector2 point) {
    if (hit(MenuRect::CustomGame, point)) {
        match.phase = MatchPhase::Setup;
    } else if (hit(MenuRect::Campaign, point)) {
        screen.campaign.screen = 1;
    } else if (hit(MenuRect::Online, point)) {
        showOnlineMenu(room);
    } else if (hit(MenuRect::Replays, point)) {
        openReplayList(screen);
    } else if (match.resumable && hit(MenuRect::BackToGame, point)) {
        // The board is left as it was; only the phase changes.
        match.phase = MatchPhase::Playing;
    } else if (hit(MenuRect::Exit, point)) {
        match.quit = true;
    } else if (hit(MenuRect::Options, point)) {
        screen.optionsOpen = true;
    }
}

bool cornerButtonsShown(const Match& match, const RoomSession& room, const GameScreenState& screen) {
    // An open campaign screen counts as a menu, even when matchNotRunning is false.
    return !victoryScreenDue(match, room, screen) && !replayPanelOpen(screen) && !screen.optionsOpen &&
           room.screen == OnlineScreen::None && (matchNotRunning(match) || screen.campaign.screen != 0);
}

bool updateNoticeWanted(const Match& match, const RoomSession& room, const GameScreenState& screen) {
    if (room.screen != OnlineScreen::None) return false;
    // Elimination counts as an ending even while the board has no winner.
    const bool decided = match.board.winner.has_value() || match.board.eliminated;
    const bool firstMenu = match.phase == MatchPhase::Menu && !match.resumable;
    // After a game the notice waits until shownImpacts is empty and the victory screen is no
    // longer due.
    const bool afterGame = decided && match.shownImpacts.empty() && !victoryScreenDue(match, room, screen);
    if (!firstMenu && !afterGame) return false;
    const bool somethingOpen = replayPanelOpen(screen) || screen.myMaps.open || screen.optionsOpen ||
                               screen.campaign.screen != 0 || screen.friendsUi.view != FriendsView::Closed;
    // Unfinished pointer actions on the setup page block the notice too, so the dialog does not
    // appear in the middle of a drag or a held button.
    return !somethingOpen && !screen.densityDragging && !screen.difficultyListOpen &&
           !screen.stepperHold.active;
}

bool optionsMapButtonsShown(const Match& match, const RoomSession& room) {
    // The mapSpec test is also what lets clickOptions dereference the map for saving.
    return match.phase == MatchPhase::Playing && room.screen == OnlineScreen::None && match.resumable &&
           match.mapSpec.has_value();
}

const char* saveMapButtonText(int32_t mapSaveState) {
    if (mapSaveState == 1) return "Saved";
    if (mapSaveState == 2) return "Retry save";
    return "Save map";
}

double nearestPresetShare(double share) {
    double best = 25.0;
    for (const double preset : {50.0, 100.0}) {
        // Strictly nearer only, so a tie keeps the smaller preset.
        if (std::fabs(share - preset) < std::fabs(share - best)) best = preset;
    }
    return best;
}

void drawOptions(const Match& match, const RoomSession& room, const GameScreenState& screen, Vector2 point) {
    drawModalBox(0.91f, OptionsRect::Box);
    drawLabel("Options", 480, 89, 32, Palette::Text, true);

    drawLabel("Fleet size control", 279, 145, 20, Palette::TextDim, false);
    // The two buttons show one flag from opposite sides, so exactly one of them is highlighted.
    drawButton("Slider", !screen.fleetButtons, true, OptionsRect::Slider, point);
    drawButton("Preset buttons", screen.fleetButtons, true, OptionsRect::Presets, point);

    drawLabel("Placement", 279, 230, 20, Palette::TextDim, false);
    drawButton("Bottom bar", !screen.layout.floating, true, OptionsRect::BottomBar, point);
    drawButton("Floating", screen.layout.floating, true, OptionsRect::Floating, point);

    // The hover bar is painted first because it covers the whole row, check box and label
    // included.
    if (hit(OptionsRect::HidePathRow, point)) DrawRectangleRec(OptionsRect::HidePathRow, Palette::Border);
    const bool ticked = screen.hidePathBehind;
    DrawRectangleRec(OptionsRect::CheckBox, ticked ? Palette::Accent : Palette::Background);
    DrawRectangleLinesEx(OptionsRect::CheckBox, 1.0f, ticked ? Palette::Accent : Palette::TextDim);
    if (ticked) {
        // Two strokes meeting at (293, 342) form the tick inside the box.
        DrawLineEx({288, 336}, {293, 342}, 3.0f, Palette::Background);
        DrawLineEx({293, 342}, {303, 331}, 3.0f, Palette::Background);
    }
    drawLabel("Hide path behind ships", 320, 327, 20, Palette::Text, false);

    // The flag holds the result of the latest setSetting call, so the next change that is stored
    // clears the message.
    if (screen.optionsSaveFailed)
        drawLabel("Could not save this setting for next time.", 480, 364, 16, Palette::Warning, true);

    if (optionsMapButtonsShown(match, room)) {
        drawButton(saveMapButtonText(match.mapSaveState), false, match.mapSaveState != 1,
                   OptionsRect::SaveMap, point);
        drawButton("Share map", false, true, OptionsRect::ShareMap, point);
        drawButton("Done", true, true, OptionsRect::DoneWithMap, point);
    } else {
        drawButton("Done", true, true, OptionsRect::Done, point);
    }
}

void clickOptions(Match& match, RoomSession& room, GameScreenState& screen, Vector2 point) {
    // The flag has to be settled before the rectangles are tested, because the two button rows
    // overlap: a press at (480, 410) is "Share map" with the map buttons and "Done" without them.
    const bool mapButtons = optionsMapButtonsShown(match, room);
    if (mapButtons && hit(OptionsRect::ShareMap, point)) {
        screen.optionsOpen = false;
        openFriends(screen.friendsUi, match.mapSpec);
    } else if (mapButtons && hit(OptionsRect::SaveMap, point)) {
        // State 1 ends saving for this match, while 2 lets a further press try again.
        if (match.mapSaveState != 1) match.mapSaveState = saveMapFile(*match.mapSpec) ? 1 : 2;
    } else if (hit(mapButtons ? OptionsRect::DoneWithMap : OptionsRect::Done, point)) {
        screen.optionsOpen = false;
    } else if (hit(OptionsRect::Slider, point) || hit(OptionsRect::Presets, point)) {
        // One of the two rectangles is known to be hit and they do not overlap, so testing Presets
        // alone tells which.
        screen.fleetButtons = hit(OptionsRect::Presets, point);
        screen.optionsSaveFailed = !setSetting(DisplaySetting::FleetButtons, screen.fleetButtons);
        // The preset buttons offer only three shares, so a slider value such as 60 moves to 50.
        // Going back to the slider leaves the share alone.
        if (screen.fleetButtons) match.sendShare = nearestPresetShare(match.sendShare);
    } else if (hit(OptionsRect::BottomBar, point) || hit(OptionsRect::Floating, point)) {
        setFloatingLayout(screen.layout, hit(OptionsRect::Floating, point), match.board.planets,
                          match.board.hazards);
        // The stored setting means the bottom bar, the opposite of floating, hence the negation.
        screen.optionsSaveFailed = !setSetting(DisplaySetting::FleetBottomBar, !screen.layout.floating);
        // The panel is placed last so that it works from the new layout.
        placeSendPanel(match, screen);
    } else if (hit(OptionsRect::HidePathRow, point)) {
        screen.hidePathBehind = !screen.hidePathBehind;
        screen.optionsSaveFailed = !setSetting(DisplaySetting::FleetHidePathBehind, screen.hidePathBehind);
    }
}

} // namespace qv

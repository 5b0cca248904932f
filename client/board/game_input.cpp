// Pointer events on the game screen, in the order the layers take them.
#include "client/board/game_input.h"

#include "client/app/match_clock.h"
#include "client/board/arrivals.h"
#include "client/board/board_layout.h"
#include "client/board/board_pick.h"
#include "client/board/camera.h"
#include "client/board/hud_layout.h"
#include "client/board/hud_model.h"
#include "client/board/victory.h"
#include "client/input/pointer_events.h"
#include "client/screens/campaign_screen.h"
#include "client/screens/friends_screen.h"
#include "client/screens/game_setup.h"
#include "client/screens/main_menu.h"
#include "client/screens/online_screen.h"
#include "client/screens/records_screen.h"
#include "client/screens/replay_screen.h"
#include "client/screens/screen_select.h"
#include "client/screens/widgets.h"
#include "core/model/standing_orders.h"
#include "core/model/turns.h"
#include "core/replay/recorder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {

namespace {

bool inside(Vector2 point, Rectangle rect) {
    return CheckCollisionPointRec(point, rect);
}

// Gates the selection, the send panel and the HUD's turn controls: while ticks remain, the board
// is still playing out a turn and orders wait.
bool turnTicking(const Match& match) {
    return match.board.turnTicksLeft > 0;
}

// True while the board is the front layer, with no options, friends view or update notice over it.
// handleGamePointer works it out once per event and hands it to the helpers below.
bool boardActive(const Match& match, const RoomSession& room, const GameScreenState& screen) {
    return activeScreen(match, room, screen) == ActiveScreen::Game && !screen.optionsOpen &&
           screen.friendsUi.view == FriendsView::Closed && screen.updateNotice.empty();
}

// Used after a pan or zoom. A panel the player has dragged by hand has sendPanelPlaced set, so
// moving the view leaves it where it was put.
void placeUnlessPlaced(Match& match, const GameScreenState& screen) {
    if (!match.sendPanelPlaced) placeSendPanel(match, screen);
}

// Takes a fraction and stores a percentage, so 0.25 becomes 25, the same unit the share buttons
// write.
void setShare(Match& match, double share) {
    match.sendShare = share * 100.0;
    applySendPercent(match, match.sendShare);
}

// The arrivals panel of the bottom bar takes presses while it can be seen; true when it took the event.
bool arrivalsPanelTakes(int type, Match& match, GameScreenState& screen, Vector2 point) {
    if (screen.layout.floating || gameDecidedForPlayer(match.board) || !statusShowsArrivals(match))
        return false;
    // The dereference relies on the statusShowsArrivals check above: the panel shows arrivals for
    // an anchor planet, so this line must stay behind that check.
    const uint64_t anchor = static_cast<uint64_t>(*anchorPlanet(match));
    if (match.arrivalsPage) {
        // An open panel is modal. Moves, releases and wheel turns are swallowed here so that they
        // cannot pan or zoom the board behind it.
        if (type != Down) return true;
        const ArrivalsPanelLayout panel = arrivalsPanelLayout(match, anchor);
        // A press outside the panel closes it and is used up by that; it does not also select a
        // planet or push a button underneath.
        if (!inside(point, panel.panel) || inside(point, panel.close)) {
            match.arrivalsPage.reset();
        } else if (panel.pages > 1 && inside(point, panel.previous)) {
            // Steps from the page the layout reports, not from the stored number, and stops at the
            // ends: with 3 pages, next on page 2 stays on page 2.
            match.arrivalsPage = std::max(panel.page - 1, 0);
        } else if (panel.pages > 1 && inside(point, panel.next)) {
            match.arrivalsPage = std::min(panel.page + 1, panel.pages - 1);
        }
        return true;
    }
    if (type == Down && inside(point, kArrivalsSummaryRect)) {
        // Once the panel is open it takes the release too, so a press or slider drag still marked
        // as running would have nothing to end it.
        screen.sliderDragging = false;
        screen.pointerDown = false;
        match.arrivalsPage = 0;
        return true;
    }
    return false;
}

// The floating panel follows the pointer, kept inside the board view; true when the drag took the event.
bool panelDragTakes(int type, Match& match, const RoomSession& room, GameScreenState& screen, bool active,
                    Vector2 point) {
    if (!screen.panelDragging) return false;
    // The drag goes on only while the panel could still be used. If an overlay opens or orders
    // become impossible, control falls through and the drag ends below.
    if (active && screen.layout.floating && canGiveOrders(match, room) && (type == Move || type == Up)) {
        PanelRect& r = match.sendPanelRect;
        const float nx = point.x - screen.panelGrab.x;
        const float ny = point.y - screen.panelGrab.y;
        // A press and release without movement must not mark the panel as placed by hand, or later
        // zooms would stop repositioning it.
        if (nx != r.x || ny != r.y) {
            const Rectangle view = boardViewRect(screen.layout);
            // Leaves a margin of 4 units at the right and bottom. With a view 960 wide and a panel
            // 200 wide, x stops at 756.
            const float maxX = view.width - r.width - 4.0f;
            const float maxY = 540.0f - r.height - 4.0f;
            // The upper limit is tested first and wins if the panel is too large for both limits.
            // std::clamp would be undefined with its limits crossed.
            r.x = nx > maxX ? maxX : std::max(nx, 4.0f);
            r.y = ny > maxY ? maxY : std::max(ny, view.y);
            match.sendPanelPlaced = true;
        }
        if (type == Up) screen.panelDragging = false;
        return true;
    }
    // A wheel turn during a drag is dropped without ending the drag, so the board does not zoom
    // under the moving panel.
    if (type == Wheel) return true;
    // Other events, such as a new press, a cancel or a pinch, end the drag and return false so
    // that the caller still handles them normally.
    screen.panelDragging = false;
    return false;
}

// Offers a press to its takers in order: the floating panel's grab strip, the HUD when the point
// is off the board, the route tooltip's pager, and last the board, where the tap or pan is decided
// later by moveOrRelease.
void pressDown(Match& match, RoomSession& room, GameScreenState& screen, bool active, bool onBoard,
               Vector2 point) {
    screen.pointerDown = false;
    screen.sliderDragging = false;
    if (active && screen.layout.floating && canGiveOrders(match, room)) {
        const PanelRect& r = match.sendPanelRect;
        // While a turn ticks, the floating panel shows progress instead of controls, so a press on
        // it is swallowed and cannot start a drag.
        if (turnTicking(match) && inside(point, toRectangle(r))) return;
        if (inside(point, {r.x, r.y, kPanelGrabWidth, r.height})) {
            // Remembers where in the panel it was gripped. Pressing at x 110 on a panel at x 100
            // stores 10, which the drag subtracts again, so the panel does not jump to the
            // pointer.
            screen.panelGrab = {point.x - r.x, point.y - r.y};
            screen.panelDragging = true;
            return;
        }
    }
    // onBoard is false over the floating send panel too, so its buttons are reached through the
    // HUD path like those of the fixed bar.
    if (!onBoard) {
        handleHudButtons(match, room, screen, point.x, point.y);
        return;
    }
    if (match.pathFocus && arrivalKeyKind(*match.pathFocus) == kArrivalKindRoute) {
        const ArrivalTooltip tooltip = buildArrivalTooltip(match, screen.layout);
        if (tooltip.pages > 1 && inside(point, tooltip.pager)) {
            // The pager is one rectangle split in the middle: at x 100 and width 40, a press at
            // 119 goes back and one at 120 goes forward. The clamp keeps the first and last page
            // in place.
            const int32_t step = point.x < tooltip.pager.x + tooltip.pager.width / 2.0f ? -1 : 1;
            match.tooltipPage = std::clamp(tooltip.page + step, 0, tooltip.pages - 1);
            return;
        }
    }
    screen.pressPoint = point;
    screen.lastPoint = point;
    screen.pointerDown = true;
    // Recorded at the press because a turn may finish before the release. handleBoardTap then
    // still treats the tap as made during the turn and sends no fleets by surprise.
    screen.ordersHeldAtPress = turnTicking(match) || (onlineGameOnBoard(room) && ordersBlocked(room));
    // Picked at the press, since fleets move: by the release, the item under the pointer may be
    // another one.
    screen.pressedItem = pickBoardItem(match, screen.layout, screen.hidePathBehind, point.x, point.y);
    screen.panning = false;
}

// Finishes what pressDown or pressSendPanel began. A board press has priority and returns early;
// otherwise a running slider drag is updated. With neither running, the event has no effect.
void moveOrRelease(int type, Match& match, RoomSession& room, GameScreenState& screen, bool active,
                   bool onBoard, Vector2 point) {
    if (screen.pointerDown) {
        if (active) {
            const float dx = point.x - screen.pressPoint.x;
            const float dy = point.y - screen.pressPoint.y;
            // Movement is measured from the press point, so 3 across and 4 down is 5 and still a
            // tap, while 6 pans. Once panning, it stays a pan even if the pointer comes back.
            if (screen.panning || std::sqrt(dx * dx + dy * dy) >= kTapSlop) {
                screen.panning = true;
                // A factor of 1 shifts the view without scaling. lastPoint still equals the press
                // point on the first step, so the board catches up with the distance moved before
                // the pan began.
                zoomView(screen.layout, screen.lastPoint, point, 1.0f);
                screen.lastPoint = point;
                placeUnlessPlaced(match, screen);
            }
            if (type == Up) {
                // A tap needs both no panning and a release on the board; letting go over the HUD
                // or the floating panel does nothing.
                if (!screen.panning && onBoard) handleBoardTap(match, room, screen, point.x, point.y);
                screen.pointerDown = false;
            }
        } else {
            screen.pointerDown = false;
        }
        return;
    }
    if (!screen.sliderDragging) return;
    // Checked on each event of the drag, because a turn can start or the controls can go away
    // while the slider is held.
    if (turnTicking(match) || !canUseOrderControls(match, room) ||
        (screen.layout.floating && !canGiveOrders(match, room))) {
        screen.sliderDragging = false;
        return;
    }
    // Keeps the snapped share set by the press. Without this test, a release at the same spot
    // would overwrite it with the raw slider position.
    if (point.x != screen.sliderLastPoint.x || point.y != screen.sliderLastPoint.y) {
        setShare(match, sliderShare(sendPanelLayout(match, screen), point.x));
        screen.sliderLastPoint = point;
    }
    if (type == Up) screen.sliderDragging = false;
}

// Assigns over the whole Match in place, so planets, selection and focus read before the call no
// longer describe it. Callers should return straight afterwards.
void replaceWithStartMatch(Match& match) {
    match = makeGeneratedMatch(1, 7, 1, 0, 50, 1);
}

// The send panel's buttons and slider.
void pressSendPanel(Match& match, RoomSession& room, GameScreenState& screen, Vector2 point) {
    if (turnTicking(match)) return;
    const bool canOrder = canGiveOrders(match, room);
    // The fixed panel goes on even when orders cannot be given, so the share can still be set
    // there; the floating panel is not drawn in that case and takes nothing.
    if (screen.layout.floating && !canOrder) return;
    const SendPanelLayout layout = sendPanelLayout(match, screen);
    // The three buttons are only drawn while orders can be given, so only then they act.
    if (canOrder) {
        if (inside(point, layout.selectMore)) {
            match.selectMore = !match.selectMore;
            return;
        }
        if (match.board.mode == 1 && inside(point, layout.reset)) {
            // Online, the planned orders are also kept in the room and must be cancelled there
            // too; offline there is no such list, hence the null.
            std::vector<TurnOrder>* orders = onlineGameOnBoard(room) ? &room.plannedOrders : nullptr;
            // Walks a copy, because cancelPlanetOrders receives the whole match and the loop must
            // not depend on match.selection staying as it is.
            const std::vector<int32_t> selected = match.selection;
            for (int32_t planet : selected)
                cancelPlanetOrders(match, planet, orders);
            clearSelection(match);
            return;
        }
        if (match.board.mode == 1 && inside(point, layout.autoButton)) {
            match.autoOrders = !match.autoOrders;
            return;
        }
    }
    // The panel shows either the slider or the share buttons, never both, so just one of the two
    // is tested for a press.
    if (!screen.fleetButtons) {
        if (inside(point, layout.slider)) {
            // A press snaps the share, while the dragging that follows in moveOrRelease sets it
            // unsnapped. Storing the point lets that code tell a real move from a still pointer.
            setShare(match, snapPressedShare(sliderShare(layout, point.x)));
            screen.sliderDragging = true;
            screen.sliderLastPoint = point;
        }
        return;
    }
    for (size_t i = 0; i < layout.shareButtons.size(); ++i) {
        if (inside(point, layout.shareButtons[i])) {
            match.sendShare = kSharePercents[i];
            applySendPercent(match, match.sendShare);
            return;
        }
    }
}

// Toggles an own planet in the selection; while a turn resolves a new planet replaces the selection.
void toggleSelected(Match& match, const GameScreenState& screen, int32_t planet, bool resolving) {
    match.focusPlanet.reset();
    std::vector<int32_t>& selection = match.selection;
    const auto found = std::find(selection.begin(), selection.end(), planet);
    // Tapping a planet that is already selected still removes it during a turn; just the adding of
    // a new one turns into replacing.
    if (resolving && found == selection.end()) {
        clearSelection(match);
        selection.push_back(planet);
    } else if (found == selection.end()) {
        selection.push_back(planet);
    } else {
        selection.erase(found);
        // Removing the last planet goes through clearSelection so that selectMore and autoOrders
        // do not stay on without a selection.
        if (selection.empty()) clearSelection(match);
    }
    placeSendPanel(match, screen);
}

} // namespace

// Leaves focusPlanet and pathFocus alone; callers that also want those gone reset them themselves.
void clearSelection(Match& match) {
    match.selection.clear();
    match.selectMore = false;
    match.autoOrders = false;
}

// In a room, the answer depends on whether an online screen covers the board. Offline, a decided
// game keeps its controls until the last shown impact has gone, so the final battle can play out.
bool canUseOrderControls(const Match& match, const RoomSession& room) {
    if (room.screen != OnlineScreen::None) return !onlineScreenShown(match, room);
    return match.phase == MatchPhase::Playing &&
           (!gameDecidedForPlayer(match.board) || !match.shownImpacts.empty());
}

// Each layer may take the event and return, from the front one to the board: victory screen,
// replay panel, leaderboard, setup, arrivals panel, panel drag, then the board's own gestures.
// Moving a check changes which layer gets a press where two overlap.
void handleGamePointer(int type, Match& match, RoomSession& room, GameScreenState& screen, float x, float y,
                       float value) {
    const Vector2 point{x, y};
    if (victoryScreenDue(match, room, screen)) {
        // The victory screen can appear in the middle of a gesture and takes the events that would
        // have ended it, so the gesture state is dropped here.
        screen.pinchDistance = 0.0f;
        screen.pointerDown = false;
        screen.panelDragging = false;
        screen.sliderDragging = false;
        if (type == Down && yayPressed(point)) match.victoryAcknowledged = true;
        return;
    }
    if (replayPanelOpen(screen)) {
        handleReplayPointer(screen.replayPanel, type, match, room, x, y, value);
        return;
    }
    if (screen.friendsUi.view == FriendsView::Closed && screen.updateNotice.empty() &&
        handleLeaderboardPointer(screen.campaign, type, x, y, value))
        return;
    if (handleSetupPointer(type, match, room, screen, x, y)) return;

    const bool active = boardActive(match, room, screen);
    if (active && arrivalsPanelTakes(type, match, screen, point)) return;
    // Leaves out the floating panel's rectangle while orders can be given, so presses and wheel
    // turns over the panel do not act on the map beneath.
    const bool onBoard = active && inside(point, boardViewRect(screen.layout)) &&
                         !(screen.layout.floating && canGiveOrders(match, room) &&
                           inside(point, toRectangle(match.sendPanelRect)));
    // Must run before the switch: otherwise the moves of a panel drag would be handled as ordinary
    // pointer moves.
    if (panelDragTakes(type, match, room, screen, active, point)) return;

    switch (type) {
    case Cancel:
        screen.pinchDistance = 0.0f;
        screen.pointerDown = false;
        screen.sliderDragging = false;
        screen.panelDragging = false;
        return;
    case Wheel:
        // Zooming during a press or slider drag is refused, as it would shift the map under a
        // gesture measured from earlier points.
        if (onBoard && !screen.sliderDragging && !screen.pointerDown) {
            // Passing the same point twice zooms about the pointer without panning. A value of 2
            // scales by 1.25 squared, 1.5625, and a value of -1 scales by 0.8.
            zoomView(screen.layout, point, point, std::pow(kWheelZoomStep, value));
            placeUnlessPlaced(match, screen);
        }
        return;
    case PinchStart:
        // A pinch counts only if the first finger went down on the board. Setting panning means
        // that lifting the fingers cannot end as a tap.
        if (screen.pointerDown) {
            screen.panning = true;
            screen.lastPoint = point;
            // Kept at 1 or more because it is the divisor of the next step, and because zero means
            // that no pinch is running.
            screen.pinchDistance = std::max(value, 1.0f);
        }
        return;
    case PinchMove:
        if (active && screen.pinchDistance > 0.0f && value >= 1.0f) {
            // Scales by the change since the last event, so distances 100, 120, 150 give 1.2 and
            // then 1.25, together 1.5. The moving midpoint pans the board at the same time.
            zoomView(screen.layout, screen.lastPoint, point, value / screen.pinchDistance);
            screen.lastPoint = point;
            screen.pinchDistance = value;
            placeUnlessPlaced(match, screen);
        }
        return;
    case PinchEnd:
        screen.pinchDistance = 0.0f;
        // Drops the press as well, so the finger that stays down longer neither pans nor taps.
        screen.pointerDown = false;
        return;
    default:
        break;
    }
    // During a pinch, the single-pointer events of its fingers are ignored; they would otherwise
    // fight with PinchMove over lastPoint.
    if (screen.pinchDistance > 0.0f) return;
    if (type == Down) {
        pressDown(match, room, screen, active, onBoard, point);
    } else if (type == Move || type == Up) {
        moveOrRelease(type, match, room, screen, active, onBoard, point);
    }
}

// Tests the layers from the top down, and a layer that covers the rest returns even when its own
// click hits nothing. The turn, menu and send controls are reached only on the plain game screen.
void handleHudButtons(Match& match, RoomSession& room, GameScreenState& screen, float x, float y) {
    const Vector2 point{x, y};
    if (!screen.updateNotice.empty()) {
        clickUpdateDialog(screen.updateNotice, point);
        return;
    }
    if (screen.friendsUi.view != FriendsView::Closed) {
        friendsScreen(screen.friendsUi, true, gameInProgress(match), drawButton, drawLabel, x, y);
        return;
    }
    if (const std::optional<Rectangle> button = saveReplayButton(match, screen, room);
        button && inside(point, *button)) {
        if (match.replaySaved) {
            openReplayList(screen.replayPanel);
        } else {
            prepareReplaySave(screen.replayPanel, match, room);
        }
        return;
    }
    // The order of the two conditions matters: the click is tried only while the corner buttons
    // are shown.
    if (cornerButtonsShown(match, room, screen) && clickCornerButtons(screen.friendsUi, point)) return;
    if (screen.optionsOpen) {
        clickOptions(match, room, screen, point);
        return;
    }
    switch (activeScreen(match, room, screen)) {
    case ActiveScreen::MainMenu:
        clickMainMenu(match, room, screen, point);
        return;
    case ActiveScreen::Setup:
    case ActiveScreen::PlayAgain:
        clickGameSetup(match, room, screen, x, y);
        return;
    case ActiveScreen::Campaign:
        clickCampaign(match, screen.campaign, x, y);
        return;
    case ActiveScreen::Online:
        clickOnline(match, room, screen.friendsUi.ownName, point);
        return;
    case ActiveScreen::Game:
        break;
    default:
        return;
    }

    if (inside(point, kOptionsButton)) {
        screen.optionsOpen = true;
        return;
    }
    const bool online = onlineGameOnBoard(room);
    if (online) {
        if (inside(point, kMenuButton)) {
            leaveRoom(room);
            replaceWithStartMatch(match);
            return; // the old match is gone: nothing below may touch it
        }
        // From here on, an online press needs a turn at rest and orders not blocked. Options and
        // Menu come earlier so that a player can still leave in the middle of a turn.
        if (turnTicking(match) || ordersBlocked(room)) return;
        if (room.live) {
            // A live room has no turn to commit, so the press is consumed here instead of reaching
            // the send panel.
            if (inside(point, kTurnButton)) return;
        } else if (inside(point, kTurnButton)) {
            if (turnResolving(match)) return;
            clearSelection(match);
            commitTurn(room);
            return;
        } else if (inside(point, kClearOrdersButton) && clearOrdersShown(room)) {
            // Restores the board last taken from the server and empties the planned orders
            // together; doing one without the other would leave the board and the list
            // disagreeing.
            if (match.serverBoard) {
                match.board = *match.serverBoard;
                clearSelection(match);
                room.plannedOrders.clear();
            }
            return;
        }
    }

    if (gameDecidedForPlayer(match.board)) return;
    if (!online && inside(point, kMenuButton)) {
        match.phase = MatchPhase::Menu;
        return;
    }
    if (!online && inside(point, kTurnButton)) {
        if (match.board.mode == 1) {
            // The next turn waits until the last one has finished ticking and its impacts are no
            // longer shown.
            if (turnTicking(match) || !match.shownImpacts.empty()) return;
            // With the fixed panel, a single selected planet stays selected into the next turn; a
            // multiple selection, or one on the floating panel, is cleared.
            if (screen.layout.floating || match.selectMore || match.selection.size() > 1)
                clearSelection(match);
            match.autoOrders = false;
            resolveTurn(match.board);
            // Recorded after resolveTurn, so the frame holds the board as that call leaves it.
            recordFrame(match.recorder, match.board);
        } else {
            match.paused = !match.paused;
        }
        return;
    }
    pressSendPanel(match, room, screen, point);
}

// Acts on a finished tap in three steps: a fleet or route picked at the press, then empty space,
// then a planet, which is selected, targeted or just focused depending on its owner and on whether
// orders are open.
void handleBoardTap(Match& match, RoomSession& room, GameScreenState& screen, float x, float y) {
    const Board& board = match.board;
    if (screen.pressedItem) {
        const ArrivalGroupKey& pressed = *screen.pressedItem;
        // The group was picked at the press and its fleets may have landed since; focusing a group
        // without fleets would show nothing, so the tap is dropped.
        if (arrivalKeyKind(pressed) == kArrivalKindFleetGroup &&
            std::none_of(board.fleets.begin(), board.fleets.end(),
                         [&](const Fleet& fleet) { return isGroupFleet(pressed, fleet); })) {
            return;
        }
        bool same = false;
        if (match.pathFocus) {
            const ArrivalGroupKey& focus = *match.pathFocus;
            if (arrivalKeyKind(focus) == kArrivalKindRoute || arrivalKeyKind(pressed) == kArrivalKindRoute) {
                same = sameRouteGroup(focus, pressed);
            } else {
                // Two fleet groups are compared through a fleet rather than by key: one that
                // stands for the focused group is tested against the pressed key. If there is
                // none, the tap counts as a new focus.
                const GroupArrivalTotals totals = groupArrivalTotals(focus, board, displayClock(match));
                same = totals.representative && isGroupFleet(pressed, *totals.representative);
            }
        }
        if (same) {
            match.pathFocus.reset();
        } else {
            clearSelection(match);
            match.focusPlanet.reset();
            match.pathFocus = pressed;
            match.tooltipPage = 0;
        }
        return;
    }
    match.pathFocus.reset();
    const bool mayOrder = !gameDecidedForPlayer(board) && !(onlineGameOnBoard(room) && ordersBlocked(room));
    // Either sign of a running turn is enough, so a tap that began during a turn and ended after
    // it selects instead of sending.
    const bool resolving = screen.ordersHeldAtPress || turnTicking(match);
    const int32_t hit = planetAtCanvasPoint(match, screen.layout, {x, y});
    if (hit < 0) {
        clearSelection(match);
        match.focusPlanet.reset();
        return;
    }
    if (mayOrder) {
        // Owner 1 is the side that this client gives orders for, the same number issueFleetOrders
        // passes to launchFleet.
        if (board.planets[static_cast<size_t>(hit)].owner == 1) {
            if (match.selection.empty() || match.selectMore || resolving) {
                toggleSelected(match, screen, hit, resolving);
            } else {
                // With a selection and Select More off, an own planet is a target, which is how
                // ships are moved between own planets.
                issueFleetOrders(match, hit, room, screen.layout.floating);
            }
            return;
        }
        if (!match.selection.empty() && !resolving) {
            issueFleetOrders(match, hit, room, screen.layout.floating);
            return;
        }
    }
    clearSelection(match);
    // No order was possible, so the tap only inspects: a second tap on the focused planet takes
    // the focus away again.
    if (match.focusPlanet == hit) {
        match.focusPlanet.reset();
    } else {
        match.focusPlanet = hit;
    }
}

void issueFleetOrders(Match& match, int32_t target, RoomSession& room, bool floating) {
    // Worked out once before anything launches, so that ships leaving one source cannot change the
    // amounts of the others.
    const SendPlan plan = sendAmounts(match, match.sendShare);
    // Tapping the sole selected planet again deselects it, since a planet cannot send to itself.
    if (match.selection.size() == 1 && match.selection.front() == target) {
        clearSelection(match);
        return;
    }
    // With the fixed panel, an empty send keeps the selection so another share can be chosen. Auto
    // goes on, because its standing order can matter with no ships to send now.
    if (plan.total == 0 && !floating && !match.autoOrders) return;
    const bool online = onlineGameOnBoard(room);
    std::vector<TurnOrder> orders;
    for (int32_t source : match.selection) {
        if (source == target || source < 0 || static_cast<size_t>(source) >= plan.amounts.size()) continue;
        const int32_t ships = plan.amounts[static_cast<size_t>(source)];
        if (ships >= 1) orders.push_back({source, target, ships});
    }
    // In mode 0, fleets leave at once on the local board, and online the same list is then sent to
    // the room. In the other mode, orders are stored for the coming turn.
    if (match.board.mode == 0) {
        for (const TurnOrder& order : orders) {
            launchFleet(match.board, 1, static_cast<uint64_t>(order.from), static_cast<uint64_t>(order.to),
                        order.ships);
        }
        if (online) {
            sendLaunches(room, orders);
        } else if (!orders.empty()) {
            recordFrame(match.recorder, match.board);
        }
    } else {
        // Checked before the first order is added, so a batch is taken whole or not at all: with a
        // limit of 10, 8 planned and 3 new are refused and the selection stays. The max keeps a
        // negative limit from turning into a huge unsigned one.
        if (online &&
            room.plannedOrders.size() + orders.size() > static_cast<size_t>(std::max(room.orderLimit, 0))) {
            room.statusLine = std::string(kTooManyFleetsText);
            return;
        }
        std::vector<TurnOrder>* list = online ? &room.plannedOrders : nullptr;
        const std::vector<int32_t> sources = match.selection;
        for (int32_t source : sources) {
            if (source == target || source < 0 || static_cast<size_t>(source) >= plan.amounts.size())
                continue;
            std::optional<int32_t> keep;
            // Auto keeps back what the current share leaves behind: with maxShips 40 and perSource
            // 10, the planet keeps 30.
            if (match.autoOrders) keep = plan.maxShips - plan.perSource;
            // Unlike the launches above, sources with zero ships are passed on too.
            addStandingOrder(match, source, target, plan.amounts[static_cast<size_t>(source)], list, keep);
        }
    }
    clearSelection(match);
}

} // namespace qv

// Set-up, the frame loop and shutdown of the game window.
#include "client/app/run_game.h"

#include "client/app/board_upkeep.h"
#include "client/app/campaign_result.h"
#include "client/app/display_watch.h"
#include "client/app/frame_input.h"
#include "client/app/friends_frame.h"
#include "client/app/game_screen.h"
#include "client/app/handover.h"
#include "client/app/idle_wait.h"
#include "client/app/letterbox.h"
#include "client/app/match_clock.h"
#include "client/app/startup_log.h"
#include "client/board/game_input.h"
#include "client/board/hud.h"
#include "client/input/pointer_events.h"
#include "client/input/pointer_hook.h"
#include "client/screens/friends_open.h"
#include "client/screens/friends_screen.h"
#include "client/screens/game_setup.h"
#include "client/screens/main_menu.h"
#include "client/screens/online_screen.h"
#include "client/screens/palette.h"
#include "client/screens/screen_select.h"
#include "client/screens/widgets.h"
#include "core/model/match.h"
#include "core/model/standing_orders.h"
#include "services/hello/hello.h"
#include "services/net/transport.h"
#include "services/rooms/session.h"
#include "services/steadyclock.h"

#include <algorithm>
#include <cstdio>

namespace qv {

namespace {

// Whole milliseconds of the steady clock, truncated.
int64_t steadyNowMs() {
    return steadyNowNs() / 1000000;
}

// The presence service while the loop runs, for the goodbye when the display is lost.
HelloService* liveHello = nullptr;
constexpr int64_t kLastWordsWaitMs = 1000;

// The display is gone and the process ends at once: the hand-over socket is released, and the goodbye gets
// a short wait of its own (it runs on its own thread, so nothing here can hang).
void sayLastWords() {
    removeLinkReceiver();
    if (liveHello) {
        sayBye(*liveHello);
        settleDetachedRequests(kLastWordsWaitMs);
    }
}

// QUORVANE_SOFTWARE_GL=1 picks Mesa's software rasteriser before the first GL call.
void chooseRenderer() {
    const char* value = std::getenv("QUORVANE_SOFTWARE_GL");
    if (value && std::string_view(value) == "1") {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("__GLX_VENDOR_LIBRARY_NAME", "mesa", 1);
    }
}

bool setUp(AppState& app) {
    SetTraceLogCallback(onGraphicsLog);
    chooseRenderer();
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitWindow(kCanvasWidth, kCanvasHeight, "Quorvane");
    if (!IsWindowReady()) return false;
    SetWindowMinSize(640, 360);
    SetWindowState(FLAG_BORDERLESS_WINDOWED_MODE);
    ClearWindowState(FLAG_WINDOW_TOPMOST);
    app.pointerHookActive = installPointerHook();
    installLinkReceiver();
    watchDisplay(sayLastWords);
    app.damageWatched = installDamageWatch();
    if (!app.pointerHookActive)
        TraceLog(LOG_WARNING, "Pointer input hook unavailable, using frame-based mouse input.");
    SetTargetFPS(60);

    app.titleTexture = LoadTexture(TextFormat("%s%s", GetApplicationDirectory(), "galaxy-icon.png"));
    if (app.titleTexture.id != 0) SetTextureFilter(app.titleTexture, TEXTURE_FILTER_BILINEAR);
    app.victoryTextureLoaded = false;
    return true;
}

// Last of the set-up, so the first frame's time does not include building the match.
void startClock(AppState& app) {
    app.previousFrameMs = steadyNowMs();
    app.previousFocus = IsWindowFocused();
    app.firstFrame = true;
}

// The local player's standing orders, offline or while the room takes orders.
void runLocalStandingOrders(Match& match, RoomSession& room) {
    if (!match.resumable || match.phase != MatchPhase::Playing) return;
    const bool online = onlineGameOnBoard(room);
    if (room.screen != OnlineScreen::None && !(online && !ordersBlocked(room))) return;
    runStandingOrders(match, online ? &room.plannedOrders : nullptr, room.orderLimit);
}

// The victory picture is loaded the first time the screen is due, and only once, whether or not it loads;
// the screen's timer runs like the match clock, only in focused frames of normal length.
void runVictoryScreen(AppState& app, Match& match, const RoomSession& room, const GameScreenState& gameScreen,
                      bool focused, int64_t frameMs) {
    if (!victoryScreenDue(match, room, gameScreen)) return;
    if (!app.victoryTextureLoaded) {
        app.victoryTexture =
            LoadTexture(TextFormat("%s%s", GetApplicationDirectory(), "victory-homecoming.png"));
        if (app.victoryTexture.id != 0) SetTextureFilter(app.victoryTexture, TEXTURE_FILTER_BILINEAR);
        app.victoryTextureLoaded = true;
    }
    if (focused && app.previousFocus && frameMs < 1000)
        match.victoryTimer = std::min(match.victoryTimer + static_cast<float>(frameMs) / 1000.0f, 5.0f);
}

// A window without the focus holds no press, drag or pinch.
void dropPointerHolds(GameScreenState& gameScreen) {
    gameScreen.densityDragging = false;
    gameScreen.sliderDragging = false;
    gameScreen.pointerDown = false;
    gameScreen.panelDragging = false;
    gameScreen.pinchDistance = 0.0f;
}

// Without the pointer hook the mouse is read once a frame: the wheel, then a press or, while anything is
// held, a move or the release.
void pollFramePointer(Match& match, RoomSession& room, GameScreenState& gameScreen, Vector2 hover) {
    if (const float wheel = GetMouseWheelMove(); wheel != 0.0f)
        handleGamePointer(Wheel, match, room, gameScreen, hover.x, hover.y, wheel);
    if (IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) {
        handleGamePointer(Down, match, room, gameScreen, hover.x, hover.y, 0.0f);
    } else if (gameScreen.sliderDragging || gameScreen.panelDragging || gameScreen.pointerDown ||
               gameScreen.densityDragging || gameScreen.stepperHold.active) {
        handleGamePointer(IsMouseButtonDown(MOUSE_BUTTON_LEFT) ? Move : Up, match, room, gameScreen, hover.x,
                          hover.y, 0.0f);
    }
    runFitStep(match, gameScreen);
}

// Drawn over every screen: the corner buttons, the Friends toast and the update dialog.
void drawOverlays(const Match& match, const RoomSession& room, GameScreenState& gameScreen, Vector2 hover) {
    if (cornerButtonsShown(match, room, gameScreen)) drawCornerButtons(gameScreen.friendsUi, hover);
    if (gameScreen.friendsUi.view != FriendsView::Closed) {
        friendsScreen(gameScreen.friendsUi, false, gameInProgress(match), drawButton, drawLabel, hover.x,
                      hover.y);
    } else {
        if (std::optional<std::string> toast = friendsToastText(gameScreen.friendsUi);
            toast && !victoryScreenDue(match, room, gameScreen)) {
            DrawRectangle(306, 70, 348, 32, Palette::Panel);
            drawLabel(*toast, 480, 77, 18, Palette::Accent, true);
        }
    }
    if (!gameScreen.updateNotice.empty()) drawUpdateDialog(gameScreen.updateNotice, hover);
}

// One frame; false when the loop ends: the window asked to close or was destroyed from outside (before
// anything of the frame is done), or the match asked to quit.
bool runFrame(AppState& app, Match& match, GameScreenState& gameScreen, RoomSession& room,
              HelloService& hello) {
    // Escape is the library's default exit key and ends the game the same way as the close button.
    if (WindowShouldClose()) return false;
    app.displayFault = checkDisplay();
    if (app.displayFault != DisplayFault::NoFault) return false;

    app.camera = letterboxCamera(GetScreenWidth(), GetScreenHeight());

    const int64_t now = steadyNowMs();
    pumpHello(hello, now * 1000000, gameScreen.friendsUi.key);
    const int32_t campaignScreen = gameScreen.campaign.screen;
    pollRecords(gameScreen.campaign.records, campaignScreen >= CampaignScreen::LevelRecords &&
                                                 campaignScreen <= CampaignScreen::Leaderboard);
    int64_t frameMs = now - app.previousFrameMs;
    app.previousFrameMs = now;
    const bool focused = IsWindowFocused();

    FrameInput input = readFrameInput();
    feedFriendsTyping(gameScreen.friendsUi, input);
    pollFriends(gameScreen.friendsUi, focused && menuCondition(match, room, gameScreen));

    // Requests handed over by later instances wait in the launch queue; one at a time opens in the
    // Friends views, a friend code only while the menus are shown.
    serveLinkReceiver();
    if (!victoryScreenDue(match, room, gameScreen) && !replayPanelOpen(gameScreen) &&
        gameScreen.friendsUi.view == FriendsView::Closed && room.screen != OnlineScreen::EnterCode &&
        room.screen != OnlineScreen::InRoom && gameScreen.updateNotice.empty()) {
        const bool menu = menuCondition(match, room, gameScreen);
        if (focused || menu) {
            if (!app.launchRequest) app.launchRequest = popLaunchRequest();
            if (app.launchRequest && (app.launchRequest->isMap() || menu)) {
                gameScreen.sliderDragging = false;
                gameScreen.pointerDown = false;
                gameScreen.panelDragging = false;
                gameScreen.stepperHold.active = false;
                gameScreen.densityDragging = false;
                openLaunchRequest(gameScreen.friendsUi, *app.launchRequest);
                clearLaunchRequest(app.launchRequest);
            }
        }
    }

    // A map accepted in the Friends views starts a local game at once.
    if (std::optional<MapSpec> map = takeMapToPlay(gameScreen.friendsUi)) {
        leaveRoom(room);
        gameScreen.optionsOpen = false;
        gameScreen.campaign.screen = 0;
        gameScreen.myMaps.open = false;
        gameScreen.difficultyListOpen = false;
        gameScreen.playAgainSetup = GameSetup();
        selectSetupMap(gameScreen.playAgainSetup, *map);
        match = makeMatchFromMap(*map, map->aiLevel);
        match.phase = MatchPhase::Playing;
        match.resumable = true;
        frameMs = 0;
    }

    const int32_t gameBeforePump = room.game;
    if (std::optional<RoomUpdate> update = pumpRoom(room)) {
        if (applyRoomUpdate(match, room, std::move(*update), gameBeforePump)) frameMs = 0;
    }

    if (!gameScreen.optionsOpen && room.screen == OnlineScreen::EnterCode)
        typeRoomCode(room, gameScreen.friendsUi.ownName, input);
    updateReplays(gameScreen.replayPanel, match, room, frameMs, focused, app.previousFocus, input);

    // A long gap (a drag of the window, a sleep) or the first frame after the focus came back does not count.
    if (matchClockRuns(match, room, gameScreen, focused, app.previousFocus, frameMs))
        advanceMatchClock(match, frameMs);
    runLocalStandingOrders(match, room);
    recordCampaignResult(match, room, gameScreen.campaign);
    runVictoryScreen(app, match, room, gameScreen, focused, frameMs);
    app.previousFocus = focused;

    const Vector2 hover =
        GetScreenToWorld2D(GetTouchPointCount() > 0 ? GetTouchPosition(0) : GetMousePosition(), app.camera);

    keepBoardUpkeep(match, gameScreen);

    bool hadPointerInput = false;
    while (std::optional<PointerEvent> event = popPointerEvent()) {
        hadPointerInput = true;
        const Vector2 point = GetScreenToWorld2D({event->x * static_cast<float>(GetScreenWidth()),
                                                  event->y * static_cast<float>(GetScreenHeight())},
                                                 app.camera);
        handleGamePointer(event->type, match, room, gameScreen, point.x, point.y, event->value);
        runFitStep(match, gameScreen);
    }
    if (!focused) dropPointerHolds(gameScreen);
    if (!app.pointerHookActive) pollFramePointer(match, room, gameScreen, hover);
    if (frameMs < 1000 && focused) {
        repeatPlanetStepper(match, room, gameScreen);
    } else {
        gameScreen.stepperHold.active = false;
    }

    if (gameScreen.updateNotice.empty() && focused)
        gameScreen.updateNotice = takeUpdateNotice(hello, updateNoticeWanted(match, room, gameScreen));

    // An idle title menu looks the same as the frame on screen: only wait for input.
    std::optional<MenuFrameKey> menuKey =
        menuFrameKey(match, room, gameScreen, hover, GetScreenWidth(), GetScreenHeight());
    const bool damaged = takeWindowDamage();
    if (!app.firstFrame && app.damageWatched && !hadPointerInput && !damaged && menuKey &&
        menuKey == app.drawnMenu) {
        SetNextEventWaitMs(eventWaitTimeout(match, gameScreen, room, focused));
        PollInputEvents();
        return !match.quit;
    }
    app.drawnMenu = std::move(menuKey);

    BeginDrawing();
    ClearBackground(Palette::Background);
    BeginMode2D(app.camera);
    runFitStep(match, gameScreen);
    drawHud(match, room, gameScreen, app.camera, app.titleTexture,
            app.victoryTextureLoaded ? app.victoryTexture : Texture2D{}, hover);
    drawOverlays(match, room, gameScreen, hover);
    EndMode2D();
    if (app.firstFrame) {
        // The first frame is presented without waiting for input.
        SetNextEventWaitMs(0);
        EndDrawing();
        app.firstFrame = false;
        noteFirstFrame();
        SetTraceLogCallback(nullptr);
    } else {
        SetNextEventWaitMs(eventWaitTimeout(match, gameScreen, room, focused));
        EndDrawing();
    }
    return !match.quit;
}

void shutDown(AppState& app, HelloService& hello, RoomSession& room) {
    sayBye(hello);
    waitRoomRequest(room);
    if (app.victoryTextureLoaded && app.victoryTexture.id != 0) UnloadTexture(app.victoryTexture);
    UnloadTexture(app.titleTexture);
    removeLinkReceiver();
    CloseWindow();
}

} // namespace

int runGame(std::optional<LaunchRequest> request) {
    AppState app;
    app.launchRequest = std::move(request);
    if (!setUp(app)) return showStartupError("The game could not open its window.");
    // The title menu is shown over a turn-based map of seven planets with one Medium rival.
    Match match = makeGeneratedMatch(1, 7, 1, 0, 50, 1);
    GameScreenState gameScreen;
    RoomSession room;
    HelloService hello(QV_CLIENT_VERSION, startRequest);
    liveHello = &hello;
    startClock(app);
    if (app.launchRequest) {
        openLaunchRequest(gameScreen.friendsUi, *app.launchRequest);
        clearLaunchRequest(app.launchRequest);
    }
    if (!match.quit) {
        while (runFrame(app, match, gameScreen, room, hello)) {
        }
    }
    liveHello = nullptr; // from here the goodbye is said by the shutdown
    shutDown(app, hello, room);
    // A window destroyed from outside ends like a close; a request the X server refused ends with 1.
    // Hello, room, the screen state and the match go after the window, in that order.
    return app.displayFault == DisplayFault::XError ? 1 : 0;
}

} // namespace qv

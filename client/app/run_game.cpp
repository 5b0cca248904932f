// Set-up, the frame loop and shutdown of the game window.
#include "client/app/run_game.h"

#include "client/app/board_upkeep.h"
#include "client/app/game_screen.h"
#include "client/app/idle_wait.h"
#include "client/app/letterbox.h"
#include "client/app/match_clock.h"
#include "client/input/pointer_hook.h"
#include "client/screens/palette.h"
#include "core/model/match.h"
#include "services/hello/hello.h"
#include "services/rooms/session.h"
#include "services/steadyclock.h"

#include <cstdio>

namespace qv {

namespace {

// Whole milliseconds of the steady clock, truncated.
int64_t steadyNowMs() {
    return steadyNowNs() / 1000000;
}

bool setUp(AppState& app) {
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitWindow(kCanvasWidth, kCanvasHeight, "Quorvane");
    if (!IsWindowReady()) return false;
    SetWindowMinSize(640, 360);
    SetWindowState(FLAG_BORDERLESS_WINDOWED_MODE);
    ClearWindowState(FLAG_WINDOW_TOPMOST);
    app.pointerHookActive = installPointerHook();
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

// One frame; false when the loop ends: the window asked to close (before anything of the frame is done)
// or the match asked to quit.
bool runFrame(AppState& app, Match& match, GameScreenState& gameScreen, RoomSession& room,
              HelloService& hello) {
    // Escape is the library's default exit key and ends the game the same way as the close button.
    if (WindowShouldClose()) return false;

    app.camera = letterboxCamera(GetScreenWidth(), GetScreenHeight());

    const int64_t now = steadyNowMs();
    pumpHello(hello, now * 1000000, gameScreen.friendsUi.key);
    int64_t frameMs = now - app.previousFrameMs;
    app.previousFrameMs = now;
    const bool focused = IsWindowFocused();

    const int32_t gameBeforePump = room.game;
    if (std::optional<RoomUpdate> update = pumpRoom(room)) {
        if (applyRoomUpdate(match, room, std::move(*update), gameBeforePump)) frameMs = 0;
    }

    // A long gap (a drag of the window, a sleep) or the first frame after the focus came back does not count.
    const bool covered =
        gameScreen.optionsOpen || replayPanelOpen(gameScreen) ||
        (gameScreen.friendsUi.view != FriendsView::Closed && room.screen == OnlineScreen::None);
    if (focused && app.previousFocus && match.phase == MatchPhase::Playing && !match.paused && !covered &&
        frameMs < 1000) {
        advanceMatchClock(match, frameMs);
    }
    app.previousFocus = focused;

    keepBoardUpkeep(match, gameScreen);

    BeginDrawing();
    ClearBackground(Palette::Background);
    BeginMode2D(app.camera);
    runFitStep(match, gameScreen);
    EndMode2D();
    if (app.firstFrame) {
        // The first frame is presented without waiting for input.
        SetNextEventWaitMs(0);
        EndDrawing();
        app.firstFrame = false;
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
    CloseWindow();
}

} // namespace

int runGame() {
    AppState app;
    if (!setUp(app)) {
        std::fputs("The game could not open its window.\n", stderr);
        return 1;
    }
    // The title menu is shown over a turn-based map of seven planets with one Medium rival.
    Match match = makeGeneratedMatch(1, 7, 1, 0, 50, 1);
    GameScreenState gameScreen;
    RoomSession room;
    HelloService hello(QV_CLIENT_VERSION, startRequest);
    startClock(app);
    if (!match.quit) {
        while (runFrame(app, match, gameScreen, room, hello)) {
        }
    }
    shutDown(app, hello, room);
    return 0; // hello, room, the screen state and the match go after the window, in that order
}

} // namespace qv

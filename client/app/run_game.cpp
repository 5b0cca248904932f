// Set-up, the frame loop and shutdown of the game window.
#include "client/app/run_game.h"

#include "client/app/letterbox.h"
#include "client/screens/palette.h"

#include <chrono>
#include <cstdio>

namespace qv {

namespace {

int64_t steadyNowMs() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 1000000;
}

bool setUp(AppState& app) {
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitWindow(kCanvasWidth, kCanvasHeight, "Quorvane");
    if (!IsWindowReady()) return false;
    SetWindowMinSize(640, 360);
    SetWindowState(FLAG_BORDERLESS_WINDOWED_MODE);
    ClearWindowState(FLAG_WINDOW_TOPMOST);
    SetTargetFPS(60);

    app.titleTexture = LoadTexture(TextFormat("%s%s", GetApplicationDirectory(), "galaxy-icon.png"));
    if (app.titleTexture.id != 0) SetTextureFilter(app.titleTexture, TEXTURE_FILTER_BILINEAR);
    app.victoryTextureLoaded = false;

    app.previousFrameMs = steadyNowMs();
    app.previousFocus = IsWindowFocused();
    app.firstFrame = true;
    return true;
}

// One frame; false when the window asked to close, before anything of the frame is done.
bool runFrame(AppState& app) {
    // Escape is the library's default exit key and ends the game the same way as the close button.
    if (WindowShouldClose()) return false;

    app.camera = letterboxCamera(GetScreenWidth(), GetScreenHeight());

    const int64_t now = steadyNowMs();
    [[maybe_unused]] const int64_t frameMs = now - app.previousFrameMs;
    app.previousFrameMs = now;
    const bool focused = IsWindowFocused();
    app.previousFocus = focused;

    BeginDrawing();
    ClearBackground(Palette::Background);
    BeginMode2D(app.camera);
    EndMode2D();
    if (app.firstFrame) {
        // The first frame is presented without waiting for input.
        SetNextEventWaitMs(0);
        EndDrawing();
        app.firstFrame = false;
    } else {
        EndDrawing();
    }
    return true;
}

void shutDown(AppState& app) {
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
    while (runFrame(app)) {
    }
    shutDown(app);
    return 0;
}

} // namespace qv

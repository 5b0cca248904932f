// The game's window and main loop, and the state they keep for the whole run.
#pragma once

#include "client/app/display_watch.h"
#include "client/app/launch_request.h"
#include "client/app/menu_frame.h"

#include <raylib.h>

#include <cstdint>
#include <optional>

namespace qv {

// Everything the loop owns from set-up to shutdown. Members are set up in declaration order and
// torn down in reverse.
struct AppState {
    Camera2D camera{};        // letterbox camera, recomputed at the start of every frame
    bool firstFrame = true;   // until the first frame has been presented
    Texture2D titleTexture{}; // id 0 when the picture is missing or unreadable
    bool pointerHookActive = false;
    bool victoryTextureLoaded = false;
    Texture2D victoryTexture{};
    int64_t previousFrameMs = 0; // steady clock
    bool previousFocus = false;
    bool damageWatched = false;            // an unchanged title menu may skip its redraw only then
    std::optional<MenuFrameKey> drawnMenu; // what the last drawn frame showed, when it was the title menu
    DisplayFault displayFault = DisplayFault::NoFault; // why the loop ended, when the display failed it
    // The request from the command line, then the ones handed over by later instances, one at a time.
    std::optional<LaunchRequest> launchRequest;
};

// Opens the window, runs frames until the window is closed or destroyed or Escape is pressed, and shuts
// down. 0 after a normal end, 1 when the window cannot be opened or the X server refused a request.
int runGame(std::optional<LaunchRequest> request);

} // namespace qv

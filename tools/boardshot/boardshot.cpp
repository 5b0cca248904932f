// Renders sample boards, battles, the arrival tooltip and panel and the victory screen to PNG files in
// the folder given, so the drawing can be looked at; with a victory picture also the victory screen over
// it at the start and the end of its settle. Needs a display (xvfb-run -a boardshot out/ [picture]).
#include "client/app/letterbox.h"
#include "client/board/arrivals.h"
#include "client/board/board_view.h"
#include "client/board/victory.h"
#include "client/screens/palette.h"
#include "core/model/standing_orders.h"
#include "services/rooms/session.h"
#include "tools/boardshot/scenes.h"
#include "tools/common/canvas_shot.h"

#include <raylib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace qv;

// Builds sample matches, draws each through the client's own drawing functions and saves the
// canvas as a PNG. Each block in main prepares its own match and layout, then changes the match
// between pictures, so the order of statements inside a block decides what a picture shows.
// Drawing needs the raylib window, which stays open until the last picture is written. A failed
// save sets this flag, and the exit code reports it at the end.
bool failed = false;

void shoot(const std::string& path, const std::function<void()>& draw) {
    // One failed picture does not stop the others, and the flag is never cleared again.
    if (!shootCanvas(path, draw)) failed = true;
}

ScreenLayout fitted(const Match& match, bool floating) {
    ScreenLayout layout;
    // Set before fitting, because fitView receives the layout with this choice already in it.
    layout.floating = floating;
    fitView(layout, match.board.planets, match.board.hazards);
    return layout;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: boardshot <folder> [victory picture]\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    const std::string dir = std::string(argv[1]) + "/";
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(960, 540, "boardshot");
    if (!IsWindowReady()) return 1;
    const Camera2D letterbox = letterboxCamera(960, 540);
    RoomSession room;

    {
        const Match match = scenes::busiestBoard();
        const ScreenLayout layout = fitted(match, true);
        shoot(dir + "busy.png",
              [&] { drawBoardView(match, layout, letterbox, std::nullopt, false, std::nullopt); });
        ScreenLayout whole = layout;
        resetView(whole);
        shoot(dir + "busy-whole.png",
              [&] { drawBoardView(match, whole, letterbox, std::nullopt, false, std::nullopt); });
    }
    {
        Match match = scenes::selectionBoard();
        const ScreenLayout layout = fitted(match, true);
        const std::optional<SendPlan> plan = sendAmounts(match, 50.0);
        // Hover the first planet that is not selected, to show the order preview.
        std::optional<Vector2> hover;
        for (size_t i = 0; i < match.board.planets.size(); ++i) {
            if (!containsIndex(match.selection, static_cast<int32_t>(i))) {
                hover = planetToCanvas(layout, match.board.planets[i]);
                break;
            }
        }
        shoot(dir + "select.png", [&] { drawBoardView(match, layout, letterbox, plan, false, hover); });
        match.selection.clear();
        shoot(dir + "hide-path.png",
              [&] { drawBoardView(match, layout, letterbox, std::nullopt, true, std::nullopt); });
    }
    {
        Match match = scenes::selectionBoard();
        const ScreenLayout layout = fitted(match, false);
        match.selection.clear();
        const Fleet& picked = match.board.fleets.front();
        match.pathFocus = fleetGroupKey(match.board, picked, displayClock(match));
        match.focusPlanet = static_cast<int32_t>(picked.to);
        match.arrivalsPage = 0;
        // A capture and a repelled attack, part way through their effects.
        Impact capture{match.board.fleets[1], 0, false};
        Impact repelled{match.board.fleets[2], 2, true};
        match.shownImpacts = {{capture, 0.45f}, {repelled, 0.3f}};
        shoot(dir + "focus.png", [&] {
            drawBoardView(match, layout, letterbox, std::nullopt, false, std::nullopt);
            drawArrivalsPanel(match, room, picked.to, 0, 0);
        });
    }
    for (const float t : {0.3f, 1.2f, 2.4f, 5.0f}) {
        char name[64];
        std::snprintf(name, sizeof name, "victory-%.1f.png", t);
        shoot(dir + name, [&] {
            drawVictoryScreen(Texture2D{}, t);
            drawYayButton({0, 0});
        });
    }
    if (argc == 3) {
        // Loaded as the game loads it, bilinear filtered.
        const Texture2D picture = LoadTexture(argv[2]);
        if (picture.id == 0) return 1;
        SetTextureFilter(picture, TEXTURE_FILTER_BILINEAR);
        for (const float t : {0.0f, 5.0f}) {
            char name[64];
            std::snprintf(name, sizeof name, "victory-picture-%.1f.png", t);
            shoot(dir + name, [&] { drawVictoryScreen(picture, t); });
        }
        UnloadTexture(picture);
    }
    CloseWindow();
    return failed ? 1 : 0;
}

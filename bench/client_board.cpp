// Frame cost of the busiest board against a plain reference scene of the same library, drawn in one run.
// Needs a display: run under xvfb-run -a, with LIBGL_ALWAYS_SOFTWARE=1 for software rendering.
#include "bench/window_main.h"
#include "client/app/game_screen.h"
#include "client/app/letterbox.h"
#include "client/board/arrivals.h"
#include "client/board/board_layout.h"
#include "client/board/board_pick.h"
#include "client/board/board_view.h"
#include "client/board/hud.h"
#include "client/board/hud_layout.h"
#include "client/screens/palette.h"
#include "services/rooms/session.h"
#include "tools/boardshot/scenes.h"

#include <benchmark/benchmark.h>
#include <raylib.h>

namespace {

using namespace qv;

constexpr int kFrames = 300;

template <typename Draw> void frame(const Draw& draw) {
    BeginDrawing();
    ClearBackground(Palette::Background);
    BeginMode2D(letterboxCamera(GetScreenWidth(), GetScreenHeight()));
    draw();
    EndMode2D();
    EndDrawing();
}

// As the game opens a large map: zoom 1 around the player's planet; or zoomed out to show all of it.
ScreenLayout fitted(const Match& match, bool whole = false) {
    ScreenLayout layout;
    fitView(layout, match.board.planets, match.board.hazards);
    if (whole) resetView(layout);
    return layout;
}

// 60 planets, five rivals, four hazards, 400 fleets.
void BM_BusiestBoard(benchmark::State& state) {
    const Match match = scenes::busiestBoard(400);
    const ScreenLayout layout = fitted(match, state.range(0) != 0);
    const Camera2D camera = letterboxCamera(960, 540);
    for (auto _ : state) {
        frame([&] { drawBoardView(match, layout, camera, std::nullopt, false, std::nullopt); });
    }
}
BENCHMARK(BM_BusiestBoard)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

// The same board with a selection, battles at every stage, the path-focus tooltip and the arrivals panel.
void BM_BusiestBoardFocused(benchmark::State& state) {
    Match match = scenes::busiestBoard(400);
    const ScreenLayout layout = fitted(match);
    const Camera2D camera = letterboxCamera(960, 540);
    RoomSession room;
    const Fleet& picked = match.board.fleets[3];
    match.pathFocus = fleetGroupKey(match.board, picked, displayClock(match));
    match.focusPlanet = static_cast<int32_t>(picked.to);
    match.arrivalsPage = 0;
    for (size_t i = 0; i < 12; ++i) {
        const Fleet& f = match.board.fleets[i * 7];
        match.shownImpacts.push_back({Impact{f, 0, i % 2 == 0}, 0.2f * static_cast<float>(i)});
    }
    for (auto _ : state) {
        frame([&] {
            drawBoardView(match, layout, camera, std::nullopt, false, std::nullopt);
            drawArrivalsPanel(match, room, picked.to, 0, 0);
        });
    }
}
BENCHMARK(BM_BusiestBoardFocused)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The frame the player sees on that board: board, HUD with the floating send panel or the bottom bar
// with its arrivals panel, battles, a selection and the path-focus tooltip.
void BM_BusiestBoardWithHud(benchmark::State& state) {
    Match match = scenes::busiestBoard(400);
    match.phase = MatchPhase::Playing;
    match.resumable = true;
    GameScreenState screen;
    screen.layout.floating = state.range(0) == 0;
    screen.layout = fitted(match);
    screen.layout.floating = state.range(0) == 0;
    RoomSession room;
    for (size_t i = 0; i < match.board.planets.size() && match.selection.size() < 3; ++i) {
        if (match.board.planets[i].owner == 1) match.selection.push_back(static_cast<int32_t>(i));
    }
    placeSendPanel(match, screen);
    const Fleet& picked = match.board.fleets[3];
    match.pathFocus = fleetGroupKey(match.board, picked, displayClock(match));
    for (size_t i = 0; i < 12; ++i) {
        const Fleet& f = match.board.fleets[i * 7];
        match.shownImpacts.push_back({Impact{f, 0, i % 2 == 0}, 0.2f * static_cast<float>(i)});
    }
    const Camera2D camera = letterboxCamera(960, 540);
    for (auto _ : state) {
        frame([&] { drawHud(match, room, screen, camera, Texture2D{}, Texture2D{}, Vector2{480, 300}); });
    }
}
BENCHMARK(BM_BusiestBoardWithHud)
    ->ArgName("bottombar")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

// What a press on that board costs the game input: the fleet, route and planet hit tests.
void BM_BusiestBoardPick(benchmark::State& state) {
    const Match match = scenes::busiestBoard(400);
    const ScreenLayout layout = fitted(match);
    int i = 0;
    for (auto _ : state) {
        const float x = static_cast<float>((i * 37) % 960);
        const float y = static_cast<float>(102 + (i * 53) % 438);
        benchmark::DoNotOptimize(pickBoardItem(match, layout, false, x, y));
        ++i;
    }
}
BENCHMARK(BM_BusiestBoardPick)->Unit(benchmark::kMicrosecond);

// Only the poses and label placement of the busiest board: the part that needs no graphics.
void BM_BusiestBoardLayout(benchmark::State& state) {
    const Match match = scenes::busiestBoard(400);
    const ScreenLayout layout = fitted(match, state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(buildBoardScene(match, layout, false));
}
BENCHMARK(BM_BusiestBoardLayout)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The plain scene: cleared canvas, 60 filled circles with outlines and two-digit labels, 500 small
// triangles and 100 thin lines.
void BM_ReferenceScene(benchmark::State& state) {
    for (auto _ : state) {
        frame([] {
            for (int i = 0; i < 60; ++i) {
                const Vector2 c{static_cast<float>(40 + (i % 12) * 78),
                                static_cast<float>(120 + (i / 12) * 80)};
                DrawCircleV(c, 22.0f, Palette::Accent);
                DrawCircleLinesV(c, 22.0f, Palette::Text);
                DrawText(TextFormat("%02d", i), static_cast<int>(c.x) - 10, static_cast<int>(c.y) - 8, 20,
                         Palette::Background);
            }
            for (int i = 0; i < 500; ++i) {
                const float x = static_cast<float>((i * 37) % 940 + 10);
                const float y = static_cast<float>((i * 53) % 520 + 10);
                DrawTriangle({x + 6, y}, {x - 4, y - 4}, {x - 4, y + 4}, Palette::Warning);
            }
            for (int i = 0; i < 100; ++i) {
                DrawLineEx({static_cast<float>(i * 9), 0}, {static_cast<float>(960 - i * 9), 540}, 1.0f,
                           Palette::Border);
            }
        });
    }
}
BENCHMARK(BM_ReferenceScene)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::runInWindow(argc, argv, "bench_client_board");
}

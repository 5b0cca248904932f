// Cost of fitting a text of any length to its box, and of the level-result frame whose record line names
// a holder of any length. Needs a display: run under xvfb-run -a, with LIBGL_ALWAYS_SOFTWARE=1.
#include "bench/window_main.h"
#include "client/app/game_screen.h"
#include "client/app/letterbox.h"
#include "client/board/hud.h"
#include "client/screens/campaign_screen.h"
#include "client/screens/palette.h"
#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"
#include "core/model/match.h"
#include "services/rooms/session.h"

#include <benchmark/benchmark.h>
#include <raylib.h>

#include <string>
#include <string_view>

namespace {

using namespace qv;

constexpr int64_t kMiB = 1 << 20;

// A pilot name of the given length in bytes, letters of mixed widths.
std::string holderName(int64_t bytes) {
    std::string name;
    for (int64_t i = 0; i < bytes; ++i)
        name += static_cast<char>('a' + i % 26);
    return name;
}

TextMeasurer fontMeasure = nullptr;
size_t measuredBytes = 0;

float countingMeasure(std::string_view text, float size) {
    measuredBytes += text.size();
    return fontMeasure(text, size);
}

// The record line's text in its 900-unit box at up to size 18, as the level-result screen fits it; the
// counter gives the bytes that one fit hands the font to measure.
void BM_FitRecordLine(benchmark::State& state) {
    const std::string text = holderName(state.range(0));
    fontMeasure = setTextMeasurer(countingMeasure);
    measuredBytes = 0;
    fitText(text, 18, false, 30, 276, 900, 18);
    setTextMeasurer(fontMeasure);
    state.counters["measured"] = static_cast<double>(measuredBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(fitText(text, 18, false, 30, 276, 900, 18));
}
BENCHMARK(BM_FitRecordLine)->ArgName("bytes")->Arg(16)->Arg(kMiB)->Unit(benchmark::kMicrosecond);

// The whole frame of a won campaign level: the board, the HUD and the result screen over them, with the
// record tied by a holder of the given length.
void BM_LevelResultFrame(benchmark::State& state) {
    Match match = makeCampaignMatch(1, 1, 1);
    match.board.winner = 1;
    match.victoryAcknowledged = true;
    GameScreenState screen;
    screen.campaign.screen = kResultScreen;
    screen.campaign.records.resultText = "Your best: 12 turns / 40 ships";
    screen.campaign.records.recordText = "Level record tied with " + holderName(state.range(0)) + "!";
    const RoomSession room;
    const Camera2D camera = letterboxCamera(960, 540);
    for (auto _ : state) {
        BeginDrawing();
        ClearBackground(Palette::Background);
        BeginMode2D(camera);
        drawHud(match, room, screen, camera, Texture2D{}, Texture2D{}, Vector2{480, 300});
        EndMode2D();
        EndDrawing();
    }
}
BENCHMARK(BM_LevelResultFrame)
    ->ArgName("holder")
    ->Arg(16)
    ->Arg(kMiB)
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::runInWindow(argc, argv, "bench_client_text");
}

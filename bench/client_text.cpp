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

// A mebibyte of short "lines" as a reply word can spell them, in the overlong newline the font also breaks
// at, then `tail` wide letters.
std::string shortLinesHolder(int64_t tail) {
    std::string name;
    while (name.size() < static_cast<size_t>(kMiB))
        name += "ab\xC0\x8A";
    return name + std::string(static_cast<size_t>(tail), 'W');
}

TextMeasurer fontMeasure = nullptr;
size_t measuredBytes = 0;

float countingMeasure(std::string_view text, float size) {
    measuredBytes += text.size();
    return fontMeasure(text, size);
}

// The record line's text in its 900-unit box at up to size 18, as the level-result screen fits it; the
// counter gives the bytes that one fit hands the font to measure.
void fitRecordLine(benchmark::State& state, const std::string& text) {
    fontMeasure = setTextMeasurer(countingMeasure);
    measuredBytes = 0;
    fitText(text, 18, false, 30, 276, 900, 18);
    setTextMeasurer(fontMeasure);
    state.counters["measured"] = static_cast<double>(measuredBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(fitText(text, 18, false, 30, 276, 900, 18));
}

void BM_FitRecordLine(benchmark::State& state) {
    fitRecordLine(state, holderName(state.range(0)));
}
BENCHMARK(BM_FitRecordLine)->ArgName("bytes")->Arg(16)->Arg(kMiB)->Unit(benchmark::kMicrosecond);

void BM_FitShortLines(benchmark::State& state) {
    fitRecordLine(state, shortLinesHolder(state.range(0)));
}
BENCHMARK(BM_FitShortLines)->ArgName("tail")->Arg(0)->Arg(400)->Unit(benchmark::kMicrosecond);

// The whole frame of a won campaign level: the board, the HUD and the result screen over them, with the
// record tied by the given holder.
void drawLevelResult(benchmark::State& state, const std::string& holder) {
    Match match = makeCampaignMatch(1, 1, 1);
    match.board.winner = 1;
    match.victoryAcknowledged = true;
    GameScreenState screen;
    screen.campaign.screen = kResultScreen;
    screen.campaign.records.resultText = "Your best: 12 turns / 40 ships";
    screen.campaign.records.recordText = "Level record tied with " + holder + "!";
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

void BM_LevelResultFrame(benchmark::State& state) {
    drawLevelResult(state, holderName(state.range(0)));
}
BENCHMARK(BM_LevelResultFrame)
    ->ArgName("holder")
    ->Arg(16)
    ->Arg(kMiB)
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

void BM_LevelResultFrameShortLines(benchmark::State& state) {
    drawLevelResult(state, shortLinesHolder(state.range(0)));
}
BENCHMARK(BM_LevelResultFrameShortLines)
    ->ArgName("tail")
    ->Arg(0)
    ->Arg(400)
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qv::bench::runInWindow(argc, argv, "bench_client_text");
}

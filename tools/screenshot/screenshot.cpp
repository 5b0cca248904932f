// Renders the setup page, My Maps, the campaign screens, the leaderboard and the level records with
// sample states to PNG files in the folder given, so they can be looked at. Needs a display.
#include "client/app/game_screen.h"
#include "client/app/letterbox.h"
#include "client/screens/campaign_screen.h"
#include "client/screens/game_setup.h"
#include "client/screens/palette.h"
#include "client/screens/records_screen.h"
#include "core/maps/campaign.h"
#include "core/model/match.h"
#include "services/rooms/session.h"
#include "tools/common/canvas_shot.h"

#include <raylib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace qv;

// Walks one set of screen state through the setup, map list, campaign and records pages and saves
// a PNG at each stop. The pictures share that state, so flags and messages set for one picture are
// put back or replaced before they would show in a later one, and moving a step can change the
// pictures after it. Network and clock functions are replaced by fixed ones, which keeps the
// pictures independent of any server. A failed save sets this flag and the run goes on; the exit
// code is 1 at the end.
bool failed = false;

void shoot(const std::string& path, const std::function<void()>& draw) {
    if (!shootCanvas(path, draw)) failed = true;
}

std::string noRoom(const std::string&) {
    return "";
}
int64_t zeroClock() {
    return 0;
}
// The returned poll function yields an empty optional at every call, so a request started through
// it stays pending and can never overwrite the sample records.
PollFunction neverReplies(const std::string&) {
    return [] { return std::optional<std::string>(); };
}

MapSpec sampleMap(uint32_t seed, int32_t planets, int32_t rivals) {
    // Only seed, planet count and rivals differ between samples; the other settings are fixed, so
    // the pictures vary just where the caller asks.
    MapSpec map = makeSeededSpec(SeedSpec{seed, planets, 1, 50, rivals, 1, 1});
    return map;
}

LeaderboardPage sampleBoard() {
    LeaderboardPage page;
    page.total = 57;
    const char* names[] = {
        "Vega", "Orion-Drift", "a very long pilot name that does not fit its column at all",
        "Lyra", "Kestrel",     "Nova",
        "Quill"};
    // The bound must match the number of names. Values fall with the rank: the first row has
    // 123456 points, the seventh 123456 - 6 * 9876 = 64200. One overlong name tests how the column
    // copes.
    for (int32_t i = 0; i < 7; ++i) {
        BoardRow row;
        row.rank = i + 1;
        row.name = names[i];
        row.cleared = 10 - i;
        row.points = 123456 - i * 9876;
        row.ships = 300 - i * 17;
        row.isOwn = i == 3;
        page.rows.push_back(row);
    }
    // Copied once the rows exist, and from the row marked isOwn, so the player's own entry agrees
    // with the list: rank 4 with 93828 points.
    page.own = page.rows[3];
    return page;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshot <folder>\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    const std::string dir = std::string(argv[1]) + "/";
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(960, 540, "screenshot");
    // Zero removes raylib's frame rate cap, so no time is spent waiting between frames.
    SetTargetFPS(0);
    // A pointer position outside the canvas, for pictures in which nothing should be hovered.
    const Vector2 nowhere{-1, -1};

    Match match = makeMenuMatch();
    match.phase = MatchPhase::Setup;
    RoomSession room(noRoom, zeroClock);
    auto screen = std::make_unique<GameScreenState>();
    // Set before the first drawing, so that no page can start a real request.
    screen->campaign.records.launch = neverReplies;

    shoot(dir + "setup-custom.png", [&] { drawGameSetup(match, room, *screen, {300, 180}); });
    screen->difficultyListOpen = true;
    shoot(dir + "setup-difficulty-list.png", [&] { drawGameSetup(match, room, *screen, nowhere); });
    // Closed again, since the next picture uses the same state.
    screen->difficultyListOpen = false;
    selectSetupMap(screen->customSetup, sampleMap(0xC0FFEE, 12, 2));
    shoot(dir + "setup-with-map.png", [&] { drawGameSetup(match, room, *screen, nowhere); });

    screen->myMaps.maps = std::vector<MapSpec>{sampleMap(1, 9, 1), sampleMap(2, 30, 3), sampleMap(3, 60, 5),
                                               sampleMap(4, 5, 1)};
    // Called after the list is filled, because the page is loaded from the maps held in the same
    // state.
    loadMyMapsPage(screen->myMaps, 0);
    screen->myMaps.open = true;
    shoot(dir + "my-maps.png", [&] { drawGameSetup(match, room, *screen, {400, 270}); });
    screen->myMaps.maps = std::vector<MapSpec>{};
    shoot(dir + "my-maps-empty.png", [&] { drawGameSetup(match, room, *screen, nowhere); });
    screen->myMaps.open = false;

    // A separate match, so that the winner set here does not appear in the campaign pictures,
    // which go on using the menu match.
    Match finished = makeMatchFromMap(sampleMap(5, 10, 1));
    finished.phase = MatchPhase::Playing;
    finished.board.winner = 1;
    shoot(dir + "play-again.png", [&] { drawGameSetup(finished, room, *screen, nowhere); });

    CampaignUi& ui = screen->campaign;
    ui.screen = CampaignScreen::Difficulty;
    shoot(dir + "campaign-difficulty.png", [&] { drawCampaign(match, ui, nowhere); });
    // No screen is assigned here; the picture shows whichever one this call leaves open.
    selectCampaign(ui, 2, 3);
    shoot(dir + "campaign-universe.png", [&] { drawCampaign(match, ui, nowhere); });

    Match won = makeCampaignMatch(1, 4, 2);
    won.board.winner = 1;
    // With the campaign pages closed, the result pictures depend on the finished match passed to
    // drawCampaign and on the texts set here.
    ui.screen = CampaignScreen::Closed;
    ui.records.resultText = "First score! 14 turns";
    ui.records.recordText = "New level record!";
    shoot(dir + "campaign-result-won.png", [&] { drawCampaign(won, ui, nowhere); });
    // The same match is turned into a defeat by changing its winner, and the failed-save notice is
    // shown along with it.
    won.board.winner = 2;
    ui.marksSaveFailed = true;
    shoot(dir + "campaign-result-defeat.png", [&] { drawCampaign(won, ui, nowhere); });
    ui.marksSaveFailed = false;

    ui.universe = 1;
    ui.screen = CampaignScreen::Leaderboard;
    ui.records.board = sampleBoard();
    shoot(dir + "leaderboard.png", [&] { drawCampaign(match, ui, nowhere); });
    // The sample page is dropped first, so that the offline picture has only the message to show.
    ui.records.board.reset();
    ui.records.boardMessage = "Leaderboard unavailable. Try again when online.";
    shoot(dir + "leaderboard-offline.png", [&] { drawCampaign(match, ui, nowhere); });
    ui.records.boardMessage.clear();

    for (int32_t level = 1; level <= 10; ++level)
        ui.marks[2][0].cleared.assign(11, true);
    ui.marks[2][0].skipped.assign(11, false);
    // Eleven entries, so that levels 1 to 10 index directly and entry 0 stays unused.
    ui.records.levelRecords.assign(11, LevelRecord{});
    for (int32_t level = 1; level <= 10; ++level) {
        LevelRecord& r = ui.records.levelRecords[size_t(level)];
        // Each special case falls on its own level: level 2 has no own turns, levels 3, 6 and 9
        // have no record turns, level 4 has three holders and level 7 belongs to the player. An
        // ordinary one such as level 1 gets 11 own turns against a record of 9.
        r.ownTurns = level == 2 ? 0 : 10 + level;
        r.ownShips = 40 + level;
        r.recordTurns = level % 3 == 0 ? 0 : 8 + level;
        r.recordShips = 60;
        r.holder = level == 5 ? "a holder with a name far too long for the line it stands on" : "Vega";
        r.holders = level == 4 ? 3 : 1;
        r.youHold = level == 7;
    }
    ui.records.recordsLoaded = true;
    ui.screen = CampaignScreen::LevelRecords;
    shoot(dir + "level-records.png", [&] { drawCampaign(match, ui, nowhere); });
    ui.screen = CampaignScreen::LevelRecord;
    // Level 5 carries the overlong holder name, so the single-record page is tested with it too.
    ui.selectedLevel = 5;
    shoot(dir + "level-record.png", [&] { drawCampaign(match, ui, nowhere); });

    // The state is released while the window is still open, because raylib resources must be freed
    // before CloseWindow ends the graphics context.
    screen.reset();
    CloseWindow();
    return failed ? 1 : 0;
}

// The campaign's difficulty, universe and result screens: marks, blurbs, presses and drawing.
#include "client/screens/campaign_screen.h"

#include "client/screens/palette.h"
#include "client/screens/records_screen.h"
#include "client/screens/screen_text.h"
#include "client/screens/widgets.h"
#include "core/maps/campaign.h"
#include "core/maps/generator.h"
#include "core/maps/mapspec.h"
#include "core/model/match.h"

#include <algorithm>

namespace qv {

namespace {

// Indexed by difficulty from 0, so it needs an entry for each of the kDifficultyCount values; the
// titles below are indexed by universe - 1.
constexpr const char* kDifficultyNames[] = {"Easy", "Medium", "Hard", "Very Hard"};
constexpr const char* kUniverseTitles[] = {"Seven worlds. Ten ranked battles.", "Crown Worlds",
                                           "Wild Frontier", "Home and Away"};

bool hit(Rectangle rect, float x, float y) {
    return CheckCollisionPointRec({x, y}, rect);
}

// An empty stand-by with static lifetime, so marksOf can return a reference even for an invalid
// pair.
const LevelMarks kNoMarks;

// Looks only at what is in memory and never reads storage: an entry not loaded yet comes back
// empty and counts as nothing cleared. Use loadedMarks where the real marks matter.
const LevelMarks& marksOf(const CampaignUi& ui, int32_t difficulty, int32_t universe) {
    if (!validCampaign(difficulty, universe)) return kNoMarks;
    return ui.marks[size_t(difficulty)][size_t(universe - 1)];
}

// The level number is the index itself, so slot 0 stays unused. A level outside the vector is
// ignored, which means an entry that was never loaded cannot take a mark.
void setBit(std::vector<bool>& bits, int32_t level) {
    if (level > 0 && size_t(level) < bits.size()) bits[size_t(level)] = true;
}

// Replaces the whole match, so copy whatever is still needed from the old one before calling.
void startLevel(Match& match, int32_t universe, int32_t level, int32_t difficulty) {
    match = makeCampaignMatch(universe, level, difficulty);
}

// What the result screen shows, worked out from the finished match alone.
struct ResultView {
    int32_t universe = 0;
    int32_t level = 0;
    int32_t difficulty = 0;
    int32_t levels = 0;
    bool won = false;
    // Won, and with this win each level of the universe is cleared; it turns the primary button
    // into "Choose a level".
    bool complete = false;
    int32_t next = 0;
};

// Empty for a match that is not a campaign level or has an invalid pair; drawing and clicks then
// do nothing. Both go through this function, so they agree on which buttons exist.
std::optional<ResultView> resultView(const Match& match, const CampaignUi& ui) {
    if (!match.campaignLevel) return std::nullopt;
    ResultView view;
    view.universe = match.campaignLevel->first;
    view.level = match.campaignLevel->second;
    view.difficulty = match.board.difficulty;
    if (!validCampaign(view.difficulty, view.universe)) return std::nullopt;
    view.levels = levelCount(view.universe);
    const LevelMarks& marks = marksOf(ui, view.difficulty, view.universe);
    // Seat 1 is the local player. A match without a winner counts as not won and would read as
    // "Defeat".
    view.won = match.board.winner && *match.board.winner == 1;
    // Counts the marks in memory, so recordLevelCleared has to run before this for the final win
    // to show as complete.
    view.complete = view.won && clearedCount(marks) == view.levels;
    view.next = nextCampaignLevel(marks);
    return view;
}

void drawPanel(Rectangle rect) {
    DrawRectangleRec(rect, Palette::Panel);
    DrawRectangleLinesEx(rect, 1, Palette::Border);
}

void drawResult(const Match& match, const CampaignUi& ui, Vector2 hover) {
    const std::optional<ResultView> view = resultView(match, ui);
    if (!view) return;
    drawLabel(formatText("Universe %d  /  Level %d  /  %s", view->universe, view->level,
                         kDifficultyNames[view->difficulty]),
              480, 159, 22, Palette::TextDim, true);
    const char* headline = view->complete ? "Universe complete!" : view->won ? "Level cleared!" : "Defeat";
    drawLabel(headline, 480, 208, 38, view->won ? Palette::Accent : Palette::Text, true);
    if (view->won) {
        drawLabel(ui.records.resultText, 480, 251, 19, Palette::Text, true);
        // The record line may name a holder of any length: it shrinks to fit the canvas, still centred, and
        // a name too long to read at any size that fits is cut.
        const FittedText record = fitText(ui.records.recordText, 18, false, 30, 276, 900, 18);
        if (record.size > 0) drawLabel(record.text, 480, record.y, record.size, Palette::Accent, true);
    }
    // A failed mark can follow a win or a failed skip after a defeat, so it is shown either way;
    // the result's own flag matters only after a win.
    if (ui.marksSaveFailed || (view->won && ui.resultSaveFailed))
        drawLabel("Could not save campaign data on this device.", 480, 295, 15, Palette::Warning, true);
    // These three cases must match the branches in clickResult: complete returns to the universe,
    // won starts the next level, lost starts the same level again.
    const std::string primary = view->complete ? std::string("Choose a level")
                                : view->won    ? formatText("Play level %d", view->next)
                                               : std::string("Retry");
    drawButton(primary, true, true, campaign_rects::Primary, hover);
    drawButton(view->complete ? "Main menu" : "Levels", false, true, campaign_rects::Secondary, hover);
    // Offered only after a defeat, and not on the last level, where level + 1 would not exist.
    if (!view->won && view->level < view->levels)
        drawButton("Continue to next level", false, true, campaign_rects::ContinueNext, hover);
}

// Needs a valid difficulty and universe, which drawCampaign checks, because both index the name
// tables. The marks and blurb come from memory as selectCampaign left them, so a frame reads no
// storage.
void drawUniverse(const CampaignUi& ui, Vector2 hover) {
    using namespace campaign_rects;
    const LevelMarks& marks = selectedLevelMarks(ui);
    const int32_t levels = levelCount(ui.universe);
    const int32_t cleared = clearedCount(marks);
    const int32_t next = nextCampaignLevel(marks);
    const int32_t uncleared = firstUnclearedLevel(marks);
    drawLabel(formatText("Campaign (%s)", kDifficultyNames[ui.difficulty]), 480, 92, 36, Palette::Text, true);
    for (int32_t u = 1; u <= kUniverseCount; ++u)
        drawButton(formatText("Universe %d", u), u == ui.universe, true, universe(u), hover);
    drawLabel(kUniverseTitles[ui.universe - 1], 480, 206, 25, Palette::Text, true);
    drawLabel(ui.levelBlurb, 480, 240, 17, Palette::TextDim, true);
    drawLabel(formatText("%d of %d cleared", cleared, levels), 480, 271, 19, Palette::Accent, true);
    drawButton(formatText(cleared == levels ? "Replay level %d" : "Play level %d", next), true, true, Play,
               hover);
    if (cleared > 0) drawButton("Replay cleared levels", false, true, ReplayCleared, hover);
    // The button's place depends on whether the replay button is shown, so clickUniverse must pass
    // the same condition.
    drawButton("Leaderboard", false, true, leaderboard(cleared > 0), hover);
    // 0 means no level is left uncleared. When the uncleared level is the one Play already offers,
    // a second button for it is left out.
    if (uncleared != 0 && uncleared != next)
        drawButton(formatText("Revisit uncleared level %d", uncleared), false, true, Revisit, hover);
}

void clickResult(Match& match, CampaignUi& ui, float x, float y) {
    const std::optional<ResultView> view = resultView(match, ui);
    if (!view) return;
    const int32_t u = view->universe, d = view->difficulty;
    if (!view->won && view->level < view->levels && hit(campaign_rects::ContinueNext, x, y)) {
        // Loaded before the skip is marked, since setBit would have no effect on an empty entry.
        LevelMarks& marks = loadedMarks(ui, d, u);
        const bool saved = markLevelSkipped(u, view->level, d);
        ui.marksSaveFailed = !saved;
        // The next level starts only once the skip is stored. On failure the result screen stays
        // up with the warning, and the player can press again.
        if (saved) {
            setBit(marks.skipped, view->level);
            startLevel(match, u, view->level + 1, d);
        }
        return;
    }
    const bool primary = hit(campaign_rects::Primary, x, y);
    const bool secondary = hit(campaign_rects::Secondary, x, y);
    if (primary && !view->complete) {
        // Worked out again from loaded marks instead of taking view->next, which may rest on an
        // entry that was not in memory.
        const int32_t level = view->won ? nextCampaignLevel(loadedMarks(ui, d, u)) : view->level;
        if (level > 0) startLevel(match, u, level, d);
        return;
    }
    // A primary press gets here only when the universe is complete, and then does what "Levels"
    // does otherwise.
    if (secondary || primary) {
        // "Levels" and "Choose a level" return to the universe; "Main menu" only leaves the match.
        if (!(secondary && view->complete)) selectCampaign(ui, d, u);
        match = makeMenuMatch();
    }
}

// Repeats the conditions of drawUniverse for each optional button, so a press on the spot of a
// hidden button does nothing.
void clickUniverse(Match& match, CampaignUi& ui, float x, float y) {
    using namespace campaign_rects;
    // The universe buttons come first and return, because selectCampaign reloads the marks and
    // changes the selection the rest relies on.
    for (int32_t u = 1; u <= kUniverseCount; ++u) {
        if (hit(universe(u), x, y)) {
            selectCampaign(ui, ui.difficulty, u);
            return;
        }
    }
    const LevelMarks& marks = selectedLevelMarks(ui);
    const int32_t cleared = clearedCount(marks);
    const int32_t next = nextCampaignLevel(marks);
    const int32_t uncleared = firstUnclearedLevel(marks);
    // Stays 0 unless a press picks a level; the records and leaderboard branches only switch the
    // screen.
    int32_t start = 0;
    if (hit(Play, x, y)) {
        start = next;
    } else if (uncleared != 0 && uncleared != next && hit(Revisit, x, y)) {
        start = uncleared;
    } else if (cleared > 0 && hit(ReplayCleared, x, y)) {
        ui.recordsPage = 0;
        ui.screen = CampaignScreen::LevelRecords;
        openLevelRecords(ui.records, ui.universe, ui.difficulty);
    } else if (hit(leaderboard(cleared > 0), x, y)) {
        ui.screen = CampaignScreen::Leaderboard;
        openBoard(ui.records, ui.universe, ui.difficulty, false);
    }
    if (start > 0) {
        startLevel(match, ui.universe, start, ui.difficulty);
        // With the screen closed, drawCampaign and clickCampaign turn to the result of the match
        // just started.
        ui.screen = CampaignScreen::Closed;
    }
}

} // namespace

// Difficulty counts from 0 and universe from 1. This check guards the indexing of the marks and
// name tables, where universe is shifted down by one.
bool validCampaign(int32_t difficulty, int32_t universe) {
    return difficulty >= 0 && difficulty < kDifficultyCount && universe >= 1 && universe <= kUniverseCount;
}

int32_t clearedCount(const LevelMarks& marks) {
    int32_t count = 0;
    for (size_t level = 1; level < marks.cleared.size(); ++level)
        count += marks.cleared[level] ? 1 : 0;
    return count;
}

// Reads an entry from storage on first use, taking an empty cleared vector as the sign that it was
// not read. Out-of-range arguments are clamped to the nearest entry instead of rejected, so
// callers that must not touch a neighbour check validCampaign first. The reference points into ui.
LevelMarks& loadedMarks(CampaignUi& ui, int32_t difficulty, int32_t universe) {
    LevelMarks& marks = ui.marks[size_t(std::clamp(difficulty, 0, kDifficultyCount - 1))]
                                [size_t(std::clamp(universe, 1, kUniverseCount) - 1)];
    if (marks.cleared.empty())
        marks = campaignLevelMarks(std::clamp(universe, 1, kUniverseCount),
                                   std::clamp(difficulty, 0, kDifficultyCount - 1));
    return marks;
}

const LevelMarks& selectedLevelMarks(const CampaignUi& ui) {
    return marksOf(ui, ui.difficulty, ui.universe);
}

std::string levelBlurb(int32_t universe, int32_t nextLevel) {
    switch (universe) {
    case 1:
        return "Turn based  /  One rival";
    case 2:
        return "Race for the Crown. It produces 7 ships per turn.";
    case 3: {
        // The level range is checked first because the text is built from the level's own spec and
        // seed, so the counts shown are those of the map itself.
        if (nextLevel < 1 || nextLevel > levelCount(3)) return {};
        const SeedSpec spec = campaignLevelSpec(3, nextLevel, levelSeed(3, nextLevel));
        return formatText("%d planets  /  %d rival%s  /  %d Crown%s", spec.planets, spec.rivals,
                          spec.rivals == 1 ? "" : "s", spec.crowns, spec.crowns == 1 ? "" : "s");
    }
    case 4:
        // Levels come in pairs on one map: levels 5 and 6 both give map 3, with 5 as the home leg
        // and 6 as the away leg.
        return formatText("Map %d of %d  /  %s", (nextLevel + 1) / 2, levelCount(4) / 2,
                          nextLevel % 2 == 1 ? "Home leg" : "Away leg - swap starting worlds");
    default:
        return {};
    }
}

// An invalid pair changes nothing, not even the screen. Otherwise the marks must be refreshed
// before the blurb, which depends on the next level they give.
void selectCampaign(CampaignUi& ui, int32_t difficulty, int32_t universe) {
    if (!validCampaign(difficulty, universe)) return;
    ui.difficulty = difficulty;
    ui.universe = universe;
    LevelMarks& marks = ui.marks[size_t(difficulty)][size_t(universe - 1)];
    marks = campaignLevelMarks(universe, difficulty); // read again: another instance may have played
    // Kept as text so that drawing need not build the level's spec in each frame.
    ui.levelBlurb = levelBlurb(universe, nextCampaignLevel(marks));
    ui.screen = CampaignScreen::Universe;
}

void recordLevelCleared(CampaignUi& ui, int32_t universe, int32_t level, int32_t difficulty) {
    if (!validCampaign(difficulty, universe)) return;
    // Read the entry first: writing into an unread one would drop every other level's marks from memory.
    LevelMarks& marks = loadedMarks(ui, difficulty, universe);
    setBit(marks.cleared, level);
    // The mark stays in memory even when saving fails, so the result screen still counts this win
    // while the flag raises the warning. Skipping works the other way round and sets its mark only
    // after the save.
    ui.marksSaveFailed = !markLevelCleared(universe, level, difficulty);
}

Match makeCampaignMatch(int32_t universe, int32_t level, int32_t difficulty) {
    // The level's own planets, so its renamed crown and swapped homes are kept.
    Match match(1, campaignLevelMap(universe, level), difficulty, {});
    // This pair is what marks the match as a campaign level: without it resultView returns
    // nothing, and no result is shown.
    match.campaignLevel = std::make_pair(universe, level);
    match.phase = MatchPhase::Playing;
    match.resumable = true;
    return match;
}

Match makeMenuMatch() {
    return makeMatchFromMap(makeSeededSpec(SeedSpec{freshSeed(), 7, 0, 50, 1, 1, 1}));
}

// The records screens and the result draw their own content and return early; only the difficulty
// and universe screens share the panel and the Back button below.
void drawCampaign(const Match& match, const CampaignUi& ui, Vector2 hover) {
    DrawRectangle(0, 0, 960, 540, Fade(Palette::Background, 0.87f));
    switch (ui.screen) {
    case CampaignScreen::Leaderboard:
        drawLeaderboard(ui, hover.x, hover.y);
        return;
    case CampaignScreen::LevelRecords:
    case CampaignScreen::LevelRecord:
        drawLevelRecords(ui, hover.x, hover.y);
        return;
    // Closed does not mean nothing to draw: the result of a campaign match appears in this state.
    case CampaignScreen::Closed:
        drawResult(match, ui, hover);
        return;
    default:
        break;
    }
    if (!validCampaign(ui.difficulty, ui.universe)) return;
    drawPanel(campaign_rects::Panel);
    if (ui.screen == CampaignScreen::Difficulty) {
        drawLabel("Campaign difficulty", 480, 96, 34, Palette::Text, true);
        for (int32_t i = 0; i < kDifficultyCount; ++i)
            drawButton(kDifficultyNames[i], i == ui.difficulty, true, campaign_rects::difficulty(i), hover);
    } else {
        drawUniverse(ui, hover);
    }
    drawButton("Back", false, true, campaign_rects::Back, hover);
}

// Branches on the screen just as drawCampaign does, so a new screen has to be added to both.
void clickCampaign(Match& match, CampaignUi& ui, float x, float y) {
    switch (ui.screen) {
    case CampaignScreen::Leaderboard:
        clickLeaderboard(ui, x, y);
        return;
    case CampaignScreen::LevelRecords:
    case CampaignScreen::LevelRecord:
        clickLevelRecords(match, ui, x, y);
        return;
    case CampaignScreen::Closed:
        clickResult(match, ui, x, y);
        return;
    default:
        break;
    }
    if (hit(campaign_rects::Back, x, y)) {
        // Back goes one step at a time: universe to difficulty, then difficulty to closed.
        ui.screen =
            ui.screen == CampaignScreen::Universe ? CampaignScreen::Difficulty : CampaignScreen::Closed;
        return;
    }
    if (ui.screen == CampaignScreen::Difficulty) {
        for (int32_t i = 0; i < kDifficultyCount; ++i)
            if (hit(campaign_rects::difficulty(i), x, y)) selectCampaign(ui, i, ui.universe);
        return;
    }
    if (ui.screen == CampaignScreen::Universe && validCampaign(ui.difficulty, ui.universe))
        clickUniverse(match, ui, x, y);
}

} // namespace qv

// The leaderboard and the level records screens: their presses, gestures and drawing.
#include "client/screens/records_screen.h"

#include "client/input/pointer_events.h"
#include "client/screens/campaign_screen.h"
#include "client/screens/palette.h"
#include "client/screens/screen_text.h"
#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"
#include "core/maps/campaign.h"
#include "core/model/match.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv {

namespace {

// Draws and handles two campaign screens: the paged leaderboard, and the list of cleared levels
// with its one-level detail view. State lives in CampaignUi, whose records member holds the loaded
// board, its message and the per-level records; draw functions only read it, while press and
// pointer functions change it. Drawing and pressing use the same rectangles and work out the same
// page range, so a pressed row is the level that was drawn there. Drags and wheel steps on the
// leaderboard go through handleLeaderboardPointer and its buttons through clickLeaderboard.
// Pressing "Play level" replaces the match and closes the campaign screen.
constexpr const char* kDifficultyNames[] = {"Easy", "Medium", "Hard", "Very Hard"};

bool hit(Rectangle rect, float x, float y) {
    return CheckCollisionPointRec({x, y}, rect);
}

// An out-of-range difficulty takes the nearest name instead of reading past the table: 7 gives
// "Very Hard", -1 gives "Easy".
const char* difficultyName(int32_t difficulty) {
    return kDifficultyNames[std::clamp(difficulty, 0, 3)];
}

// The level number is itself the index, so entry 0 is never read. A level without an entry gets
// one shared default record, which lets callers hold a reference without a null test. References
// into the vector last only until it is changed.
const LevelRecord& recordOf(const CampaignUi& ui, int32_t level) {
    static const LevelRecord kNone;
    const std::vector<LevelRecord>& records = ui.records.levelRecords;
    return level > 0 && size_t(level) < records.size() ? records[size_t(level)] : kNone;
}

// The first row of the shown leaderboard page and the index after its last.
std::pair<size_t, size_t> boardPageRows(const RecordsClient& records) {
    const size_t count = records.board ? records.board->rows.size() : 0;
    // A negative page counts as page 0, and both ends are capped at the row count. A page past the
    // end, or no board at all, therefore yields an empty range, not an invalid index.
    const size_t first = std::min(size_t(std::max(records.page, 0)) * kBoardPageRows, count);
    return {first, std::min(first + kBoardPageRows, count)};
}

// A loaded board wins over a message: the text only counts while there are no rows to show.
bool boardShowsMessage(const RecordsClient& records) {
    return !records.board && !records.boardMessage.empty();
}

void drawPanel(Rectangle rect) {
    DrawRectangleRec(rect, Palette::Panel);
    DrawRectangleLinesEx(rect, 1, Palette::Border);
}

} // namespace

int32_t recordsPageCount(size_t rows) {
    // Rounds up to whole pages of five: 11 rows give (11 + 4) / 5 = 3. Zero rows would give 0,
    // which max raises to 1.
    return std::max<int32_t>(1, int32_t((rows + kRecordsPageRows - 1) / kRecordsPageRows));
}

FittedText fitColumn(std::string_view text, const TextColumn& column, float y) {
    FittedText fitted = fitText(text, column.size, false, column.left, y, column.width, float(column.size));
    // The text is first fitted as left-aligned, then moved. Its width is measured at the fitted
    // size, since fitting may have shrunk or cut it. In ClearedColumn the middle is 480 + 48 =
    // 528, so a text 60 wide starts at 498.
    if (column.centred)
        fitted.x = column.left + column.width / 2 - measureText(fitted.text, float(fitted.size)) * 0.5f;
    return fitted;
}

std::array<FittedText, 5> leaderboardRowCells(const RecordsClient& records, const BoardRow& row, bool ownRow,
                                              float y) {
    using namespace records_rects;
    // The strip under the list replaces the pilot's name with a caption; "Nearby" is added only
    // while the top list is shown, because pressing the strip then opens the nearby view.
    const std::string pilot = !ownRow ? row.name : records.near ? "Your rank" : "Your rank / Nearby";
    return {fitColumn(formatText("#%d", row.rank), RankColumn, y), fitColumn(pilot, PilotColumn, y),
            fitColumn(formatText("%d", row.cleared), ClearedColumn, y),
            fitColumn(formatPoints(row.points), PointsColumn, y),
            fitColumn(formatText("%lld", static_cast<long long>(row.ships)), ShipsColumn, y)};
}

void drawLeaderboardRow(const RecordsClient& records, const BoardRow& row, bool ownRow, float y) {
    // The colour follows the row's own flag, not ownRow, so the player's entry is also picked out
    // inside the list.
    const Color colour = row.isOwn ? Palette::Accent : Palette::Text;
    for (const FittedText& cell : leaderboardRowCells(records, row, ownRow, y))
        drawFitted(cell, colour);
}

void drawLeaderboard(const CampaignUi& ui, float x, float y) {
    using namespace records_rects;
    const Vector2 hover{x, y};
    const RecordsClient& records = ui.records;
    drawPanel({136, 46, 688, 454});
    drawLabel("Leaderboard", 480, 61, 32, Palette::Text, true);
    drawLabel(formatText("Universe %d  /  %s  /  %s", ui.universe, difficultyName(ui.difficulty),
                         records.near ? "Near you" : "Top 100"),
              480, 105, 19, Palette::Accent, true);
    drawLabel("Rank", 170, 140, 16, Palette::TextDim, false);
    drawLabel("Pilot", 286, 140, 16, Palette::TextDim, false);
    drawLabel("Cleared", 528, 140, 16, Palette::TextDim, true);
    drawLabel("Points", 637, 140, 16, Palette::TextDim, true);
    drawLabel("Ships", 749, 140, 16, Palette::TextDim, true);
    bool previous = false, next = false;
    if (records.board) {
        const LeaderboardPage& board = *records.board;
        const auto [first, last] = boardPageRows(records);
        // Text rows start at 170 and are 30 apart. BoardRows starts 6 higher, at 164, so the tap
        // band of row k runs from 164 + 30k to 194 + 30k; handleLeaderboardPointer divides by the
        // same 30.
        for (size_t i = first; i < last; ++i)
            drawLeaderboardRow(records, board.rows[i], false, 170 + 30.0f * float(i - first));
        if (!board.rows.empty()) {
            // first is zero-based and last is one past the end, so only first needs the + 1. With
            // offset 40, first 0 and last 6 this reads "Places 41 - 46".
            drawLabel(formatText("Places %lld - %lld of %d", static_cast<long long>(board.offset) + first + 1,
                                 static_cast<long long>(board.offset) + last, board.total),
                      480, 349, 16, Palette::TextDim, true);
        } else {
            drawLabel("Be the first to clear a level.", 480, 224, 20, Palette::TextDim, true);
        }
        // Rank 0 means the player has no place yet. The empty button is drawn first so that the
        // row's text lies on top of it.
        if (board.own.rank > 0) {
            drawButton("", false, true, OwnStrip, hover);
            drawLeaderboardRow(records, board.own, true, 389);
        } else {
            drawButton("Your rank: clear a level to qualify", false, false, OwnStrip, hover);
        }
        previous = records.page > 0;
        // Looks only at the rows already loaded, not at the board's total.
        next = last < board.rows.size();
    } else {
        const std::string& message = records.boardMessage;
        drawLabel(message.empty() ? std::string("Loading rankings...") : message, 480, 225, 19,
                  Palette::TextDim, true);
        // The retry button takes the place of the own-rank strip, so clickLeaderboard must tell
        // the two apart by state. While loading, the message is empty and no button is offered.
        if (!message.empty()) drawButton("Try again", false, true, OwnStrip, hover);
    }
    drawButton("Previous", false, previous, BoardPrevious, hover);
    drawButton("Top 100", false, records.near, BoardTop, hover);
    drawButton("Back", false, true, BoardBack, hover);
    drawButton("Next", false, next, BoardNext, hover);
}

void clickLeaderboard(CampaignUi& ui, float x, float y) {
    using namespace records_rects;
    RecordsClient& records = ui.records;
    if (hit(BoardBack, x, y)) {
        ui.screen = CampaignScreen::Universe;
    } else if (hit(BoardTop, x, y)) {
        if (records.near) openBoard(records, ui.universe, ui.difficulty, false);
    } else if (hit(OwnStrip, x, y)) {
        // One rectangle has two uses: after a failure it repeats the request for the same view,
        // and with a ranked player it opens the nearby view. While loading, or without a rank, a
        // press does nothing.
        if (boardShowsMessage(records)) {
            openBoard(records, ui.universe, ui.difficulty, records.near);
        } else if (records.board && records.board->own.rank > 0) {
            openBoard(records, ui.universe, ui.difficulty, true);
        }
    } else if (hit(BoardPrevious, x, y)) {
        pageBoard(records, -1);
    } else if (hit(BoardNext, x, y)) {
        pageBoard(records, 1);
    }
}

// A gesture spans several calls: Down stores the start height and sets dragging, Up measures the
// distance, and Cancel drops it. A false result means the event was not taken.
bool handleLeaderboardPointer(CampaignUi& ui, int type, float x, float y, float value) {
    using namespace records_rects;
    if (ui.screen != CampaignScreen::Leaderboard) return false;
    RecordsClient& records = ui.records;
    switch (type) {
    case PointerEventType::Down:
    case PointerEventType::Cancel:
        ui.dragging = false;
        // A Down outside the rows is left untaken, but dragging has already been cleared, so an
        // earlier unfinished gesture cannot carry over.
        if (type == PointerEventType::Down && hit(BoardRows, x, y)) {
            ui.dragStartY = y;
            ui.dragging = true;
            return true;
        }
        return false;
    case PointerEventType::Up: {
        if (!ui.dragging) return false;
        const float moved = y - ui.dragStartY;
        // More than 25 units either way is a drag; exactly 25 is still a tap. Dragging up gives a
        // negative distance and goes to the next page: from 300 to 260 is -40, so page + 1.
        if (std::fabs(moved) > 25.0f) {
            pageBoard(records, moved < 0 ? 1 : -1);
        } else if (!records.near && records.board && hit(BoardRows, x, y)) {
            // Turns the tap height into an index over the loaded rows. At y = 200 the band is
            // floor(36 / 30) = 1, the second row of the page, and the rows of earlier pages are
            // added.
            const int64_t index = int64_t(std::max(records.page, 0)) * kBoardPageRows +
                                  int64_t(std::floor((y - BoardRows.y) / 30.0f));
            const std::vector<BoardRow>& rows = records.board->rows;
            // A short last page leaves empty bands below its rows, hence the size test. Only the
            // player's own row reacts, by opening the nearby view.
            if (index >= 0 && size_t(index) < rows.size() && rows[size_t(index)].isOwn)
                openBoard(records, ui.universe, ui.difficulty, true);
        }
        ui.dragging = false;
        return true;
    }
    case PointerEventType::Wheel:
        if (!hit(BoardRows, x, y)) return false;
        // A negative wheel value moves to the next page, the same direction as dragging up.
        pageBoard(records, value < 0 ? 1 : -1);
        return true;
    default:
        return false;
    }
}

// The comparison is strict: equal gains return false both ways, as the sort in clearedLevels
// requires.
bool largerGain(const CampaignUi& ui, int32_t a, int32_t b) {
    return pointsGain(recordOf(ui, a), ui.universe, a) > pointsGain(recordOf(ui, b), ui.universe, b);
}

// Levels without a time of the player's own (ownTurns 0) come before timed ones; within each group
// the larger gain goes first.
bool bestOpportunityFirst(const CampaignUi& ui, int32_t a, int32_t b) {
    const bool aTimed = recordOf(ui, a).ownTurns != 0;
    const bool bTimed = recordOf(ui, b).ownTurns != 0;
    if (aTimed != bTimed) return !aTimed;
    return largerGain(ui, a, b);
}

std::vector<int32_t> clearedLevels(const CampaignUi& ui) {
    std::vector<int32_t> levels;
    // Leaves before the marks or the level count are looked up for an invalid selection.
    if (!validCampaign(ui.difficulty, ui.universe)) return levels;
    const LevelMarks& marks = selectedLevelMarks(ui);
    const int32_t count = levelCount(ui.universe);
    // Levels count from 1 and index the marks directly. The marks may be shorter than the level
    // count, and levels beyond their end count as not cleared.
    for (int32_t level = 1; level <= count; ++level)
        if (size_t(level) < marks.cleared.size() && marks.cleared[size_t(level)]) levels.push_back(level);
    // The stable sort keeps level order among equals. If 2 and 7 are timed with equal gains and 5
    // is untimed, the result is 5, 2, 7.
    if (ui.bestOpportunities)
        std::stable_sort(levels.begin(), levels.end(),
                         [&](int32_t a, int32_t b) { return bestOpportunityFirst(ui, a, b); });
    return levels;
}

void drawLevelRecord(const CampaignUi& ui, float x, float y) {
    const int32_t level = ui.selectedLevel;
    const LevelRecord& r = recordOf(ui, level);
    drawLabel(formatText("Level %d", level), 480, 108, 30, Palette::Text, true);
    // Zero turns stands for a level cleared without a recorded time, so it must not be shown as a
    // result.
    if (r.ownTurns != 0) {
        drawLabel(formatText("Your best   %lld turns  /  %lld ships", static_cast<long long>(r.ownTurns),
                             static_cast<long long>(r.ownShips)),
                  480, 157, 22, Palette::Accent, true);
    } else {
        drawLabel("Cleared  /  Replay to set a time", 480, 157, 20, Palette::Accent, true);
    }
    if (r.recordTurns != 0) {
        std::string holder = "Level record   " + r.holder;
        // The named holder is not counted again: with three holders the line ends in "+2".
        if (r.holders > 1) holder += " +" + std::to_string(r.holders - 1);
        if (r.youHold) holder += " (you hold this record)";
        // The line grows with the name and its suffixes, so it is fitted to a box 600 wide,
        // centred on 180 + 300 = 480 like the labels around it.
        drawFitted(fitColumn(holder, {180, 600, 19, true}, 207), Palette::Text);
        drawLabel(formatText("%lld turns  /  %lld ships", static_cast<long long>(r.recordTurns),
                             static_cast<long long>(r.recordShips)),
                  480, 235, 18, Palette::TextDim, true);
    } else {
        // Loaded records decide first, so a leftover message cannot hide that the level simply has
        // no record yet.
        const char* state = ui.records.recordsLoaded           ? "Open level record"
                            : !ui.records.boardMessage.empty() ? "Public record unavailable"
                                                               : "Loading level record...";
        drawLabel(state, 480, 220, 19, Palette::TextDim, true);
    }
    // Keeps a level outside the universe away from the target and reference lookups. A target of 0
    // means there is nothing to aim for, and its line is left out.
    if (level >= 1 && level <= levelCount(ui.universe)) {
        const int64_t target = replayTargetTurns(r, ui.universe, level);
        if (target != 0)
            drawLabel(formatText("Finish in %lld turns for +%s points", static_cast<long long>(target),
                                 formatPoints(pointsGain(r, ui.universe, level)).c_str()),
                      480, 288, 21, Palette::Accent, true);
        drawLabel(formatText("Reference time   %d turns", levelReferenceTurns(ui.universe, level)), 480, 324,
                  17, Palette::TextDim, true);
    }
    drawButton(formatText("Play level %d", level), true, true, records_rects::PlayLevel, {x, y});
}

void drawLevelRecords(const CampaignUi& ui, float x, float y) {
    using namespace records_rects;
    if (!validCampaign(ui.difficulty, ui.universe)) return;
    const Vector2 hover{x, y};
    drawPanel({158, 44, 644, 458});
    drawLabel(formatText("Universe %d  /  %s", ui.universe, difficultyName(ui.difficulty)), 480, 65, 26,
              Palette::Text, true);
    // The detail view shares the panel, title and Back button with the list, then returns before
    // the list is drawn.
    if (ui.screen == CampaignScreen::LevelRecord) {
        drawLevelRecord(ui, x, y);
        drawButton("Back", false, true, ListBack, hover);
        return;
    }
    drawButton("Level order", !ui.bestOpportunities, true, LevelOrder, hover);
    drawButton("Best opportunities", ui.bestOpportunities, true, BestOpportunities, hover);
    drawLabel("Level", 253, 164, 16, Palette::TextDim, true);
    drawLabel("Your best", 378, 164, 16, Palette::TextDim, true);
    drawLabel("Replay target", 536, 164, 16, Palette::TextDim, true);
    drawLabel("Gain", 691, 164, 16, Palette::TextDim, true);
    // Built anew on each draw; clickLevelRecords builds it the same way, which keeps row positions
    // and levels in step.
    const std::vector<int32_t> levels = clearedLevels(ui);
    const size_t first = size_t(std::max(ui.recordsPage, 0)) * kRecordsPageRows;
    for (size_t i = first; i < levels.size() && i < first + kRecordsPageRows; ++i) {
        const int32_t level = levels[i];
        // Matches levelRow, so the text sits on its button: the third row is at 191 + 88 = 279.
        const float rowY = 191 + 44.0f * float(i - first);
        drawButton("", false, true, levelRow(int32_t(i - first)), hover);
        drawLabel(formatText("%d", level), 253, rowY + 10, 18, Palette::Text, true);
        const LevelRecord& r = recordOf(ui, level);
        if (r.ownTurns != 0) {
            drawLabel(formatText("%lld turns", static_cast<long long>(r.ownTurns)), 378, rowY + 10, 17,
                      Palette::Text, true);
            // Without a target there is no gain to promise either, so both columns show "-".
            const int64_t target = replayTargetTurns(r, ui.universe, level);
            drawLabel(target == 0 ? std::string("-")
                                  : formatText("%lld turns", static_cast<long long>(target)),
                      536, rowY + 10, 17, Palette::Text, true);
            drawLabel(target == 0 ? std::string("-") : "+" + formatPoints(pointsGain(r, ui.universe, level)),
                      691, rowY + 10, 17, Palette::Accent, true);
        } else {
            drawLabel("Cleared  /  Replay to set a time", 527, rowY + 10, 17, Palette::TextDim, true);
        }
    }
    // A pending message takes the place of the page number, telling the player that the list comes
    // from the device.
    const std::string footer = !ui.records.boardMessage.empty() ? std::string("Showing device records")
                                                                : formatText("%d / %d", ui.recordsPage + 1,
                                                                             recordsPageCount(levels.size()));
    drawLabel(footer, 480, 414, 15, Palette::TextDim, true);
    drawButton("Previous", false, ui.recordsPage > 0, ListPrevious, hover);
    // With 12 levels, page index 1 starts at 5 and 5 + 5 < 12 leaves Next enabled; index 2 starts
    // at 10 and disables it.
    drawButton("Next", false, first + kRecordsPageRows < levels.size(), ListNext, hover);
    drawButton("Back", false, true, ListBack, hover);
}

void clickLevelRecords(Match& match, CampaignUi& ui, float x, float y) {
    using namespace records_rects;
    // Tested before the campaign check, so Back works even with an invalid selection. It goes up
    // one step: from the detail view to the list, from the list to the universe.
    if (hit(ListBack, x, y)) {
        ui.screen = ui.screen == CampaignScreen::LevelRecord ? CampaignScreen::LevelRecords
                                                             : CampaignScreen::Universe;
        return;
    }
    if (!validCampaign(ui.difficulty, ui.universe)) return;
    if (ui.screen == CampaignScreen::LevelRecords) {
        if (hit(LevelOrder, x, y) || hit(BestOpportunities, x, y)) {
            ui.bestOpportunities = hit(BestOpportunities, x, y);
            // A page number means different levels in each order, so choosing an order starts
            // again from the first page.
            ui.recordsPage = 0;
            return;
        }
        const std::vector<int32_t> levels = clearedLevels(ui);
        const size_t first = size_t(std::max(ui.recordsPage, 0)) * kRecordsPageRows;
        if (hit(ListPrevious, x, y)) {
            if (ui.recordsPage > 0) --ui.recordsPage;
        } else if (hit(ListNext, x, y)) {
            if (first + kRecordsPageRows < levels.size()) ++ui.recordsPage;
        } else {
            for (size_t i = first; i < levels.size() && i < first + kRecordsPageRows; ++i) {
                // Rows are 40 high but 44 apart, so a press in the gap between two rows selects
                // nothing.
                if (!hit(levelRow(int32_t(i - first)), x, y)) continue;
                // recordsPage is left alone, so Back from the detail view returns to the same page
                // of the list.
                ui.selectedLevel = levels[i];
                ui.screen = CampaignScreen::LevelRecord;
                return;
            }
        }
        return;
    }
    if (ui.screen == CampaignScreen::LevelRecord && hit(PlayLevel, x, y)) {
        const int32_t level = ui.selectedLevel;
        // The selected level is checked against the current universe before a match is made; a
        // level out of range leaves both the match and the screen unchanged.
        if (level < 1 || level > levelCount(ui.universe)) return;
        // The old match is overwritten here, and closing the campaign screen afterwards ends the
        // visit to the records.
        match = makeCampaignMatch(ui.universe, level, ui.difficulty);
        ui.screen = CampaignScreen::Closed;
    }
}

} // namespace qv

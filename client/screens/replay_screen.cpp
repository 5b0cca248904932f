// The replay screens' logic, drawing and presses. Playback runs on the panel's own Match, never the live one.
#include "client/screens/replay_screen.h"

#include "client/app/game_screen.h"
#include "client/app/match_clock.h"
#include "client/board/board_view.h"
#include "client/board/hud_model.h"
#include "client/screens/palette.h"
#include "client/screens/widgets.h"
#include "services/storage/datafolder.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Names and saves a finished match's recording, lists the saved ones and plays one back, all as a
// state machine on the panel's screen value. Presses and frame updates change the panel; drawing
// takes it as const and shares the rectangles below with the press handler, so what is drawn is
// also what is pressed. In playback, play, restart and the step buttons all move through
// seekPlayback, which rebuilds the board and the visible impacts for one tick position. Positions
// are fractional ticks at ten per second, so a seek can land between two simulation steps.
constexpr Rectangle kCancel{270, 373, 200, 46};
constexpr Rectangle kSave{490, 373, 200, 46};
constexpr Rectangle kNameBox{260, 205, 440, 52};
constexpr Rectangle kPrevious{212, 430, 130, 46};
constexpr Rectangle kNext{618, 430, 130, 46};
constexpr Rectangle kListBack{390, 430, 180, 46};
constexpr Rectangle kStepBack{345, 10, 105, 44};
constexpr Rectangle kPlay{460, 10, 110, 44};
constexpr Rectangle kStepForward{580, 10, 105, 44};
constexpr Rectangle kSpeed{698, 10, 95, 44};
constexpr Rectangle kPlaybackBack{823, 10, 118, 44};
// Centres the 186 wide save button on the 960 wide screen: (960 - 186) / 2 = 387.
constexpr float kAfterGameX = 387.0f;

// Here k counts from the top of the page, not of the whole list. Rows are 74 apart and 62 high, so
// the last of four spans 324 to 386 and stays clear of the buttons at 430.
Rectangle rowRect(size_t k) {
    return {190.0f, 102.0f + 74.0f * static_cast<float>(k), 580.0f, 62.0f};
}

std::filesystem::path folderOf(const ReplayPanel& panel) {
    return panel.folder.empty() ? replaysFolder() : panel.folder;
}

bool inRect(float x, float y, Rectangle r) {
    return CheckCollisionPointRec({x, y}, r);
}

// raylib returns a pointer to a buffer it reuses, with the length given separately, so the bytes
// are copied out at once.
std::string utf8(int codepoint) {
    int size = 0;
    const char* bytes = CodepointToUTF8(codepoint, &size);
    return std::string(bytes, static_cast<size_t>(std::max(size, 0)));
}

// Removes one whole UTF-8 character: first the continuation bytes (10xxxxxx), then the byte that
// leads them. For the two bytes C3 A9 the loop drops A9 and the last line drops C3, so no half
// character remains.
void dropLastCharacter(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty()) text.pop_back();
}

// In seconds. The longest value, 2.8, is also the 28 ticks that seekPlayback looks back; raising
// it here needs the same change there, or old impacts vanish early.
float impactLifetime(const Impact& impact) {
    return impact.repelled ? 2.2f : 2.8f;
}

// Used once playback stands on its last tick: the position no longer moves, so real time has to
// age the remaining impacts until they expire.
void ageShownImpacts(Match& match, int64_t elapsedMs) {
    const float seconds = static_cast<float>(elapsedMs) / 1000.0f;
    for (ShownImpact& shown : match.shownImpacts)
        shown.age += seconds;
    std::erase_if(match.shownImpacts,
                  [](const ShownImpact& shown) { return shown.age >= impactLifetime(shown.impact); });
}

// One press of a step button: a turn of 20 ticks in mode 1, otherwise 50 ticks, which is five
// seconds.
int64_t stepTicks(const ReplayPanel& panel) {
    return panel.mode == 1 ? 20 : 50;
}

} // namespace

// Replaces byte for byte, so the length stays the same. Bytes of 128 and above pass through, which
// keeps UTF-8 names intact.
std::string printableText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127) c = '?';
    }
    return out;
}

void resetReplayPanel(ReplayPanel& panel) {
    // Moved out before the assignment below, which would otherwise put back the default empty
    // folder and send later saves and lists to the data folder.
    std::filesystem::path folder = std::move(panel.folder);
    panel = ReplayPanel();
    panel.folder = std::move(folder);
}

// Returns where the save button belongs, or nothing when saving is not on offer: a page lies in
// front, the match is not decided, or impacts are still showing. The height depends on which end
// screen is up, so the button fits among that screen's own.
std::optional<Rectangle> saveReplayButton(const Match& match, const GameScreenState& screen,
                                          const RoomSession& room) {
    if (screen.optionsOpen || screen.myMaps.open || screen.campaign.screen != 0 ||
        screen.difficultyListOpen) {
        return std::nullopt;
    }
    if (!match.resumable || match.phase != MatchPhase::Playing || !match.shownImpacts.empty())
        return std::nullopt;
    // A room is judged by its status alone; the board's winner below is not consulted for it.
    if (room.screen != OnlineScreen::None) {
        if (room.status == "finished" && onlineScreenShown(match, room))
            return Rectangle{kAfterGameX, 315, 186, 44};
        return std::nullopt;
    }
    if (!match.board.winner && !match.board.eliminated) return std::nullopt;
    if (match.campaignLevel) return Rectangle{kAfterGameX, 315, 186, 44};
    if (screen.playAgainSetup.map) return Rectangle{kAfterGameX, 286, 186, 44};
    return Rectangle{kAfterGameX, 487, 186, 44};
}

// Fills the name dialog from the finished match. The recorder is copied, so the save no longer
// depends on what later happens to the live match.
void prepareReplaySave(ReplayPanel& panel, const Match& match, const RoomSession& room) {
    resetReplayPanel(panel);
    panel.screen = ReplayScreen::NameDialog;
    const bool online = onlineGameOnBoard(room);
    panel.title = online ? "Online" : "Custom Game";
    if (match.campaignLevel) {
        panel.title = "Universe " + std::to_string(match.campaignLevel->first) + " / Level " +
                      std::to_string(match.campaignLevel->second);
    }
    // Taken before the difficulty is appended: the suggested name is "Universe 2 / Level 5", while
    // the stored title also carries the difficulty.
    panel.nameText = panel.title;
    if (!online) panel.title += " / " + difficultyName(match.board.difficulty);
    // A board without a winner compares unequal to 1 and so counts as a defeat.
    panel.victory = match.board.winner == 1;
    panel.roomGame = room.game;
    panel.recorder = match.recorder;
}

// Reached from both Enter and the save button, so the name is checked here too. On failure the
// dialog keeps its name and recording, and a message is set, so the player can try again.
void saveReplay(ReplayPanel& panel, Match& match, const RoomSession& room) {
    if (!isValidReplayText(panel.nameText)) return;
    const ReplaySave saved =
        saveReplayFile(panel.recorder, folderOf(panel), panel.nameText, panel.title, panel.victory);
    if (saved == ReplaySave::Saved) {
        // The room may have moved on to another game while the dialog was open; then the current
        // match must not be marked as saved. This has to come before the reset, which clears
        // roomGame.
        if (room.game == panel.roomGame) match.replaySaved = true;
        resetReplayPanel(panel);
        return;
    }
    // A retry cannot help a replay that is too long: say so.
    panel.message = saved == ReplaySave::TooLong ? "This replay is too long to save."
                                                 : "Could not save the replay. Please retry.";
}

void openReplayList(ReplayPanel& panel) {
    resetReplayPanel(panel);
    panel.screen = ReplayScreen::List;
    std::optional<std::vector<ReplayListEntry>> entries = listReplays(folderOf(panel));
    // No value means the folder could not be read, which differs from an empty list: that one
    // leaves the message empty and gets the friendly hint in drawReplays.
    if (!entries) {
        panel.message = "Could not read saved replays.";
        return;
    }
    panel.entries = std::move(*entries);
}

// Loads first and touches the panel only on success, so a file that fails to open leaves the list
// on screen with a message.
void openReplay(ReplayPanel& panel, const ReplayListEntry& entry) {
    std::optional<ReplayRecorder> loaded = loadReplay(entry.path);
    if (!loaded) {
        panel.message = "This replay could not be opened.";
        return;
    }
    panel.path = entry.path;
    panel.name = entry.name;
    panel.title = entry.title;
    panel.mode = entry.mode;
    panel.victory = entry.victory;
    panel.hazards = entry.hasHazards;
    panel.firstTick = entry.firstTick;
    panel.lastTick = entry.lastTick;
    panel.recorder = std::move(*loaded);
    panel.playback.reset();
    // Starts with an empty board of the right mode; the seek below fills it from the recording.
    panel.playback.emplace(panel.mode, std::vector<Planet>{}, 1, std::vector<Hazard>{});
    // A hint left from the previous recording would point into the wrong frames.
    panel.frameHint = -1;
    panel.speed = 1;
    // Set before the seek, which clears it again when the recording has a single tick and so is
    // already at its end.
    panel.playing = true;
    panel.screen = ReplayScreen::Playback;
    panel.message.clear();
    // Must precede fitView, which needs the planets and hazards that the seek puts on the board.
    seekPlayback(panel, static_cast<double>(panel.firstTick));
    fitView(panel.layout, panel.playback->board.planets, panel.playback->board.hazards);
    resetView(panel.layout);
}

// Moves playback to any position, forwards or backwards; a target beyond either end stops at that
// end. The clamp relies on firstTick not being greater than lastTick.
void seekPlayback(ReplayPanel& panel, double target) {
    if (!panel.playback) return;
    panel.tick =
        std::clamp(target, static_cast<double>(panel.firstTick), static_cast<double>(panel.lastTick));
    Match& match = *panel.playback;
    seekReplay(panel.recorder, static_cast<int64_t>(panel.tick), match.board, panel.frameHint);
    // A replay whose frames disagree with the simulation must not draw fleets past their arrival.
    const double offset = panel.tick - static_cast<double>(match.board.tick);
    // The fraction between two steps, kept in [0, 1). With the board at tick 47, position 47.6
    // gives 0.6; with the board at 45 the raw 2.6 becomes the largest double below 1.
    match.displayOffset = std::clamp(offset, 0.0, std::nextafter(1.0, 0.0));

    // Rebuilt from the recording on each seek instead of aged, so stepping back shows the right
    // impacts as well. The binary search relies on impacts being sorted by arrival tick. At
    // position 100 it starts from arrival 72; an impact that arrived at 76 is 2.4 seconds old, so
    // it still shows unless it was repelled.
    match.shownImpacts.clear();
    const std::vector<Impact>& impacts = panel.recorder.impacts;
    const double from = panel.tick - 28.0;
    auto first = std::partition_point(impacts.begin(), impacts.end(), [&](const Impact& impact) {
        return static_cast<double>(impact.fleet.arriveTick) < from;
    });
    for (auto it = first; it != impacts.end() && static_cast<double>(it->fleet.arriveTick) <= panel.tick;
         ++it) {
        const float age = static_cast<float>((panel.tick - static_cast<double>(it->fleet.arriveTick)) / 10.0);
        if (age < impactLifetime(*it)) match.shownImpacts.push_back({*it, age});
    }
    // Exact comparison works because the clamp above returns lastTick itself once the target
    // reaches it.
    if (panel.tick == static_cast<double>(panel.lastTick)) panel.playing = false;
}

// The suggested name acts like selected text: the first typed character replaces it and a first
// backspace clears it whole. Typing is applied before backspace, so when both come in one frame
// the backspace removes the character just typed.
void typeReplayName(ReplayPanel& panel, const std::vector<int>& codepoints, bool backspace) {
    for (const int c : codepoints) {
        if (c < 32 || c == 127) continue;
        const std::string bytes = utf8(c);
        if (panel.nameUntouched) panel.nameText.clear();
        panel.nameUntouched = false;
        // The limit counts bytes, and a character that does not fit is skipped whole rather than
        // cut. A shorter one after it may still fit.
        if (panel.nameText.size() + bytes.size() <= kMaxReplayName) panel.nameText += bytes;
    }
    if (backspace && !panel.nameText.empty()) {
        if (panel.nameUntouched) {
            panel.nameText.clear();
        } else {
            dropLastCharacter(panel.nameText);
        }
        panel.nameUntouched = false;
    }
}

void updateReplays(ReplayPanel& panel, Match& match, const RoomSession& room, int64_t elapsedMs, bool focused,
                   bool focusedBefore, FrameInput& input) {
    if (panel.screen == ReplayScreen::NameDialog) {
        typeReplayName(panel, takeTyped(input), input.backspace);
        if (input.enter) saveReplay(panel, match, room);
        return;
    }
    if (panel.screen != ReplayScreen::Playback || !panel.playback) return;
    // Time counts only when the window had focus in this frame and the one before, and a gap of a
    // second or more is dropped, so playback does not leap after an interruption. A tick is 100
    // ms: a 16 ms frame at speed 2 advances 0.32 ticks.
    if (panel.playing && focused && focusedBefore && elapsedMs < 1000) {
        seekPlayback(panel, panel.tick + static_cast<double>(elapsedMs) * panel.speed / 100.0);
        return;
    }
    // When paused before the end nothing ages, so impacts freeze with the board; only at the end
    // do they play out.
    if (panel.tick >= static_cast<double>(panel.lastTick) && focused)
        ageShownImpacts(*panel.playback, elapsedMs);
}

std::string replayPositionText(const ReplayPanel& panel) {
    if (panel.mode == 1) {
        // Rounds up, with at least one turn: 130 ticks make (130 + 19) / 20 = 7 turns.
        const int64_t turns = std::max<int64_t>((panel.lastTick + 19) / 20, 1);
        // Tick 47 lies in turn 47 / 20 + 1 = 3. The cap matters at the very end: tick 140 of 140
        // would otherwise read as turn 8 of 7.
        const int64_t turn = std::min<int64_t>(static_cast<int64_t>(std::floor(panel.tick)) / 20 + 1, turns);
        return "Turn " + std::to_string(turn) + " / " + std::to_string(turns);
    }
    return "Seconds " + std::to_string(static_cast<int64_t>(panel.tick / 10.0)) + " / " +
           std::to_string(panel.lastTick / 10);
}

// Here value is the wheel movement for event 7 and the distance between the fingers for pinch
// events. The dialog and the list react to presses only; playback also takes moves, pinches and
// the wheel.
void handleReplayPointer(ReplayPanel& panel, int eventType, Match& match, const RoomSession& room, float x,
                         float y, float value) {
    const bool down = eventType == 0;
    if (panel.screen == ReplayScreen::NameDialog) {
        if (!down) return;
        if (inRect(x, y, kCancel)) {
            resetReplayPanel(panel);
        } else if (inRect(x, y, kSave)) {
            saveReplay(panel, match, room);
        }
        return;
    }
    if (panel.screen == ReplayScreen::List) {
        if (!down) return;
        if (inRect(x, y, kListBack)) {
            resetReplayPanel(panel);
            return;
        }
        if (inRect(x, y, kPrevious)) {
            // pageStart is unsigned and moves in whole pages of four, so this test keeps it from
            // wrapping below zero.
            if (panel.pageStart > 3) panel.pageStart -= kReplayRowsPerPage;
            return;
        }
        if (inRect(x, y, kNext)) {
            // With nine entries the pages start at 0, 4 and 8; from 8 the sum is 12, not below 9,
            // so the list stays put.
            if (panel.pageStart + kReplayRowsPerPage < panel.entries.size())
                panel.pageStart += kReplayRowsPerPage;
            return;
        }
        const size_t end = std::min<size_t>(panel.pageStart + kReplayRowsPerPage, panel.entries.size());
        for (size_t i = panel.pageStart; i < end; ++i) {
            if (inRect(x, y, rowRect(i - panel.pageStart))) {
                // A copy, so openReplay does not read from inside the panel it is rewriting.
                const ReplayListEntry entry = panel.entries[i];
                openReplay(panel, entry);
                return;
            }
        }
        return;
    }
    if (panel.screen != ReplayScreen::Playback) return;
    if (down) {
        if (inRect(x, y, kPlaybackBack)) {
            // Only the match and the recording are released. Without a full reset the entries and
            // the page survive, and the player returns to the same place in the list.
            panel.playback.reset();
            panel.recorder = ReplayRecorder();
            panel.screen = ReplayScreen::List;
            return;
        }
        if (inRect(x, y, kPlay)) {
            // At the end the button reads "Restart": rewind first, then the toggle below starts
            // playing, since reaching the end had stopped it.
            if (panel.tick >= static_cast<double>(panel.lastTick))
                seekPlayback(panel, static_cast<double>(panel.firstTick));
            panel.playing = !panel.playing;
            return;
        }
        if (inRect(x, y, kSpeed)) {
            panel.speed = panel.speed == 1 ? 2 : panel.speed == 2 ? 4 : 1;
            return;
        }
        if (inRect(x, y, kStepForward) || inRect(x, y, kStepBack)) {
            panel.playing = false;
            const double step = static_cast<double>(stepTicks(panel));
            // Steps keep the fraction, so 47.6 goes to 67.6 in mode 1, and the seek stops them at
            // either end.
            seekPlayback(panel, panel.tick + (inRect(x, y, kStepForward) ? step : -step));
            return;
        }
        // Tested after the buttons, so a press on one of them never starts a drag.
        if (inRect(x, y, boardViewRect(panel.layout))) {
            panel.dragLastX = x;
            panel.dragLastY = y;
            panel.dragging = true;
        }
        return;
    }
    switch (eventType) {
    case 7: // wheel
        if (inRect(x, y, boardViewRect(panel.layout))) {
            // The same point twice zooms about the pointer without panning. One notch up gives
            // 1.25 and one down gives 0.8, which cancel out.
            zoomView(panel.layout, {x, y}, {x, y}, std::pow(1.25f, value));
        }
        break;
    case 4: // pinch start
        if (panel.dragging) {
            // Only a press that began on the board can become a pinch. The minimum of 1 keeps the
            // later division from blowing up, and the new reference point keeps the view from
            // jumping to the pinch's centre.
            panel.pinchDistance = std::max(value, 1.0f);
            panel.dragLastX = x;
            panel.dragLastY = y;
        }
        break;
    case 1: // move
    case 5: // pinch move
        if (panel.dragging) {
            // Relative to the previous event: fingers going from 100 to 150 apart give 1.5, and
            // 150 is then stored for the next one. Outside a pinch the stored distance is 0, so a
            // plain move pans with factor 1.
            const float factor =
                value > 0.0f && panel.pinchDistance > 0.0f ? value / panel.pinchDistance : 1.0f;
            zoomView(panel.layout, {panel.dragLastX, panel.dragLastY}, {x, y}, factor);
            panel.dragLastX = x;
            panel.dragLastY = y;
            if (eventType == 5) panel.pinchDistance = value;
        }
        break;
    case 2: // up
    case 3: // cancel
    case 6: // pinch end
        // The end of a pinch ends the drag too: a finger still down moves nothing until a new
        // press on the board.
        panel.dragging = false;
        panel.pinchDistance = 0.0f;
        break;
    default:
        break;
    }
}

void drawReplays(const ReplayPanel& panel, Camera2D letterbox, bool hidePathBehind, float pointerX,
                 float pointerY) {
    const Vector2 pointer{pointerX, pointerY};
    drawStarfield(0, 540);
    if (panel.screen == ReplayScreen::NameDialog) {
        drawLabel("Name your replay", 480, 129, 32, Palette::Text, true);
        DrawRectangleRec(kNameBox, Palette::Panel);
        DrawRectangleLinesEx(kNameBox, 1.0f, Palette::Accent);
        drawFittedText(printableText(panel.nameText), 24, Palette::Text, false, 274, 205, 410, 52);
        if (!panel.message.empty()) drawLabel(panel.message, 480, 282, 17, Palette::Warning, true);
        drawButton("Cancel", false, true, kCancel, pointer);
        // Greyed out by the same check that makes saveReplay return early, so the button's look
        // matches what a press does.
        drawButton("Save replay", true, isValidReplayText(panel.nameText), kSave, pointer);
        return;
    }
    if (panel.screen == ReplayScreen::List) {
        drawLabel("Replays", 480, 40, 34, Palette::Text, true);
        const size_t end = std::min<size_t>(panel.pageStart + kReplayRowsPerPage, panel.entries.size());
        for (size_t i = panel.pageStart; i < end; ++i) {
            const ReplayListEntry& entry = panel.entries[i];
            const Rectangle row = rowRect(i - panel.pageStart);
            drawButton("", false, true, row, pointer);
            drawFittedText(printableText(entry.name), 22, Palette::Text, false, 206, row.y + 3, 500, 30);
            const std::string line = printableText(entry.title) + "   /   " +
                                     (entry.mode == 1 ? "Turn-based" : "Real-time") + "   /   " +
                                     (entry.victory ? "Victory" : "Defeat");
            drawFittedText(line, 16, Palette::TextDim, false, 206, row.y + 36, 500, 18);
            drawLabel("Play", 740, row.y + 20, 17, Palette::Accent, true);
        }
        if (panel.entries.empty() && panel.message.empty()) {
            drawLabel("Save a replay when you finish a game.", 480, 240, 21, Palette::TextDim, true);
        }
        if (!panel.message.empty()) drawLabel(panel.message, 480, 401, 17, Palette::Warning, true);
        // With a single page the two buttons are not drawn; a press there is still handled, but
        // the range checks make it do nothing.
        if (panel.entries.size() > kReplayRowsPerPage) {
            drawButton("Previous", false, panel.pageStart != 0, kPrevious, pointer);
            drawButton("Next", false, panel.pageStart + kReplayRowsPerPage < panel.entries.size(), kNext,
                       pointer);
        }
        drawButton("Back", false, true, kListBack, pointer);
        return;
    }
    if (panel.screen != ReplayScreen::Playback || !panel.playback) return;
    drawBoardView(*panel.playback, panel.layout, letterbox, std::nullopt, hidePathBehind, std::nullopt);
    const bool atEnd = panel.tick >= static_cast<double>(panel.lastTick);
    drawFittedText(printableText(panel.name), 26, Palette::Text, false, 18, 10, 312, 44);
    drawButton(panel.mode == 1 ? "-1 turn" : "-5 sec", false,
               panel.tick > static_cast<double>(panel.firstTick), kStepBack, pointer);
    drawButton(atEnd ? "Restart" : panel.playing ? "Pause" : "Play", true, true, kPlay, pointer);
    drawButton(panel.mode == 1 ? "+1 turn" : "+5 sec", false, !atEnd, kStepForward, pointer);
    drawButton(std::to_string(panel.speed) + "x", false, true, kSpeed, pointer);
    drawButton("Back", false, true, kPlaybackBack, pointer);
    drawLabel(replayPositionText(panel), 20, 77, 18, Palette::TextDim, false);
    // The outcome replaces the title only at the end, so the result is not given away while the
    // replay runs.
    drawLabel(atEnd ? (panel.victory ? "Victory" : "Defeat") : printableText(panel.title), 480, 77, 18,
              Palette::Accent, true);
}

} // namespace qv

// The replay screens: naming and saving a finished match's replay, the list of saved replays, and
// playback with pause, steps, speed, pan and zoom. One record, the ReplayPanel, holds all three.
#pragma once

#include "client/app/frame_input.h"
#include "client/board/camera.h"
#include "core/model/match.h"
#include "core/replay/replay_file.h"
#include "services/rooms/session.h"

#include <raylib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct ReplayScreen {
    enum : int32_t { Closed = 0, NameDialog = 1, List = 2, Playback = 3 };
};

struct ReplayPanel {
    int32_t screen = ReplayScreen::Closed;
    std::vector<ReplayListEntry> entries;
    uint64_t pageStart = 0;
    std::string nameText;
    std::string message;
    std::filesystem::path path;
    std::string name;
    std::string title;
    int32_t mode = 1;
    bool victory = false;
    bool hazards = false;
    int64_t firstTick = 0;
    int64_t lastTick = 0;
    ReplayRecorder recorder;
    std::optional<Match> playback;
    ScreenLayout layout;
    double tick = 0.0;
    int64_t frameHint = -1;
    bool playing = false;
    bool nameUntouched = true;
    int32_t speed = 1;
    int32_t roomGame = 0;
    float dragLastX = 0.0f;
    float dragLastY = 0.0f;
    bool dragging = false;
    float pinchDistance = 0.0f;
    // Where replays are kept; tests point it elsewhere. Empty: the data folder's "replays".
    std::filesystem::path folder;
};

struct GameScreenState;

inline constexpr size_t kReplayRowsPerPage = 4;

std::optional<Rectangle> saveReplayButton(const Match& match, const GameScreenState& screen,
                                          const RoomSession& room);
void prepareReplaySave(ReplayPanel& panel, const Match& match, const RoomSession& room);
void saveReplay(ReplayPanel& panel, Match& match, const RoomSession& room);
void openReplayList(ReplayPanel& panel);
void openReplay(ReplayPanel& panel, const ReplayListEntry& entry);
void seekPlayback(ReplayPanel& panel, double target);
void drawReplays(const ReplayPanel& panel, Camera2D letterbox, bool hidePathBehind, float pointerX,
                 float pointerY);
void handleReplayPointer(ReplayPanel& panel, int eventType, Match& match, const RoomSession& room, float x,
                         float y, float value);
void updateReplays(ReplayPanel& panel, Match& match, const RoomSession& room, int64_t elapsedMs, bool focused,
                   bool focusedBefore, FrameInput& input);

// The dialog's typing rules, apart from the window.
void typeReplayName(ReplayPanel& panel, const std::vector<int>& codepoints, bool backspace);
// "Turn 3 / 7" or "Seconds 9 / 9" for the playback position.
std::string replayPositionText(const ReplayPanel& panel);
// A title or name from a file with its control bytes shown as '?'.
std::string printableText(std::string_view text);
// Resets the panel to a freshly built one, keeping where replays are kept.
void resetReplayPanel(ReplayPanel& panel);

} // namespace qv

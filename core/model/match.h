// One game in progress on the client: the live board with its replay recorder, the map it came from,
// the local player's standing orders and the game screen's per-match state, and the builders of it.
#pragma once

#include "core/maps/mapspec.h"
#include "core/model/board.h"
#include "core/model/screen_keys.h"
#include "core/model/turns.h"
#include "core/replay/recorder.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

struct MatchPhase {
    static constexpr int32_t Menu = 0;
    static constexpr int32_t Setup = 1;
    static constexpr int32_t Playing = 2;
};

// Replaced whole by move assignment when a new game starts; never copied, so two screens never hold
// diverging copies of one game.
struct Match {
    Board board;
    ReplayRecorder recorder;
    bool replaySaved = false;
    std::optional<MapSpec> mapSpec;
    int32_t mapSaveState = 0; // 0 not saved, 1 saved, 2 the save failed
    TurnOrderPlanner planner;
    int32_t phase = MatchPhase::Menu;
    bool resumable = false;
    bool paused = false;
    bool quit = false;
    std::optional<std::pair<int32_t, int32_t>> campaignLevel; // (universe, level)
    bool resultRecorded = false;
    bool victoryAcknowledged = false;
    float victoryTimer = 0.0f; // seconds, at most 5
    std::vector<int32_t> selection;
    bool selectMore = false;
    bool autoOrders = false;
    std::optional<int32_t> focusPlanet;
    std::optional<ArrivalGroupKey> pathFocus;
    int32_t tooltipPage = 0;
    std::optional<int32_t> arrivalsPage; // absent while the arrivals panel is closed
    PanelRect sendPanelRect;
    bool sendPanelPlaced = false;
    bool fitPending = true;
    double sendShare = 50.0; // percent of each source's garrison an order sends
    std::vector<ShownImpact> shownImpacts;
    std::optional<Board> serverBoard; // the room server's last board, online only
    int32_t localSeat = 0;            // the local player's seat in the room; 0 shows no seat labels
    double displayOffset = 0.0;       // ticks the drawing runs ahead of the server's board, 0 to 5

    // Starts the recording with a frame at tick 0.
    Match(int32_t mode, std::vector<Planet> planets, int32_t difficulty, std::vector<Hazard> hazards);
    Match(Match&&) = default;
    Match& operator=(Match&&) = default;
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;
};

// The map's own AI level is the difficulty unless one is given.
Match makeMatchFromMap(const MapSpec& spec, std::optional<int32_t> difficulty = std::nullopt);
Match makeGeneratedMatch(int32_t turnBased, int32_t planets, int32_t aiLevel, int32_t crowns, int32_t density,
                         int32_t rivals);

} // namespace qv

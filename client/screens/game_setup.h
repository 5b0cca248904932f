// The setup page of a single match or a private room ("Custom Game", "Play again?", "Create private
// room"), with My Maps over it while open: the records, their rules and the draw and press passes.
#pragma once

#include "client/screens/my_maps.h"
#include "core/maps/mapspec.h"
#include "services/steadyclock.h"

#include <raylib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct Match;
struct RoomSession;
struct GameScreenState;

inline constexpr int32_t kMinSetupPlanets = 3;
inline constexpr int32_t kMaxSetupPlanets = 60;
inline constexpr int32_t kMaxSetupRivals = 5;
inline constexpr int32_t kMaxSetupCrowns = 5;

struct GameSetup {
    bool online = false;
    std::optional<MapSpec> map; // chosen in My Maps; none = a random map
    std::vector<Planet> previewPlanets;
    int32_t planets = 7;
    int32_t crowns = 0;
    int32_t density = 50;
    int32_t turnBased = 1;
    int32_t aiPlayers = 1;
    int32_t aiDifficulty = 1; // 0 Easy .. 3 Very Hard
    int32_t rivalBound = 0;   // maxPlayersForMap of the chosen map, 0 without one
    int32_t keptAiPlayers = 1;
    int32_t keptDifficulty = 1;
};

// The private-room record: the other pilot takes a seat, so no rival is needed.
GameSetup onlineGameSetup();

// The planet stepper held down and repeating.
struct StepperHold {
    enum : int32_t { None = 0, PlanetsMinus = 1, PlanetsPlus = 2 };
    int32_t button = None;
    int32_t step = 0;      // -1 or +1
    int64_t pressTime = 0; // steady-clock ns
    int64_t nextRepeat = 0;
    bool active = false;
    NowFunction clock = steadyNowNs; // tests hold the button on a scripted clock
};

// The page's rectangles, shared by the draw and the press pass.
namespace setup_rects {
inline constexpr Rectangle MapCard{265, 75, 430, 62};
inline constexpr Rectangle DifficultyBox{265, 165, 208, 44};
inline constexpr Rectangle AiMinus{487, 165, 52, 44};
inline constexpr Rectangle AiPlus{643, 165, 52, 44};
inline constexpr Rectangle RealTime{265, 216, 208, 40};
inline constexpr Rectangle TurnBased{487, 216, 208, 40};
inline constexpr Rectangle PlanetsMinus{487, 260, 52, 44};
inline constexpr Rectangle PlanetsPlus{643, 260, 52, 44};
inline constexpr Rectangle CrownsMinus{487, 311, 52, 44};
inline constexpr Rectangle CrownsPlus{643, 311, 52, 44};
inline constexpr Rectangle Density{475, 363, 232, 56};
inline constexpr float kSliderLeft = 487;
inline constexpr float kSliderRight = 695;
inline Rectangle difficultyEntry(int32_t i) {
    return {265, 165 + 44.0f * float(i + 1), 208, 44};
}
inline float actionY(bool mapChosen) {
    return mapChosen ? 234 : 435;
}
inline Rectangle start(bool mapChosen) {
    return {265, actionY(mapChosen), 208, 48};
}
inline Rectangle back(bool mapChosen) {
    return {487, actionY(mapChosen), 208, 48};
}
inline Rectangle yes(bool mapChosen) {
    return {265, actionY(mapChosen), 138, 48};
}
inline Rectangle shareMap(bool mapChosen) {
    return {410, actionY(mapChosen), 140, 48};
}
inline Rectangle no(bool mapChosen) {
    return {557, actionY(mapChosen), 138, 48};
}

inline constexpr Rectangle MapsPanel{189, 42, 582, 458};
inline constexpr Rectangle RandomMapRow{212, 99, 536, 43};
inline Rectangle mapCard(int32_t i) {
    return {212, 150 + 82.0f * float(i), 536, 74};
}
inline Rectangle mapShare(int32_t i) {
    return {654, 150 + 82.0f * float(i) + 15, 82, 44};
}
inline constexpr Rectangle MapsPrevious{212, 430, 130, 46};
inline constexpr Rectangle MapsNext{618, 430, 130, 46};
inline constexpr Rectangle MapsBack{390, 430, 180, 46};
} // namespace setup_rects

// Rules of a record.
int32_t minAiPlayers(const GameSetup& setup);
int32_t maxAiRivals(const GameSetup& setup);
int32_t maxSetupCrowns(const GameSetup& setup);
bool veryHardAllowed(const GameSetup& setup);
// The difficulty shown and played: a stored Very Hard reads as Hard where it is not allowed.
int32_t shownDifficulty(const GameSetup& setup);
void stepSetupPlanets(GameSetup& setup, int32_t step);
void selectSetupMap(GameSetup& setup, const std::optional<MapSpec>& map);
std::string roomDescription(const GameSetup& setup);
// -1 minus, +1 plus, 0 neither; the value is clamped to [low, high] in every case.
int32_t clickStepper(Rectangle minus, Rectangle plus, int32_t& value, int32_t low, int32_t high, float x,
                     float y);
// Density from a pointer x over the slider, rounded half away from zero.
int32_t densityAt(float x);
// The map spec a local match starts from: the chosen map re-seated, or a fresh seeded one.
MapSpec setupMatchSpec(const GameSetup& setup, uint32_t seed);

// The record the page shows and edits now.
GameSetup& setupInUse(const Match& match, const RoomSession& room, GameScreenState& screen);
const GameSetup& setupInUse(const Match& match, const RoomSession& room, const GameScreenState& screen);
// "Play again?" rather than "Custom Game": a local match over its finished board.
bool playAgainShown(const Match& match, const GameSetup& setup);
// Whether the chosen map's file is on disk holding exactly that map.
bool mapFileSaved(const MapSpec& spec);

void drawSetupPage(const Match& match, const GameSetup& setup, const GameScreenState& screen, Vector2 hover);
void drawMyMapsPage(const GameSetup& setup, const MyMapsPage& page, Vector2 hover);
void drawMapCard(const MapSpec* map, const std::vector<Planet>& planets, bool shareButton, bool selected,
                 bool dropDown, Rectangle rect, Vector2 hover);
void drawGameSetup(const Match& match, const RoomSession& room, const GameScreenState& screen, Vector2 hover);
void clickGameSetup(Match& match, RoomSession& room, GameScreenState& screen, float x, float y);
// The density drag and the end of a held stepper; true only when a density move or release was taken.
bool handleSetupPointer(int type, Match& match, RoomSession& room, GameScreenState& screen, float x, float y);
// Once a frame while focused and the frame gap is under a second.
void repeatPlanetStepper(Match& match, RoomSession& room, GameScreenState& screen);

} // namespace qv

// What the board drawing computes before it draws: fleet poses, the boxed fleet labels and where they go,
// the bright and dim layers, the hovered planet and the texts of planets and order previews.
// Pure functions of the Match and the ScreenLayout; the game input's hit tests use the same poses.
#pragma once

#include "client/board/camera.h"
#include "core/model/match.h"
#include "core/model/turns.h"

#include <raylib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

struct FleetPose {
    const Fleet* fleet = nullptr; // the fleet of the Board this pose was made for
    Vector2 lineStart{};          // board point where the drawn route begins
    Vector2 lineEnd{};            // target centre, or the route's last point
    Vector2 heading{};            // unit flight direction; (0, 0) when undefined
    Vector2 position{};           // board point of the ship glyph
    float timeFraction = 0.0f;    // share of the flight time that has passed
    float progress = 0.0f;        // route fraction the drawn route starts from; 0 draws it whole
};

struct FleetLabel {
    Rectangle rect{}; // board space, height 19
    int32_t value = 0;
    Color colour{};
    Vector2 anchor{};        // the leader line points here
    const char* suffix = ""; // "" for a ship count, "t" or "s" for an arrival label
};

inline constexpr float kLabelHeight = 19.0f;
inline constexpr float kLabelFontSize = 15.0f;

// Everything drawBoard draws from, in drawing order; poses point into the Match's board.
struct BoardScene {
    bool emphasis = false;
    std::vector<std::pair<int32_t, int32_t>> brightLinks;
    std::vector<std::pair<int32_t, int32_t>> dimLinks;
    std::vector<FleetPose> bright;
    std::vector<FleetPose> dim;
    std::vector<FleetLabel> labels; // bright labels first
    size_t brightCount = 0;
};

// Display clock: the board clock plus the match's display offset.
double displayClock(const Match& match);
// Focus, a focused planet or a selection dims what does not concern them.
bool boardHasEmphasis(const Match& match);

FleetPose fleetScreenPose(const Match& match, const ScreenLayout& layout, const Fleet& fleet,
                          bool hidePathBehind);
Vector2 offsetBeforeDisc(Vector2 centre, float radius, Vector2 direction);

// Appends the ship-count labels, then the arrival labels, of the poses.
void layoutFleetLabels(const Match& match, const ScreenLayout& layout, const std::vector<FleetPose>& poses,
                       std::vector<FleetLabel>& labels);
Rectangle placeLabel(const std::vector<FleetLabel>& labels, const std::vector<Planet>& planets,
                     const ScreenLayout& layout, Vector2 anchor, float width);
bool labelFits(const std::vector<FleetLabel>& labels, const std::vector<Planet>& planets,
               const ScreenLayout& layout, bool avoidShips, Rectangle rect);

BoardScene buildBoardScene(const Match& match, const ScreenLayout& layout, bool hidePathBehind);

// The planet under the hover point for the order preview, or -1.
int32_t hoveredPlanet(const Match& match, const ScreenLayout& layout, const std::optional<SendPlan>& plan,
                      std::optional<Vector2> hover);

struct RouteSegment {
    Vector2 a{};
    Vector2 b{};
};
// The drawn pieces of the route between two planets that lie ahead of the fraction progress (board space).
void routeSegments(const Match& match, const ScreenLayout& layout, uint64_t from, uint64_t to, float progress,
                   std::vector<RouteSegment>& out);

// The preview label of an order from source to target with the given ships: "Lost in core" on a lost route.
std::string orderPreviewText(const Match& match, uint64_t source, uint64_t target, int32_t ships);

struct PlanetTexts {
    std::string garrison;
    bool garrisonIsKeep = false; // drawn in Accent: the standing order's keep
    float garrisonTop = 0.0f;
    std::string name;
    int nameSize = 19;
    float nameTop = 0.0f;
    std::string production; // empty for a neutral planet
    int productionSize = 16;
    float productionTop = 0.0f;
};
PlanetTexts planetTexts(const Match& match, const ScreenLayout& layout, const std::optional<SendPlan>& plan,
                        size_t index);

} // namespace qv

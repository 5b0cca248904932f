// The board camera: how map units reach the 960x540 canvas, fitting the map, panning and zooming about
// a point, switching between the floating and bottom-bar layouts, and placing the floating send panel.
// Pure arithmetic on ScreenLayout: nothing here needs a window.
#pragma once

#include "core/model/records.h"

#include <raylib.h>

#include <vector>

namespace qv {

struct ScreenLayout {
    bool floating = true; // floating send panel; false: bottom bar
    float zoom = 1.0f;    // canvas units per layout unit, within [fitZoom, 3]
    float contentX = 0.0f;
    float contentY = 0.0f;
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
    float centreX = 0.0f; // layout point shown at the view centre
    float centreY = 0.0f;
    float fitZoom = 1.0f; // largest zoom at which the content fits; never above 1
};

inline constexpr float kBoardViewTop = 102.0f;
inline constexpr float kMaxZoom = 3.0f;

// Height of the board view on the canvas: the bottom bar takes y 464 to 540.
float boardViewHeight(const ScreenLayout& layout);
float layoutY(const ScreenLayout& layout, double mapY);

Vector2 mapToBoard(const ScreenLayout& layout, double x, double y);
Vector2 planetToBoard(const ScreenLayout& layout, const Planet& planet);
Vector2 boardToCanvas(const ScreenLayout& layout, Vector2 board);
Vector2 planetToCanvas(const ScreenLayout& layout, const Planet& planet);
Vector2 canvasToBoard(const ScreenLayout& layout, Vector2 canvas);
float viewScale(const ScreenLayout& layout);
Vector2 viewOrigin(const ScreenLayout& layout);
Rectangle boardViewRect(const ScreenLayout& layout);
Rectangle visibleBoardRect(const ScreenLayout& layout);

void measureContent(ScreenLayout& layout, const std::vector<Planet>& planets,
                    const std::vector<Hazard>& hazards);
void resetView(ScreenLayout& layout);
void fitView(ScreenLayout& layout, const std::vector<Planet>& planets, const std::vector<Hazard>& hazards);
void clampView(ScreenLayout& layout);
void zoomView(ScreenLayout& layout, Vector2 from, Vector2 to, float factor);
void setFloatingLayout(ScreenLayout& layout, bool floating, const std::vector<Planet>& planets,
                       const std::vector<Hazard>& hazards);
Rectangle placeFloatingPanel(const ScreenLayout& layout, const std::vector<Planet>& planets, bool turnBased,
                             Vector2 anchor);

// Radius of a planet's disc in board space; production from outside boards is clamped so it stays finite.
float planetRadius(const Planet& planet);

} // namespace qv

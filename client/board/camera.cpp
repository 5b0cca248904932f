// The board camera's arithmetic: layout units, board space, the canvas, fitting, panning and zooming.
#include "client/board/camera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qv {
namespace {

// Map units are shifted into layout units, scaled into board space, then scaled and moved onto the
// canvas. The zoom is split over the last two steps: above 1 it spreads board positions, below 1
// it shrinks the whole view, and the two factors multiply back to the zoom. Measuring the content
// sets the bounds and fitZoom that resetting, clamping and zooming read, so it must come before
// them and again when the layout kind changes. Panel placement works in canvas units through the
// same conversions.
constexpr float kCanvasWidth = 960.0f;

float viewCentreY(const ScreenLayout& layout) {
    return kBoardViewTop + boardViewHeight(layout) / 2.0f;
}

float boardScale(const ScreenLayout& layout) {
    return std::max(layout.zoom, 1.0f);
}

// Tests the upper limit first, then the lower, so an inverted range resolves to the lower bound.
float clampUpperFirst(float value, float lo, float hi) {
    if (value > hi) value = hi;
    if (value < lo) value = lo;
    return value;
}

// Keeps the visible window inside the content along one axis, or centres content that is smaller
// than the window. With lo 0, extent 960, viewSize 960 and zoom 2, 480 units are visible, so
// centre stays within 240 to 720.
void clampAxis(float& centre, float lo, float extent, float viewSize, float zoom) {
    const float visible = viewSize / zoom;
    if (extent <= visible) {
        centre = lo + extent / 2.0f;
        return;
    }
    const float half = visible / 2.0f;
    if (centre > lo + extent - half) {
        centre = lo + extent - half;
    } else if (centre < lo + half) {
        centre = lo + half;
    }
}

} // namespace

float boardViewHeight(const ScreenLayout& layout) {
    return layout.floating ? 438.0f : 362.0f;
}

// setFloatingLayout holds the inverse of both formulas, so they must change together. Map y 76
// becomes 192 in the floating layout and 148 with the bottom bar.
float layoutY(const ScreenLayout& layout, double mapY) {
    const float y = static_cast<float>(mapY);
    return layout.floating ? (y - 76.0f) * 1.04f + 192.0f : y + 72.0f;
}

Vector2 mapToBoard(const ScreenLayout& layout, double x, double y) {
    const float k = boardScale(layout);
    return {(static_cast<float>(x) + 80.0f) * k, layoutY(layout, y) * k};
}

Vector2 planetToBoard(const ScreenLayout& layout, const Planet& planet) {
    return mapToBoard(layout, planet.x, planet.y);
}

Vector2 boardToCanvas(const ScreenLayout& layout, Vector2 board) {
    const float s = viewScale(layout);
    const Vector2 origin = viewOrigin(layout);
    return {s * board.x + origin.x, s * board.y + origin.y};
}

Vector2 planetToCanvas(const ScreenLayout& layout, const Planet& planet) {
    return boardToCanvas(layout, planetToBoard(layout, planet));
}

Vector2 canvasToBoard(const ScreenLayout& layout, Vector2 canvas) {
    const float s = viewScale(layout);
    const Vector2 origin = viewOrigin(layout);
    return {(canvas.x - origin.x) / s, (canvas.y - origin.y) / s};
}

float viewScale(const ScreenLayout& layout) {
    return std::min(layout.zoom, 1.0f);
}

// Puts the centre point at canvas x 480 and the middle of the view. It multiplies by the full
// zoom, not viewScale, because above 1 the board positions already carry the zoom.
Vector2 viewOrigin(const ScreenLayout& layout) {
    return {480.0f - layout.centreX * layout.zoom, viewCentreY(layout) - layout.centreY * layout.zoom};
}

Rectangle boardViewRect(const ScreenLayout& layout) {
    return {0.0f, kBoardViewTop, kCanvasWidth, boardViewHeight(layout)};
}

Rectangle visibleBoardRect(const ScreenLayout& layout) {
    const float s = viewScale(layout);
    const Vector2 origin = viewOrigin(layout);
    return {(0.0f - origin.x) / s, (kBoardViewTop - origin.y) / s, kCanvasWidth / s,
            boardViewHeight(layout) / s};
}

void measureContent(ScreenLayout& layout, const std::vector<Planet>& planets,
                    const std::vector<Hazard>& hazards) {
    const float height = boardViewHeight(layout);
    // Starting from the view's own rectangle keeps the content at least that large, so fitZoom
    // cannot exceed 1. Content 1200 wide and 438 high in the floating view gives min(438/438,
    // 960/1200) = 0.8.
    float left = 0.0f;
    float top = kBoardViewTop;
    float right = kCanvasWidth;
    float bottom = kBoardViewTop + height;
    const float above = layout.floating ? 90.0f : 46.0f;
    const float below = layout.floating ? 96.0f : 74.0f;
    for (const Planet& p : planets) {
        const float u = static_cast<float>(p.x) + 80.0f;
        const float v = layoutY(layout, p.y);
        left = std::min(left, u - 74.0f);
        right = std::max(right, u + 74.0f);
        top = std::min(top, v - above);
        bottom = std::max(bottom, v + below);
    }
    for (const Hazard& h : hazards) {
        // The sums are formed in 64 bits: hazards from outside may sit anywhere.
        const int64_t x = h.x;
        const int64_t y = h.y;
        const int64_t r = h.radius;
        left = std::min(left, static_cast<float>(x - r) + 80.0f);
        right = std::max(right, static_cast<float>(x + r) + 80.0f);
        top = std::min(top, layoutY(layout, static_cast<double>(y - r)));
        bottom = std::max(bottom, layoutY(layout, static_cast<double>(y + r)));
    }
    layout.contentX = left;
    layout.contentY = top;
    layout.contentWidth = right - left;
    layout.contentHeight = bottom - top;
    layout.fitZoom = std::min(height / layout.contentHeight, kCanvasWidth / layout.contentWidth);
}

void resetView(ScreenLayout& layout) {
    layout.zoom = layout.fitZoom;
    layout.centreX = layout.contentX + layout.contentWidth / 2.0f;
    layout.centreY = layout.contentY + layout.contentHeight / 2.0f;
}

void fitView(ScreenLayout& layout, const std::vector<Planet>& planets, const std::vector<Hazard>& hazards) {
    measureContent(layout, planets, hazards);
    resetView(layout);
    // Small maps stay wholly in view. From 16 planets on, the view opens at zoom 1 on the first
    // planet of owner 1; if there is none, the content centre set by resetView stands.
    if (planets.size() < 16) return;
    layout.zoom = 1.0f;
    for (const Planet& p : planets) {
        if (p.owner == 1) {
            layout.centreX = static_cast<float>(p.x) + 80.0f;
            layout.centreY = layoutY(layout, p.y);
            break;
        }
    }
    clampView(layout);
}

void clampView(ScreenLayout& layout) {
    clampAxis(layout.centreX, layout.contentX, layout.contentWidth, kCanvasWidth, layout.zoom);
    clampAxis(layout.centreY, layout.contentY, layout.contentHeight, boardViewHeight(layout), layout.zoom);
}

// Moves the layout point under from to lie under to at the new zoom; a factor of 1 is a plain pan.
// Doubling zoom 1 about x 720 with centreX 480 gives 480 + 240 - 120 = 600. The centre uses the
// limited zoom, so pushing against a limit with from equal to to does not drift.
void zoomView(ScreenLayout& layout, Vector2 from, Vector2 to, float factor) {
    const float z = layout.zoom;
    float next = z * factor;
    if (next > kMaxZoom) {
        next = kMaxZoom;
    } else if (next < layout.fitZoom) {
        next = layout.fitZoom;
    }
    const float mx = 480.0f;
    const float my = viewCentreY(layout);
    layout.centreX = layout.centreX + (from.x - mx) / z - (to.x - mx) / next;
    layout.centreY = layout.centreY + (from.y - my) / z - (to.y - my) / next;
    layout.zoom = next;
    clampView(layout);
}

void setFloatingLayout(ScreenLayout& layout, bool floating, const std::vector<Planet>& planets,
                       const std::vector<Hazard>& hazards) {
    // Both values must be read before the flag and the measurements change: the old fitZoom tells
    // whether the whole map was shown, and the old formula turns the centre back into map y.
    const bool atFit = std::fabs(layout.zoom - layout.fitZoom) < 0.001f;
    const float mapY = layout.floating ? (layout.centreY - 192.0f) / 1.04f + 76.0f : layout.centreY - 72.0f;
    layout.floating = floating;
    measureContent(layout, planets, hazards);
    if (atFit) {
        resetView(layout);
        return;
    }
    layout.centreY = layoutY(layout, mapY);
    layout.zoom = std::max(layout.fitZoom, layout.zoom);
    clampView(layout);
}

Rectangle placeFloatingPanel(const ScreenLayout& layout, const std::vector<Planet>& planets, bool turnBased,
                             Vector2 anchor) {
    const float w = turnBased ? 332.0f : 284.0f;
    const float h = 52.0f;
    const float maxX = 954.0f - w;
    auto clampX = [&](float x) { return clampUpperFirst(x, 6.0f, maxX); };
    auto clampY = [&](float y) { return clampUpperFirst(y, 102.0f, 482.0f); };
    const float px = clampX(anchor.x - w / 2.0f);
    const float py = clampY(anchor.y - 26.0f);
    const Rectangle view = boardViewRect(layout);
    if (!CheckCollisionPointRec(anchor, view)) return {4.0f, 6.0f, w, h};

    // Candidate positions are the preferred spot, the limits, and places just beside, above or
    // below a planet, all clamped to the canvas margins. Every x is later tried with every y.
    std::vector<float> xs{px, 6.0f, maxX};
    std::vector<float> ys{py, 102.0f, 482.0f};
    std::vector<Vector2> blocking;
    const float r = 36.0f * viewScale(layout);
    for (const Planet& planet : planets) {
        const Vector2 c = planetToCanvas(layout, planet);
        if (!CheckCollisionCircleRec(c, r + 2.0f, view)) continue;
        blocking.push_back(c);
        xs.push_back(clampX(c.x - r - 2.0f - w));
        xs.push_back(clampX(c.x + r + 2.0f));
        ys.push_back(clampY(c.y - r - 2.0f - h));
        ys.push_back(clampY(c.y + r + 2.0f));
        // These two clear the 80 by 101 box tested below by one unit: the panel's bottom edge
        // lands at c.y - 48, or its top at c.y + 55.
        ys.push_back(clampY(c.y - 100.0f));
        ys.push_back(clampY(c.y + 55.0f));
    }

    float bestX = 4.0f;
    float bestY = 6.0f;
    float bestCost = FLT_MAX;
    for (const float y : ys) {
        for (const float x : xs) {
            const Rectangle panel{x, y, w, h};
            const float nx = std::clamp(anchor.x, x, x + w);
            const float ny = std::clamp(anchor.y, y, y + h);
            // Squared distance from the anchor to the panel's nearest point, plus a weaker pull
            // towards the preferred spot. Later steps can only raise it, so a candidate no better
            // than the best is dropped early.
            float cost = (nx - anchor.x) * (nx - anchor.x) + (ny - anchor.y) * (ny - anchor.y) +
                         0.15f * ((x - px) * (x - px) + (y - py) * (y - py));
            if (cost >= bestCost) continue;
            for (const Vector2 c : blocking) {
                if (CheckCollisionCircleRec(c, r + 1.0f, panel)) {
                    // Touching a disc rules the position out, since FLT_MAX cannot beat bestCost.
                    // If every candidate is ruled out, the initial corner position is returned.
                    cost = FLT_MAX;
                    break;
                }
                if (CheckCollisionRecs(panel, {c.x - 40.0f, c.y - 47.0f, 80.0f, 101.0f})) cost += 2500.0f;
            }
            if (cost < bestCost) {
                bestCost = cost;
                bestX = x;
                bestY = y;
            }
        }
    }
    return {bestX, bestY, w, h};
}

// Not multiplied by the zoom, so past zoom 1 planets move apart on the canvas without growing.
// Production 3 gives 22.
float planetRadius(const Planet& planet) {
    return 16.0f + 2.0f * static_cast<float>(planet.production);
}

} // namespace qv

// The board's draw pass: reads the poses, labels and texts of board_layout and calls the graphics library.
#include "client/board/board_view.h"

#include "client/board/arrivals.h"
#include "client/board/effects.h"
#include "client/screens/palette.h"
#include "client/screens/quad_run.h"
#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"

#include <raylib.h>
#include <rlgl.h>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Clamps each coordinate on its own, so a point inside the rectangle comes back unchanged and its
// leader line has no length.
Vector2 nearestOnRect(Vector2 p, Rectangle r) {
    return {std::clamp(p.x, r.x, r.x + r.width), std::clamp(p.y, r.y, r.y + r.height)};
}

// What lies wholly outside the board view is cut by the scissor anyway; skipping it keeps a zoomed-in
// view of a large map cheap. The view is set by drawBoard for the frame.
constexpr Rectangle kNoCull{-1e30f, -1e30f, 2e30f, 2e30f};
// Holds kNoCull outside drawBoard, so a label or planet pass called on its own skips nothing.
Rectangle cullView = kNoCull;

// The comparisons are strict, so a box that just touches the edge of the view still counts as
// visible.
bool outsideView(float left, float top, float right, float bottom) {
    return right < cullView.x || left > cullView.x + cullView.width || bottom < cullView.y ||
           top > cullView.y + cullView.height;
}

// Window pixels per canvas unit of the letterbox, set by drawBoardView for the frame.
float letterboxZoom = 1.0f;

// A ship glyph reaches 17 units ahead and its flames about 23 behind its centre.
constexpr float kShipReach = 32.0f;

// Draws the standing links, then the fleets' routes, then the ships in a loop of their own, so
// that no route line of this layer runs over a ship. The style is a copy because its colour is
// overwritten for each seat.
void drawLayer(const Match& match, const ScreenLayout& layout, const BoardScene& scene, bool bright,
               RouteStyle style) {
    const auto& links = bright ? scene.brightLinks : scene.dimLinks;
    const auto& poses = bright ? scene.bright : scene.dim;
    const float s = viewScale(layout);
    // Stays 1 from scale 1 upwards; below that it shrinks with the view, so scale 0.5 in a
    // letterbox of zoom 1.5 gives 0.75.
    const float pixelScale = s >= 1.0f ? 1.0f : s * letterboxZoom;
    style.colour = playerColor(1);
    for (const auto& [source, target] : links) {
        drawRouteProgressStyled(match, layout, static_cast<uint64_t>(source), static_cast<uint64_t>(target),
                                style, 0.0f);
    }
    for (const FleetPose& pose : poses) {
        style.colour = playerColor(pose.fleet->seat);
        drawRouteProgressStyled(match, layout, pose.fleet->from, pose.fleet->to, style, pose.progress);
    }
    for (const FleetPose& pose : poses) {
        const Vector2 p = pose.position;
        // Only the glyph is skipped here. The route was drawn above regardless, because it can
        // cross the view while its ship is outside.
        if (outsideView(p.x - kShipReach, p.y - kShipReach, p.x + kShipReach, p.y + kShipReach)) continue;
        drawShip(playerColor(pose.fleet->seat), style.tint, pose.position.x, pose.position.y, pose.heading.x,
                 pose.heading.y, pose.timeFraction * 90.0f, pixelScale);
    }
}

// Draws a line from each selected planet that has ships in the plan to the hovered one.
// plan.amounts is indexed by planet, not by position in the selection.
void drawOrderPreview(const Match& match, const ScreenLayout& layout, const SendPlan& plan, int32_t hovered) {
    const Board& board = match.board;
    const uint64_t target = static_cast<uint64_t>(hovered);
    for (const int32_t source : match.selection) {
        // The sign test must stand before the casts, where a negative source would turn into a
        // huge index. The hovered planet is skipped since it cannot send to itself.
        if (source == hovered || source < 0 || static_cast<size_t>(source) >= plan.amounts.size()) continue;
        if (static_cast<size_t>(source) >= board.planets.size()) continue;
        const int32_t ships = plan.amounts[static_cast<size_t>(source)];
        if (ships == 0) continue;
        const Route& route = routeBetween(board, static_cast<uint64_t>(source), target);
        const Color colour = route.lost ? kLostRouteColour : Palette::Accent;
        drawRouteProgress(match, layout, static_cast<uint64_t>(source), target, colour, 0.0f);
        // The text appears only when exactly one planet is selected; with more, the lines are
        // drawn alone.
        if (match.selection.size() != 1) continue;
        const RoutePoint mid = pointAlongRoute(route, 0.5);
        const Vector2 m = mapToBoard(layout, mid.x, mid.y);
        drawLabel(orderPreviewText(match, static_cast<uint64_t>(source), target, ships), m.x, m.y - 20.0f, 16,
                  colour, true);
    }
}

} // namespace

void drawBoardView(const Match& match, const ScreenLayout& layout, Camera2D letterbox,
                   const std::optional<SendPlan>& plan, bool hidePathBehind, std::optional<Vector2> hover) {
    drawStarfield(64, layout.floating ? 540 : 464);
    const Rectangle view = boardViewRect(layout);
    // The scissor works in window pixels while the view rectangle is in canvas units, so both
    // corners pass through the letterbox camera first.
    const Vector2 topLeft = GetWorldToScreen2D({view.x, view.y}, letterbox);
    const Vector2 bottomRight = GetWorldToScreen2D({view.x + view.width, view.y + view.height}, letterbox);
    BeginScissorMode(static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                     static_cast<int>(bottomRight.x - topLeft.x),
                     static_cast<int>(bottomRight.y - topLeft.y));
    const Vector2 origin = viewOrigin(layout);
    const float s = viewScale(layout);
    rlPushMatrix();
    // Translating before scaling keeps the origin itself unscaled: board point p lands at origin +
    // s * p, so x 30 with origin 100 and scale 2 becomes 160.
    rlTranslatef(origin.x, origin.y, 0.0f);
    rlScalef(s, s, 1.0f);
    letterboxZoom = letterbox.zoom;
    drawBoard(match, layout, plan, hidePathBehind, hoveredPlanet(match, layout, plan, hover));
    letterboxZoom = 1.0f;
    rlPopMatrix();
    // Drawn after the matrix is popped, so the tooltip is placed in canvas units, yet still
    // clipped by the scissor.
    if (match.pathFocus) drawArrivalTooltip(match, layout);
    EndScissorMode();
}

// Paints from back to front: hazards, the dim layer with its labels, the bright layer, the order
// preview, planets, impact labels and last the bright labels. It draws in board space, so the
// caller must have set the view matrix.
void drawBoard(const Match& match, const ScreenLayout& layout, const std::optional<SendPlan>& plan,
               bool hidePathBehind, int32_t hovered) {
    cullView = visibleBoardRect(layout);
    // Zooming out does not lower this factor: zoom 0.5 passes 1, zoom 2 passes 2.
    const float k = std::max(layout.zoom, 1.0f);
    for (const Hazard& hazard : match.board.hazards) {
        drawHazard(hazard, layout.floating, mapToBoard(layout, hazard.x, hazard.y), k);
    }
    // Built once so that both layers and the labels share the same poses. These point into
    // match.board, which must stay unchanged until the last draw.
    const BoardScene scene = buildBoardScene(match, layout, hidePathBehind);

    drawLayer(match, layout, scene, false, RouteStyle{1.0f, {}, 0.24f, kDimTint});
    // The scene stores bright labels first, so the dim ones run from brightCount to the end.
    drawLabelBoxes(scene.labels, scene.brightCount, scene.labels.size(), kDimTint);

    const float s = viewScale(layout);
    // With emphasis, a bright line is 2 board units thick, or more when the view is small: at
    // scale 0.5 it is 3, which keeps it 1.5 canvas units wide.
    const RouteStyle brightStyle = scene.emphasis
                                       ? RouteStyle{std::max(1.5f / s, 2.0f), {}, 0.82f, kWhiteTint}
                                       : RouteStyle{1.0f, {}, 0.24f, kWhiteTint};
    drawLayer(match, layout, scene, true, brightStyle);

    if (hovered >= 0 && plan && !match.selection.empty()) drawOrderPreview(match, layout, *plan, hovered);
    drawPlanets(match, layout, plan);
    drawImpactLabels(match, layout);
    // These come after the planets so that no disc covers them; under a path focus they are dimmed
    // too.
    drawLabelBoxes(scene.labels, 0, scene.brightCount, match.pathFocus ? kDimTint : kWhiteTint);
    cullView = kNoCull;
}

void drawRouteProgress(const Match& match, const ScreenLayout& layout, uint64_t from, uint64_t to,
                       Color colour, float progress) {
    drawRouteProgressStyled(match, layout, from, to, RouteStyle{2.0f, colour, 0.85f, kWhiteTint}, progress);
}

void drawRouteProgressStyled(const Match& match, const ScreenLayout& layout, uint64_t from, uint64_t to,
                             const RouteStyle& style, float progress) {
    static std::vector<RouteSegment> segments; // reused: the board draws hundreds of routes a frame
    // The buffer is shared by all calls and still holds the previous route, which would be drawn
    // again without this. Sharing it also means routes must be drawn from one thread.
    segments.clear();
    routeSegments(match, layout, from, to, progress, segments);
    // The tint multiplies all four channels, so a tint with reduced alpha fades the line further
    // than style.alpha alone.
    const Color colour = ColorTint(Fade(style.colour, style.alpha), style.tint);
    for (const RouteSegment& segment : segments)
        DrawLineEx(segment.a, segment.b, style.thickness, colour);
}

namespace {

// Tests the box and its anchor together, because the leader line between them may cross the view
// when the box does not. The margin of 1 covers the width of the lines.
bool labelOutsideView(const FleetLabel& label) {
    const Rectangle& r = label.rect;
    return outsideView(std::min(r.x, label.anchor.x) - 1.0f, std::min(r.y, label.anchor.y) - 1.0f,
                       std::max(r.x + r.width, label.anchor.x) + 1.0f,
                       std::max(r.y + r.height, label.anchor.y) + 1.0f);
}

} // namespace

// Draws the labels from first up to but not including end, in two passes: all leader lines, then
// all boxes. In a single pass a later label's line could run across an earlier box.
void drawLabelBoxes(const std::vector<FleetLabel>& labels, size_t first, size_t end, Color tint) {
    end = std::min(end, labels.size());
    beginQuadRun();
    for (size_t i = first; i < end; ++i) {
        const FleetLabel& label = labels[i];
        if (labelOutsideView(label)) continue;
        runLine(label.anchor, nearestOnRect(label.anchor, label.rect), 1.0f,
                ColorTint(Fade(label.colour, 0.55f), tint));
    }
    char text[32];
    for (size_t i = first; i < end; ++i) {
        const FleetLabel& label = labels[i];
        if (labelOutsideView(label)) continue;
        runRectangle(label.rect, ColorTint(Palette::Background, tint));
        runRectangleLines(label.rect, 1.0f, ColorTint(Fade(label.colour, 0.7f), tint));
        std::snprintf(text, sizeof text, "%d%s", label.value, label.suffix);
        // An empty suffix marks a ship count, shown in the plain text colour; arrival labels take
        // the colour of the label.
        const Color colour = label.suffix[0] == '\0' ? Palette::Text : label.colour;
        runLabel(text, label.rect.x + label.rect.width / 2.0f, label.rect.y + 2.0f, 15,
                 ColorTint(colour, tint), true);
    }
    endQuadRun();
}

// Each planet is built up from the glow to the disc, the rings and the texts, and later shapes
// cover earlier ones, so the order of the calls matters.
void drawPlanets(const Match& match, const ScreenLayout& layout, const std::optional<SendPlan>& plan) {
    const std::vector<Planet>& planets = match.board.planets;
    beginQuadRun();
    for (size_t i = 0; i < planets.size(); ++i) {
        const Planet& planet = planets[i];
        const Vector2 p = planetToBoard(layout, planet);
        const Color c = playerColor(planet.owner);
        const float r = planetRadius(planet);
        // The glow and rings reach r + 13, the production 20 above the disc, the name 9 + 19 below it.
        const float half = std::max(r + 13.0f, measureText(planet.name, 19.0f) / 2.0f + 40.0f);
        if (outsideView(p.x - half, p.y - r - 24.0f, p.x + half, p.y + r + 32.0f)) continue;
        runCircleGradient({std::trunc(p.x), std::trunc(p.y)}, r + 13.0f, Fade(c, 0.35f), Fade(c, 0.0f));
        runCircle(p, r, c);
        // Leaves a rim of the owner's colour. The shift of 1 right and down makes it uneven: about
        // 2.9 wide at the upper left and 0.1 at the lower right.
        runCircle({p.x + 1.0f, p.y + 1.0f}, r - 1.5f, ColorLerp(Palette::Panel, c, 0.27f));
        runRing(p, r - 4.0f, r - 2.0f, 198.0f, 276.0f, 20, Fade(c, 0.74f));
        if (planet.production == 7)
            runRing(p, r + 2.0f, r + 4.0f, 0.0f, 360.0f, 48, Color{240, 192, 93, 255});
        const int32_t index = static_cast<int32_t>(i);
        // Focus and selection share one ring. It starts at r + 7, outside the production ring that
        // ends at r + 4, so both can be seen together.
        if ((match.focusPlanet && *match.focusPlanet == index) || containsIndex(match.selection, index))
            runRing(p, r + 7.0f, r + 9.0f, 0.0f, 360.0f, 80, c);
        const PlanetTexts texts = planetTexts(match, layout, plan, i);
        runLabel(texts.garrison, p.x, texts.garrisonTop, 20,
                 texts.garrisonIsKeep ? Palette::Accent : Palette::Text, true);
        runLabel(texts.name, p.x, texts.nameTop, texts.nameSize, c, true);
        if (!texts.production.empty())
            runLabel(texts.production, p.x, texts.productionTop, texts.productionSize, c, true);
    }
    endQuadRun();
}

} // namespace qv

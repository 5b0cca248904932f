// Drawing of the setup page, its map card and My Maps, over the same rectangles the presses test.
#include "client/app/game_screen.h"
#include "client/screens/game_setup.h"
#include "client/screens/palette.h"
#include "client/screens/screen_text.h"
#include "client/screens/text_measure.h"
#include "client/screens/widgets.h"
#include "core/model/match.h"
#include "services/rooms/session.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Indexed by the difficulty value, so the order is fixed, and "Very Hard" must stay last because
// the list leaves it out by drawing one entry fewer.
constexpr const char* kDifficultyNames[] = {"Easy", "Medium", "Hard", "Very Hard"};

void drawPanel(Rectangle rect) {
    DrawRectangleRec(rect, Palette::Panel);
    DrawRectangleLinesEx(rect, 1, Palette::Border);
}

// Screen y grows downward. With up false, d is 3: the ends sit at cy - 3 and the middle at cy + 3,
// so the tip points down. The negative d turns the same two lines over.
void drawChevron(float leftX, float cy, bool up) {
    const float d = up ? -3.0f : 3.0f;
    DrawLineEx({leftX, cy - d}, {leftX + 5, cy + d}, 2, Palette::Accent);
    DrawLineEx({leftX + 5, cy + d}, {leftX + 10, cy - d}, 2, Palette::Accent);
}

// Draws one number between its two buttons, centred on x 591 for all the steppers of the page. The
// callers pass whether each button still has room to move, which only changes how it is drawn.
void drawStepper(Rectangle minus, Rectangle plus, int32_t value, float valueY, bool minusOn, bool plusOn,
                 Vector2 hover) {
    drawButton("-", false, minusOn, minus, hover);
    drawLabel(formatText("%d", value), 591, valueY, 24, Palette::Text, true);
    drawButton("+", false, plusOn, plus, hover);
}

// Scales the planets by the box that encloses them, so the map fills the card wherever its
// coordinates start. An empty list draws nothing, which also protects the reads of planets[0].
void drawMiniMap(const std::vector<Planet>& planets, float cx, float cy, float height) {
    if (planets.empty()) return;
    float minX = float(planets[0].x), maxX = minX, minY = float(planets[0].y), maxY = minY;
    for (const Planet& p : planets) {
        minX = std::min(minX, float(p.x));
        maxX = std::max(maxX, float(p.x));
        minY = std::min(minY, float(p.y));
        maxY = std::max(maxY, float(p.y));
    }
    const float spanX = maxX - minX, spanY = maxY - minY;
    // One scale for both axes keeps the map's shape. The map gets 88 across and the card's height
    // less 9 above and below: at height 80, spans of 400 by 310 allow 0.22 and 0.2, so 0.2 is
    // used. The lower bound of 1 avoids dividing by zero for a single planet or planets in a line.
    const float scale = std::min((height - 18) / std::max(spanY, 1.0f), 88 / std::max(spanX, 1.0f));
    for (const Planet& p : planets) {
        // Subtracting half the span puts the middle of the enclosing box on (cx, cy).
        const Vector2 at{cx + scale * (float(p.x) - minX - spanX / 2),
                         cy + scale * (float(p.y) - minY - spanY / 2)};
        // Production 7 is tested before the owner, so such a planet keeps the crown colour whoever
        // holds it; only the dot's size still tells an owned planet from a neutral one.
        const Color colour = p.production == 7 ? Palette::CrownMark : playerColor(p.owner);
        DrawCircleV(at, p.owner == 0 ? 2.0f : 3.3f, colour);
    }
}

} // namespace

// Shared by the setup page and My Maps. A null map stands for "Random Map": the card then has no
// small map, its text starts further left and planets is not read.
void drawMapCard(const MapSpec* map, const std::vector<Planet>& planets, bool shareButton, bool selected,
                 bool dropDown, Rectangle rect, Vector2 hover) {
    const bool hovered = CheckCollisionPointRec(hover, rect);
    DrawRectangleRec(rect, hovered ? Palette::Border : Palette::Background);
    if (selected) {
        DrawRectangleLinesEx(rect, 2, Palette::Accent);
    } else {
        DrawRectangleLinesEx(rect, 1, Palette::Border);
    }
    const float cy = rect.y + rect.height / 2;
    if (map) drawMiniMap(planets, rect.x + 55, cy, rect.height);
    const float textX = rect.x + (map ? 111.0f : 18.0f);
    // The name must end before whatever sits at the right edge. The Share button starts 94 from
    // that edge, so 102 leaves a gap of 8; the chevron needs 40, and a bare card keeps 12.
    const float right = shareButton ? rect.x + rect.width - 102
                        : dropDown  ? rect.x + rect.width - 40
                                    : rect.x + rect.width - 12;
    const std::string name = map ? map->name : "Random Map";
    const float width = measureText(name, 22);
    // The width is measured at size 22 and scaled in proportion: a name 300 wide with room for 200
    // gives 14.67, floored to 14 so that it does not run over. Short names stay at 22, and the
    // inner bound covers an empty name of width 0.
    const int size = std::max(0, std::min(22, int(std::floor((right - textX) * 22 / std::max(width, 1.0f)))));
    if (map) {
        drawLabel(name, textX, cy - 22, size, Palette::Text, false);
        drawLabel(
            formatText("%d planets   %s", int(planets.size()), map->turnBased ? "Turn based" : "Real time"),
            textX, cy + 4, 16, Palette::TextDim, false);
    } else {
        drawLabel(name, textX, cy - float(size) / 2, size, Palette::Text, false);
    }
    if (shareButton)
        drawButton("Share", false, true, {rect.x + rect.width - 94, rect.y + (rect.height - 44) / 2, 82, 44},
                   hover);
    if (dropDown) drawChevron(rect.x + rect.width - 26, cy, false);
}

// Draws both the setup page and "Play again?", which share the panel and controls and differ in
// title, result line and bottom buttons.
void drawSetupPage(const Match& match, const GameSetup& setup, const GameScreenState& screen, Vector2 hover) {
    using namespace setup_rects;
    const bool playAgain = playAgainShown(match, setup);
    const bool mapChosen = setup.map.has_value();
    // Without a chosen map the panel needs 491 for the extra options, with one only 296; "Play
    // again?" adds 34 in either case.
    drawPanel({235, 12, 490, float((mapChosen ? 296 : 491) + (playAgain ? 34 : 0))});
    const char* title = playAgain ? "Play again?" : setup.online ? "Create private room" : "Custom Game";
    drawLabel(title, 480, playAgain ? 17 : 26, 32, Palette::Text, true);
    if (playAgain) {
        // The winner is tested before it is read, because a match can also end by elimination with
        // no winner set. That case and a win by another player both read "Defeat".
        const bool won = match.board.winner && *match.board.winner == 1;
        drawLabel(won ? "Victory" : "Defeat", 480, 51, 16, Palette::TextDim, true);
    }
    // The card gets a pointer to the map held inside the setup, or null when none is chosen.
    drawMapCard(setup.map ? &*setup.map : nullptr, setup.previewPlanets, false, false, true, MapCard, hover);

    drawLabel("AI difficulty", 265, 143, 17, Palette::TextDim, false);
    drawLabel("AI players", 487, 143, 17, Palette::TextDim, false);
    const bool boxHovered = CheckCollisionPointRec(hover, DifficultyBox);
    DrawRectangleRec(DifficultyBox, boxHovered ? Palette::Border : Palette::Background);
    DrawRectangleLinesEx(DifficultyBox, 1, screen.difficultyListOpen ? Palette::Accent : Palette::Border);
    const int32_t shown = shownDifficulty(setup);
    drawLabel(kDifficultyNames[shown], 279, 177, 20, Palette::Text, false);
    drawChevron(446, 187, screen.difficultyListOpen);

    drawStepper(AiMinus, AiPlus, setup.aiPlayers, 175, setup.aiPlayers > minAiPlayers(setup),
                setup.aiPlayers < maxAiRivals(setup), hover);

    // These options describe a random map, so a chosen map hides them. The bottom buttons take
    // mapChosen for the same reason, as their place depends on the shorter panel.
    if (!mapChosen) {
        drawButton("Real time", setup.turnBased == 0, true, RealTime, hover);
        drawButton("Turn based", setup.turnBased != 0, true, TurnBased, hover);
        drawLabel("Planets", 265, 271, 22, Palette::Text, false);
        drawStepper(PlanetsMinus, PlanetsPlus, setup.planets, 270, setup.planets > kMinSetupPlanets,
                    setup.planets < kMaxSetupPlanets, hover);
        drawLabel("Crown planets", 265, 322, 22, Palette::Text, false);
        // The upper limit depends on the rest of the setup, unlike the fixed limits for planets.
        drawStepper(CrownsMinus, CrownsPlus, setup.crowns, 321, setup.crowns > 0,
                    setup.crowns < maxSetupCrowns(setup), hover);
        drawLabel("Density", 265, 370, 22, Palette::Text, false);
        drawSlider(Palette::Accent, screen.densityDragging, kSliderLeft, kSliderRight, 382, setup.density);
        drawLabel("Sparse", kSliderLeft, 399, 16, Palette::TextDim, false);
        // Subtracting the text's own width makes the label end at the slider's right end.
        drawLabel("Dense", kSliderRight - measureText("Dense", 16), 399, 16, Palette::TextDim, false);
    }

    if (playAgain) {
        drawButton("Yes", true, true, yes(mapChosen), hover);
        // Offered only when the finished match has a map to share.
        if (match.mapSpec) drawButton("Share map", false, true, shareMap(mapChosen), hover);
        drawButton("No", false, true, no(mapChosen), hover);
    } else {
        drawButton(setup.online ? "Create room" : "Start game", true, true, start(mapChosen), hover);
        drawButton("Back", false, true, back(mapChosen), hover);
    }

    // Drawn last because the open list lies over the controls below its box; drawn earlier, they
    // would cover it.
    if (screen.difficultyListOpen) {
        const int32_t entries = veryHardAllowed(setup) ? 4 : 3;
        for (int32_t i = 0; i < entries; ++i)
            drawButton(kDifficultyNames[i], i == shown, true, difficultyEntry(i), hover);
    }
}

// Draws the random choice first, then one page of saved maps with its page buttons. An absent list
// and an empty one both count as 0 but get different messages, since the first means the maps
// could not be opened.
void drawMyMapsPage(const GameSetup& setup, const MyMapsPage& page, Vector2 hover) {
    using namespace setup_rects;
    drawPanel(MapsPanel);
    drawLabel("My Maps", 480, 54, 34, Palette::Text, true);
    // drawMapCard takes the planets by reference, so the random row passes this shared empty list.
    static const std::vector<Planet> kNoPlanets;
    drawMapCard(nullptr, kNoPlanets, false, !setup.map, false, RandomMapRow, hover);
    const int32_t count = page.maps ? int32_t(page.maps->size()) : 0;
    if (!page.maps) {
        drawLabel("Could not open your saved maps.", 480, 239, 22, Palette::TextDim, true);
    } else if (count == 0) {
        drawLabel("Save a map during or after a Custom Game.", 480, 239, 22, Palette::TextDim, true);
    }
    // Maps are compared by their code, because the setup holds its own map rather than an index
    // into the list. The chosen code is worked out once, before the loop.
    const std::string chosen = setup.map ? mapCodeOf(*setup.map) : std::string();
    for (int32_t i = 0; i < kMapsPerPage; ++i) {
        const int32_t index = page.pageStart + i;
        // The last page may have fewer maps than places, and the remaining places stay blank.
        if (index < 0 || index >= count) continue;
        const MapSpec& map = (*page.maps)[size_t(index)];
        const bool selected = setup.map && mapCodeOf(map) == chosen;
        // cardPlanets goes by the place on the page while maps goes by the index in the whole
        // list, so the planets must be refreshed whenever pageStart changes.
        drawMapCard(&map, page.cardPlanets[size_t(i)], true, selected, false, mapCard(i), hover);
    }
    if (count > kMapsPerPage) {
        drawLabel(formatText("%d / %d", page.pageStart / kMapsPerPage + 1, (count + 2) / kMapsPerPage), 480,
                  403, 16, Palette::TextDim, true);
        drawButton("Previous", false, page.pageStart > 0, MapsPrevious, hover);
        drawButton("Next", false, page.pageStart + kMapsPerPage < count, MapsNext, hover);
    }
    drawButton("Back", false, true, MapsBack, hover);
}

// Picks the setup that applies to the current match and room, then draws My Maps in place of the
// setup page while it is open.
void drawGameSetup(const Match& match, const RoomSession& room, const GameScreenState& screen,
                   Vector2 hover) {
    const GameSetup& setup = setupInUse(match, room, screen);
    if (screen.myMaps.open) {
        drawMyMapsPage(setup, screen.myMaps, hover);
    } else {
        drawSetupPage(match, setup, screen, hover);
    }
}

} // namespace qv

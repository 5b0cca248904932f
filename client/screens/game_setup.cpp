// The rules of a setup record and the setup page's and My Maps' presses, drag and held stepper.
#include "client/screens/game_setup.h"

#include "client/app/game_screen.h"
#include "client/input/pointer_events.h"
#include "client/screens/friends_open.h"
#include "client/screens/screen_select.h"
#include "core/maps/generator.h"
#include "core/maps/maplinks.h"
#include "core/model/match.h"
#include "services/rooms/session.h"
#include "services/storage/datafolder.h"
#include "services/storage/savedmaps.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Turns presses and pointer moves into changes of a GameSetup record, and a finished record into a
// local match or an online room. setupInUse picks the record being edited, and clicks, the density
// drag and the held stepper all go through it. Limits on rivals and crowns follow from the planet
// count, so a planet step trims both again. On start, setupMatchSpec builds the map for a local
// match, while roomDescription writes the record as text for joinRoom. A held planet button steps
// when repeatPlanetStepper is called; handleSetupPointer just ends the hold.
constexpr int64_t kMs = 1000000; // steady-clock nanoseconds

// Seats the setup must leave free besides its rivals: the local player, and online the other pilot.
int32_t reservedSeats(const GameSetup& setup) {
    return setup.online ? 2 : 1;
}

bool hit(Rectangle rect, float x, float y) {
    return CheckCollisionPointRec({x, y}, rect);
}

int32_t mapCount(const MyMapsPage& page) {
    return page.maps ? int32_t(page.maps->size()) : 0;
}

void clickMyMaps(GameSetup& setup, GameScreenState& screen, float x, float y) {
    using namespace setup_rects;
    MyMapsPage& page = screen.myMaps;
    if (hit(MapsBack, x, y) || hit(RandomMapRow, x, y)) {
        // The random row drops the chosen map before closing the page, while "Back" leaves the
        // choice alone.
        if (hit(RandomMapRow, x, y)) selectSetupMap(setup, std::nullopt);
        page.open = false;
        return;
    }
    const int32_t count = mapCount(page);
    if (hit(MapsPrevious, x, y)) {
        if (page.pageStart > 2) loadMyMapsPage(page, page.pageStart - kMapsPerPage);
        return;
    }
    if (hit(MapsNext, x, y)) {
        if (page.pageStart + kMapsPerPage < count) loadMyMapsPage(page, page.pageStart + kMapsPerPage);
        return;
    }
    for (int32_t i = 0; i < kMapsPerPage; ++i) {
        const int32_t index = page.pageStart + i;
        // The last page may have fewer maps than cards, and a press on an empty card does nothing.
        if (index < 0 || index >= count || !hit(mapCard(i), x, y)) continue;
        const MapSpec& map = (*page.maps)[size_t(index)];
        // Tested inside the card's own hit, and first, so that sharing a map doesn't also select
        // it.
        if (hit(mapShare(i), x, y)) {
            openFriends(screen.friendsUi, map);
        } else {
            selectSetupMap(setup, map);
            page.open = false;
        }
        return;
    }
}

// The caller has already made the first step, so the first repeat waits 500 ms and a short press
// counts once.
void startHold(StepperHold& hold, int32_t button, int32_t step) {
    const int64_t now = hold.clock();
    hold.button = button;
    hold.step = step;
    hold.pressTime = now;
    hold.nextRepeat = now + 500 * kMs;
    hold.active = true;
}

Rectangle heldRect(const StepperHold& hold) {
    return hold.button == StepperHold::PlanetsMinus ? setup_rects::PlanetsMinus : setup_rects::PlanetsPlus;
}

void startLocalMatch(Match& match, GameScreenState& screen, const GameSetup& setup) {
    const GameSetup chosen = setup; // the record in use may be the play-again record itself
    screen.playAgainSetup = chosen;
    const int32_t difficulty = shownDifficulty(chosen);
    // The seed is drawn anew for each match, so playing again on a random setup keeps the settings
    // but not the seed.
    const MapSpec spec = setupMatchSpec(chosen, freshSeed());
    // The difficulty is passed beside the spec, because the spec stops at level 2 and a 3 would be
    // lost.
    match = makeMatchFromMap(spec, difficulty);
    // A map that came from a friend or a link shares the chosen map's code without being on disk, so
    // only the file itself says it was saved.
    if (chosen.map && mapCodeOf(spec) == mapCodeOf(*chosen.map) && mapFileSaved(spec)) match.mapSaveState = 1;
    match.phase = MatchPhase::Playing;
    match.resumable = true;
}

} // namespace

GameSetup onlineGameSetup() {
    GameSetup setup;
    setup.online = true;
    setup.aiPlayers = 0;
    setup.keptAiPlayers = 0;
    return setup;
}

int32_t minAiPlayers(const GameSetup& setup) {
    return setup.online ? 0 : 1;
}

int32_t maxAiRivals(const GameSetup& setup) {
    // Without a map, one planet is kept beyond the seats: 10 planets give a bound of 9, so 8
    // rivals offline or 7 online before the cap. That leaves at least one planet for a crown in
    // maxSetupCrowns.
    const int32_t bound = setup.map ? setup.rivalBound : setup.planets - 1;
    return std::min(bound - reservedSeats(setup), kMaxSetupRivals);
}

int32_t maxSetupCrowns(const GameSetup& setup) {
    // Crowns get the planets left over by rivals and reserved seats: 10 planets with 3 rivals
    // offline leave 6, before the cap.
    return std::min(setup.planets - setup.aiPlayers - reservedSeats(setup), kMaxSetupCrowns);
}

bool veryHardAllowed(const GameSetup& setup) {
    if (setup.online) return false;
    int32_t turnBased = setup.turnBased;
    int32_t planets = setup.planets;
    int32_t crowns = setup.crowns;
    if (setup.map) {
        // For a chosen map its own values count, not the record's. The map must have been made for
        // one rival, and the aiPlayers test below requires that one rival is still set.
        if (!setup.map->seeded || setup.map->rivals != 1) return false;
        turnBased = setup.map->turnBased;
        planets = setup.map->planets;
        crowns = setup.map->crowns;
    }
    return turnBased == 1 && setup.aiPlayers == 1 && planets >= 5 && planets <= 15 && crowns <= 2;
}

int32_t shownDifficulty(const GameSetup& setup) {
    const int32_t stored = std::clamp(setup.aiDifficulty, 0, 3);
    // The stored 3 is not overwritten, just shown as 2 while it isn't allowed. If 16 planets rule
    // it out, stepping back to 15 brings it back.
    return stored == 3 && !veryHardAllowed(setup) ? 2 : stored;
}

void stepSetupPlanets(GameSetup& setup, int32_t step) {
    setup.planets = std::clamp(setup.planets + step, kMinSetupPlanets, kMaxSetupPlanets);
    // Rivals are trimmed before crowns, because the crown limit depends on them. Going offline
    // from 8 planets, 6 rivals and 1 crown to 7 planets gives 5 rivals, and the crown stays. In
    // the other order the limit would be 7 - 6 - 1 = 0 and the crown would be lost.
    setup.aiPlayers = std::min(setup.aiPlayers, maxAiRivals(setup));
    setup.crowns = std::min(setup.crowns, maxSetupCrowns(setup));
}

void selectSetupMap(GameSetup& setup, const std::optional<MapSpec>& map) {
    // Choosing the same map again keeps the rivals and difficulty set since it was first chosen.
    if (setup.map && map && mapCodeOf(*setup.map) == mapCodeOf(*map)) return;
    // The kept values are saved just when leaving the random setup. Going from one map to another
    // must not replace them with the first map's numbers.
    if (!setup.map) {
        setup.keptAiPlayers = setup.aiPlayers;
        setup.keptDifficulty = setup.aiDifficulty;
    }
    setup.map = map;
    setup.previewPlanets = map ? specPlanets(*map) : std::vector<Planet>{};
    setup.rivalBound = map ? maxPlayersForMap(*map) : 0;
    if (map) {
        // Online, the other pilot takes the place of one rival, so a map with 3 rivals starts with
        // 2. The upper limit below is applied last and wins over the minimum.
        const int32_t rivals = std::max(map->rivals - (setup.online ? 1 : 0), minAiPlayers(setup));
        setup.aiPlayers =
            std::min(rivals, std::min(setup.rivalBound - reservedSeats(setup), kMaxSetupRivals));
        setup.aiDifficulty = map->aiLevel;
    } else {
        setup.aiPlayers = setup.keptAiPlayers;
        setup.aiDifficulty = setup.keptDifficulty;
    }
}

// The words are positional: 12 planets, 2 crowns, density 50, 1 rival and difficulty 1 in real
// time give "random 12 2 50 1 1 live". With a map, its code replaces the three numbers and "live"
// is left out.
std::string roomDescription(const GameSetup& setup) {
    std::string text;
    if (setup.map) {
        text = "map " + mapCodeOf(*setup.map);
    } else {
        text = "random " + std::to_string(setup.planets) + " " + std::to_string(setup.crowns) + " " +
               std::to_string(setup.density);
    }
    text += " " + std::to_string(setup.aiPlayers) + " " + std::to_string(shownDifficulty(setup));
    if (!setup.map && setup.turnBased == 0) text += " live";
    return text;
}

// Returns the step even if the value was already at its limit, so the caller knows the press was
// used up. On a miss it returns 0 but still brings the value into range; if high is below low,
// high wins.
int32_t clickStepper(Rectangle minus, Rectangle plus, int32_t& value, int32_t low, int32_t high, float x,
                     float y) {
    const int32_t step = hit(minus, x, y) ? -1 : hit(plus, x, y) ? 1 : 0;
    // Added in 64 bits so that a value at the edge of int32_t can't overflow before it is limited.
    const int64_t next = int64_t(value) + step;
    value = next > high ? high : next < low ? low : int32_t(next);
    return step;
}

int32_t densityAt(float x) {
    // Positions beyond the slider's ends count as the ends, so a drag may leave the track. The
    // middle gives 50.
    const double share = std::clamp((double(x) - setup_rects::kSliderLeft) /
                                        (setup_rects::kSliderRight - setup_rects::kSliderLeft),
                                    0.0, 1.0);
    return int32_t(std::lround(share * 100.0));
}

MapSpec setupMatchSpec(const GameSetup& setup, uint32_t seed) {
    // A map spec carries AI levels 0 to 2; Very Hard lives only in the match's difficulty.
    const int32_t aiLevel = std::min(shownDifficulty(setup), 2);
    // With a chosen map the seed is not used; just the rivals and their level are changed.
    if (setup.map) return applyCustomRivals(*setup.map, setup.aiPlayers, aiLevel);
    const SeedSpec seedSpec{
        seed, setup.planets, setup.crowns, setup.density, setup.aiPlayers, setup.turnBased, aiLevel};
    return makeSeededSpec(seedSpec);
}

bool mapFileSaved(const MapSpec& spec) {
    const std::filesystem::path folder = userDataPath("maps");
    if (folder.empty()) return false;
    return sameSavedMap(folder / (savedMapName(spec) + ".qvnmap"), mapCodeOf(spec));
}

// The online room setup comes first, whatever the match phase is. The result is a reference, so
// changes made through it go straight into the screen's record.
GameSetup& setupInUse(const Match& match, const RoomSession& room, GameScreenState& screen) {
    if (room.screen == OnlineScreen::RoomSetup) return screen.onlineSetup;
    if (match.phase == MatchPhase::Playing) return screen.playAgainSetup;
    return screen.customSetup;
}

const GameSetup& setupInUse(const Match& match, const RoomSession& room, const GameScreenState& screen) {
    // The cast only reuses the choice made above: that overload writes nothing, and the result is
    // const again.
    return setupInUse(match, room, const_cast<GameScreenState&>(screen));
}

bool playAgainShown(const Match& match, const GameSetup& setup) {
    return !setup.online && (match.board.winner.has_value() || match.board.eliminated) &&
           match.phase == MatchPhase::Playing;
}

void clickGameSetup(Match& match, RoomSession& room, GameScreenState& screen, float x, float y) {
    using namespace setup_rects;
    GameSetup& setup = setupInUse(match, room, screen);
    // My Maps and the difficulty list take the whole press while open, so they must be handled
    // before the controls of the page.
    if (screen.myMaps.open) {
        clickMyMaps(setup, screen, x, y);
        return;
    }
    // The open list lies over the buttons below it, so a press only picks an entry or closes the list.
    if (screen.difficultyListOpen) {
        const int32_t entries = veryHardAllowed(setup) ? 4 : 3;
        for (int32_t i = 0; i < entries; ++i)
            if (hit(difficultyEntry(i), x, y)) setup.aiDifficulty = i;
        screen.difficultyListOpen = false;
        return;
    }
    if (hit(MapCard, x, y)) {
        screen.myMaps.maps = listSavedMaps();
        loadMyMapsPage(screen.myMaps, 0);
        screen.myMaps.open = true;
        return;
    }
    if (hit(DifficultyBox, x, y)) {
        screen.difficultyListOpen = true;
        return;
    }
    const int32_t before = setup.aiPlayers;
    // A nonzero step ends the press even if the count stood at its limit. Crowns are trimmed only
    // without a map, as a chosen map brings its own.
    if (clickStepper(AiMinus, AiPlus, setup.aiPlayers, minAiPlayers(setup), maxAiRivals(setup), x, y) != 0) {
        if (setup.aiPlayers != before && !setup.map)
            setup.crowns = std::min(setup.crowns, maxSetupCrowns(setup));
        return;
    }
    const bool mapChosen = setup.map.has_value();
    const bool playAgain = playAgainShown(match, setup);
    if (hit(playAgain ? yes(mapChosen) : start(mapChosen), x, y)) {
        if (setup.online) {
            joinRoom(room, "CREATE", roomDescription(setup), screen.friendsUi.ownName);
        } else {
            startLocalMatch(match, screen, setup);
        }
        return;
    }
    if (hit(playAgain ? no(mapChosen) : back(mapChosen), x, y)) {
        if (setup.online) {
            showOnlineMenu(room);
        } else {
            match.phase = MatchPhase::Menu;
            // Set to true when leaving a finished game from the play-again page, and to false when
            // backing out of a new setup.
            match.quit = playAgain;
        }
        return;
    }
    if (playAgain && match.mapSpec && hit(shareMap(mapChosen), x, y)) {
        openFriends(screen.friendsUi, *match.mapSpec);
        return;
    }
    // The controls below change planets, crowns, density and pace, which a chosen map already
    // fixes.
    if (mapChosen) return;
    if (hit(RealTime, x, y)) {
        setup.turnBased = 0;
    } else if (hit(TurnBased, x, y)) {
        setup.turnBased = 1;
    } else if (hit(PlanetsMinus, x, y) || hit(PlanetsPlus, x, y)) {
        const bool plus = hit(PlanetsPlus, x, y);
        // Steps once at the press itself; the hold started next adds the repeats.
        stepSetupPlanets(setup, plus ? 1 : -1);
        startHold(screen.stepperHold, plus ? StepperHold::PlanetsPlus : StepperHold::PlanetsMinus,
                  plus ? 1 : -1);
    } else if (clickStepper(CrownsMinus, CrownsPlus, setup.crowns, 0, maxSetupCrowns(setup), x, y) == 0 &&
               hit(Density, x, y)) {
        screen.densityDragging = true;
        setup.density = densityAt(x);
    }
}

// Returns true when the density drag has used the event. Ending a held stepper is not reported, so
// that event still goes on to the caller's other handling.
bool handleSetupPointer(int type, Match& match, RoomSession& room, GameScreenState& screen, float x,
                        float y) {
    bool taken = false;
    if (screen.densityDragging) {
        if (type == PointerEventType::Move || type == PointerEventType::Up) {
            setupInUse(match, room, screen).density = densityAt(x);
            if (type == PointerEventType::Up) screen.densityDragging = false;
            taken = true;
        } else if (type == PointerEventType::Down || type == PointerEventType::Cancel ||
                   type == PointerEventType::PinchStart) {
            // A new press, a cancel or a pinch ends the drag at the last density, and the event is
            // not taken.
            screen.densityDragging = false;
        }
    }
    StepperHold& hold = screen.stepperHold;
    if (hold.active) {
        if (type == PointerEventType::Down || type == PointerEventType::Up ||
            type == PointerEventType::Cancel || type == PointerEventType::PinchStart) {
            hold.active = false;
        } else if (type == PointerEventType::Move && !hit(heldRect(hold), x, y)) {
            hold.active = false;
        }
    }
    return taken;
}

void repeatPlanetStepper(Match& match, RoomSession& room, GameScreenState& screen) {
    StepperHold& hold = screen.stepperHold;
    if (!hold.active) return;
    GameSetup& setup = setupInUse(match, room, screen);
    const ActiveScreen shown = activeScreen(match, room, screen);
    // Anything that hides the planet stepper or makes it meaningless ends the hold, so the count
    // can't go on changing behind another page.
    if (setup.map || screen.myMaps.open || screen.friendsUi.view != FriendsView::Closed ||
        screen.optionsOpen || (shown != ActiveScreen::Setup && shown != ActiveScreen::PlayAgain) ||
        (hold.step != 1 && hold.step != -1)) {
        hold.active = false;
        return;
    }
    const int32_t target = hold.step == 1 ? kMaxSetupPlanets : kMinSetupPlanets;
    const int64_t now = hold.clock();
    // Catches up after a slow frame by making each step that has come due. If the call comes 950
    // ms after the press with the first repeat still due, the steps for 500, 700 and 900 ms run
    // together, and the next is set for 1100.
    while (setup.planets != target && now >= hold.nextRepeat) {
        stepSetupPlanets(setup, hold.step);
        // Measured from the planned time and not from now, so the pace doesn't depend on the frame
        // rate. Steps are 200 ms apart until 1500 ms, then 100 ms until 2500 ms, then 40 ms.
        const int64_t held = hold.nextRepeat - hold.pressTime;
        hold.nextRepeat += held < 1500 * kMs ? 200 * kMs : held < 2500 * kMs ? 100 * kMs : 40 * kMs;
    }
    if (setup.planets == target) hold.active = false;
}

} // namespace qv

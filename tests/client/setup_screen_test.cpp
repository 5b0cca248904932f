// The setup page and My Maps without a window: the rules of a record, presses, the density drag, the
// held planet stepper on a scripted clock, the difficulty list and the codes of the matches it starts.
#include "client/app/game_screen.h"
#include "client/input/pointer_events.h"
#include "client/screens/game_setup.h"
#include "core/maps/maplinks.h"
#include "core/model/match.h"
#include "services/rooms/session.h"
#include "services/storage/datafolder.h"
#include "services/storage/savedmaps.h"
#include "tests/client/board_fixtures.h"
#include "tests/services/tempdataroot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace qv;
namespace r = qv::setup_rects;

using fixtures::centreOf;
using fixtures::noTransport;
using fixtures::zeroClock;

// The time the stepper hold reads. Tests move it by hand, so repeats depend on the numbers written
// here and not on how fast the test runs. It is shared by all tests, which is why SetUp sets it
// back to 0.
int64_t scriptedNow = 0;
int64_t scriptedClock() {
    return scriptedNow;
}
// The scripted clock counts nanoseconds, so this is one millisecond.
constexpr int64_t kMs = 1000000;

// The defaults give a turn-based map without crowns. Maps with equal counts but another seed get
// another code, which the tests use to tell maps apart.
MapSpec seededMap(int32_t planets, int32_t rivals, int32_t turnBased = 1, int32_t crowns = 0,
                  uint32_t seed = 77) {
    return makeSeededSpec(SeedSpec{seed, planets, crowns, 50, rivals, turnBased, 1});
}

// A menu match on the Custom Game page, an idle room and the screen state, all offline.
struct SetupFixture : qv::testing::TempDataRoot {
    Match match = makeGeneratedMatch(1, 7, 1, 0, 50, 1);
    RoomSession room{noTransport, zeroClock};
    GameScreenState screen;
    void SetUp() override {
        TempDataRoot::SetUp();
        match.phase = MatchPhase::Setup;
        // Set before any press, because a held stepper measures its repeats with this clock.
        screen.stepperHold.clock = scriptedClock;
        scriptedNow = 0;
    }
    // Goes through the page's own click handling at the middle of the button, so the hit test and
    // the choice of page are exercised together with the action.
    void press(Rectangle rect) {
        const Vector2 at = centreOf(rect);
        clickGameSetup(match, room, screen, at.x, at.y);
    }
    void pressAt(float x, float y) { clickGameSetup(match, room, screen, x, y); }
    GameSetup& setup() { return screen.customSetup; }
    // A finished local match with "Play again?" over it.
    void finishMatch() {
        // No turns are played: the phase and a winner set by hand are enough for the question to
        // take presses.
        match.phase = MatchPhase::Playing;
        match.board.winner = 2;
    }
};

TEST(SetupRules, PlanetStepsPullRivalsAndCrownsDown) {
    GameSetup setup;
    setup.planets = 8;
    setup.aiPlayers = 5;
    setup.crowns = 2;
    // One planet is the player's and one is each rival's, and crowns must fit on the rest: 7 - 1 -
    // 5 leaves 1, so 2 crowns become 1.
    stepSetupPlanets(setup, -1);
    EXPECT_EQ((std::vector<int32_t>{setup.planets, setup.aiPlayers, setup.crowns}),
              (std::vector<int32_t>{7, 5, 1}));
    // Each setup keeps at least one planet free, so 6 planets allow 4 rivals, and 6 - 1 - 4 still
    // leaves room for the 1 crown.
    stepSetupPlanets(setup, -1);
    EXPECT_EQ((std::vector<int32_t>{setup.planets, setup.aiPlayers, setup.crowns}),
              (std::vector<int32_t>{6, 4, 1}));
    // 3 and 60 are the ends of the range, and a step beyond either leaves the count as it is.
    setup.planets = 3;
    stepSetupPlanets(setup, -1);
    EXPECT_EQ(setup.planets, 3);
    setup.planets = 60;
    stepSetupPlanets(setup, 1);
    EXPECT_EQ(setup.planets, 60);
}

TEST(SetupRules, ClickStepperClampsEvenOnAMiss) {
    struct Case {
        Vector2 at;
        int32_t value;
        int32_t step;
        int32_t after;
    };
    const Rectangle minus{0, 0, 10, 10}, plus{20, 0, 10, 10};
    // The range is 1 to 5. A miss returns step 0 but still pulls the value into range, 9 to 5 and
    // -2 to 1.
    const Case cases[] = {
        {{5, 5}, 3, -1, 2}, {{25, 5}, 3, 1, 4},  {{5, 5}, 1, -1, 1},
        {{25, 5}, 5, 1, 5}, {{50, 50}, 9, 0, 5}, {{50, 50}, -2, 0, 1},
    };
    for (const Case& c : cases) {
        int32_t value = c.value;
        // The result tells which button was hit, not whether the value moved: minus at 1 returns
        // -1 and the value stays 1.
        EXPECT_EQ(clickStepper(minus, plus, value, 1, 5, c.at.x, c.at.y), c.step);
        EXPECT_EQ(value, c.after);
    }
}

TEST(SetupRules, VeryHardOnlyForSmallTurnBasedDuelsOfOneRival) {
    struct Case {
        const char* what;
        GameSetup setup;
        bool allowed;
    };
    // Each row starts from the defaults, which are allowed, and changes what it names, so a
    // refusal points at that change.
    auto with = [](auto change) {
        GameSetup setup;
        change(setup);
        return setup;
    };
    // Without a map the limits are 5 to 15 planets, at most 2 crowns and one rival, turn-based and
    // offline. With a map its own numbers count: the map of 20 planets is refused although the
    // record says 7.
    const Case cases[] = {
        {"defaults", GameSetup{}, true},
        {"5 planets", with([](GameSetup& s) { s.planets = 5; }), true},
        {"4 planets", with([](GameSetup& s) { s.planets = 4; }), false},
        {"15 planets", with([](GameSetup& s) { s.planets = 15; }), true},
        {"16 planets", with([](GameSetup& s) { s.planets = 16; }), false},
        {"2 crowns", with([](GameSetup& s) { s.crowns = 2; }), true},
        {"3 crowns", with([](GameSetup& s) { s.crowns = 3; }), false},
        {"2 rivals", with([](GameSetup& s) { s.aiPlayers = 2; }), false},
        {"real time", with([](GameSetup& s) { s.turnBased = 0; }), false},
        {"online", onlineGameSetup(), false},
        {"seeded duel map", with([](GameSetup& s) { s.map = seededMap(9, 1); }), true},
        {"seeded duel map, 2 AI players",
         with([](GameSetup& s) { s.map = seededMap(9, 1), s.aiPlayers = 2; }), false},
        {"seeded map of 2 rivals", with([](GameSetup& s) { s.map = seededMap(9, 2); }), false},
        {"seeded map of 20 planets", with([](GameSetup& s) { s.map = seededMap(20, 1), s.planets = 7; }),
         false},
        {"real-time seeded map", with([](GameSetup& s) { s.map = seededMap(9, 1, 0); }), false},
        {"explicit map", with([](GameSetup& s) {
             MapSpec map = seededMap(9, 1);
             map.seeded = false;
             map.planetList = specPlanets(map);
             s.map = map;
         }),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(veryHardAllowed(c.setup), c.allowed) << c.what;
        GameSetup stored = c.setup;
        stored.aiDifficulty = 3;
        // Very Hard is 3. Where it is not allowed, a stored 3 is shown as 2, one step lower.
        EXPECT_EQ(shownDifficulty(stored), c.allowed ? 3 : 2) << c.what;
    }
}

TEST(SetupRules, RoomDescriptions) {
    GameSetup setup = onlineGameSetup();
    setup.planets = 10;
    setup.crowns = 1;
    setup.turnBased = 0;
    // The numbers are planets, crowns, density, AI players and difficulty, and "live" is added for
    // real time.
    EXPECT_EQ(roomDescription(setup), "random 10 1 50 0 1 live");
    setup.turnBased = 1;
    setup.aiPlayers = 2;
    setup.aiDifficulty = 2;
    // A turn-based game has no closing word, so the text ends with the difficulty.
    EXPECT_EQ(roomDescription(setup), "random 10 1 50 2 2");
    const MapSpec map = seededMap(12, 3, 0);
    selectSetupMap(setup, map);
    // A chosen map puts its code in place of the first three numbers. The AI count and difficulty
    // follow, and no "live" is added although this map is real-time.
    EXPECT_EQ(roomDescription(setup), "map " + mapCodeOf(map) + " 2 1");
}

TEST(SetupRules, ChoosingAMapKeepsTheEarlierChoicesForRandomMap) {
    for (const bool online : {false, true}) {
        GameSetup setup = online ? onlineGameSetup() : GameSetup{};
        // These values differ from what the map sets, so the checks at the end can tell a restored
        // choice from one left over from the map.
        setup.aiPlayers = online ? 0 : 2;
        setup.aiDifficulty = 0;
        const MapSpec map = seededMap(12, 3);
        selectSetupMap(setup, map);
        // The map has 3 rivals. Offline the AI plays all of them, online it gets one fewer.
        EXPECT_EQ(setup.aiPlayers, online ? 2 : 3);
        EXPECT_EQ(setup.aiDifficulty, 1);
        EXPECT_EQ(setup.rivalBound, maxPlayersForMap(map));
        EXPECT_EQ(setup.previewPlanets, specPlanets(map));
        // Changed after the map was chosen. If choosing the same map ran the whole selection
        // again, this would go back to the map's own count.
        setup.aiPlayers = 1;
        selectSetupMap(setup, map); // the same map again changes nothing
        EXPECT_EQ(setup.aiPlayers, 1);
        // Going from one map to another must not store the 1 set above as the earlier choice:
        // Random Map still brings back the values from before the first map.
        selectSetupMap(setup, seededMap(12, 2, 1, 0, 78));
        selectSetupMap(setup, std::nullopt);
        EXPECT_EQ(setup.aiPlayers, online ? 0 : 2);
        EXPECT_EQ(setup.aiDifficulty, 0);
        EXPECT_TRUE(setup.previewPlanets.empty());
        EXPECT_EQ(setup.rivalBound, 0);
    }
}

// Whatever the page allows, the match it starts has a share code that reads back as the same map.
TEST(SetupRules, EveryStartedMapsCodeParsesBack) {
    uint32_t seed = 1;
    // Includes both ends of the range, 3 and 60, and the counts on either side of the Very Hard
    // limits, 4 and 5, 15 and 16.
    for (const int32_t planets : {3, 4, 5, 9, 15, 16, 31, 60}) {
        GameSetup setup;
        setup.planets = planets;
        // The loops count in the record's own fields, because the limits for rivals and crowns are
        // worked out from the record as it stands at that moment.
        for (setup.aiPlayers = 1; setup.aiPlayers <= maxAiRivals(setup); ++setup.aiPlayers) {
            for (setup.crowns = 0; setup.crowns <= maxSetupCrowns(setup); setup.crowns += 2) {
                for (const int32_t density : {0, 37, 100}) {
                    setup.density = density;
                    // The running seed also picks the mode and the difficulty, so they vary across
                    // the maps without two more loops.
                    setup.turnBased = int32_t(seed % 2);
                    setup.aiDifficulty = int32_t(seed % 4);
                    // The product wraps around in 32 bits. The multiplier is odd, so different
                    // seeds stay different.
                    const MapSpec spec = setupMatchSpec(setup, seed * 2654435761u);
                    ++seed;
                    const std::string code = mapCodeOf(spec);
                    const std::optional<MapSpec> back = parseMapCode(code);
                    ASSERT_TRUE(back) << code;
                    EXPECT_EQ(mapCodeOf(*back), code);
                    // Equal codes alone would not show that the planets are the same, so the
                    // planets made from both specs are compared too.
                    EXPECT_EQ(specPlanets(*back), specPlanets(spec)) << code;
                    // Difficulty 3 is among the values tried, but the spec of a map holds at most
                    // 2.
                    EXPECT_LE(spec.aiLevel, 2);
                }
            }
        }
    }
    // A chosen map re-seated for any allowed rival count.
    for (const MapSpec& map : {seededMap(12, 3), seededMap(40, 5, 0, 3)}) {
        GameSetup setup;
        selectSetupMap(setup, map);
        // Starts at one rival even though the maps were made for 3 and 5, so the code has to hold
        // the new count and not the one the map came with.
        for (setup.aiPlayers = 1; setup.aiPlayers <= maxAiRivals(setup); ++setup.aiPlayers) {
            const MapSpec spec = setupMatchSpec(setup, 0);
            const std::optional<MapSpec> back = parseMapCode(mapCodeOf(spec));
            ASSERT_TRUE(back);
            EXPECT_EQ(mapCodeOf(*back), mapCodeOf(spec));
        }
    }
}

TEST(SetupRules, DensityRoundsHalfAwayFromZero) {
    // The points fit a track from x = 487 to 695, 208 wide. 513 is 26 / 208 = 12.5 percent and
    // rounds to 13, and points beyond the ends give 0 and 100.
    const std::pair<float, int32_t> cases[] = {{400, 0},  {487, 0},   {513, 13},
                                               {591, 50}, {695, 100}, {900, 100}};
    for (const auto& [x, density] : cases)
        EXPECT_EQ(densityAt(x), density) << x;
}

TEST_F(SetupFixture, HeldPlusRepeatsFasterTheLongerItIsHeldAndStopsAt60) {
    press(r::PlanetsPlus);
    // The press itself steps at once, from the default 7 to 8, before any repeat.
    EXPECT_EQ(setup().planets, 8);
    ASSERT_TRUE(screen.stepperHold.active);
    // The first repeat comes at 500 ms, then one each 200 ms up to 1500, each 100 ms up to 2500
    // and each 40 ms after that. From 700 to 1500 four are due, and one call makes them all, 10 to
    // 14.
    const std::pair<int64_t, int32_t> frames[] = {{499, 8},   {500, 9},   {699, 9},   {700, 10},  {1500, 14},
                                                  {1600, 15}, {2500, 24}, {2539, 24}, {2540, 25}, {2620, 27}};
    for (const auto& [ms, planets] : frames) {
        scriptedNow = ms * kMs;
        repeatPlanetStepper(match, room, screen);
        EXPECT_EQ(setup().planets, planets) << ms;
    }
    // Far more repeats are due than planets are left, so the count stops at 60 and the hold ends
    // there.
    scriptedNow = 60000 * kMs;
    repeatPlanetStepper(match, room, screen);
    EXPECT_EQ(setup().planets, 60);
    EXPECT_FALSE(screen.stepperHold.active);
}

TEST_F(SetupFixture, HoldEndsOnReleaseOrLeavingTheButton) {
    struct Case {
        int type;
        Vector2 at;
        bool held;
    };
    const Vector2 on = centreOf(r::PlanetsMinus);
    const Case cases[] = {
        {Move, on, true},    {Move, {on.x + 100, on.y}, false}, {Up, on, false},
        {Cancel, on, false}, {PinchStart, on, false},           {Down, on, false},
        {Wheel, on, true},
    };
    for (const Case& c : cases) {
        screen.stepperHold = {};
        // Clearing the hold also clears its clock, so the scripted one is put back before the
        // press.
        screen.stepperHold.clock = scriptedClock;
        setup().planets = 20;
        press(r::PlanetsMinus);
        // These events may end a hold but are not used up by it, so the result is false for each
        // of them.
        EXPECT_FALSE(handleSetupPointer(c.type, match, room, screen, c.at.x, c.at.y));
        EXPECT_EQ(screen.stepperHold.active, c.held) << c.type;
        // Past the first repeat at 500 ms and before the second at 700. The press made 20 into 19,
        // and one repeat makes 18 if the hold is still on.
        scriptedNow = 600 * kMs;
        repeatPlanetStepper(match, room, screen);
        EXPECT_EQ(setup().planets, c.held ? 18 : 19) << c.type;
        // Back to 0, so the next case's press starts its hold there and not at 600 ms.
        scriptedNow = 0;
    }
}

TEST_F(SetupFixture, HoldDoesNotRepeatUnderAnotherScreen) {
    press(r::PlanetsPlus);
    screen.optionsOpen = true;
    scriptedNow = 5000 * kMs;
    repeatPlanetStepper(match, room, screen);
    EXPECT_EQ(setup().planets, 8);
    // The hold is dropped and not just paused, so closing the options would not bring a burst of
    // late steps.
    EXPECT_FALSE(screen.stepperHold.active);
}

TEST_F(SetupFixture, DensityDragFollowsThePointerUntilRelease) {
    pressAt(591, 390);
    EXPECT_TRUE(screen.densityDragging);
    EXPECT_EQ(setup().density, 50);
    // The drag follows x alone: y is well away from the slider, and x = 300 is left of the track,
    // which gives 0.
    EXPECT_TRUE(handleSetupPointer(Move, match, room, screen, 300, 100));
    EXPECT_EQ(setup().density, 0);
    // The release sets the value before it ends the drag: (650 - 487) / 208 is 78.4 percent, so
    // 78.
    EXPECT_TRUE(handleSetupPointer(Up, match, room, screen, 650, 100));
    EXPECT_EQ(setup().density, 78);
    EXPECT_FALSE(screen.densityDragging);
    EXPECT_FALSE(handleSetupPointer(Move, match, room, screen, 487, 390));
    EXPECT_EQ(setup().density, 78);
    pressAt(591, 390);
    EXPECT_FALSE(handleSetupPointer(Down, match, room, screen, 487, 390)); // a second finger ends it
    EXPECT_FALSE(screen.densityDragging);
    // The second press ends the drag without moving the slider, so the value stays at the 50 set
    // by the first.
    EXPECT_EQ(setup().density, 50);
}

// The open list lies over the buttons beneath it: a press picks an entry or closes the list, nothing else.
TEST_F(SetupFixture, OpenDifficultyListTakesEveryPress) {
    struct Case {
        const char* what;
        bool withMap;
        Vector2 at;
        int32_t difficulty;
    };
    // The default difficulty is 1, so for Medium the proof is that the match has not started. The
    // last two points lie outside the list: they close it, change nothing and do not reach their
    // buttons.
    const Case cases[] = {
        {"Easy over Real time", false, {300, 230}, 0},
        {"Medium over Start game", true, {300, 262}, 1},
        {"Very Hard over the crown stepper's row", false, {300, 362}, 3},
        {"Start game itself", false, centreOf(r::start(false)), 1},
        {"Back", true, centreOf(r::back(true)), 1},
    };
    for (const Case& c : cases) {
        // A choice from the case before would stay in the record and hide a missed press.
        setup() = GameSetup{};
        if (c.withMap) selectSetupMap(setup(), seededMap(9, 1));
        match.phase = MatchPhase::Setup;
        press(r::DifficultyBox);
        ASSERT_TRUE(screen.difficultyListOpen);
        pressAt(c.at.x, c.at.y);
        EXPECT_FALSE(screen.difficultyListOpen) << c.what;
        EXPECT_EQ(setup().aiDifficulty, c.difficulty) << c.what;
        EXPECT_EQ(setup().turnBased, 1) << c.what;
        EXPECT_EQ(match.phase, MatchPhase::Setup) << c.what;
    }
    // Where Very Hard is not offered its place is not an entry.
    setup() = GameSetup{};
    // 20 is over the limit of 15, so the point that chose Very Hard above now leaves the
    // difficulty at 1.
    setup().planets = 20;
    press(r::DifficultyBox);
    pressAt(300, 362);
    EXPECT_EQ(setup().aiDifficulty, 1);
}

TEST_F(SetupFixture, AiStepperKeepsCrownsWithinTheFreePlanets) {
    setup().planets = 6;
    setup().crowns = 3;
    setup().aiPlayers = 1;
    // Two presses give 3 rivals, and 6 - 1 - 3 = 2 free planets, so the 3 crowns become 2.
    press(r::AiPlus);
    press(r::AiPlus);
    EXPECT_EQ(setup().aiPlayers, 3);
    EXPECT_EQ(setup().crowns, 2);
    press(r::AiPlus);
    // 4 rivals is the limit for 6 planets, so this press changes nothing.
    press(r::AiPlus);
    EXPECT_EQ(setup().aiPlayers, 4);
    EXPECT_EQ(setup().crowns, 1);
    press(r::CrownsPlus);
    EXPECT_EQ(setup().crowns, 1);
    // One rival fewer frees a planet, which raises the crown limit from 1 to 2.
    press(r::AiMinus);
    press(r::CrownsPlus);
    EXPECT_EQ(setup().crowns, 2);
}

TEST_F(SetupFixture, StartGameBacksAndQuits) {
    setup().planets = 12;
    setup().aiDifficulty = 3;
    press(r::start(false));
    EXPECT_EQ(match.phase, MatchPhase::Playing);
    EXPECT_TRUE(match.resumable);
    ASSERT_TRUE(match.mapSpec);
    // The board plays at the chosen 3 while the map spec beside it stores 2, so the spec alone
    // does not tell that the match is Very Hard.
    EXPECT_EQ(match.board.difficulty, 3);
    EXPECT_EQ(match.mapSpec->aiLevel, 2);
    EXPECT_EQ(match.mapSpec->planets, 12);
    // The setup is kept when the match starts, so "Play again?" can use it after the page has
    // changed.
    EXPECT_EQ(screen.playAgainSetup.planets, 12);
    EXPECT_EQ(match.mapSaveState, 0);

    // Too many planets for Very Hard: the stored choice plays as Hard.
    setup().planets = 16;
    match.phase = MatchPhase::Setup;
    press(r::start(false));
    EXPECT_EQ(match.board.difficulty, 2);

    // Answering No leaves a match and sets quit, while Back from the page goes to the same menu
    // without it. The flag is cleared in between so the second check can tell.
    finishMatch();
    press(r::no(false));
    EXPECT_EQ(match.phase, MatchPhase::Menu);
    EXPECT_TRUE(match.quit);
    match.quit = false;
    match.phase = MatchPhase::Setup;
    press(r::back(false));
    EXPECT_EQ(match.phase, MatchPhase::Menu);
    EXPECT_FALSE(match.quit);
}

// A map that came from a friend or a link has the chosen map's code but no file: "Save map" stays.
TEST_F(SetupFixture, PlayAgainMarksAMapSavedOnlyWhenItsFileIsOnDisk) {
    const MapSpec map = seededMap(10, 1);
    // The order matters: the file is missing in the first pass, is saved in the second and stays
    // on disk for the check after the loop.
    for (const bool onDisk : {false, true}) {
        if (onDisk) {
            ASSERT_TRUE(saveMapFile(map));
        }
        screen.playAgainSetup = GameSetup{};
        selectSetupMap(screen.playAgainSetup, map);
        finishMatch();
        press(r::yes(true));
        EXPECT_EQ(match.phase, MatchPhase::Playing);
        ASSERT_TRUE(match.mapSpec);
        // The new match is on the chosen map itself, not on a fresh one with the same settings.
        EXPECT_EQ(mapCodeOf(*match.mapSpec), mapCodeOf(map));
        EXPECT_EQ(match.mapSaveState, onDisk ? 1 : 0);
    }
    // A file under the map's name holding another code is not this map.
    const std::filesystem::path file = userDataPath("maps") / (savedMapName(map) + ".qvnmap");
    // The name matches but the content does not, so the saved state must come from reading the
    // code and not from finding the file.
    writeFile(file, mapCodeOf(seededMap(10, 1, 1, 0, 5)) + "\n");
    finishMatch();
    press(r::yes(true));
    EXPECT_EQ(match.mapSaveState, 0);
}

TEST_F(SetupFixture, CreateRoomSendsTheDescriptionAndBackReturnsToTheOnlineMenu) {
    // This screen makes the page work on the online record, so Start sends a line to the room
    // instead of starting a match.
    room.screen = OnlineScreen::RoomSetup;
    screen.friendsUi.ownName = "Vega";
    GameSetup& online = screen.onlineSetup;
    online.planets = 10;
    online.crowns = 1;
    online.turnBased = 0;
    press(r::start(false));
    ASSERT_EQ(room.queue.size(), 1u);
    const std::string& line = room.queue.back();
    // The line is the room's token, the description of the setup, the word "lobby" and the
    // player's own name.
    EXPECT_EQ(line, "CREATE " + room.token + " random 10 1 50 0 1 live lobby Vega");
    EXPECT_EQ(match.phase, MatchPhase::Setup);
    // Set again by hand so that Back is tried from the setup page, whatever screen creating the
    // room led to.
    room.screen = OnlineScreen::RoomSetup;
    press(r::back(false));
    EXPECT_EQ(room.screen, OnlineScreen::Menu);
}

// Seven saved maps: pages of 3, 3 and 1; a card chooses its map; the list is read afresh on each opening.
TEST_F(SetupFixture, MyMapsPagesChoosesAndRereadsTheFolder) {
    std::vector<MapSpec> maps;
    for (uint32_t i = 0; i < 7; ++i) {
        // Planet counts from 8 to 14 and a seed for each give seven different maps, each with a
        // file of its own.
        maps.push_back(seededMap(8 + int32_t(i), 1, 1, 0, 100 + i));
        ASSERT_TRUE(saveMapFile(maps.back()));
    }
    press(r::MapCard);
    ASSERT_TRUE(screen.myMaps.open);
    ASSERT_TRUE(screen.myMaps.maps);
    EXPECT_EQ(screen.myMaps.maps->size(), 7u);
    // Previous on the first page and Next on the last one stay where they are, so the start never
    // leaves 0, 3 and 6.
    const std::pair<Rectangle, int32_t> steps[] = {
        {r::MapsPrevious, 0}, {r::MapsNext, 3}, {r::MapsNext, 6}, {r::MapsNext, 6}, {r::MapsPrevious, 3},
    };
    for (const auto& [button, start] : steps) {
        press(button);
        EXPECT_EQ(screen.myMaps.pageStart, start);
        for (int32_t i = 0; i < kMapsPerPage; ++i) {
            // On the page starting at 6 just the first card has a map, and the previews of the
            // other two must be empty rather than left from the page before.
            const bool exists = start + i < 7;
            EXPECT_EQ(screen.myMaps.cardPlanets[size_t(i)].empty(), !exists);
        }
    }
    // The steps end on the page starting at 3, so its second card is map 3 + 1 = 4. It is copied
    // before the press closes the page.
    const MapSpec chosen = (*screen.myMaps.maps)[4];
    press({212, 150 + 82 + 10, 300, 40}); // the second card, away from its Share button
    EXPECT_FALSE(screen.myMaps.open);
    ASSERT_TRUE(setup().map);
    EXPECT_EQ(mapCodeOf(*setup().map), mapCodeOf(chosen));

    press(r::MapCard);
    // Sharing opens its own view and leaves the page open, without choosing the map.
    press(r::mapShare(0));
    EXPECT_EQ(screen.friendsUi.view, FriendsView::ShareMap);
    EXPECT_TRUE(screen.myMaps.open);

    // A map deleted from the folder is gone the next time the page opens.
    std::filesystem::remove(userDataPath("maps") / (savedMapName(maps[0]) + ".qvnmap"));
    // Leaving and opening the page again is what reads the folder, so the deleted file shows as 6
    // maps.
    press(r::MapsBack);
    press(r::MapCard);
    EXPECT_EQ(screen.myMaps.maps->size(), 6u);
    // Random Map is a choice too: it closes the page and clears the map picked from the card
    // earlier.
    press(r::RandomMapRow);
    EXPECT_FALSE(screen.myMaps.open);
    EXPECT_FALSE(setup().map);
}

TEST_F(SetupFixture, UnreadableMapsFolderLeavesRandomMapUsable) {
    // Takes the data folder away, so the list is absent, which is not the same as an empty list of
    // maps.
    noRoot();
    press(r::MapCard);
    EXPECT_TRUE(screen.myMaps.open);
    EXPECT_FALSE(screen.myMaps.maps);
    // Paging and pressing a card have to cope with the absent list: nothing is chosen and the page
    // stays open.
    press(r::MapsNext);
    press(r::mapCard(0));
    EXPECT_TRUE(screen.myMaps.open);
    press(r::RandomMapRow);
    EXPECT_FALSE(screen.myMaps.open);
}

} // namespace

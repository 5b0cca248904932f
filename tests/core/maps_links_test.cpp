// Map links and rival placement.
#include "core/maps/maplinks.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// The values run seed 0, 7 planets, 1 crown, density 50, 2 rivals, then the mode digit and the AI
// level. The mode digit is the reverse of the spec's turn-based value, so the 0 here means
// turn-based.
const std::string kSeedCode = "QV1-0-7-1-50-2-0-1";
const std::string kFullCode = "QA1.0.2.Test~Map.Sol,0,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3";

TEST(MapLink, EveryPrefixAndTheBareCodeRead) {
    const std::string host(webHost());
    const std::string prefixes[] = {
        "", "quorvane://map/", "https://" + host + "/Quorvane/?map=",
        "https://www." + host + "/Quorvane/?map=", "http://127.0.0.1:47832/Quorvane/?map="};
    for (const std::string& code : {kSeedCode, kFullCode})
        for (const std::string& prefix : prefixes) {
            for (const std::string& around : {std::string(), std::string(" \t"), std::string("\r\n")}) {
                const auto spec = parseMapLink(around + prefix + code + around);
                ASSERT_TRUE(spec.has_value()) << prefix << code;
                EXPECT_EQ(spec, parseMapCode(code));
            }
        }
}

TEST(MapLink, RefusesWhatIsNotExactlyALinkOrACode) {
    const std::string host(webHost());
    // Matching is exact: scheme and path are case-sensitive, percent escapes stay undecoded,
    // nothing may follow the code, and localhost does not stand in for 127.0.0.1. The last case
    // needs the explicit length of 19, as the code is 18 characters and a plain literal would stop
    // at the NUL and leave a valid code.
    const std::string cases[] = {
        "",
        " \t\r\n",
        "QUORVANE://map/" + kSeedCode,
        "quorvane://map/" + kSeedCode + "&x=1",
        "quorvane://map/?map=" + kSeedCode,
        "quorvane://map/%51V1-0-7-1-50-2-0-1",
        "http://" + host + "/Quorvane/?map=" + kSeedCode,
        "https://" + host + "/quorvane/?map=" + kSeedCode,
        "https://" + host + ".evil/Quorvane/?map=" + kSeedCode,
        "http://localhost:47832/Quorvane/?map=" + kSeedCode,
        "quorvane://map/ " + kSeedCode,
        "quorvane://map/",
        "x" + kSeedCode,
        std::string("QV1-0-7-1-50-2-0-1\0", 19),
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(parseMapLink(text).has_value()) << text;
}

TEST(MapLink, LengthBoundCountsBlanksBeforeTrimming) {
    const std::string link = "quorvane://map/" + kSeedCode;
    // The link is 15 + 18 = 33 characters, so 3095 blanks bring it to 3128, the longest text
    // accepted. One more blank is refused although trimming would leave the same 33.
    EXPECT_TRUE(parseMapLink(link + std::string(3128 - link.size(), ' ')).has_value());
    EXPECT_FALSE(parseMapLink(link + std::string(3129 - link.size(), ' ')).has_value());
    EXPECT_FALSE(parseMapLink(std::string(3129, ' ')).has_value());
}

TEST(MapLink, ShareUrlCarriesTheShareCode) {
    const std::string page = "https://" + std::string(webHost()) + "/Quorvane/?map=";
    const auto seeded = parseMapCode(kSeedCode);
    EXPECT_EQ(mapShareUrl(*seeded), page + kSeedCode);
    EXPECT_EQ(mapShareUrl(*parseMapCode(kFullCode)), page + kFullCode);
    EXPECT_EQ(parseMapLink(mapShareUrl(*seeded)), seeded);
}

MapSpec fullSpec(const std::string& code) {
    // Dereferences without a check, so callers must pass a code that parses.
    return *parseMapCode(code);
}

// A line of planets: Sol at 0, rival at 1000; neutrals at 100..900, one of them a crown.
const std::string kLine =
    "QA1.0.1.Line.Sol,0,0,1,32,3.A,100,0,0,5,2.B,300,0,0,6,3.C,500,0,0,18,7.D,700,0,0,8,4."
    "E,900,0,0,9,5.Riv,1000,0,2,32,3.Three,1000,500,3,32,3";

TEST(MaxPlayers, CountsNeutralNonCrownPlanets) {
    // Seat 1, the two rivals already placed, and A, B, D and E as open planets. C has production
    // 7, which makes it a crown, so it is left out.
    EXPECT_EQ(maxPlayersForMap(fullSpec(kLine)), 1 + 2 + 4);
    EXPECT_EQ(maxPlayersForMap(makeSeededSpec({5u, 60, 0, 50, 1, 1, 0})), 59);
    EXPECT_EQ(maxPlayersForMap(makeSeededSpec({5u, 7, 1, 50, 1, 1, 0})), 1 + 1 + 4);
}

TEST(PlaceRivals, LowerSeatsOnlyClearOwners) {
    const MapSpec spec = fullSpec(kLine);
    // The count includes seat 1, so 2 keeps Sol and Riv and sets the planet of seat 3 back to
    // neutral.
    const auto planets = placeRivals(spec, 2);
    ASSERT_EQ(planets.size(), spec.planetList.size());
    EXPECT_EQ(planets[7].owner, 0);
    EXPECT_EQ(planets[7].garrison, 32); // garrison and production stay
    EXPECT_EQ(planets[6].owner, 2);
    EXPECT_EQ(placeRivals(spec, 3), spec.planetList);
}

// Unlike the generator's further rivals, a placed seat keeps the planet's garrison and production and
// passes over crowns only.
TEST(PlaceRivals, NewSeatTakesTheFarthestNeutralNonCrownPlanet) {
    const MapSpec spec = fullSpec(kLine);
    // Distance is taken to the nearest owned planet: A 100, B 300, D 300 and E 100. B and D tie,
    // and the earlier entry wins.
    auto planets = placeRivals(spec, 4);
    ASSERT_FALSE(planets.empty());
    // B (300,0) is 300 from Sol; the crown C (500,0) would be farther but is skipped.
    EXPECT_EQ(planets[2].owner, 4);
    EXPECT_EQ(planets[2].garrison, 6);
    EXPECT_EQ(planets[2].production, 3);
    EXPECT_EQ(planets[3].owner, 0);

    // On a generated map the middle planet is open to a placed seat too, where no crown sits on it.
    int middleTaken = 0;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        const auto seated = placeRivals(makeSeededSpec({seed, 5, 0, 50, 1, 1, 0}), 3);
        ASSERT_EQ(seated.size(), 5u);
        if (seated[1].owner == 3) {
            ++middleTaken;
            EXPECT_EQ(seated[1].garrison, 7);
            EXPECT_EQ(seated[1].production, 2);
        }
    }
    EXPECT_GT(middleTaken, 0);
}

TEST(PlaceRivals, NotEnoughOpenPlanetsGivesNothing) {
    const MapSpec spec = fullSpec(kLine);
    EXPECT_FALSE(placeRivals(spec, 6).empty());
    EXPECT_TRUE(placeRivals(spec, 8).empty()); // four open planets for five new seats
    // Seven rivals plus seat 1 make the same 8 seats. The failure shows as an empty planet list,
    // which callers have to test for.
    EXPECT_TRUE(applyCustomRivals(spec, 7, 1).planetList.empty());
}

TEST(ApplyCustomRivals, OtherCountMakesAnExplicitSpecSameCountStaysSeeded) {
    const MapSpec seeded = makeSeededSpec({0xABCDu, 9, 1, 50, 3, 1, 1});
    // A seed code can only stand for what the generator places, so a changed rival count turns the
    // planets into an explicit list.
    const MapSpec fewer = applyCustomRivals(seeded, 1, 2);
    EXPECT_FALSE(fewer.seeded);
    EXPECT_EQ(fewer.name, "Sector 0000ABCD");
    EXPECT_EQ(fewer.rivals, 1);
    EXPECT_EQ(fewer.aiLevel, 2);
    EXPECT_EQ(fewer.planets, 9);
    const std::string code = mapCodeOf(fewer);
    EXPECT_EQ(code.substr(0, 24), "QA1.0.2.Sector~0000ABCD.");
    const auto back = parseMapCode(code);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rivals, 1);

    // Three rivals are what the seed already gives, so only the level changes and the seed code
    // still fits: 0xABCD is 43981.
    const MapSpec relevelled = applyCustomRivals(seeded, 3, 0);
    EXPECT_TRUE(relevelled.seeded);
    EXPECT_EQ(relevelled.aiLevel, 0);
    EXPECT_EQ(mapCodeOf(relevelled), "QV1-43981-9-1-50-3-0-0");

    const MapSpec more = applyCustomRivals(fullSpec(kLine), 3, 1);
    EXPECT_EQ(more.rivals, 3);
    // The rival count is not written in the full code; the reader derives it from the highest
    // seat, here 4 - 1 = 3.
    EXPECT_EQ(parseMapCode(mapCodeOf(more))->rivals, 3);
}

} // namespace
} // namespace qv

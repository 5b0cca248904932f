// Share codes: the field readers, the seed code and the full code, with the reader's limits.
#include "core/maps/mapspec.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(FieldReaders, IntegerFieldsHaveOneWrittenForm) {
    // Both ends of the range are allowed. The lowest value is written as -2147483647 - 1 because
    // 2147483648 does not fit an int. In 32 bits 4294967295 would turn into -1 and 4294967296 into
    // 0, so the range has to be checked before narrowing.
    const std::tuple<const char*, int32_t, int32_t, std::optional<int32_t>> cases[] = {
        {"0", -5, 5, 0},
        {"-5", -5, 5, -5},
        {"5", -5, 5, 5},
        {"6", -5, 5, std::nullopt},
        {"-6", -5, 5, std::nullopt},
        {"-0", -5, 5, std::nullopt},
        {"+1", -5, 5, std::nullopt},
        {"01", -5, 5, std::nullopt},
        {"00", -5, 5, std::nullopt},
        {"1 ", -5, 5, std::nullopt},
        {" 1", -5, 5, std::nullopt},
        {"", -5, 5, std::nullopt},
        {"-", -5, 5, std::nullopt},
        {"1a", -5, 5, std::nullopt},
        {"--1", -5, 5, std::nullopt},
        {"2147483647", 0, 2147483647, 2147483647},
        {"-2147483648", -2147483647 - 1, 0, -2147483647 - 1},
        {"4294967295", 0, 2147483647, std::nullopt},
        {"4294967296", 0, 2147483647, std::nullopt},
        {"99999999999999999999999", 0, 2147483647, std::nullopt}, // would wrap 64 bits
    };
    for (const auto& [text, low, high, want] : cases)
        EXPECT_EQ(parseIntField(text, low, high), want) << text;
}

TEST(FieldReaders, NameFieldsUseTheAlphabetAndTildeForBlanks) {
    // The number is the limit in bytes. A tilde at either end is refused, so no decoded name
    // begins or ends with a blank, and a literal blank is refused so that each name has one
    // spelling. The NUL case carries its length, or the literal would end after the S. The last
    // case is a two-byte UTF-8 letter.
    const std::tuple<std::string, size_t, std::optional<std::string>> cases[] = {
        {"Sol", 16, "Sol"},
        {"New~Terra", 16, "New Terra"},
        {"a-b_c9Z", 16, "a-b_c9Z"},
        {"~Sol", 16, std::nullopt},
        {"Sol~", 16, std::nullopt},
        {"~", 16, std::nullopt},
        {"", 16, std::nullopt},
        {"Sol Sol", 16, std::nullopt},
        {"S.l", 16, std::nullopt},
        {"S,l", 16, std::nullopt},
        {std::string(16, 'x'), 16, std::string(16, 'x')},
        {std::string(17, 'x'), 16, std::nullopt},
        {std::string("S\0l", 3), 16, std::nullopt},
        {"\xc3\xa9", 16, std::nullopt},
    };
    for (const auto& [text, max, want] : cases)
        EXPECT_EQ(decodeNameField(text, max), want) << text;
    EXPECT_EQ(encodeNameField("New Terra 2"), "New~Terra~2");
}

TEST(FieldReaders, SplitKeepsEmptyPieces) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(splitFields("", '.'), V{""});
    EXPECT_EQ(splitFields("a", '.'), V{"a"});
    EXPECT_EQ(splitFields("a..b", '.'), (V{"a", "", "b"}));
    EXPECT_EQ(splitFields(".a.", '.'), (V{"", "a", ""}));
    EXPECT_EQ(splitFields("a,b.c", ','), (V{"a", "b.c"}));
}

TEST(ShortMapCode, ReadsAndWritesTheSevenValues) {
    const auto seed = parseShortMapCode("QV1-0-3-0-0-1-0-0");
    ASSERT_TRUE(seed.has_value());
    // The sixth value is the turn-based flag, and the code writes its opposite: the 1 here comes
    // from the digit 0, and the 0 in the last check is written as 1.
    EXPECT_EQ(*seed, (SeedSpec{0u, 3, 0, 0, 1, 1, 0}));
    EXPECT_EQ(writeShortMapCode(*seed), "QV1-0-3-0-0-1-0-0");
    EXPECT_EQ(writeShortMapCode({4294967295u, 60, 5, 100, 5, 0, 2}), "QV1-4294967295-60-5-100-5-1-2");
}

TEST(ShortMapCode, RejectsEveryMalformedOrOutOfRangeCode) {
    // Numbers here may have leading zeros, unlike in parseIntField. The rival limit depends on the
    // planets (1 on 3 planets, 5 on 7), and crowns are bounded both by 5 and by planets - rivals -
    // 1. Wrapping must not hide a bad value: 4294967297 would become 1 in 32 bits, a legal AI
    // level. A double hyphen leaves an empty piece, which is not a number.
    const std::tuple<std::string, bool> cases[] = {
        {"QV1-0-3-0-0-1-0-0", true},
        {"QV1-0-3-0-0-2-0-0", false}, // 2 rivals exceed the limit on 3 planets
        {"QV1-4294967295-7-0-50-1-0-1", true},
        {"QV1-4294967296-7-0-50-1-0-1", false},
        {"QV1-007-7-0-50-1-0-1", true}, // read as 7; the tool turns such codes away as not canonical
        {"QV1-0-7-0-50-1-0", false},
        {"QV1-0-7-0-50-1-0-1-1", false},
        {"QV1-0-7-0--1-0-1", false},
        {"QV1-0-7-0-50-1-0-", false},
        {"QV1--0-7-0-50-1-0-1", false},
        {"QV1-+0-7-0-50-1-0-1", false},
        {"QV1- 0-7-0-50-1-0-1", false},
        {"QV1-0-7-0-50-1-0-1 ", false},
        {"qv1-0-7-0-50-1-0-1", false},
        {"QV1-", false},
        {"QV1", false},
        {"QV1-0-2-0-50-1-0-1", false},  // planets
        {"QV1-0-61-0-50-1-0-1", false}, // planets
        {"QV1-0-60-0-50-1-0-1", true},
        {"QV1-0-7-0-50-0-0-1", false},  // rivals
        {"QV1-0-7-0-50-5-0-1", true},   // rivals at the limit
        {"QV1-0-7-0-50-6-0-1", false},  // rivals
        {"QV1-0-7-1-50-5-0-1", true},   // crowns at the limit (7 - 5 - 1)
        {"QV1-0-7-2-50-5-0-1", false},  // crowns
        {"QV1-0-60-6-50-1-0-1", false}, // crowns never above 5
        {"QV1-0-7-0-101-1-0-1", false}, // density
        {"QV1-0-7-0-50-1-2-1", false},  // mode
        {"QV1-0-7-0-50-1-0-3", false},  // AI level
        {"QV1-0-7-0-50-1-0-4294967297", false},
        {"QV1-4294967295-60-5-100-5-1-" + std::string(37, '0'), false}, // 65 bytes
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(parseShortMapCode(text).has_value(), ok) << text;
    // 64 bytes is still read.
    const std::string longest = "QV1-4294967295-60-5-100-5-1-" + std::string(35, '0') + "2";
    ASSERT_EQ(longest.size(), 64u);
    EXPECT_TRUE(parseShortMapCode(longest).has_value());
}

Planet planet(std::string name, int32_t x, int32_t y, int32_t owner, int32_t garrison = 10,
              int32_t production = 2) {
    return {std::move(name), x, y, owner, garrison, production};
}

Hazard hazard(std::string id = "belt-1") {
    return {std::move(id), "Outer Belt", "asteroids", 300, 200, 80, 25, 0, 10};
}

// Fills in by hand what the reader derives from the entries, so that a spec built here can equal
// the one parsed back from its code. Owners must include seat 1, since an all-neutral list would
// give -1 rivals.
MapSpec explicitSpec(std::vector<Planet> planets, std::vector<Hazard> hazards = {}) {
    MapSpec spec;
    spec.name = "Test Map";
    spec.turnBased = 1;
    spec.aiLevel = 2;
    spec.planetList = std::move(planets);
    spec.hazards = std::move(hazards);
    spec.planets = static_cast<int32_t>(spec.planetList.size());
    int32_t highest = 0;
    for (const Planet& p : spec.planetList) {
        highest = std::max(highest, p.owner);
        if (p.production == 7) ++spec.crowns;
    }
    // Seats count from 1 and seat 1 is not a rival, so owners 1, 0 and 2 give 2 - 1 = 1.
    spec.rivals = highest - 1;
    return spec;
}

const std::vector<Planet> kThree = {planet("Sol", 0, 0, 1, 32, 3), planet("Mid", 200, 0, 0, 18, 7),
                                    planet("Far", 400, -100, 2, 32, 3)};

TEST(MapCode, ExplicitSpecsRoundTripCanonically) {
    // The later two specs sit on the limits: coordinates of -8192 and 8192, a core as wide as its
    // radius of 1024, garrisons 0 and 999, productions 1 and 7, and two planets exactly 64 apart.
    const MapSpec specs[] = {
        explicitSpec(kThree),
        explicitSpec(kThree, {hazard(), {"v", "V", "vortex", -8192, 8192, 1024, 0, 1024, 0}}),
        explicitSpec({planet("A", -8192, -8192, 1, 0, 1), planet("B", 8192, 8192, 2, 999, 7),
                      planet("C", 0, 0, 3), planet("D", 64, 0, 0)}),
    };
    for (const MapSpec& spec : specs) {
        const std::string code = writeMapCode(spec);
        const auto back = parseMapCode(code);
        ASSERT_TRUE(back.has_value()) << code;
        EXPECT_EQ(*back, spec) << code;
        // Equality alone would not show that a spec has a single written form, so the code is
        // written again from the parsed spec and compared as text.
        EXPECT_EQ(mapCodeOf(*back), code);
    }
    EXPECT_EQ(writeMapCode(specs[0]), "QA1.0.2.Test~Map.Sol,0,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3");
    EXPECT_EQ(writeMapCode(specs[1]).substr(0, 4), "QA2.");
    EXPECT_NE(writeMapCode(specs[1]).find(".H,belt-1,Outer~Belt,asteroids,300,200,80,25,0,10.H,v,V,vortex,"),
              std::string::npos);
}

TEST(MapCode, SeededSpecsShareTheirSeedCode) {
    const MapSpec spec = makeSeededSpec({0xC0FFEEu, 7, 1, 50, 2, 0, 1});
    EXPECT_EQ(spec.name, "Sector 00C0FFEE");
    EXPECT_EQ(mapCodeOf(spec), "QV1-12648430-7-1-50-2-1-1");
    // A seeded spec is normally shared by its seed. Written in full it lists the generated
    // planets, so the text read back is compared with specPlanets and not with the spec itself.
    const std::string full = writeMapCode(spec);
    EXPECT_EQ(full.substr(0, 24), "QA1.1.1.Sector~00C0FFEE.");
    EXPECT_EQ(parseMapCode(full)->planetList, specPlanets(spec));
    EXPECT_EQ(parseMapCode(mapCodeOf(spec)), spec);
}

// Each case edits the canonical three-planet code; the reader must refuse every one or accept it as marked.
TEST(MapCode, ReaderRules) {
    // Cutting at 16 drops the head up to and including Test~Map, at 3 the QA1, and at 4 the dot
    // after it as well, so the edited cases below keep the rest of the text unchanged.
    const std::string base = "QA1.0.2.Test~Map.Sol,0,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3";
    const std::string belt = ".H,belt-1,Outer~Belt,asteroids,300,200,80,25,0,10";
    const std::string a2 = "QA2" + base.substr(3);
    // A hazard is told from a planet by the head and the number of pieces: H with 6 pieces is a
    // planet even under QA2, and a 10-piece entry is a hazard only there. Planets must come before
    // hazards, stand at least 64 apart, number three or more, and use seats without a gap starting
    // at 1, with at least one rival. Integers need their one written form here, unlike in the seed
    // code.
    const std::tuple<std::string, bool> cases[] = {
        {base, true},
        {a2 + belt, true},
        {a2, false},                                // "QA2." needs a hazard
        {base + belt, false},                       // in "QA1." it is a planet entry of 10 pieces
        {a2 + belt + ".Late,900,900,0,5,2", false}, // planet after a hazard
        {"QA2.0.2.Test~Map.H,0,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3" + belt, true}, // planet named H
        {"QA1.0.2.Test~Map.Sol,0,0,1,32,3.Mid,64,0,0,18,7.Far,400,-100,2,32,3", true},       // 64 apart
        {"QA1.0.2.Test~Map.Sol,0,0,1,32,3.Mid,63,0,0,18,7.Far,400,-100,2,32,3", false},      // 63 apart
        {"QA1.0.2.Test~Map.Sol,0,0,1,32,3.Far,400,-100,3,32,3.Mid,200,0,0,18,7", false},     // seat 2 missing
        {"QA1.0.2.Test~Map.Sol,0,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,1,32,3", false},     // no rival
        {"QA1.0.2.Test~Map.Sol,0,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3.", false},    // empty entry
        {"QA1.0.2.Test~Map.Sol,0,0,1,32,3.Far,400,-100,2,32,3", false},                      // two planets
        {"QA1.2.2.Test~Map" + base.substr(16), false},                                       // mode
        {"QA1.0.3.Test~Map" + base.substr(16), false},                                       // AI level
        {"QA1.0.2.~Test" + base.substr(16), false}, // name begins with '~'
        {"QA1.0.2." + std::string(33, 'n') + base.substr(16), false},
        {"QA1.0.2." + std::string(32, 'n') + base.substr(16), true},
        {"QA1.0.2.Test~Map.Sol,-0,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sol,+1,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sol,01,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sol,0,0,1,32,3 .Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sol,0,8193,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sol,0,0,7,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sol,0,0,1,1000,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sol,0,0,1,32,0.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sol,0,0,1,32,8.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sol,0,0,1,32.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sol,0,0,1,32,3,1.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Seventeen~chars~,0,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sixteen~chars~~,0,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3", false},
        {"QA1.0.2.Test~Map.Sixteen~chars~x,0,0,1,32,3.Mid,200,0,0,18,7.Far,400,-100,2,32,3", true},
        {"QA3" + base.substr(3), false},
        {"QA1" + base.substr(4), false},
        {" " + base, false},
        {base + " ", false},
        {base + "\n", false},
        {"", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(parseMapCode(text).has_value(), ok) << text;
}

TEST(MapCode, SixtyPlanetsAndSixteenHazardsAtMost) {
    // Planets go on a grid ten wide with steps of 100, clear of the 64 minimum: number 23 lands at
    // 300,200. The first two get seats 1 and 2, since a map needs a rival. All hazards share one
    // spot, so their positions put no bound on how many fit.
    auto many = [](int planets, int hazards) {
        std::string code = hazards ? "QA2.1.0.M" : "QA1.1.0.M";
        for (int i = 0; i < planets; ++i)
            code += ".P" + std::to_string(i) + "," + std::to_string((i % 10) * 100) + "," +
                    std::to_string((i / 10) * 100) + "," +
                    (i == 0   ? "1"
                     : i == 1 ? "2"
                              : "0") +
                    ",5,2";
        for (int h = 0; h < hazards; ++h)
            code += ".H,h" + std::to_string(h) + ",N,vortex,0,0,5,0,0,1";
        return code;
    };
    EXPECT_TRUE(parseMapCode(many(60, 0)).has_value());
    EXPECT_FALSE(parseMapCode(many(61, 0)).has_value());
    EXPECT_TRUE(parseMapCode(many(60, 16)).has_value());
    EXPECT_FALSE(parseMapCode(many(60, 17)).has_value());
    EXPECT_FALSE(parseMapCode(many(3, 17)).has_value());
    const auto full = parseMapCode(many(60, 16));
    EXPECT_EQ(full->planets, 60);
    EXPECT_EQ(full->hazards.size(), 16u);
    EXPECT_EQ(full->rivals, 1);
    // The head holds the mode digit 1, the reverse of turnBased. Density has no place in a full
    // code, so the reader fills in 50.
    EXPECT_EQ(full->turnBased, 0);
    EXPECT_EQ(full->density, 50);
}

// A valid code of exactly the given length (within reach of 60 long planet entries and 8 long hazards),
// trimmed through its planet names.
std::string codeOfLength(size_t length) {
    // Before trimming, the code is 40 bytes of head, 60 planets of 37 and 8 hazards of 108,
    // together 3124. Lengths above that cannot be reached.
    std::vector<Planet> planets;
    for (int i = 0; i < 60; ++i)
        planets.push_back(planet(std::string(16, 'p'), -8000 + i * 100, -8000,
                                 i == 0   ? 1
                                 : i == 1 ? 2
                                          : 0,
                                 999, 7));
    std::vector<Hazard> hazards;
    // The last letter of the id runs from a to h, which keeps the 32-character ids distinct.
    for (int h = 0; h < 8; ++h)
        hazards.push_back({std::string(31, 'h') + char('a' + h), std::string(32, 'N'), "asteroids", -8000,
                           -8000, 1000, 100, 1000, 100});
    MapSpec spec = explicitSpec(std::move(planets), std::move(hazards));
    spec.name = std::string(32, 'M');
    std::string code = writeMapCode(spec);
    // Each turn removes one letter and so one byte, going round the planets. For 3000 that is 124
    // cuts: two from each planet and a third from the first four. The cap of 15 per planet leaves
    // every name at least one letter.
    for (size_t i = 0; code.size() > length && i < spec.planetList.size() * 15; ++i) {
        spec.planetList[i % spec.planetList.size()].name.pop_back();
        code = writeMapCode(spec);
    }
    return code;
}

TEST(MapCode, LengthLimitIsThreeThousandBytes) {
    const std::string exact = codeOfLength(3000);
    ASSERT_EQ(exact.size(), 3000u);
    EXPECT_TRUE(parseMapCode(exact).has_value());
    const std::string over = codeOfLength(3001);
    ASSERT_EQ(over.size(), 3001u);
    EXPECT_FALSE(parseMapCode(over).has_value());
}

TEST(HazardEntry, WritesAndReadsTenFields) {
    const Hazard h = hazard();
    EXPECT_EQ(writeHazardEntry(h), "H,belt-1,Outer~Belt,asteroids,300,200,80,25,0,10");
    EXPECT_EQ(parseHazardEntry(writeHazardEntry(h)), h);
    // The numbers after the kind are x, y, the radius, a value up to 100, the core and another
    // value up to 100. The radius runs from 1 to 1024, the core may equal it but not exceed it,
    // and at least one of the last three must be above 0.
    const std::tuple<const char*, bool> cases[] = {
        {"H,belt-1,Outer~Belt,asteroids,300,200,80,25,0,10", true},
        {"H,a_b-9,N,vortex,-8192,8192,1024,100,1024,100", true},
        {"H,x,N,vortex,0,0,1,0,1,0", true},  // a core alone is enough
        {"H,x,N,vortex,0,0,1,0,0,0", false}, // does nothing
        {"H,x,N,vortex,0,0,5,0,6,0", false}, // core beyond the radius
        {"H,x,N,vortex,0,0,0,5,0,0", false}, // radius 0
        {"H,x,N,vortex,0,0,1025,5,0,0", false},
        {"H,x,N,vortex,0,0,5,101,0,0", false},
        {"H,x,N,vortex,0,0,5,0,0,101", false},
        {"H,x,N,vortex,8193,0,5,5,0,0", false},
        {"H,X,N,vortex,0,0,5,5,0,0", false}, // id is lower case
        {"H,,N,vortex,0,0,5,5,0,0", false},
        {"H,x,,vortex,0,0,5,5,0,0", false},
        {"H,x,N,Vortex,0,0,5,5,0,0", false},
        {"H,x,N,nebula,0,0,5,5,0,0", false},
        {"h,x,N,vortex,0,0,5,5,0,0", false},
        {"H,x,N,vortex,0,0,5,5,0", false},
        {"H,x,N,vortex,0,0,5,5,0,0,0", false},
        {"H,x,N,vortex,0,0,5,05,0,0", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(parseHazardEntry(text).has_value(), ok) << text;
    EXPECT_TRUE(
        parseHazardEntry(std::string("H,") + std::string(32, 'i') + ",N,vortex,0,0,5,5,0,0").has_value());
    EXPECT_FALSE(
        parseHazardEntry(std::string("H,") + std::string(33, 'i') + ",N,vortex,0,0,5,5,0,0").has_value());
}

} // namespace
} // namespace qv

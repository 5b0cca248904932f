// Reading snapshot and impact texts: every check with its message, the perspective renumbering, the
// fleet caps, round trips over played boards, and damaged inputs that must only ever be refused.
#include "core/replay/snapshot.h"

#include "tests/fixtures/played_boards.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace qv {
namespace {

// Tick 100; three planets owned by 1, 2 and neutral; one fleet of seat 2 in flight from 1 to 0.
const std::string kPlanets = "3 Home 0 0 1 10 3 Far 300 0 2 10 3 Mid 150 100 0 5 1";
// The leading 1 is the fleet count; then come seat, source, target, ships, departure and arrival.
// With the snapshot at tick 100, a departure at 90 and an arrival at 130 pass the reader, which
// refuses a departure after the tick and an arrival at or before it.
const std::string kFleet = "1 2 1 0 4 90 130";
// Whitespace separates tokens, so a hazard is one comma-separated token and its name carries a
// tilde where the space belongs.
const std::string kHazard = "H,dust,Red~Dust,asteroids,150,50,40,0,0,10";
// Tick, then the winner with 0 for none, then the planet list and the fleet list, each led by its
// own count.
const std::string kPlain = "100 0 " + kPlanets + " " + kFleet;
// A 0 where the planet count would stand announces the HX1 tag, and the real planet count follows
// the tag. After the fleets come the hazard list and the remainder list; the closing 1 0 2 50 is
// one remainder, 50 for hazard 0 and seat 2.
const std::string kTagged = "100 0 0 HX1 " + kPlanets + " " + kFleet + " 1 " + kHazard + " 1 0 2 50";

// Turns a refusal into its message and a successful read into "", so one EXPECT_EQ covers both
// outcomes. Only std::runtime_error is caught; another kind of exception escapes and fails the
// test. A cap of -1 leaves the fleet limit to the mode.
std::string errorOf(std::string_view text, int32_t perspective = 1, int32_t mode = 0, int64_t cap = -1) {
    try {
        readSnapshot(text, perspective, mode, cap);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Builds a fleet list led by its count, to be appended after a planet list. The fleets are
// identical and leave at tick 100, so they are valid only in a snapshot of that tick or a later
// one before 140; a count of 0 gives just "0".
std::string fleets(int32_t count) {
    std::string out = std::to_string(count);
    for (int32_t i = 0; i < count; ++i)
        out += " 2 1 0 1 100 140";
    return out;
}

TEST(SnapshotRead, ValidTextsReadWhole) {
    EXPECT_EQ(errorOf(kPlain), "");
    EXPECT_EQ(errorOf(kTagged), "");
    // Tabs, line breaks and leading blanks separate tokens as well as single spaces do, and words
    // after the last fleet are ignored.
    const Board b = readSnapshot("  100\t0\r\n" + kPlanets + "\n" + kFleet + " trailing words", 1, 1);
    EXPECT_TRUE(b.restored);
    // The mode comes from the argument; the text does not hold it.
    EXPECT_EQ(b.mode, 1);
    EXPECT_EQ(b.tick, 100);
    EXPECT_EQ(b.planets[0], (Planet{"Home", 0, 0, 1, 10, 3}));
    EXPECT_EQ(b.fleets, (std::vector<Fleet>{{2, 1, 0, 4, 90, 130}}));
    EXPECT_FALSE(b.winner);
    const Board t = readSnapshot(kTagged, 1, 0);
    ASSERT_EQ(t.hazards.size(), 1u);
    // The tilde is turned back into a space on reading.
    EXPECT_EQ(t.hazards[0].name, "Red Dust");
    EXPECT_EQ(t.lossRemainders, (std::map<LossKey, int32_t>{{{0, 2}, 50}}));
    EXPECT_EQ(readSnapshot("100 0 3 New~Home 0 0 1 10 3 B 9 9 0 0 0 C 5 5 0 0 0 0", 1, 0).planets[0].name,
              "New Home");
}

// One row per check, in the reader's order; the first failing check names the text.
TEST(SnapshotRead, EveryCheckHasItsMessage) {
    // Blanks on both sides let the rows glue this between other tokens; without them the tag and
    // the planet count would run together.
    const std::string planets = " " + kPlanets + " ";
    // One hazard and a closing blank, so a row only has to add the remainder count and its
    // entries.
    const std::string tail = " 1 " + kHazard + " ";
    // The perspective is part of a row because it is checked too: the same valid text is refused
    // for seats 0 and 60.
    struct Row {
        std::string text;
        int32_t perspective;
        const char* error;
    };
    // Some rows also show when a check runs. "100 0 61" holds no planets, so the count is refused
    // before the first planet is read. The planet row that ends in -1 has a bad garrison and a bad
    // fleet count, and the planet is reported. The source 18446744073709551615 is 2^64 - 1, which
    // still fits an unsigned 64-bit number, so it is read and then refused as an index. The tag
    // must match exactly, letter case included.
    const Row rows[] = {
        {"100 0 0 HX2 " + kPlanets + " 0", 1, "Unknown route rules"},
        {"100 0 0 hx1 " + kPlanets + " 0", 1, "Unknown route rules"},
        {"100 0 0 3 " + kPlanets + " 0", 1, "Unknown route rules"},
        {"100 0 0 HX1x " + kPlanets + " 0", 1, "Unknown route rules"},
        {"-1 0 " + kPlanets + " 0", 1, "Invalid map"},
        {"100 0 2 A 0 0 1 1 1 B 9 9 2 1 1 0", 1, "Invalid map"},
        {"100 0 61", 1, "Invalid map"},
        {"100 0 0 HX1 0", 1, "Invalid map"},
        {"-1 0 2", 1, "Invalid map"},
        {"100 0 3 A 0 0 60 1 1 B 9 9 2 1 1 C 5 5 0 0 0 0", 1, "Invalid seat"},
        {"100 0 3 A 0 0 -1 1 1 B 9 9 2 1 1 C 5 5 0 0 0 0", 1, "Invalid seat"},
        {kPlain, 0, "Invalid seat"},
        {kPlain, 60, "Invalid seat"},
        {"100 0 3 " + std::string(33, 'n') + " 0 0 1 1 1 B 9 9 2 1 1 C 5 5 0 0 0 0", 1, "Invalid planet"},
        {"100 0 3 A 0 0 1 -1 1 B 9 9 2 1 1 C 5 5 0 0 0 0", 1, "Invalid planet"},
        {"100 0 3 A 0 0 1 1 -1 B 9 9 2 1 1 C 5 5 0 0 0 0", 1, "Invalid planet"},
        {"100 0 3 A 0 0 1 -1 1 B 9 9 2 1 1 C 5 5 0 0 0 -1", 1, "Invalid planet"},
        {"100 0" + planets + "-1", 1, "Invalid fleet count"},
        {"100 0" + planets + "1 60 1 0 4 90 130", 1, "Invalid seat"},
        {"100 0" + planets + "1 0 1 0 4 90 130", 1, "Invalid fleet"},
        {"100 0" + planets + "1 2 3 0 4 90 130", 1, "Invalid fleet"},
        {"100 0" + planets + "1 2 1 3 4 90 130", 1, "Invalid fleet"},
        {"100 0" + planets + "1 2 18446744073709551615 0 4 90 130", 1, "Invalid fleet"},
        {"100 0" + planets + "1 2 1 1 4 90 130", 1, "Invalid fleet"},
        {"100 0" + planets + "1 2 1 0 0 90 130", 1, "Invalid fleet"},
        {"100 0" + planets + "1 2 1 0 4 101 130", 1, "Invalid fleet"},
        {"100 0" + planets + "1 2 1 0 4 90 100", 1, "Invalid fleet"},
        {"100 0 0 HX1" + planets + "0 0", 1, "Invalid field count"},
        {"100 0 0 HX1" + planets + "0 17", 1, "Invalid field count"},
        {"100 0 0 HX1" + planets + "0 1 H,dust,Dust,asteroids,0,0,40,0,0,0 0", 1, "Invalid field"},
        {"100 0 0 HX1" + planets + "0 1 " + kHazard + ",1 0", 1, "Invalid field"},
        {"100 0 0 HX1" + planets + "0" + tail + "-1", 1, "Invalid field history"},
        {"100 0 0 HX1" + planets + "0" + tail + "60", 1, "Invalid field history"},
        {"100 0 0 HX1" + planets + "0" + tail + "1 1 2 50", 1, "Invalid field history"},
        {"100 0 0 HX1" + planets + "0" + tail + "1 -1 2 50", 1, "Invalid field history"},
        {"100 0 0 HX1" + planets + "0" + tail + "1 0 0 50", 1, "Invalid field history"},
        {"100 0 0 HX1" + planets + "0" + tail + "1 0 2 100", 1, "Invalid field history"},
        {"100 0 0 HX1" + planets + "0" + tail + "1 0 2 -1", 1, "Invalid field history"},
        {"100 0 0 HX1" + planets + "0" + tail + "1 0 60 5", 1, "Invalid seat"},
        {"100 0 0 HX1" + planets + "0" + tail + "2 0 2 5 0 2 6", 1, "Invalid field history"},
        {"100 60" + planets + "0", 1, "Invalid seat"},
        {"100 -1" + planets + "0", 1, "Invalid seat"},
        // Earlier checks win: a bad planet before a bad fleet, a bad fleet before a bad winner.
        {"100 60 3 A 0 0 1 -1 1 B 9 9 2 1 1 C 5 5 0 0 0 1 0 1 0 4 90 130", 1, "Invalid planet"},
        {"100 60" + planets + "1 0 1 0 4 90 130", 1, "Invalid fleet"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The left side is a std::string, so this compares the characters and not two pointers.
        EXPECT_EQ(errorOf(row.text, row.perspective), row.error);
    }
    // 32 bytes of name, departing at the snapshot's tick, a remainder of 99 and the largest seat are all
    // fine.
    EXPECT_EQ(errorOf("100 0 3 " + std::string(32, 'n') + " 0 0 1 1 1 B 9 9 2 1 1 C 5 5 0 0 0 0"), "");
    EXPECT_EQ(errorOf("100 0" + planets + "1 59 1 0 4 100 101"), "");
    EXPECT_EQ(errorOf("100 0 0 HX1" + planets + "0" + tail + "1 0 59 99"), "");
    // 59 is the largest seat even on a board whose planets belong to seats 1 and 2; a perspective
    // need not own anything.
    EXPECT_EQ(errorOf(kPlain, 59), "");
}

TEST(SnapshotRead, UnreadableNumbersAndEndsAreRefused) {
    // Each text either ends early or holds a token that its number type cannot take. The limits
    // are passed by exactly one: 2147483648 for a 32-bit coordinate, 9223372036854775808 for the
    // 64-bit tick and 18446744073709551616 for an unsigned planet index. The last text stops after
    // the hazard, where the remainder count is due.
    const std::string texts[] = {
        "",
        "100",
        "100 0 3 Home 0 0 1 10 3 Far 300 0",
        "x 0 " + kPlanets + " 0",
        "100 0 3 Home 2147483648 0 1 10 3 Far 300 0 2 10 3 Mid 150 100 0 5 1 0",
        "9223372036854775808 0 " + kPlanets + " 0",
        "100 0" + std::string(" ") + kPlanets + " 1 2 -1 0 4 90 130",
        "100 0" + std::string(" ") + kPlanets + " 1 2 18446744073709551616 0 4 90 130",
        "100 0 0 HX1 " + kPlanets + " 0 1 " + kHazard,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Only the exception type is pinned here, not the message.
        EXPECT_THROW(readSnapshot(text, 1, 0, -1), std::runtime_error);
    }
}

TEST(SnapshotRead, FleetCaps) {
    const std::string head = "100 0 " + kPlanets + " ";
    // Without an explicit cap the mode sets the limit: 1024 fleets in mode 0 and 4096 in mode 1,
    // both inclusive.
    EXPECT_EQ(errorOf(head + fleets(1024), 1, 0), "");
    EXPECT_EQ(errorOf(head + fleets(1025), 1, 0), "Invalid fleet count");
    EXPECT_EQ(errorOf(head + fleets(4096), 1, 1), "");
    EXPECT_EQ(errorOf(head + fleets(4097), 1, 1), "Invalid fleet count");
    // An explicit cap replaces the limit of the mode. 0 is a real cap that admits just an empty
    // list, unlike -1.
    EXPECT_EQ(errorOf(head + fleets(2), 1, 0, 2), "");
    EXPECT_EQ(errorOf(head + fleets(2), 1, 0, 1), "Invalid fleet count");
    EXPECT_EQ(errorOf(head + fleets(0), 1, 0, 0), "");
    // A huge count with a generous cap reads only what is there.
    EXPECT_THROW(readSnapshot(head + "2147483647 2 1 0 1 100 140", 1, 0, 2147483647), std::runtime_error);
}

TEST(SnapshotRead, PerspectiveSwapsTheLocalSeat) {
    // Seat 3 has won and the planets belong to seats 0 to 4 in order, so each renumbered value can
    // be told from its neighbours. The remainders are listed by rising seat because the writer
    // puts them in key order; another order would break the text comparisons below.
    const std::string text =
        "100 3 0 HX1 5 A 0 0 0 1 1 B 100 0 1 1 1 C 200 0 2 1 1 D 300 0 3 1 1 E 400 0 4 1 1 "
        "3 3 3 0 1 90 130 1 1 0 1 90 130 4 4 0 1 90 130 1 " +
        kHazard + " 3 0 1 10 0 3 30 0 4 40";
    // Reading for seat 3 exchanges 3 and 1 and leaves 0, 2 and 4 alone. The exchange has to reach
    // planets, fleets, winner and remainder keys alike: remainder 10 moves from seat 1 to seat 3,
    // and 30 moves the other way.
    const Board b = readSnapshot(text, 3, 0);
    std::vector<int32_t> owners, seats;
    for (const Planet& p : b.planets)
        owners.push_back(p.owner);
    for (const Fleet& f : b.fleets)
        seats.push_back(f.seat);
    EXPECT_EQ(owners, (std::vector<int32_t>{0, 3, 2, 1, 4}));
    EXPECT_EQ(seats, (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(b.winner, 1);
    EXPECT_EQ(b.lossRemainders, (std::map<LossKey, int32_t>{{{0, 3}, 10}, {{0, 1}, 30}, {{0, 4}, 40}}));
    // The exchange is its own inverse, so reading the renumbered text for seat 3 again restores
    // the first numbering.
    EXPECT_EQ(writeSnapshot(readSnapshot(writeSnapshot(b), 3, 0)), text);
    // Perspective 1 exchanges nothing, which also proves that the text above is in the writer's
    // own form.
    EXPECT_EQ(writeSnapshot(readSnapshot(text, 1, 0)), text);
}

// Written boards read back to the same text; renumbering for any seat and back gives the original seats.
TEST(SnapshotRead, RoundTripsOverPlayedBoards) {
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        for (const int32_t mode : {0, 1}) {
            for (const bool hazards : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "seed " << seed << " mode " << mode << " hazards " << hazards);
                const fixtures::PlayedBoard played = fixtures::playedBoard(seed, mode, hazards, 300);
                const Board& board = played.board;
                const std::string text = writeSnapshot(board);
                // The mode has to be handed over again, since it is not in the text.
                const Board back = readSnapshot(text, 1, mode);
                EXPECT_EQ(writeSnapshot(back), text);
                // Equal texts alone would not show a value that the writer leaves out, so the
                // parts are compared as well.
                EXPECT_EQ(back.planets, board.planets);
                EXPECT_EQ(back.fleets, board.fleets);
                EXPECT_EQ(back.hazards, board.hazards);
                EXPECT_EQ(back.lossRemainders, board.lossRemainders);
                EXPECT_EQ(back.winner, board.winner);
                // Seats run from 1 to rivals + 1. Seat 1 is left out because reading for it
                // changes nothing.
                for (int32_t seat = 2; seat <= board.rivals + 1; ++seat) {
                    const Board seen = readSnapshot(text, seat, mode);
                    for (size_t i = 0; i < board.planets.size(); ++i) {
                        const int32_t owner = board.planets[i].owner;
                        // For seat 3, owner 3 becomes 1, owner 1 becomes 3, and 0 and 2 stay as
                        // they are.
                        EXPECT_EQ(seen.planets[i].owner, owner == seat ? 1 : owner == 1 ? seat : owner);
                    }
                    // The renumbered board is written first and then read for the same seat, which
                    // undoes the exchange.
                    EXPECT_EQ(writeSnapshot(readSnapshot(writeSnapshot(seen), seat, mode)), text);
                }
                if (hazards) {
                    // The tag directly follows the 0 that stands in the place of the planet count.
                    EXPECT_NE(text.find(" 0 HX1 "), std::string::npos);
                }
            }
        }
    }
}

// Cut, shuffled and swollen texts are refused with a runtime error or read; nothing else may happen.
TEST(SnapshotRead, DamagedTextsNeverCrash) {
    const std::string text = writeSnapshot(fixtures::playedBoard(7, 0, true, 300).board);
    // Both outcomes pass, so there is no assertion. Number parsers such as std::stoi throw logic
    // errors, which this handler would let through and so fail the test.
    auto survive = [](std::string_view t) {
        try {
            readSnapshot(t, 2, 0, -1);
        } catch (const std::runtime_error&) {
        }
    };
    // Runs from the empty text to the whole one. The shorter views end inside a larger string with
    // no terminator at the cut, so a reader that relies on one would run on into the rest.
    for (size_t n = 0; n <= text.size(); ++n)
        survive(std::string_view(text).substr(0, n));
    std::vector<std::string> tokens;
    for (size_t at = 0; at < text.size();) {
        // After the last blank, find gives npos, which min turns into the end of the text; at then
        // lands past the end and stops the loop.
        const size_t end = std::min(text.find(' ', at), text.size());
        tokens.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // A fixed seed makes a failing round repeatable.
    std::mt19937 engine(5);
    for (int round = 0; round < 300; ++round) {
        // A new copy each round keeps the damage from piling up until no text gets past the first
        // checks.
        std::vector<std::string> mixed = tokens;
        const size_t a = engine() % mixed.size(), b = engine() % mixed.size();
        std::swap(mixed[a], mixed[b]);
        // The product stays below about 4.3e16, so it fits 64 bits while often being too large for
        // 32.
        if (round % 3 == 0) mixed[engine() % mixed.size()] = std::to_string(int64_t(engine()) * 9999991);
        // This value still fits 32 bits, so in the place of a count it promises far more entries
        // than the text holds.
        if (round % 5 == 0) mixed[engine() % mixed.size()] = "2147483647";
        std::string joined;
        for (const std::string& t : mixed)
            joined += t + ' ';
        survive(joined);
    }
    // A name of 1048576 bytes in a text that also stops after its first planet.
    survive("100 0 3 " + std::string(1 << 20, 'n') + " 0 0 1 1 1");
    survive("100 0 " + kPlanets + " 2147483647");
}

// Positions, garrisons and productions have no upper bound in the text: play on such a board must not
// overflow (the sanitizer build runs this).
TEST(SnapshotRead, ExtremeValuesPlayWithoutOverflow) {
    const std::string max32 = "2147483647", min32 = "-2147483648";
    // The tick is seven below the 64-bit maximum. Planets A and B lie 4294967295 apart on each
    // axis, more than 32 bits hold signed, and the first fleet's arrival minus its departure does
    // not fit 64 bits.
    const std::string text = "9223372036854775800 0 0 HX1 4 A " + max32 + " " + max32 + " 1 " + max32 + " " +
                             max32 + " B " + min32 + " " + min32 + " 2 " + max32 + " " + max32 + " C " +
                             max32 + " " + min32 + " 0 0 0 D 0 0 1 0 2147483647 3 1 0 1 " + max32 +
                             " -9223372036854775807 9223372036854775807 2 1 2 " + max32 +
                             " 0 9223372036854775801 1 3 0 " + max32 +
                             " 9223372036854775800 9223372036854775802 1 " + kHazard + " 0";
    for (const int32_t mode : {0, 1}) {
        Board b = readSnapshot(text, 1, mode);
        for (int i = 0; i < 5; ++i) {
            // In turn mode the board waits for a commit, so the countdown has to be started before
            // time can pass.
            if (mode == 1) startTurnResolution(b);
            advanceBoard(b, 300);
            // The results are not checked: a launch may be made or refused here, as long as the
            // arithmetic holds.
            launchFleet(b, 1, 0, 1, 1000);
            launchFleet(b, 2, 1, 2, 1000);
        }
        // A tick that wrapped around would be negative.
        EXPECT_GE(b.tick, 9223372036854775800);
        writeSnapshot(b);
    }
}

// Impact lists: one row per check.
TEST(ImpactRead, EveryCheckHasItsMessage) {
    // The board supplies the limits: impacts must not arrive after its tick of 100, and its three
    // planets bound the indexes.
    const Board board = readSnapshot(kPlain, 1, 0);
    auto errorOfImpacts = [&](const std::string& text, int32_t perspective = 1) -> std::string {
        try {
            readImpacts(text, board, perspective, -1);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    };
    struct Row {
        std::string text;
        const char* error;
    };
    // An impact starts with arrival and departure, then has seat, source, target, ships, a second
    // seat that may be 0, and a flag. The departure must be at least 0 and before the arrival. The
    // flag is compared as a token, so 01 is refused although its value is 1.
    const Row rows[] = {
        {"0", ""},
        {"1 100 90 2 1 0 4 1 1", ""},
        {"1 100 0 2 1 0 1 0 0", ""},
        {"-1", "Invalid impact count"},
        {"513", "Invalid impact count"},
        {"1 100 90 60 1 0 4 1 1", "Invalid seat"},
        {"1 100 90 2 1 0 4 60 1", "Invalid seat"},
        {"1 100 90 2 1 0 4 -1 1", "Invalid seat"},
        {"1 100 90 0 1 0 4 1 1", "Invalid impact"},
        {"1 101 90 2 1 0 4 1 1", "Invalid impact"},
        {"1 100 -1 2 1 0 4 1 1", "Invalid impact"},
        {"1 100 100 2 1 0 4 1 1", "Invalid impact"},
        {"1 100 90 2 3 0 4 1 1", "Invalid impact"},
        {"1 100 90 2 1 3 4 1 1", "Invalid impact"},
        {"1 100 90 2 1 1 4 1 1", "Invalid impact"},
        {"1 100 90 2 1 0 0 1 1", "Invalid impact"},
        {"1 100 90 2 1 0 4 1 2", "Invalid impact"},
        {"1 100 90 2 1 0 4 1 01", "Invalid impact"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(errorOfImpacts(row.text), row.error);
    }
    // The count promises two impacts and the text ends after one.
    EXPECT_THROW(readImpacts("2 100 90 2 1 0 4 1 1", board, 1, -1), std::runtime_error);
    // 512 is the largest count accepted, and identical impacts are all kept.
    std::string full = "512";
    for (int i = 0; i < 512; ++i)
        full += " 100 90 2 1 0 4 1 1";
    EXPECT_EQ(readImpacts(full, board, 1, -1).size(), 512u);
}

TEST(ImpactRead, RenumbersAndDropsAfterChecking) {
    Board board = readSnapshot(kPlain, 1, 0);
    // Moved on from 100, since the arrivals at 101 and 150 would otherwise be refused as later
    // than the board.
    board.tick = 200;
    const auto impacts =
        readImpacts("3 100 90 3 1 0 4 1 0 101 90 1 1 0 4 3 1 150 120 2 0 2 9 0 1", board, 3, 100);
    EXPECT_EQ(impacts,
              (std::vector<Impact>{{{3, 1, 0, 4, 90, 101}, 1, false}, {{2, 0, 2, 9, 120, 150}, 0, false}}));
    // The second impact arrives at 100 and would be dropped, but its seat 0 still refuses the
    // whole list.
    EXPECT_THROW(readImpacts("2 100 90 2 1 0 4 1 1 100 90 0 1 0 4 1 1", board, 1, 100), std::runtime_error);
    const Impact repelled{{2, 1, 0, 4, 90, 100}, 1, true};
    // writeImpact gives one entry without a count, so the 1 is put in front.
    EXPECT_EQ(readImpacts("1 " + writeImpact(repelled), board, 1, -1), std::vector<Impact>{repelled});
}

} // namespace
} // namespace qv

// The workshop server's score replies against a plain model that keeps every best by key, the record holders
// in the order they reached the record, and sorts the whole board for each page: a long seeded run of
// uploads, renames, leaderboard pages and records must answer byte for byte alike.
#include "tools/workshop-server/workshop.h"

#include "core/maps/campaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

namespace qv {
namespace {

// The three reply builders share this state: score() is the one that fills levels with bests and
// records, while board() and records() read them. A key goes through make() before its name is
// used, since names[] would otherwise yield an empty string where the protocol has ".".
struct ScoreModel {
    struct Level {
        std::map<std::string, Best> bests; // by key
        // Zero turns mark a level without a record, which works because uploads have at least one
        // turn.
        Best record;
        // Empty just as long as there is no record. A key is added only if it is not yet in the
        // list, so the size is the number of pilots sharing the record.
        std::vector<std::string> holders;
    };
    std::map<std::tuple<int32_t, int32_t, int32_t>, Level> levels; // universe, difficulty, level
    std::map<std::string, std::string> names;                      // by key; "." without a name
    std::map<std::string, size_t> made;                            // by key: when it first stored something

    // The size is read before the insertion, so the first key gets 0, the next 1. For a known key
    // emplace changes nothing, and a name given earlier survives.
    void make(const std::string& key) {
        if (made.emplace(key, made.size()).second) names[key] = ".";
    }

    // Fewer turns win, then more ships: 5 turns with 0 ships beat 6 with 3, and 5 with 2 beat 5
    // with 1. An empty b loses to whatever it is compared with; otherwise equal scores are not
    // better.
    static bool better(const Best& a, const Best& b) {
        return b.turns == 0 || a.turns < b.turns || (a.turns == b.turns && a.ships > b.ships);
    }
    static bool same(const Best& a, const Best& b) { return a.turns == b.turns && a.ships == b.ships; }

    std::string score(const std::string& key, int32_t universe, int32_t difficulty, int32_t level,
                      Best score) {
        make(key);
        Level& entry = levels[{universe, difficulty, level}];
        Best& own = entry.bests[key];
        // A copy, because own is a reference that the next line may overwrite, and the reply
        // reports the best from before this upload.
        const Best before = own;
        if (better(score, own)) own = score;
        const bool held = std::find(entry.holders.begin(), entry.holders.end(), key) != entry.holders.end();
        std::string status = "NONE", holder;
        // For TAKEN this count stands: it tells how many pilots lost the record. If two share 5
        // turns and a third key uploads 4, the reply names the first of the two and says 2.
        size_t count = entry.holders.size();
        if (entry.record.turns == 0) {
            status = "FIRST";
            entry.record = score;
            entry.holders = {key};
        } else if (better(score, entry.record) && !same(score, entry.record)) {
            status = held ? "IMPROVED" : "TAKEN";
            // The name has to be read before holders is replaced below, or the uploader would be
            // named as the one who lost the record.
            if (!held) holder = names[entry.holders.front()];
            entry.record = score;
            entry.holders = {key};
        } else if (same(score, entry.record) && !held) {
            status = "TIED";
            // Added before the count is taken further down, so a TIED reply includes the uploader:
            // a second holder reads 2.
            entry.holders.push_back(key);
        }
        if (status == "FIRST" || status == "IMPROVED") {
            holder = names[key];
            count = 1;
        } else if (status != "TAKEN") {
            // Reached for TIED and NONE. A record exists in both cases, so holders has a front.
            holder = names[entry.holders.front()];
            count = entry.holders.size();
        }
        return "SAVED2 " + std::to_string(before.turns) + " " + std::to_string(before.ships) + " " + status +
               " " + holder + " " + std::to_string(count) + "\n";
    }

    struct Row {
        std::string key;
        int32_t cleared = 0;
        int64_t points = 0, ships = 0;
    };

    // Adds up a pilot's bests over the levels, sorts the totals and cuts out one page. levels[]
    // creates empty entries for levels nobody has played, which records() has to skip.
    std::string board(const std::string& key, int32_t universe, int32_t difficulty, bool near) {
        std::map<std::string, Row> byKey;
        for (int32_t level = 1; level <= levelCount(universe); ++level)
            for (const auto& [who, best] : levels[{universe, difficulty, level}].bests) {
                Row& row = byKey[who];
                row.key = who;
                row.cleared += 1;
                row.points += levelPoints(universe, level, best.turns);
                row.ships += best.ships;
            }
        std::vector<Row> rows;
        for (const auto& [who, row] : byKey)
            rows.push_back(row);
        // The first upload or rename gives each key a different number in made, so no two rows
        // compare equal and std::sort, which is not stable, still has one possible result.
        std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
            if (a.points != b.points) return a.points > b.points;
            if (a.cleared != b.cleared) return a.cleared > b.cleared;
            if (a.ships != b.ships) return a.ships > b.ships;
            return made[a.key] < made[b.key];
        });
        // The value rows.size() stands for a key without a best on this board.
        size_t own = rows.size();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == key) own = i;
        // NEAR puts 50 rows above the pilot's own: index 60 gives offset 10 and rows 10 to 110,
        // the own row in the middle. Up to index 50 the page starts at the top, where the own row
        // is within the 101 rows anyway.
        const size_t offset = near && own < rows.size() && own > 50 ? own - 50 : 0;
        auto values = [&](const Row& row, bool isOwn) {
            return names[row.key] + " " + std::to_string(row.cleared) + " " + std::to_string(row.points) +
                   " " + std::to_string(row.ships) + (isOwn ? " 1" : " 0");
        };
        std::string out = "BOARD " + std::to_string(rows.size()) + " " + std::to_string(offset) + "\n";
        out += own < rows.size() ? "ME " + std::to_string(own + 1) + " " + values(rows[own], true) + "\n"
                                 : "ME 0\n";
        for (size_t i = offset; i < rows.size() && i < offset + 101; ++i)
            out += "ROW " + std::to_string(i + 1) + " " + values(rows[i], i == own) + "\n";
        return out;
    }

    std::string records(const std::string& key, int32_t universe, int32_t difficulty) {
        std::string out = "RECORDS\n";
        for (int32_t level = 1; level <= levelCount(universe); ++level) {
            auto found = levels.find({universe, difficulty, level});
            // Both tests are needed: find() misses a level never touched, and zero turns catch one
            // that board() created while summing.
            if (found == levels.end() || found->second.record.turns == 0) continue;
            const Level& entry = found->second;
            auto own = entry.bests.find(key);
            const Best best = own == entry.bests.end() ? Best{} : own->second;
            const bool holds =
                std::find(entry.holders.begin(), entry.holders.end(), key) != entry.holders.end();
            // The fourth number is the turns still to be beaten or matched, and 0 for a holder.
            // With a record of 9 turns and 4 ships, a pilot without a best reads "0 0 9 9 4".
            out += "LEVEL " + std::to_string(level) + " " + std::to_string(best.turns) + " " +
                   std::to_string(best.ships) + " " + std::to_string(holds ? 0 : entry.record.turns) + " " +
                   std::to_string(entry.record.turns) + " " + std::to_string(entry.record.ships) + " " +
                   names[entry.holders.front()] + " " + std::to_string(entry.holders.size()) +
                   (holds ? " 1" : " 0") + "\n";
        }
        return out;
    }
};

// Pads to the 32 lower-case hex digits of a valid key, so keyOf(150) ends in "96". The buffer's
// 33rd byte is for the terminating zero.
std::string keyOf(uint32_t n) {
    char key[33];
    std::snprintf(key, sizeof key, "%032x", n);
    return key;
}

// 150 keys, most of them on universe 1 at Medium so that its board runs past a page, with turns and ships
// from a few values so that standings and records tie often. Keys from 120 on only read for a while before
// they upload, so they rank by their first upload, not by their first read.
TEST(WorkshopRanking, RepliesMatchAModelThatSortsEveryBoard) {
    WorkshopState state;
    ScoreModel model;
    std::mt19937 random(20270102);
    // The standard fixes the output of mt19937 but not that of its distributions, so a plain
    // remainder keeps the draws the same with every library.
    auto pick = [&](uint32_t n) { return uint32_t(random() % n); };
    const int32_t boardIds[] = {1, 2, 1003, 4};
    for (int step = 0; step < 12000; ++step) {
        // Keys 150 to 159 turn up from step 3000 on, and like those from 120 they only read until
        // step 6000.
        const uint32_t who = step < 3000 ? pick(150) : pick(160);
        const std::string key = keyOf(who);
        const bool readerYet = who >= 120 && step < 6000;
        const int32_t universe = pick(3) == 0 ? int32_t(pick(4)) + 1 : 1;
        const int32_t difficulty = pick(4) == 0 ? int32_t(pick(4)) : 1;
        // Boards 3 and 1003 are two spellings of one board. The model knows it as universe 3, so
        // an upload under one must show up in reads under the other.
        const std::string board =
            (universe == 3 && pick(2) == 0 ? "3" : std::to_string(boardIds[universe - 1])) + " " +
            std::to_string(difficulty);
        // Draws 0 to 4 upload and 5 renames. For a key that may only read, both fall through to
        // the board branch below, so it asks for boards with 0 to 7 and for records with 8 and 9.
        const uint32_t kind = pick(10);
        std::string line, expected;
        if (kind < 5 && !readerYet) {
            const int32_t level = int32_t(pick(uint32_t(std::min(levelCount(universe), 12)))) + 1;
            // Turns from 3 to 8 and ships from 0 to 3 leave 24 possible scores, which makes ties
            // common. The braces also fix the order of the two draws.
            const Best score{int64_t(pick(6)) + 3, int64_t(pick(4))};
            line = "SCORE2 " + key + " " + board + " " + std::to_string(level) + " " +
                   std::to_string(score.turns) + " " + std::to_string(score.ships);
            expected = model.score(key, universe, difficulty, level, score);
        } else if (kind == 5 && !readerYet) {
            const std::string name = "p" + std::to_string(pick(40));
            ASSERT_TRUE(dispatchLine(state, "SOCIAL " + key + " NAME " + name).starts_with("PILOT "));
            // A rename can be the first thing a key stores, so it claims its place in made here.
            // The name is set afterwards because make() writes "." for a new key.
            model.make(key);
            model.names[key] = name;
            // The PILOT reply holds a friend code the model does not know, so it is not compared;
            // the new name is checked by later boards and records.
            continue;
        } else if (kind < 8) {
            const bool near = pick(2) == 0;
            line = "BOARD2 " + key + " " + board + (near ? " NEAR" : " TOP");
            expected = model.board(key, universe, difficulty, near);
        } else {
            line = "RECORDS " + key + " " + board;
            expected = model.records(key, universe, difficulty);
        }
        // Stops at the first difference, since every later reply could differ as a consequence.
        ASSERT_EQ(dispatchLine(state, line), expected) << "step " << step << ": " << line;
    }
    EXPECT_EQ(state.players.pilots.size(), model.made.size()) << "reads made no pilot";
    EXPECT_NE(model.board(keyOf(0), 1, 1, false).find("ROW 101 "), std::string::npos)
        << "the run filled more than a page";
}

} // namespace
} // namespace qv

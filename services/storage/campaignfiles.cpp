// Campaign marks, level bests and pending scores as marker files.
#include "services/storage/campaignfiles.h"

#include "services/storage/datafolder.h"

#include <cctype>
#include <limits>
#include <string>
#include <string_view>
#include <unistd.h>

namespace qv {

namespace {

// Turns campaign progress into file names and back again. Saving builds a name and hands it to
// touchMarker. Loading either tests for one exact name, as the level marks do, or walks a folder
// and parses the names with readWhole, as the bests and the pending scores do. Without a data
// folder the paths come back empty; the saving functions then return false and the loading ones
// find no records.
const char* difficultySuffix(int32_t difficulty) {
    switch (difficulty) {
    case 0:
        return "-easy";
    case 2:
        return "-hard";
    case 3:
        return "-very-hard";
    // Difficulty 1 and unlisted values share the name without a suffix.
    default:
        return "";
    }
}

// A failed lookup counts as no file, and so does a folder of that name.
bool isRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Reads one whole number as a stream would: leading white space, an optional sign, digits. Out-of-range
// values fail.
bool readWhole(std::string_view& text, int64_t& value) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t digits = i;
    uint64_t magnitude = 0;
    // The negative side reaches one further: -9223372036854775808 fits, +9223372036854775808 does
    // not.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        uint64_t digit = uint64_t(text[i] - '0');
        // Tests before multiplying, so the magnitude cannot wrap. For a positive value,
        // 922337203685477580 may still take the digit 7 but not 8, because (limit - 8) / 10 is one
        // smaller.
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
        ++i;
    }
    if (i == digits) return false;
    // Negates while still unsigned, since the lowest value has no positive counterpart in int64_t.
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    // The view moves on only after success, so calls in a row read one number after another and a
    // failed call leaves the text as it was.
    text.remove_prefix(i);
    return true;
}

// The name of a listed entry before the given extension, or false when the extension differs.
bool stemWithExtension(const std::filesystem::directory_entry& entry, const char* extension,
                       std::string& stem) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() != extension) return false;
    stem = path.stem().string();
    return true;
}

// A missing or unreadable folder gives no visits, and an error midway ends the walk without a
// report, so callers cannot tell a short listing from a full one.
template <typename Visit> void forEachEntry(const std::filesystem::path& folder, Visit visit) {
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        visit(*it);
}

// Equal score lines give the same path, so queuing a result twice leaves one marker and removal
// needs no search.
std::filesystem::path pendingScorePath(const PendingScore& score) {
    std::filesystem::path folder = userDataPath("pending-scores");
    if (folder.empty()) return {};
    return folder / (scoreLine(score) + ".score");
}

} // namespace

// For example, universe 2, level 7, difficulty 2 gives "campaign-v1-u2-l7-hard".
std::filesystem::path campaignMarkerPath(int32_t universe, int32_t level, int32_t difficulty) {
    return userDataPath("campaign-v1-u" + std::to_string(universe) + "-l" + std::to_string(level) +
                        difficultySuffix(difficulty));
}

bool markLevelCleared(int32_t universe, int32_t level, int32_t difficulty) {
    return touchMarker(campaignMarkerPath(universe, level, difficulty));
}

bool markLevelSkipped(int32_t universe, int32_t level, int32_t difficulty) {
    std::filesystem::path path = campaignMarkerPath(universe, level, difficulty);
    // Needed before the suffix is added: an empty path plus ".skip" would be a relative name in
    // the working directory.
    if (path.empty()) return false;
    path += ".skip";
    return touchMarker(path);
}

LevelMarks campaignLevelMarks(int32_t universe, int32_t difficulty) {
    int32_t levels = levelCount(universe);
    LevelMarks marks;
    // One entry more than there are levels, so that a level number is its own index.
    marks.cleared.assign(size_t(levels) + 1, false);
    marks.skipped.assign(size_t(levels) + 1, false);
    // Stops here because the empty marker path would otherwise turn into a relative ".skip" in the
    // loop.
    if (userDataFolder().empty()) return marks;
    for (int32_t level = 1; level <= levels; ++level) {
        std::filesystem::path path = campaignMarkerPath(universe, level, difficulty);
        marks.cleared[size_t(level)] = isRegularFile(path);
        path += ".skip";
        marks.skipped[size_t(level)] = isRegularFile(path);
    }
    return marks;
}

// Offers untouched levels first, then skipped ones, then the last level. With four levels, 1 and 3
// cleared and 2 skipped, it gives 4; once 4 is cleared it gives 2; with all cleared it gives 4
// again. Marks without levels give 0, or -1 for a default value.
int nextCampaignLevel(const LevelMarks& marks) {
    int length = int(marks.cleared.size());
    if (length <= 1) return length - 1;
    // The skipped list may be shorter than the cleared one; levels beyond its end count as not
    // skipped.
    auto skipped = [&](int level) { return size_t(level) < marks.skipped.size() && marks.skipped[level]; };
    for (int level = 1; level < length; ++level)
        if (!marks.cleared[level] && !skipped(level)) return level;
    for (int level = 1; level < length; ++level)
        if (!marks.cleared[level]) return level;
    return length - 1;
}

// Ignores skips. The result 0 means that no uncleared level is left, or that there are no levels
// at all.
int firstUnclearedLevel(const LevelMarks& marks) {
    int length = int(marks.cleared.size());
    for (int level = 1; level < length; ++level)
        if (!marks.cleared[level]) return level;
    return 0;
}

std::filesystem::path levelBestFolder(int32_t universe, int32_t difficulty) {
    return userDataPath("campaign-records-" + std::to_string(campaignBoardId(universe)) + "-" +
                        std::to_string(difficulty));
}

bool saveLevelBest(const PendingScore& score) {
    std::filesystem::path folder = levelBestFolder(score.universe, score.difficulty);
    if (folder.empty()) return false;
    // The trailing space keeps level 1 from matching the files of level 12.
    std::string prefix = std::to_string(score.level) + " ";
    std::string written = prefix + std::to_string(score.turns) + " " + std::to_string(score.ships);
    // The new file comes first, so a failure here leaves the older bests untouched.
    if (!touchMarker(folder / (written + ".best"))) return false;
    // loadLevelBests passes over such a result, so it must not push out real ones.
    if (score.turns <= 0) return true;
    forEachEntry(folder, [&](const std::filesystem::directory_entry& entry) {
        std::string stem;
        if (!stemWithExtension(entry, ".best", stem) || stem == written) return;
        if (stem.compare(0, prefix.size(), prefix) != 0) return;
        std::string_view rest(stem);
        rest.remove_prefix(prefix.size());
        int64_t turns = 0, ships = 0;
        if (!readWhole(rest, turns) || !readWhole(rest, ships)) return;
        // Saving 12 turns and 40 ships deletes "3 15 90" and "3 12 35" of level 3 but keeps "3 12
        // 50" and "3 9 10". Better files stay, and loadLevelBests picks among what is left.
        if (turns == 0 || score.turns < turns || (score.turns == turns && ships < score.ships))
            ::unlink(entry.path().c_str());
    });
    return true;
}

std::vector<LevelBest> loadLevelBests(int32_t universe, int32_t difficulty) {
    int32_t levels = levelCount(universe);
    std::vector<LevelBest> bests(size_t(levels) + 1);
    forEachEntry(levelBestFolder(universe, difficulty), [&](const std::filesystem::directory_entry& entry) {
        std::string stem;
        if (!stemWithExtension(entry, ".best", stem)) return;
        std::string_view rest(stem);
        int64_t level = 0, turns = 0, ships = 0;
        if (!readWhole(rest, level) || !readWhole(rest, turns) || !readWhole(rest, ships) || !rest.empty())
            return;
        if (level < 1 || level > levels || turns <= 0 || ships < 0) return;
        LevelBest& best = bests[size_t(level)];
        // Turns 0 marks a slot not yet filled. Several files of one level may exist, and the
        // listing order does not affect which values win.
        if (best.turns == 0 || turns < best.turns || (turns == best.turns && ships > best.ships))
            best = {turns, ships};
    });
    return bests;
}

bool queuePendingScore(const PendingScore& score) {
    return touchMarker(pendingScorePath(score));
}

void removePendingScore(const PendingScore& score) {
    std::filesystem::path path = pendingScorePath(score);
    if (!path.empty()) ::unlink(path.c_str());
}

std::vector<PendingScore> listPendingScores() {
    std::vector<PendingScore> scores;
    forEachEntry(userDataPath("pending-scores"), [&](const std::filesystem::directory_entry& entry) {
        std::error_code ec;
        std::string stem;
        if (!entry.is_regular_file(ec) || !stemWithExtension(entry, ".score", stem)) return;
        std::string_view rest(stem);
        int64_t values[5] = {};
        for (int64_t& value : values)
            if (!readWhole(rest, value)) return;
        const int64_t board = values[0], difficulty = values[1], level = values[2];
        // The ranges are checked in 64 bits before the values are narrowed to int32_t below.
        if (board < 1 || board > 1003 || level < 1 || level > std::numeric_limits<int32_t>::max()) return;
        int32_t universe = board == 1003 ? 3 : int32_t(board);
        // Must come before levelCount, which is asked only about a universe in range.
        if (universe < 1 || universe > kUniverseCount || difficulty < 0 || difficulty > 3) return;
        if (level > levelCount(universe) || values[3] <= 0 || values[4] < 0) return;
        PendingScore score{universe,  int32_t(level), int32_t(difficulty),
                           values[3], values[4],      int32_t(board)};
        // readWhole also accepts extra spaces, plus signs and leading zeros, and text after the
        // fifth number is not looked at. Only a name that scoreLine reproduces exactly is listed,
        // so removePendingScore can find the same file again.
        if (scoreLine(score) != stem) return;
        scores.push_back(score);
    });
    return scores;
}

} // namespace qv

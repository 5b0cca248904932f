// Saved maps: names, strict and bounded reading, listing order, saving once.
#include "services/storage/savedmaps.h"

#include "services/storage/datafolder.h"
#include "tests/services/tempdataroot.h"

#include <sys/stat.h>

namespace qv {
namespace {

using SavedMapsTest = testing::TempDataRoot;

// Everything but the seed is fixed, so two maps from here differ by their seed alone.
MapSpec seeded(uint32_t seed) {
    return makeSeededSpec(SeedSpec{seed, 7, 0, 50, 1, 1, 1});
}

// writeMapCode spells a seeded map out in full, so parsing its text back gives a map that is no
// longer seeded, the second kind that naming and saving must handle.
MapSpec explicitMap() {
    std::optional<MapSpec> spec = parseMapCode(writeMapCode(seeded(42)));
    EXPECT_TRUE(spec && !spec->seeded);
    return *spec;
}

// The offset is relative to now: -100 dates the file a hundred seconds back.
void setWriteTime(const std::filesystem::path& path, int seconds) {
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type(std::chrono::seconds(seconds)) +
                                         std::filesystem::file_time_type::clock::now().time_since_epoch());
}

TEST(SavedMapNames, SeededByCodeExplicitByHash) {
    // FNV-1a of empty input is its starting value. These two fixed results matter because the hash
    // becomes part of file names, and changing it would give saved explicit maps new names.
    EXPECT_EQ(fnv1a64(""), 0xCBF29CE484222325ull);
    EXPECT_EQ(fnv1a64("a"), 0xAF63DC4C8601EC8Cull);
    MapSpec spec = seeded(7);
    EXPECT_EQ(savedMapName(spec), mapCodeOf(spec));
    MapSpec full = explicitMap();
    std::string code = mapCodeOf(full);
    // The name is the first three characters of the code, a dash and the hash in decimal.
    EXPECT_EQ(savedMapName(full), code.substr(0, 3) + "-" + std::to_string(fnv1a64(code)));
}

TEST_F(SavedMapsTest, LoadMapFileIsStrictAndBounded) {
    std::string code = mapCodeOf(seeded(9));
    struct Case {
        std::string content;
        bool loads;
    };
    // One code may end in "\n", "\r\n" or nothing. A second line end or any further text refuses
    // the whole file, so a valid first line is not enough.
    const Case cases[] = {
        {code + "\n", true},    {code + "\r\n", true},    {code, true},
        {code + "\n\n", false}, {code + "\nmore", false}, {"", false},
        {"\n", false},          {"QV1-x\n", false},       {std::string(kMaxMapFileBytes + 1, 'Q'), false},
    };
    std::filesystem::path path = data() / "one.qvnmap";
    for (const Case& c : cases) {
        writeFile(path, c.content);
        std::optional<MapSpec> spec = loadMapFile(path);
        EXPECT_EQ(spec.has_value(), c.loads) << c.content.substr(0, 40);
    }
    // The path here is a directory, which is refused like any other unusable file.
    EXPECT_FALSE(loadMapFile(data()));
    std::filesystem::path fifo = data() / "pipe.qvnmap";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(loadMapFile(fifo)) << "a pipe is refused without waiting for a writer";
}

TEST_F(SavedMapsTest, SaveListAndDelete) {
    EXPECT_EQ(listSavedMaps(), std::vector<MapSpec>{}) << "no folder: an empty list";
    MapSpec a = seeded(1), b = seeded(2), full = explicitMap();
    ASSERT_TRUE(saveMapFile(a));
    ASSERT_TRUE(saveMapFile(b));
    ASSERT_TRUE(saveMapFile(full));
    std::filesystem::path fileA = data() / "maps" / (mapCodeOf(a) + ".qvnmap");
    EXPECT_TRUE(std::filesystem::is_regular_file(fileA));
    std::string text;
    ASSERT_TRUE(readSmallFile(fileA, 100, text));
    EXPECT_EQ(text, mapCodeOf(a) + "\n");

    // Listing goes from newest to oldest, so the map dated furthest back must come last although
    // it was saved first.
    setWriteTime(fileA, -100);
    setWriteTime(data() / "maps" / (mapCodeOf(b) + ".qvnmap"), -50);
    setWriteTime(data() / "maps" / (savedMapName(full) + ".qvnmap"), -50);
    // These three must stay out of the list: text that is no code, an upper-case extension, and a
    // temporary file whose name does not end in .qvnmap. The last two hold valid codes, so their
    // names alone exclude them.
    writeFile(data() / "maps" / "junk.qvnmap", "not a code\n");
    writeFile(data() / "maps" / "upper.QVNMAP", mapCodeOf(seeded(3)) + "\n");
    writeFile(data() / "maps" / (mapCodeOf(seeded(4)) + ".qvnmap.123.tmp"), mapCodeOf(seeded(4)) + "\n");
    std::optional<std::vector<MapSpec>> listed = listSavedMaps();
    ASSERT_TRUE(listed);
    // b and the explicit map share a time and go in byte order of their codes ("QA" before "QV").
    EXPECT_EQ(*listed, (std::vector<MapSpec>{full, b, a}));

    // Removed behind the storage code's back: the next listing must read the folder again.
    std::filesystem::remove(fileA);
    EXPECT_EQ(listSavedMaps()->size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(fileA));
}

TEST_F(SavedMapsTest, SavingTwiceSucceedsAndANameClashFails) {
    MapSpec a = seeded(5);
    ASSERT_TRUE(saveMapFile(a));
    std::filesystem::path file = data() / "maps" / (mapCodeOf(a) + ".qvnmap");
    // Moved well into the past so that a rewrite would show as a changed time.
    setWriteTime(file, -1000);
    auto before = std::filesystem::last_write_time(file);
    EXPECT_TRUE(saveMapFile(a));
    EXPECT_EQ(std::filesystem::last_write_time(file), before) << "the second save writes nothing";
    // The file now has the right name for a but holds another map, so saving must fail instead of
    // overwriting it.
    writeFile(file, mapCodeOf(seeded(6)) + "\n");
    EXPECT_FALSE(saveMapFile(a));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data() / "maps"), {}), 1)
        << "no temporary file is left";
}

TEST_F(SavedMapsTest, UnreadableFolderIsAbsentAndNoRootSavesNothing) {
    writeFile(data() / "maps", "a file where the folder should be");
    // No value means the folder could not be read, unlike the empty list returned when it does not
    // exist yet.
    EXPECT_FALSE(listSavedMaps());
    EXPECT_FALSE(saveMapFile(seeded(1)));
    noRoot();
    EXPECT_FALSE(listSavedMaps());
    EXPECT_FALSE(saveMapFile(seeded(1)));
}

} // namespace
} // namespace qv

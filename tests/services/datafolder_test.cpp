// The data folder's root rule, marker files, bounded reads and the display settings.
#include "services/storage/datafolder.h"
#include "services/storage/settings.h"

#include "tests/services/tempdataroot.h"

#include <sys/stat.h>

namespace qv {
namespace {

using testing::TempDataRoot;
using DataFolderTest = TempDataRoot;

// Checks where the data folder lies and how files in it are made, read and refused. The first of
// LOCALAPPDATA, XDG_DATA_HOME and HOME that holds an absolute path decides the root, with HOME
// alone adding .local/share. Without a root, paths come out empty, and the writing functions
// report failure on them instead of falling back to another place. Display settings build on the
// same folder: a setting is on while its marker file exists.
TEST_F(DataFolderTest, RootIsTheFirstAbsoluteVariable) {
    struct Case {
        const char* localAppData;
        const char* xdgDataHome;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/a", "/b", "/c", "/a/Quorvane"},
        {nullptr, "/b", "/c", "/b/Quorvane"},
        {"", "/b", "/c", "/b/Quorvane"},
        {"rel/dir", "", "/c", "/c/.local/share/Quorvane"},
        {nullptr, "./x", "/c", "/c/.local/share/Quorvane"},
        {nullptr, nullptr, "relative-home", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Clears what the previous case set. A null entry then leaves its variable unset, while an
        // empty string sets it to nothing; both must be passed over.
        noRoot();
        if (c.localAppData) ::setenv("LOCALAPPDATA", c.localAppData, 1);
        if (c.xdgDataHome) ::setenv("XDG_DATA_HOME", c.xdgDataHome, 1);
        if (c.home) ::setenv("HOME", c.home, 1);
        EXPECT_EQ(userDataFolder(), std::filesystem::path(c.folder)) << c.folder;
        EXPECT_EQ(userDataPath("pilot.key").empty(), c.folder[0] == 0);
    }
}

TEST_F(DataFolderTest, TouchMarkerCreatesFoldersAndKeepsContent) {
    std::filesystem::path marker = userDataPath("campaign-records-1-0/3 9 40.best");
    EXPECT_TRUE(touchMarker(marker));
    EXPECT_TRUE(std::filesystem::is_regular_file(marker));
    // Four bytes of content show that a second touch does not truncate the file.
    writeFile(marker, "kept");
    EXPECT_TRUE(touchMarker(marker));
    EXPECT_EQ(std::filesystem::file_size(marker), 4u);
    EXPECT_FALSE(touchMarker({}));
    // A regular file stands where a parent folder is needed, so the marker cannot be created.
    writeFile(data() / "blocker", "");
    EXPECT_FALSE(touchMarker(data() / "blocker" / "inside"));
}

TEST_F(DataFolderTest, SpecialFilesAreRefusedWithoutBlocking) {
    std::filesystem::create_directories(data());
    std::filesystem::path fifo = data() / "pipe";
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string text;
    EXPECT_FALSE(readSmallFile(fifo, 100, text));
    EXPECT_FALSE(touchMarker(fifo));
    EXPECT_FALSE(readSmallFile(data(), 100, text));
    // The limit is inclusive and nothing is cut short: 101 bytes are refused at a limit of 100 and
    // read whole at 101.
    writeFile(data() / "big", std::string(101, 'x'));
    EXPECT_FALSE(readSmallFile(data() / "big", 100, text));
    EXPECT_TRUE(readSmallFile(data() / "big", 101, text));
    EXPECT_EQ(text.size(), 101u);
}

TEST_F(DataFolderTest, TempFilesGetFreshNamesBesideTheTarget) {
    std::filesystem::create_directories(data());
    std::filesystem::path target = data() / "pilot.key";
    // Two calls for one target must not share a name, or the second would overwrite the first.
    std::filesystem::path first = writeTempBeside(target, "one", 0600);
    std::filesystem::path second = writeTempBeside(target, "two", 0600);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), data());
    EXPECT_TRUE(first.filename().string().starts_with("pilot.key."));
    EXPECT_EQ(first.extension(), ".tmp");
    EXPECT_EQ(std::filesystem::status(first).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Unlike touchMarker, this does not create a missing parent folder; it reports failure as an
    // empty path.
    EXPECT_TRUE(writeTempBeside(data() / "missing" / "x", "y", 0600).empty());
}

TEST_F(DataFolderTest, SettingsAreMarkerFiles) {
    const DisplaySetting all[] = {DisplaySetting::FleetButtons, DisplaySetting::FleetBottomBar,
                                  DisplaySetting::FleetHidePathBehind};
    const char* names[] = {"fleet-buttons", "fleet-bottom-bar", "fleet-hide-path-behind"};
    // The two arrays run in parallel, so each setting is checked against its own file name through
    // a full cycle of off, on and off.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(settingPath(all[i]), data() / names[i]);
        EXPECT_FALSE(isSettingOn(all[i]));
        EXPECT_TRUE(setSetting(all[i], false)) << "switching off a missing marker succeeds";
        EXPECT_TRUE(setSetting(all[i], true));
        EXPECT_TRUE(isSettingOn(all[i]));
        EXPECT_TRUE(std::filesystem::is_regular_file(data() / names[i]));
        EXPECT_TRUE(setSetting(all[i], false));
        EXPECT_FALSE(std::filesystem::exists(data() / names[i]));
    }
    // Values outside the enum get an empty path, and switching one on fails rather than creating a
    // stray file.
    EXPECT_TRUE(settingPath(DisplaySetting(3)).empty());
    EXPECT_FALSE(setSetting(DisplaySetting(-1), true));
    std::filesystem::create_directories(data() / "fleet-buttons");
    EXPECT_FALSE(isSettingOn(DisplaySetting::FleetButtons)) << "a folder of that name reads as off";
}

TEST_F(DataFolderTest, NothingIsWrittenWithoutARoot) {
    noRoot();
    EXPECT_FALSE(setSetting(DisplaySetting::FleetButtons, true));
    EXPECT_FALSE(isSettingOn(DisplaySetting::FleetButtons));
    // The path is already empty here, and touchMarker refuses an empty path.
    EXPECT_FALSE(touchMarker(userDataPath("x")));
    EXPECT_TRUE(replaysFolder().empty());
    EXPECT_TRUE(std::filesystem::is_empty(root_));
}

} // namespace
} // namespace qv

// The start-up log's error text, the kept first warning and the cut of long library messages.
#include "client/app/startup_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qv {
namespace {

// These tests send messages through a variadic helper into the start-up log and read the written
// file back line by line. The log is process-wide state that the calls share, so the fixture
// resets it before and after each of its tests and points LOCALAPPDATA at a folder named after the
// running test. Within a test the order is open, log, note the first frame, then read.
void logLine(bool keep, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logGraphicsLine(format, args, keep);
    va_end(args);
}

TEST(StartupLog, ErrorTextHoldsTheWarningAndTheLogPath) {
    // An empty warning or path drops its whole block, blank line and heading included.
    EXPECT_EQ(startupErrorText("Boom.", "", ""), "Boom.");
    EXPECT_EQ(startupErrorText("Boom.", "GLFW: no display", "/d/startup.log"),
              "Boom.\n\nGLFW: no display\n\nStartup details were saved to\n/d/startup.log");
}

// LOCALAPPDATA pointed at a fresh folder for one test, and put back after it.
class StartupLogFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        root =
            std::filesystem::temp_directory_path() /
            ("qv-startup-log-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        // The value is copied before setenv, which may invalidate the pointer getenv returned.
        // Null is remembered apart from the text, so TearDown can tell an unset variable from an
        // empty one.
        const char* before = std::getenv("LOCALAPPDATA");
        hadValue = before != nullptr;
        saved = before ? before : "";
        setenv("LOCALAPPDATA", root.c_str(), 1);
        resetStartupLog();
    }
    void TearDown() override {
        resetStartupLog();
        if (hadValue) {
            setenv("LOCALAPPDATA", saved.c_str(), 1);
        } else {
            unsetenv("LOCALAPPDATA");
        }
        std::filesystem::remove_all(root);
    }
    std::vector<std::string> logLines() const {
        std::ifstream in(root / "Quorvane" / "startup.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::filesystem::path root;
    bool hadValue = false;
    std::string saved;
};

TEST_F(StartupLogFolder, KeepsTheFirstWarningAndCutsLongMessages) {
    openStartupLog("0.30.0");
    logLine(false, "info %d", 1);
    logLine(true, "first %s", "warning");
    logLine(true, "second warning");
    logLine(false, "%s", std::string(5000, 'x').c_str());
    noteFirstFrame();
    EXPECT_EQ(firstGraphicsWarning(), "first warning");

    const std::vector<std::string> lines = logLines();
    // Seven lines: the heading, one line not compared here, the four messages and the first-frame
    // line.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Quorvane 0.30.0");
    EXPECT_EQ(lines[2], "info 1");
    // The 5000-character message is cut to 2047 but still ends its line, so the next entry starts
    // on a line of its own.
    EXPECT_EQ(lines[5].size(), 2047u);
    EXPECT_EQ(lines[6], "First game frame displayed.");
}

// Whatever already has the log's name is replaced by a fresh log: an earlier log, a link (its target is
// left alone) and a pipe (the start never waits on it); a folder of that name means no log, and the start
// goes on.
TEST_F(StartupLogFolder, ReplacesWhateverHasItsNameWithoutFollowingOrWaiting) {
    const std::filesystem::path folder = root / "Quorvane";
    const std::filesystem::path log = folder / "startup.log";
    const std::filesystem::path target = root / "target.txt";
    // The element type is std::string so that the comparisons below compare characters and not
    // pointers.
    for (const std::string kind : {"earlier log", "link", "dangling link", "pipe", "folder"}) {
        SCOPED_TRACE(kind);
        // Each kind starts from an empty root, so nothing planted for the previous one can affect
        // it.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(folder);
        std::ofstream(target) << "keep\n";
        if (kind == "earlier log") std::ofstream(log) << "old line\n";
        if (kind == "link") std::filesystem::create_symlink(target, log);
        if (kind == "dangling link") std::filesystem::create_symlink(root / "missing.txt", log);
        if (kind == "pipe") {
            // Nobody reads this pipe: a plain blocking open for writing would hang the test here.
            ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
        }
        if (kind == "folder") std::filesystem::create_directory(log);

        openStartupLog("0.30.0");
        noteFirstFrame();
        resetStartupLog();

        std::ifstream kept(target);
        std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, "keep\n");
        // Opening the log through the dangling link would have created this file.
        EXPECT_FALSE(std::filesystem::exists(root / "missing.txt"));
        if (kind == "folder") {
            EXPECT_TRUE(std::filesystem::is_directory(log));
        } else {
            // symlink_status looks at the name itself; status would follow a surviving link and
            // accept its regular target.
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(log)));
            const std::vector<std::string> lines = logLines();
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines.front(), "Quorvane 0.30.0");
        }
        size_t entries = 0;
        // For the "folder" kind the single entry is the planted directory itself.
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++entries;
        EXPECT_EQ(entries, 1u); // no temporary file left behind
    }
}

} // namespace
} // namespace qv

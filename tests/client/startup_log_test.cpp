// The start-up log's error text, the kept first warning and the cut of long library messages.
#include "client/app/startup_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qv {
namespace {

// Checks the error text by itself, then runs one start-up log from reset and open through four
// messages and the first-frame note, and reads the file back. Messages go through this variadic
// helper because logGraphicsLine takes a va_list. Its keep flag marks a message that may become
// the first graphics warning.
void logLine(bool keep, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logGraphicsLine(format, args, keep);
    va_end(args);
}

TEST(StartupLog, ErrorTextHoldsTheWarningAndTheLogPath) {
    // An empty warning and an empty path drop their whole paragraphs, blank lines included.
    EXPECT_EQ(startupErrorText("Boom.", "", ""), "Boom.");
    EXPECT_EQ(startupErrorText("Boom.", "GLFW: no display", "/d/startup.log"),
              "Boom.\n\nGLFW: no display\n\nStartup details were saved to\n/d/startup.log");
}

TEST(StartupLog, KeepsTheFirstWarningAndCutsLongMessages) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "qv-startup-log-test";
    std::filesystem::remove_all(root);
    const char* before = std::getenv("LOCALAPPDATA");
    // Copied now, because setenv may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    setenv("LOCALAPPDATA", root.c_str(), 1);
    resetStartupLog();
    openStartupLog("0.30.0");
    logLine(false, "info %d", 1);
    logLine(true, "first %s", "warning");
    logLine(true, "second warning");
    logLine(false, "%s", std::string(5000, 'x').c_str());
    noteFirstFrame();
    EXPECT_EQ(firstGraphicsWarning(), "first warning");

    std::ifstream in(root / "Quorvane" / "startup.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Two heading lines, four messages and the first-frame note.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Quorvane 0.30.0");
    EXPECT_EQ(lines[2], "info 1");
    // The 5000 characters are cut to 2047 and the line break still follows, so the next message
    // starts on its own line.
    EXPECT_EQ(lines[5].size(), 2047u);
    EXPECT_EQ(lines[6], "First game frame displayed.");
    resetStartupLog();
    if (before) {
        setenv("LOCALAPPDATA", saved.c_str(), 1);
    } else {
        unsetenv("LOCALAPPDATA");
    }
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace qv

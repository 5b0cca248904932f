// The desktop opener is started without a shell, with the URL as its one argument, and is reaped.
#include "client/screens/main_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Children of this process that have ended but were not reaped.
int zombieChildren() {
    int zombies = 0;
    // The kernel lists children per thread, so the file of each task is read; a child started from
    // another thread would otherwise be missed.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        int pid = 0;
        while (children >> pid) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The state letter follows the command name, which stands in parentheses and may hold
            // spaces or parentheses itself. Searching from the end finds the right one: in "12 (a)
            // b) Z" the letter is two places after the last parenthesis.
            const size_t close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') ++zombies;
        }
    }
    return zombies;
}

TEST(UrlOpener, ArgumentReachesTheOpenerVerbatimAndTheChildIsReaped) {
    // mkdtemp replaces the X characters in place, so the template has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "qv-opener-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path seen = folder / "seen";
    {
        std::ofstream script(folder / "xdg-open");
        // The script writes its argument count and first argument to a temporary name and then
        // renames it, so the wait below can't read a half-written file.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << ".tmp'\nmv '"
               << seen.string() << ".tmp' '" << seen.string() << "'\n";
    }
    // Without execute permission the PATH search would not run the script.
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);

    // A shell would run the part after the semicolon and expand the rest.
    const std::string url = "https://example.invalid/a;touch " + (folder / "ran").string() + " $(id) `id` *";
    EXPECT_TRUE(qv::openUrlInBrowser(url));
    // The opener runs in its own process, so its file may appear after the call returns; the wait
    // is at most 500 times 10 ms, five seconds.
    for (int i = 0; i < 500 && !fs::exists(seen); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(fs::exists(seen)) << "the opener never ran";
    std::ifstream in(seen);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url);
    EXPECT_FALSE(fs::exists(folder / "ran"));

    int zombies = zombieChildren();
    // The script renames its file before it exits, so the child can still be running or unreaped
    // here; the count gets up to five seconds to reach zero.
    for (int i = 0; i < 500 && zombies > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zombies = zombieChildren();
    }
    EXPECT_EQ(zombies, 0);
    fs::remove_all(folder);
}

TEST(UrlOpener, MissingOpenerIsReportedNotThrown) {
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", "/nonexistent-qv", 1);
    // PATH names one folder that doesn't exist, so no opener installed on the machine can be
    // found.
    EXPECT_FALSE(qv::openUrlInBrowser("https://example.invalid/"));
    ::setenv("PATH", savedPath.c_str(), 1);
}

} // namespace

// The device pilot key: strict reading, creation once under races, invalid files kept.
#include "services/storage/pilotkey.h"

#include "services/storage/datafolder.h"
#include "tests/services/tempdataroot.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qv {
namespace {

using PilotKeyTest = testing::TempDataRoot;

// Checks that the pilot key is read strictly, created once and left alone when the file is bad.
// The tests share one path, pilot.key in the temporary data folder: they put something there or
// call pilotKey, then look at both the returned string and what is on disk. An empty string means
// there is no usable key, so the race tests check the length of the first key before comparing the
// rest with it.
const std::string kKey = "0123456789abcdef0123456789abcdef";

// Lists one level of the folder in no fixed order, so callers compare a count or a single name. A
// missing folder makes the iterator throw.
std::vector<std::string> dataFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

TEST_F(PilotKeyTest, ReadsOnlyExactlyThirtyTwoLowercaseHexDigits) {
    struct Case {
        std::string content;
        bool valid;
    };
    // The refused contents are 33 bytes, 31 bytes, upper-case digits, a g just past the hex range,
    // and nothing at all.
    const Case cases[] = {
        {kKey, true},
        {kKey + "\n", false},
        {kKey.substr(0, 31), false},
        {"0123456789ABCDEF0123456789abcdef", false},
        {"0123456789abcdeg0123456789abcdef", false},
        {"", false},
    };
    std::filesystem::path path = data() / "pilot.key";
    for (const Case& c : cases) {
        writeFile(path, c.content);
        EXPECT_EQ(readPilotKey(path), c.valid ? c.content : "") << c.content;
    }
    EXPECT_EQ(readPilotKey(data() / "missing"), "");
}

TEST_F(PilotKeyTest, CreatedOnceWithOwnerOnlyMode) {
    EXPECT_EQ(pilotKey(false), "") << "asking without creating makes nothing";
    EXPECT_FALSE(std::filesystem::exists(data()));
    std::string key = pilotKey(true);
    EXPECT_EQ(key.size(), 32u);
    // Reading the file separately shows that the returned key is the stored one and not just a
    // value held in memory.
    EXPECT_EQ(readPilotKey(data() / "pilot.key"), key);
    EXPECT_EQ(pilotKey(true), key);
    EXPECT_EQ(pilotKey(false), key);
    // The mask drops the set-id and sticky bits, leaving mode 0600 to compare.
    EXPECT_EQ(std::filesystem::status(data() / "pilot.key").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(dataFiles(data()), std::vector<std::string>{"pilot.key"}) << "no temporary file is left";
}

TEST_F(PilotKeyTest, AnInvalidKeyFileIsNeverReplaced) {
    for (const std::string& content : {kKey + "\n", std::string("0123456789ABCDEF0123456789ABCDEF")}) {
        writeFile(data() / "pilot.key", content);
        EXPECT_EQ(pilotKey(true), "");
        // The second call would return a key if the first had quietly repaired the file.
        EXPECT_EQ(pilotKey(true), "");
        std::string text;
        // The limit of 64 leaves room for the 33-byte content, so the trailing newline is compared
        // too.
        ASSERT_TRUE(readSmallFile(data() / "pilot.key", 64, text));
        EXPECT_EQ(text, content);
        EXPECT_EQ(dataFiles(data()).size(), 1u);
    }
    std::filesystem::remove(data() / "pilot.key");
    std::filesystem::create_directories(data() / "pilot.key");
    EXPECT_EQ(pilotKey(true), "");
    EXPECT_TRUE(std::filesystem::is_empty(data() / "pilot.key"));
    std::filesystem::remove(data() / "pilot.key");
    // An exists() check follows the link and reports nothing there, so it could not tell this path
    // from a free one.
    std::filesystem::create_symlink("nowhere", data() / "pilot.key");
    EXPECT_EQ(pilotKey(true), "") << "a dangling link is something at the path too";
}

TEST_F(PilotKeyTest, RacingThreadsAllReadTheOneWinningKey) {
    constexpr int kThreads = 16;
    // Sized before the threads start: each thread writes its own element and the vector does not
    // reallocate, so no lock is needed.
    std::vector<std::string> keys(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&keys, i] { keys[i] = pilotKey(true); });
    for (std::thread& thread : threads)
        thread.join();
    // Without this check, sixteen empty strings would pass as agreement.
    ASSERT_EQ(keys[0].size(), 32u);
    for (const std::string& key : keys)
        EXPECT_EQ(key, keys[0]);
    EXPECT_EQ(readPilotKey(data() / "pilot.key"), keys[0]);
    EXPECT_EQ(dataFiles(data()).size(), 1u);
}

TEST_F(PilotKeyTest, RacingProcessesAllReadTheOneWinningKey) {
    constexpr int kProcesses = 8;
    int pipes[kProcesses][2];
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        // The pipe must exist before the fork so that parent and child share it. All children are
        // started before the first read, which lets them race.
        ASSERT_EQ(::pipe(pipes[i]), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string key = pilotKey(true);
            // 32 bytes fit in the pipe's buffer, so the child can finish before the parent reads.
            // _exit then keeps it from running the parent's test teardown.
            ssize_t written = ::write(pipes[i][1], key.data(), key.size());
            ::_exit(written == ssize_t(key.size()) ? 0 : 1);
        }
        ::close(pipes[i][1]);
        children.push_back(pid);
    }
    std::vector<std::string> keys;
    for (int i = 0; i < kProcesses; ++i) {
        char buffer[64];
        // The parent closed its write end before the next fork, so a child that dies without
        // writing gives end of file here, not a hang.
        ssize_t got = ::read(pipes[i][0], buffer, sizeof buffer);
        ::close(pipes[i][0]);
        keys.emplace_back(buffer, got > 0 ? size_t(got) : 0);
        int status = 0;
        ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(keys[0].size(), 32u);
    for (const std::string& key : keys)
        EXPECT_EQ(key, keys[0]);
    EXPECT_EQ(readPilotKey(data() / "pilot.key"), keys[0]);
    EXPECT_EQ(dataFiles(data()).size(), 1u);
}

TEST_F(PilotKeyTest, NoRootNoKey) {
    noRoot();
    EXPECT_EQ(pilotKey(true), "");
    // root_ still names the temporary folder, which shows that nothing was written there as a
    // fallback.
    EXPECT_TRUE(std::filesystem::is_empty(root_));
}

} // namespace
} // namespace qv

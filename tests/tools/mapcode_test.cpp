// The mapcode tool as a filter: exit codes, exact output, silence on failure, the bounded line read.
#include "core/maps/mapspec.h"
#include "tools/mapcode/expand.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace qv {
namespace {

// Runs the built mapcode program through the shell, with its input, output and errors in files,
// and checks the exit code and the exact bytes. runMapcode returns all three in a ToolRun, whose
// exit code stays -1 unless the run ended normally. fullCodeOfLength builds codes of a wanted
// length to test the limit of the line read. The last test calls expandMapCode in this process, to
// check what threads share.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ToolRun runMapcode(const std::string& input) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep tests that run at the same time apart; runs within one test
    // follow each other and each removes the directory at its end.
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     ("mapcode-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "in", std::ios::binary) << input; }
    // The input file is closed by now, as its stream was a temporary, so the shell reads all of
    // it.
    const std::string command = std::string("'") + QV_MAPCODE_PATH + "' < '" + (dir / "in").string() +
                                "' > '" + (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    ToolRun run;
    // An abnormal end becomes -1, so a crash cannot pass for the silent refusal with code 1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(dir / "out");
    run.err = slurp(dir / "err");
    std::filesystem::remove_all(dir);
    return run;
}

const std::string kSeedZero = "QV1-0-3-0-0-1-0-0";
const std::string kSeedZeroFull =
    "QA1.0.0.Sector~00000000.Sol,1084,121,1,32,3.Lyra,521,103,0,7,2.Antares,42,377,2,32,3";

TEST(MapcodeTool, ExpandsASeedCode) {
    const ToolRun run = runMapcode(kSeedZero + "\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, kSeedZeroFull);
    EXPECT_EQ(run.err, "");
    const ToolRun last = runMapcode(kSeedZero); // a last line without a line feed
    EXPECT_EQ(last.exitCode, 0);
    EXPECT_EQ(last.out, kSeedZeroFull);
}

TEST(MapcodeTool, PrintsAFullCodeUnchanged) {
    const std::string seed = "QV1-4294967295-60-5-0-5-0-2";
    const ToolRun first = runMapcode(seed + "\n");
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, writeMapCode(*parseMapCode(seed))); // the game's own bytes
    // The output has no line feed of its own, so one is added to feed it back as a line.
    const ToolRun again = runMapcode(first.out + "\n");
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, first.out);
}

TEST(MapcodeTool, FailsSilentlyOnAnythingNotCanonical) {
    // Only the first line counts and nothing is trimmed: a carriage return or a space belongs to
    // the code, and a valid second line does not help an empty or overlong first one. The zero
    // byte needs an explicit length, or the string would end before it.
    const std::string cases[] = {
        "",
        "\n",
        kSeedZero + "\r\n",
        " " + kSeedZero + "\n",
        kSeedZero + " \n",
        "QV1-0-03-0-0-1-0-0\n",
        "QV1-00-3-0-0-1-0-0\n",
        "QV1-0-3-0-0-1-0-00\n",
        "quorvane://map/" + kSeedZero + "\n",
        "http://127.0.0.1:47832/Quorvane/?map=" + kSeedZero + "\n",
        "QV1-0-3-0-0-2-0-0\n",
        "\n" + kSeedZero + "\n",
        std::string("\0", 1) + kSeedZero,
        kSeedZero + std::string(5000, 'x'),
        std::string(100000, 'Q') + "\n" + kSeedZero + "\n",
    };
    for (const std::string& input : cases) {
        const ToolRun run = runMapcode(input);
        EXPECT_EQ(run.exitCode, 1) << input.substr(0, 60);
        EXPECT_EQ(run.out, "") << input.substr(0, 60);
        EXPECT_EQ(run.err, "") << input.substr(0, 60);
    }
}

TEST(MapcodeTool, LineEndsAtTheFirstLineFeedOrZeroByte) {
    const std::string endings[] = {"\nQV1-garbage", "\n\n\n", std::string("\0junk\n", 6),
                                   std::string("\0", 1) + std::string(20000, 'y')};
    for (const std::string& rest : endings) {
        const ToolRun run = runMapcode(kSeedZero + rest);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, kSeedZeroFull);
    }
}

// The longest valid full code, and one byte past it.
std::string fullCodeOfLength(size_t length) {
    std::string code = "QA1.1.0." + std::string(32, 'M');
    // Planets stand 100 apart, from x -8000 to -2100, so no two share a position. The first
    // belongs to player 1, the second to player 2, the rest to nobody.
    for (int i = 0; i < 60; ++i)
        code += "." + std::string(16, 'p') + "," + std::to_string(-8000 + i * 100) + ",-8000," +
                (i == 0   ? "1"
                 : i == 1 ? "2"
                          : "0") +
                ",999,7";
    // Turns the header from QA1 into QA2 before the hazards are added.
    code[2] = '2';
    for (int h = 0; h < 8; ++h)
        code += ".H," + std::string(31, 'h') + char('a' + h) + "," + std::string(32, 'N') +
                ",asteroids,-8000,-8000,1000,100,1000,100";
    // Shorten the hazard names from the end until the length fits.
    for (size_t cut = code.size() - length, h = 7; cut > 0; --h) {
        const std::string name(32, 'N');
        const size_t at = code.rfind(name);
        // At least one letter stays in each name, and a shortened name no longer matches the
        // search, so the next round finds the one before it.
        const size_t take = std::min<size_t>(cut, 31);
        code.erase(at, take);
        cut -= take;
        if (h == 0) break;
    }
    return code;
}

TEST(MapcodeTool, LongestValidCodeIsReadAndOneByteMoreIsNot) {
    const std::string exact = fullCodeOfLength(3000);
    ASSERT_EQ(exact.size(), 3000u);
    ASSERT_TRUE(parseMapCode(exact).has_value());
    const ToolRun ok = runMapcode(exact + "\n");
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.out, exact);
    // Differs from the accepted code by one letter in a name, so the length alone decides.
    const std::string over = fullCodeOfLength(3001);
    ASSERT_EQ(over.size(), 3001u);
    EXPECT_EQ(runMapcode(over + "\n").exitCode, 1);
    EXPECT_EQ(runMapcode(over).exitCode, 1);
}

TEST(ExpandMapCode, ResultBelongsToTheCallingThread) {
    const auto mine = expandMapCode(kSeedZero);
    ASSERT_TRUE(mine.has_value());
    std::string other;
    // The text is copied inside the thread, because the result belongs to that thread and must not
    // be read after it ends.
    std::thread([&] { other = std::string(*expandMapCode("QV1-1-3-0-0-1-0-0")); }).join();
    EXPECT_EQ(*mine, kSeedZeroFull); // untouched by the other thread's call
    EXPECT_NE(other, kSeedZeroFull);
    EXPECT_FALSE(expandMapCode("QV1-01-3-0-0-1-0-0").has_value());
    EXPECT_TRUE(parseMapCode("QV1-01-3-0-0-1-0-0").has_value()); // the game itself reads it
}

} // namespace
} // namespace qv

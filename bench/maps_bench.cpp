// Map generation at the largest size, and one mapcode process run beside a trivial process so that the
// start-up cost shows. The tool is looked up beside this benchmark in the build tree, or at $QV_MAPCODE.
#include "core/maps/generator.h"
#include "core/maps/mapspec.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// POSIX leaves the declaration of this variable to the program. It is handed to posix_spawn so
// that the child gets this process's environment.
extern char** environ;

namespace {

void generateLargest(benchmark::State& state) {
    const auto density = static_cast<int32_t>(state.range(0));
    uint32_t seed = 1;
    for (auto _ : state) {
        // The seed goes up with each iteration, so the time is an average over many maps and not
        // the cost of a single layout.
        auto planets = qv::generateFromSeed({seed++, 60, 2, density, 5, 1, 0});
        benchmark::DoNotOptimize(planets.data());
    }
}
BENCHMARK(generateLargest)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void expandSeedCode(benchmark::State& state) {
    // The state range fills the fifth field of the code. The text must stay a valid map code,
    // because the parse result is dereferenced directly.
    const std::string code = "QV1-12345-60-2-" + std::to_string(state.range(0)) + "-5-0-1";
    for (auto _ : state) {
        auto full = qv::writeMapCode(*qv::parseMapCode(code));
        benchmark::DoNotOptimize(full.data());
    }
}
BENCHMARK(expandSeedCode)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

std::string mapcodePath() {
    if (const char* given = std::getenv("QV_MAPCODE")) return given;
    // The link leads to the running executable, so the lookup does not depend on the working
    // directory. A benchmark in build/bench gives build/bench/../tools/mapcode/mapcode.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../tools/mapcode/mapcode")
        .string();
}

// Runs the program with the input on its standard input and its output thrown away; false on failure.
bool runWithInput(const std::string& program, const std::string& input) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
    // The child must not keep the write end: as long as it held one itself, reading its standard
    // input would never reach the end.
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns an error number, with 0 for success, and does not report failure through
    // -1.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (spawned == 0 && !input.empty()) (void)!write(pipeFds[1], input.data(), input.size());
    // Closing the last write end is what gives the child its end of input. It has to happen before
    // waitpid, or a child that reads to the end and this process would wait for each other.
    close(pipeFds[1]);
    int status = 0;
    // Only the start and the wait decide the result. The exit status is not looked at, so a
    // program that rejects its input still counts as a completed run.
    return spawned == 0 && waitpid(pid, &status, 0) == pid;
}

void processRun(benchmark::State& state, const std::string& program, const std::string& input) {
    if (!std::filesystem::exists(program)) {
        state.SkipWithError(("not found: " + program).c_str());
        return;
    }
    // One iteration covers the whole life of a process: pipe, spawn, input, and the wait for its
    // exit.
    for (auto _ : state)
        if (!runWithInput(program, input)) state.SkipWithError("spawn failed");
}

void trivialProcess(benchmark::State& state) {
    // The empty input skips the write, which leaves the bare cost of starting and reaping a
    // process to compare the mapcode runs with.
    processRun(state, "/bin/true", "");
}
void mapcodeSeedCode(benchmark::State& state) {
    processRun(state, mapcodePath(), "QV1-12345-60-2-50-5-0-1\n");
}
void mapcodeInvalid(benchmark::State& state) {
    processRun(state, mapcodePath(), "nonsense\n");
}
BENCHMARK(trivialProcess)->Unit(benchmark::kMicrosecond);
BENCHMARK(mapcodeSeedCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(mapcodeInvalid)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

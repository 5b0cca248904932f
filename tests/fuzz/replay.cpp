// Fuzzes the replay loader: any file is refused or loads into a recorder whose frames all read back;
// short replays are also sought through, forwards and backwards.
#include "core/replay/replay_file.h"
#include "core/replay/snapshot.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One scratch file per process, removed when the run ends.
    static const struct Scratch {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("qv-fuzz-replay-" + std::to_string(::getpid()) + ".qvr");
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    } scratch;
    const std::filesystem::path& path = scratch.path;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const std::optional<qv::ReplayRecorder> replay = qv::loadReplay(path);
    if (!replay) return 0;
    if (replay->frames.empty()) std::abort();
    for (size_t i = 1; i < replay->frames.size(); ++i)
        if (replay->frames[i].tick <= replay->frames[i - 1].tick) std::abort();
    const int64_t first = replay->frames.front().tick, last = replay->frames.back().tick;
    if (last - first > 2000) return 0; // seeking simulates every tick in between
    qv::Board board;
    int64_t index = -1;
    for (const int64_t target : {last, first, (first + last) / 2, last + 1, first - 1}) {
        qv::seekReplay(*replay, target, board, index);
        if (board.tick > last) std::abort();
    }
    return 0;
}

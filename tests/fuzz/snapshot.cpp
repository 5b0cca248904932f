// Fuzzes the snapshot and impact readers: any bytes give a board that keeps every bound of the grammar,
// or a runtime error; a board that reads must write back to a text that reads to the same board.
#include "core/replay/snapshot.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the perspective and the mode; the rest is the text.
    const int32_t perspective = 1 + data[0] % 6;
    const int32_t mode = data[0] / 6 % 2;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const qv::Board board = qv::readSnapshot(text, perspective, mode, -1);
        const size_t n = board.planets.size();
        if (n < 3 || n > 60 || board.fleets.size() > (mode == 1 ? 4096u : 1024u) || !board.restored)
            std::abort();
        for (const qv::Fleet& f : board.fleets)
            if (f.from >= n || f.to >= n || f.from == f.to || f.ships < 1 || f.seat < 1 || f.seat > 59 ||
                f.departTick > board.tick || f.arriveTick <= board.tick)
                std::abort();
        const std::string written = qv::writeSnapshot(board);
        if (qv::writeSnapshot(qv::readSnapshot(written, 1, mode, -1)) != written) std::abort();
        // The rest of the text, read as impacts against the board just read.
        try {
            for (const qv::Impact& impact : qv::readImpacts(text, board, perspective, -1))
                if (impact.fleet.to >= n || impact.fleet.arriveTick > board.tick) std::abort();
        } catch (const std::runtime_error&) {
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}

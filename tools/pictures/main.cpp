// pictures: paints the title menu's galaxy and the victory screen's homecoming into the folder given, as
// "galaxy-icon.png" and "victory-homecoming.png". Needs no display; the same bytes on every run.
#include "tools/pictures/pictures.h"

#include <raylib.h>

#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pictures <folder>\n");
        return 2;
    }
    SetTraceLogLevel(LOG_WARNING);
    const std::string dir = std::string(argv[1]) + "/";
    // The two pictures share nothing, so each is painted on its own thread.
    bool galaxySaved = false;
    std::thread galaxy(
        [&] { galaxySaved = qv::art::exportCanvas(qv::art::makeGalaxy(), dir + "galaxy-icon.png", 0x51u); });
    const bool homecomingSaved =
        qv::art::exportCanvas(qv::art::makeHomecoming(), dir + "victory-homecoming.png", 0x52u);
    galaxy.join();
    const bool saved = galaxySaved && homecomingSaved;
    if (!saved) std::fprintf(stderr, "pictures: could not write into %s\n", argv[1]);
    return saved ? 0 : 1;
}

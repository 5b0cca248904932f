// The modal "Update available" dialog and how the download page is opened.
#include "client/screens/main_menu.h"
#include "client/screens/palette.h"
#include "client/screens/widgets.h"
#include "core/maps/maplinks.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace qv {

namespace {

UrlOpener currentOpener = openUrlInBrowser;

} // namespace

std::string downloadPageUrl() {
    return "https://" + std::string(webHost()) + "/Quorvane/#downloads";
}

UrlOpener setUrlOpener(UrlOpener opener) {
    const UrlOpener previous = currentOpener;
    currentOpener = opener ? opener : openUrlInBrowser;
    return previous;
}

bool openUrlInBrowser(const std::string& url) {
    // The URL is one argument of the opener itself: no shell ever reads it.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Reaped off the main thread, so the game never waits for the browser and leaves no zombie.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::exception&) {
        // No thread to reap it: the zombie goes when the game ends.
    }
    return true;
}

void drawUpdateDialog(const std::string& notice, Vector2 point) {
    drawModalBox(0.92f, UpdateRect::Box);
    drawLabel("Update available", 480, 184, 34, Palette::Text, true);
    drawLabel("Version " + notice + " is ready to download.", 480, 245, 21, Palette::TextDim, true);
    drawButton("Download", true, true, UpdateRect::Download, point);
    drawButton("Later", false, true, UpdateRect::Later, point);
}

void clickUpdateDialog(std::string& notice, Vector2 point) {
    const bool download = CheckCollisionPointRec(point, UpdateRect::Download);
    if (download) currentOpener(downloadPageUrl());
    if (download || CheckCollisionPointRec(point, UpdateRect::Later)) notice.clear();
}

} // namespace qv

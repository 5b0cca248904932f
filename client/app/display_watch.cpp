// Our own X error handlers. Xlib's would end the process from inside the library (exit() under a running
// helper thread, so an abort): a window destroyed from outside is instead noticed at the next frame and
// closed like any window, and a lost display ends the process at once, after its last words.
#include "client/app/display_watch.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdio>

namespace qv {
namespace {

struct DisplayWatch {
    Display* display = nullptr;
    Window window = 0;
    LastWordsFunction lastWords = nullptr;
    bool windowGone = false;
    bool refused = false;   // a request of ours other than one on the vanished window was refused
    bool reported = false;  // the refusal was written to standard error
    char refusal[256] = {}; // what the X server said about it
};

DisplayWatch watch;

// Runs inside Xlib, so it asks the server nothing: it only notes what happened.
int onXError(Display* display, XErrorEvent* error) {
    if (watch.windowGone) return 0; // the clean-up of a window that is already gone
    if (error->resourceid == watch.window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        watch.windowGone = true;
        return 0;
    }
    if (!watch.refused) {
        watch.refused = true;
        char text[160] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::snprintf(watch.refusal, sizeof watch.refusal, "X error: %s (request %d.%d)", text,
                      error->request_code, error->minor_code);
    }
    return 0;
}

// Xlib cannot go on after this returns: the process ends here, without the exit handlers, which would run
// under the helper threads.
int onXIoError(Display*) {
    std::fflush(stdout);
    static const char text[] = "The game lost its connection to the display.\n";
    if (::write(STDERR_FILENO, text, sizeof text - 1) < 0) {
        // Nothing else can report it.
    }
    if (watch.lastWords) watch.lastWords();
    ::_exit(1);
}

} // namespace

bool watchDisplay(LastWordsFunction lastWords) {
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window || glfwGetPlatform() != GLFW_PLATFORM_X11) return false;
    watch = DisplayWatch();
    watch.display = glfwGetX11Display();
    watch.window = glfwGetX11Window(window);
    watch.lastWords = lastWords;
    if (!watch.display || watch.window == 0) return false;
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIoError);
    return true;
}

DisplayFault checkDisplay() {
    if (!watch.display) return DisplayFault::NoFault;
    if (!watch.windowGone) {
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        // A round trip: every error of the requests before it has reached the handler when it returns.
        if (!XGetGeometry(watch.display, watch.window, &root, &x, &y, &width, &height, &border, &depth))
            watch.windowGone = true;
    }
    if (watch.windowGone) return DisplayFault::WindowGone;
    if (!watch.refused) return DisplayFault::NoFault;
    if (!watch.reported) {
        std::fprintf(stderr, "%s\n", watch.refusal);
        std::fflush(stderr);
        watch.reported = true;
    }
    return DisplayFault::XError;
}

} // namespace qv

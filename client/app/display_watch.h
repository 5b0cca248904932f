// What the game does when the X server goes away under it, or its window is destroyed from outside.
#pragma once

namespace qv {

enum class DisplayFault {
    NoFault,
    WindowGone, // the window no longer exists: the game ends as if it had been closed
    XError,     // the X server refused a request of ours: the game ends with exit code 1
};

// Run once when the connection to the display is lost, just before the process ends with exit code 1.
using LastWordsFunction = void (*)();

// Installs the game's own X error handlers in place of Xlib's, which end the process from inside the
// library. Call once the window exists; false when the window is not an X11 one.
bool watchDisplay(LastWordsFunction lastWords);

// Once a frame: asks the X server whether the window still exists (one round trip) and reports the first
// fault seen since the watch began. A refused request is also written to standard error.
DisplayFault checkDisplay();

} // namespace qv

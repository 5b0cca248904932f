// The keyboard of one frame, read from the graphics library.
#include "client/app/frame_input.h"

#include <raylib.h>

#include <utility>

namespace qv {

namespace {

std::string systemClipboard() {
    const char* text = GetClipboardText();
    return text ? std::string(text) : std::string();
}

} // namespace

FrameInput readFrameInput() {
    FrameInput input;
    // The library keeps at most a small queue a frame; this loop ends when it is empty.
    for (int c = GetCharPressed(); c != 0; c = GetCharPressed())
        input.typed.push_back(c);
    // The library's queue of presses keeps two quick presses that fall in one frame, which its key state
    // would merge into one (or lose, when the release came in the same frame).
    for (int key = GetKeyPressed(); key != 0; key = GetKeyPressed()) {
        if (key == KEY_BACKSPACE)
            ++input.backspace;
        else if (key == KEY_ENTER)
            input.enter = true;
        else if (key == KEY_ESCAPE)
            input.escape = true;
    }
    input.clipboard = systemClipboard;
    return input;
}

std::vector<int> takeTyped(FrameInput& input) {
    return std::exchange(input.typed, {});
}

std::string clipboardText(const FrameInput& input) {
    return input.clipboard ? input.clipboard() : std::string();
}

} // namespace qv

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
    input.backspace = IsKeyPressed(KEY_BACKSPACE);
    input.enter = IsKeyPressed(KEY_ENTER);
    input.escape = IsKeyPressed(KEY_ESCAPE);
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

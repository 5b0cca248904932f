// The keyboard of one frame: the characters typed since the last frame and the few keys the screens read,
// taken once per frame so that no two screens drain the library's queues, and the clipboard reached
// through a function that tests replace.
#pragma once

#include <string>
#include <vector>

namespace qv {

using ClipboardReader = std::string (*)();

struct FrameInput {
    std::vector<int> typed; // Unicode code points in the order typed
    // Presses of this frame, each counted once; a held key's repeats are not presses.
    int backspace = 0; // how many times Backspace was pressed
    bool enter = false;
    bool escape = false;
    ClipboardReader clipboard = nullptr; // nullptr: the clipboard is empty
};

// Reads this frame's characters and keys from the graphics library; the clipboard reader is the system's.
FrameInput readFrameInput();

// Hands the typed characters to one reader; a second reader in the same frame gets none.
std::vector<int> takeTyped(FrameInput& input);

// The clipboard's text, empty when there is none or no reader.
std::string clipboardText(const FrameInput& input);

} // namespace qv

// Feeds the pointer-event queue from the game window: our GLFW callbacks sit in front of the graphics
// library's, so every press, move and release is seen in order even when several arrive in one frame.
#pragma once

namespace qv {

// Installs the callbacks on the current GLFW window; false when there is none.
bool installPointerHook();

} // namespace qv

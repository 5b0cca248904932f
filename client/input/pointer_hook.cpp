// GLFW callbacks chained in front of the graphics library's. X11 through GLFW reports touches as the
// mouse, so the pointer here is always the mouse (pinches come only from the tracker's other users).
#include "client/input/pointer_hook.h"

#include "client/input/pointer_events.h"

#include <GLFW/glfw3.h>

#include <cmath>

namespace qv {
namespace {

struct ChainedCallbacks {
    GLFWmousebuttonfun button = nullptr;
    GLFWcursorposfun cursor = nullptr;
    GLFWwindowfocusfun focus = nullptr;
    GLFWwindowiconifyfun iconify = nullptr;
};

ChainedCallbacks chained;
PointerPoint lastCursor;

void clientSize(GLFWwindow* window, int& width, int& height) {
    width = 0;
    height = 0;
    glfwGetWindowSize(window, &width, &height);
}

PointerPoint toPoint(double x, double y) {
    // Positions outside int range cannot be inside the window; keep them outside without overflow.
    auto clampToInt = [](double v) {
        if (!std::isfinite(v)) return -1;
        if (v < -1e9) return -1000000000;
        if (v > 1e9) return 1000000000;
        return static_cast<int>(std::floor(v));
    };
    return {clampToInt(x), clampToInt(y)};
}

void track(GLFWwindow* window, int action) {
    int width = 0;
    int height = 0;
    clientSize(window, width, height);
    trackPointer(pointerInput(), width, height, kMousePointerId, action, lastCursor, true);
}

void onButton(GLFWwindow* window, int button, int action, int mods) {
    try {
        if (button == GLFW_MOUSE_BUTTON_LEFT) {
            // The press is where the last cursor event put the pointer: asking the window now would give
            // where the pointer is by the time the queued press is read.
            if (action == GLFW_PRESS) track(window, PointerDown);
            if (action == GLFW_RELEASE) track(window, PointerUp);
        }
    } catch (...) {
    }
    if (chained.button) chained.button(window, button, action, mods);
}

void onCursor(GLFWwindow* window, double x, double y) {
    try {
        lastCursor = toPoint(x, y);
        const PointerTracker& t = pointerInput().tracker;
        if (t.primaryDown && t.primaryId == kMousePointerId) track(window, PointerMoved);
    } catch (...) {
    }
    if (chained.cursor) chained.cursor(window, x, y);
}

// The wheel is ours alone: the loop reads the library's wheel only when this hook is missing.
void onScroll(GLFWwindow* window, double, double yOffset) {
    try {
        int width = 0;
        int height = 0;
        clientSize(window, width, height);
        if (width > 0 && height > 0) {
            pushPointerEvent(Wheel, static_cast<float>(lastCursor.x) / static_cast<float>(width),
                             static_cast<float>(lastCursor.y) / static_cast<float>(height),
                             static_cast<float>(yOffset));
        }
    } catch (...) {
    }
}

void onFocus(GLFWwindow* window, int focused) {
    try {
        if (!focused) cancelPointerGesture(pointerInput());
    } catch (...) {
    }
    if (chained.focus) chained.focus(window, focused);
}

void onIconify(GLFWwindow* window, int iconified) {
    try {
        if (iconified) cancelPointerGesture(pointerInput());
    } catch (...) {
    }
    if (chained.iconify) chained.iconify(window, iconified);
}

} // namespace

bool installPointerHook() {
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window) return false;
    chained.button = glfwSetMouseButtonCallback(window, onButton);
    chained.cursor = glfwSetCursorPosCallback(window, onCursor);
    glfwSetScrollCallback(window, onScroll);
    chained.focus = glfwSetWindowFocusCallback(window, onFocus);
    chained.iconify = glfwSetWindowIconifyCallback(window, onIconify);
    double x = 0.0;
    double y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    lastCursor = toPoint(x, y);
    return true;
}

} // namespace qv

// Pointer input as an ordered queue of events: presses, moves, releases, cancels, pinches and wheel
// notches, with the tracker that turns raw pointer reports into them. No window is needed here.
#pragma once

#include <deque>
#include <optional>

namespace qv {

enum PointerEventType : int {
    Down = 0,
    Move = 1,
    Up = 2,
    Cancel = 3,
    PinchStart = 4,
    PinchMove = 5,
    PinchEnd = 6,
    Wheel = 7,
};

struct PointerEvent {
    int type = Down;
    float x = 0.0f;     // fraction of the client area's width
    float y = 0.0f;     // fraction of the client area's height
    float value = 0.0f; // finger distance in pixels for pinches, notches for the wheel
    bool operator==(const PointerEvent&) const = default;
};

struct PointerPoint {
    int x = 0;
    int y = 0;
};

struct PointerTracker {
    int primaryId = -1; // -1 stands for the mouse
    bool primaryDown = false;
    int secondaryId = 0;
    bool pinching = false;
    PointerPoint primaryPoint;
    PointerPoint secondaryPoint;
};

enum PointerAction : int { PointerDown = 0, PointerMoved = 1, PointerUp = 2 };

inline constexpr int kMousePointerId = -1;

// The program's queue and tracker, fed on the main thread inside the event poll.
struct PointerInput {
    std::deque<PointerEvent> queue;
    PointerTracker tracker;
};

PointerInput& pointerInput();

void pushPointerEvent(PointerInput& input, int type, float x, float y, float value);
void pushPointerEvent(int type, float x, float y, float value);
std::optional<PointerEvent> popPointerEvent(PointerInput& input);
std::optional<PointerEvent> popPointerEvent();

// One step of the tracker for a pointer report in client pixels; width and height are the client area's.
void trackPointer(PointerInput& input, int width, int height, int id, int action, PointerPoint point,
                  bool isPrimary);
void cancelPointerGesture(PointerInput& input);
void endPinch(PointerInput& input);

} // namespace qv

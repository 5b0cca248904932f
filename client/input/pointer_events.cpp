// The pointer-event queue and the tracker that keeps one primary pointer and an optional pinch.
#include "client/input/pointer_events.h"

#include <cmath>

namespace qv {
namespace {

// Raw pointer reports go through trackPointer, which turns them into ordered events on the queue
// of a PointerInput; popPointerEvent hands them out oldest first. The tracker in the same struct
// remembers the held primary pointer and the second finger, so a pinch starts only while a primary
// is down and is ended before that primary's release or cancel. Tracked positions are queued as
// fractions of the client area, finger distances in pixels. The overloads without a PointerInput
// work on the one shared instance.
float pinchDistance(PointerPoint a, PointerPoint b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// The event sits at the midpoint of the two fingers: the sum is divided by twice the size, so x of
// 100 and 300 in a width of 800 gives 400 / 1600 = 0.25. The size must not be zero, which
// trackPointer has checked.
void pushPinch(PointerInput& input, int type, PointerPoint a, PointerPoint b, int width, int height) {
    const float x = static_cast<float>((static_cast<double>(a.x) + b.x) / (2.0 * width));
    const float y = static_cast<float>((static_cast<double>(a.y) + b.y) / (2.0 * height));
    pushPointerEvent(input, type, x, y, pinchDistance(a, b));
}

} // namespace

PointerInput& pointerInput() {
    static PointerInput input;
    return input;
}

void pushPointerEvent(PointerInput& input, int type, float x, float y, float value) {
    // A Move repeating the position of the Move at the back of the queue is dropped; one straight
    // after a Down is kept.
    if (type == Move && !input.queue.empty()) {
        const PointerEvent& last = input.queue.back();
        if (last.type == Move && last.x == x && last.y == y) return;
    }
    input.queue.push_back({type, x, y, value});
}

void pushPointerEvent(int type, float x, float y, float value) {
    pushPointerEvent(pointerInput(), type, x, y, value);
}

std::optional<PointerEvent> popPointerEvent(PointerInput& input) {
    if (input.queue.empty()) return std::nullopt;
    PointerEvent event = input.queue.front();
    input.queue.pop_front();
    return event;
}

std::optional<PointerEvent> popPointerEvent() {
    return popPointerEvent(pointerInput());
}

void endPinch(PointerInput& input) {
    if (!input.tracker.pinching) return;
    pushPointerEvent(input, PinchEnd, 0.0f, 0.0f, 0.0f);
    input.tracker.pinching = false;
}

void cancelPointerGesture(PointerInput& input) {
    endPinch(input);
    if (input.tracker.primaryDown) {
        pushPointerEvent(input, Cancel, 0.0f, 0.0f, 0.0f);
        input.tracker.primaryDown = false;
    }
}

void trackPointer(PointerInput& input, int width, int height, int id, int action, PointerPoint point,
                  bool isPrimary) {
    PointerTracker& t = input.tracker;
    // Without an area there is nothing to divide by, so the gesture is cancelled rather than left
    // held down.
    if (width <= 0 || height <= 0) {
        cancelPointerGesture(input);
        return;
    }
    if (action == PointerDown) {
        // Only presses are bounds-checked. A drag may leave the area, so later fractions can be
        // below 0 or above 1.
        const bool inside = point.x >= 0 && point.y >= 0 && point.x < width && point.y < height;
        if (!inside) return;
        if (isPrimary) {
            if (t.primaryDown) return;
            t.primaryId = id;
            t.primaryDown = true;
        } else {
            if (t.primaryDown && t.primaryId != kMousePointerId && !t.pinching && id != t.primaryId) {
                t.secondaryId = id;
                t.pinching = true;
                t.secondaryPoint = point;
                pushPinch(input, PinchStart, t.primaryPoint, point, width, height);
            }
            return;
        }
    }
    if (t.pinching && id == t.secondaryId) {
        t.secondaryPoint = point;
        if (action == PointerUp) {
            pushPointerEvent(input, PinchEnd, 0.0f, 0.0f, 0.0f);
            t.pinching = false;
        } else if (action == PointerMoved) {
            pushPinch(input, PinchMove, t.primaryPoint, point, width, height);
        }
        return;
    }
    // An accepted primary press falls through to here, which stores its point and queues the Down.
    if (t.primaryDown && id == t.primaryId) {
        t.primaryPoint = point;
        if (t.pinching) {
            if (action == PointerUp) {
                endPinch(input);
            } else if (action == PointerMoved) {
                pushPinch(input, PinchMove, t.primaryPoint, t.secondaryPoint, width, height);
            }
        }
        const int type = action == PointerDown ? Down : action == PointerMoved ? Move : Up;
        pushPointerEvent(input, type, static_cast<float>(point.x) / static_cast<float>(width),
                         static_cast<float>(point.y) / static_cast<float>(height), 0.0f);
        if (action == PointerUp) t.primaryDown = false;
    }
}

} // namespace qv

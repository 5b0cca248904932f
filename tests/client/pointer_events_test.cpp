// The pointer tracker fed with synthetic reports: presses, moves, releases, cancels, pinches and the queue.
#include "client/input/pointer_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

// Positions come out as fractions of this area, so {400, 200} becomes 0.5, 0.5 and {200, 100}
// becomes 0.25, 0.25.
constexpr int kW = 800;
constexpr int kH = 400;
constexpr int kFinger = 7;
constexpr int kSecond = 8;

// Pops until the queue is empty, so a second drain in the same test sees just the events queued
// after the first.
std::vector<PointerEvent> drain(PointerInput& input) {
    std::vector<PointerEvent> out;
    while (auto e = popPointerEvent(input))
        out.push_back(*e);
    return out;
}

std::vector<int> types(const std::vector<PointerEvent>& events) {
    std::vector<int> out;
    for (const PointerEvent& e : events)
        out.push_back(e.type);
    return out;
}

TEST(PointerTracker, MousePressMoveReleaseInOrderWithDuplicateMovesDropped) {
    PointerInput in;
    trackPointer(in, kW, kH, kMousePointerId, PointerDown, {400, 200}, true);
    trackPointer(in, kW, kH, kMousePointerId, PointerMoved, {200, 100}, true);
    // Same point as the Move before it, so it adds no event: five reports give three events.
    trackPointer(in, kW, kH, kMousePointerId, PointerMoved, {200, 100}, true);
    trackPointer(in, kW, kH, kMousePointerId, PointerUp, {200, 100}, true);
    trackPointer(in, kW, kH, kMousePointerId, PointerMoved, {200, 100}, true); // released: ignored
    const auto events = drain(in);
    ASSERT_EQ(types(events), (std::vector<int>{Down, Move, Up}));
    EXPECT_EQ(events[0], (PointerEvent{Down, 0.5f, 0.5f, 0.0f}));
    EXPECT_EQ(events[1], (PointerEvent{Move, 0.25f, 0.25f, 0.0f}));
    // A move to the same point after another event type is queued again.
    pushPointerEvent(in, Move, 0.1f, 0.1f, 0);
    pushPointerEvent(in, Up, 0.1f, 0.1f, 0);
    pushPointerEvent(in, Move, 0.1f, 0.1f, 0);
    EXPECT_EQ(drain(in).size(), 3u);
}

TEST(PointerTracker, PressOutsideTheClientAreaIsIgnoredWithItsDrag) {
    PointerInput in;
    // x = -3 lies left of the area, so no press is held, and the later move and release inside it
    // have nothing to continue.
    trackPointer(in, kW, kH, kMousePointerId, PointerDown, {-3, 10}, true);
    trackPointer(in, kW, kH, kMousePointerId, PointerMoved, {30, 10}, true);
    trackPointer(in, kW, kH, kMousePointerId, PointerUp, {30, 10}, true);
    EXPECT_TRUE(drain(in).empty());
}

TEST(PointerTracker, PinchStartsOnlyForTouchAndEndsOnce) {
    PointerInput mouse;
    trackPointer(mouse, kW, kH, kMousePointerId, PointerDown, {100, 100}, true);
    // The mouse already holds the press, so a second pointer neither starts a pinch nor queues a
    // Down of its own.
    trackPointer(mouse, kW, kH, kSecond, PointerDown, {300, 100}, false);
    EXPECT_EQ(types(drain(mouse)), (std::vector<int>{Down}));

    PointerInput touch;
    trackPointer(touch, kW, kH, kFinger, PointerDown, {100, 100}, true);
    trackPointer(touch, kW, kH, kSecond, PointerDown, {400, 100}, false);
    trackPointer(touch, kW, kH, kSecond, PointerMoved, {500, 100}, false);
    // Lifting one finger ends the pinch while the other still holds its press, so the last release
    // gives a plain Up and no second PinchEnd.
    trackPointer(touch, kW, kH, kSecond, PointerUp, {500, 100}, false);
    trackPointer(touch, kW, kH, kFinger, PointerUp, {100, 100}, true);
    const auto events = drain(touch);
    ASSERT_EQ(types(events), (std::vector<int>{Down, PinchStart, PinchMove, PinchEnd, Up}));
    // A pinch's value is the finger distance in pixels, 400 - 100 = 300, while its x is the
    // midpoint (100 + 400) / 2 = 250 as a fraction of the width.
    EXPECT_FLOAT_EQ(events[1].value, 300.0f);
    EXPECT_FLOAT_EQ(events[1].x, 250.0f / kW);
    EXPECT_FLOAT_EQ(events[2].value, 400.0f);
}

TEST(PointerTracker, CancelsOnFocusLossAndEmptyClientArea) {
    PointerInput in;
    trackPointer(in, kW, kH, kFinger, PointerDown, {100, 100}, true);
    trackPointer(in, kW, kH, kSecond, PointerDown, {200, 100}, false);
    // With two fingers down the pinch is closed before the press is cancelled, so a reader gets
    // PinchEnd and then Cancel.
    cancelPointerGesture(in);
    trackPointer(in, kW, kH, kFinger, PointerUp, {100, 100}, true); // already cancelled
    EXPECT_EQ(types(drain(in)), (std::vector<int>{Down, PinchStart, PinchEnd, Cancel}));

    trackPointer(in, kW, kH, kMousePointerId, PointerDown, {100, 100}, true);
    trackPointer(in, 0, 0, kMousePointerId, PointerMoved, {120, 100}, true); // minimised
    EXPECT_EQ(types(drain(in)), (std::vector<int>{Down, Cancel}));
}

} // namespace
} // namespace qv

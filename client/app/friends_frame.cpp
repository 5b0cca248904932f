// The Friends client reads typed characters through plain function pointers; they read this frame's share.
#include "client/app/friends_frame.h"

#include <deque>

namespace qv {
namespace {

std::deque<int> pendingTyped;
bool pendingBackspace = false;

int nextTyped() {
    if (pendingTyped.empty()) return 0;
    const int c = pendingTyped.front();
    pendingTyped.pop_front();
    return c;
}

bool takeBackspace() {
    return std::exchange(pendingBackspace, false);
}

} // namespace

void feedFriendsTyping(FriendsUi& ui, FrameInput& input) {
    pendingTyped.clear();
    pendingBackspace = false;
    ui.readChar = nextTyped;
    ui.backspacePressed = takeBackspace;
    if (ui.view != FriendsView::EnterCode && ui.view != FriendsView::ChooseName) return;
    for (const int c : takeTyped(input))
        pendingTyped.push_back(c);
    pendingBackspace = std::exchange(input.backspace, false);
}

} // namespace qv

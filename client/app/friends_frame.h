// The Friends client's part of a frame: its typed characters from the frame's one keyboard read, and the
// launch requests and maps that the Friends views hand to the game.
#pragma once

#include "client/app/frame_input.h"
#include "services/friends/friendsui.h"

namespace qv {

// Gives the frame's typed characters and Backspace to the Friends client while one of its entry views is
// open; other views leave them to the rest of the frame.
void feedFriendsTyping(FriendsUi& ui, FrameInput& input);

} // namespace qv

// The Friends screen: one immediate-mode function that draws the current view or, in the click pass,
// hit-tests the same controls, so drawing and pressing can never disagree.
#pragma once

#include "core/model/match.h"
#include "services/friends/friendsui.h"

#include <raylib.h>

#include <string_view>

namespace qv {

using ButtonFunction = void (*)(std::string_view text, bool selected, bool enabled, Rectangle rect,
                                Vector2 pointer);
using LabelFunction = void (*)(std::string_view text, float x, float y, int size, Color colour, bool centred);

void friendsScreen(FriendsUi& ui, bool clickPass, bool gameInProgress, ButtonFunction button,
                   LabelFunction label, float pointerX, float pointerY);

// A game the player would lose by playing a shared map: resumable and not decided.
bool gameInProgress(const Match& match);
// No request is in flight and the pilot's own code is known.
bool friendsReady(const FriendsUi& ui);
// The presence shown for a friend: 0 unknown unless the last good reply is under a minute old.
int32_t shownPresence(const FriendsUi& ui, const FriendEntry& entry);
// The status line's text and whether it is the warning.
std::string friendsStatusText(const FriendsUi& ui);
// The message of the invite view for the looked-up code.
std::string inviteMessage(const FriendsUi& ui);
// The run of FRIEND entries the share view lists: [first, end).
size_t firstFriendEntry(const FriendsUi& ui);
size_t endOfFriendEntries(const FriendsUi& ui);
// Adds a key of the on-screen keyboard to the edit buffer, keeping its limit.
void pressEntryKey(FriendsUi& ui, char key, size_t limit);
// True when the name is 1 to 16 of letters, digits, '-' and '_'.
bool isValidPilotName(std::string_view name);

} // namespace qv

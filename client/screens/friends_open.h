// The ways into the Friends screen from elsewhere in the game, and the toast it leaves behind.
#pragma once

#include "client/app/launch_request.h"
#include "core/maps/mapspec.h"
#include "services/friends/friendsui.h"

#include <optional>
#include <string>

namespace qv {

// With a map: the share view, keeping the map to send; without: the friend list. Either way the list is
// asked for again unless a request is already in flight.
void openFriends(FriendsUi& ui, std::optional<MapSpec> map);
// The friend list's refresh, then the pilot's own page.
void openPilot(FriendsUi& ui);
// The invite view for a friend code; the look-up goes out on the next frame.
void openFriendInvite(FriendsUi& ui, const std::string& code, FriendsView returnView);
void openSharedMap(FriendsUi& ui, const MapSpec& map);
// A request from the command line or another instance: the invite view or the shared-map view.
void openLaunchRequest(FriendsUi& ui, const LaunchRequest& request);
// The map chosen to play, moved out.
std::optional<MapSpec> takeMapToPlay(FriendsUi& ui);
// The toast while it lasts.
std::optional<std::string> friendsToastText(const FriendsUi& ui);

} // namespace qv

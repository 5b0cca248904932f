// Opening the Friends screen in one of its views.
#include "client/screens/friends_open.h"

#include <utility>

namespace qv {

void openFriends(FriendsUi& ui, std::optional<MapSpec> map) {
    ui.view = map ? FriendsView::ShareMap : FriendsView::FriendList;
    ui.mapToShare = std::move(map);
    ui.mapSent = false;
    ui.pageStart = 0;
    ui.statusText.clear();
    sendFriendsRequest(ui, "LIST", "");
}

void openPilot(FriendsUi& ui) {
    openFriends(ui, std::nullopt);
    ui.view = FriendsView::Pilot;
}

std::optional<std::string> friendsToastText(const FriendsUi& ui) {
    if (ui.toastText.empty() || ui.now() >= ui.toastExpiry) return std::nullopt;
    return ui.toastText;
}

} // namespace qv

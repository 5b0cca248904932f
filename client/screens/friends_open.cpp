// Opening the Friends screen in one of its views.
#include "client/screens/friends_open.h"

#include <utility>

namespace qv {

// Openers put the Friends screen into a view by writing to the shared FriendsUi, clearing old
// status text so that it can't turn up in the new view. Results come back through the same record:
// a chosen map is moved out once, and the toast can be read until its expiry.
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
    // Set after openFriends, which has just written FriendList into the view.
    ui.view = FriendsView::Pilot;
}

void openFriendInvite(FriendsUi& ui, const std::string& code, FriendsView returnView) {
    ui.view = FriendsView::FriendInvite;
    ui.inviteCode = code;
    ui.inviterName.clear();
    ui.inviterFound = false;
    ui.statusText.clear();
    ui.inviteReturnView = returnView;
    ui.inviteLookupDue = true;
    ui.nextRefresh = 0;
}

void openSharedMap(FriendsUi& ui, const MapSpec& map) {
    ui.view = FriendsView::SharedMap;
    ui.returnView = FriendsView::Closed;
    ui.shownMap = map;
    ui.selectedMail.clear();
    ui.statusText.clear();
}

void openLaunchRequest(FriendsUi& ui, const LaunchRequest& request) {
    if (const std::string* code = request.friendCode()) {
        openFriendInvite(ui, *code, FriendsView::Closed);
    } else if (const MapSpec* map = request.map()) {
        openSharedMap(ui, *map);
    }
}

std::optional<MapSpec> takeMapToPlay(FriendsUi& ui) {
    std::optional<MapSpec> map = std::move(ui.mapToPlay);
    // A moved-from optional still counts as holding a value, so without the reset the next call
    // would hand out a map again.
    ui.mapToPlay.reset();
    return map;
}

std::optional<std::string> friendsToastText(const FriendsUi& ui) {
    if (ui.toastText.empty() || ui.now() >= ui.toastExpiry) return std::nullopt;
    return ui.toastText;
}

} // namespace qv

// The Friends client's requests, reply handling, refresh timer and typed input.
#include "services/friends/friendsui.h"

#include "services/friends/friendsreply.h"
#include "services/net/lines.h"
#include "services/storage/pilotkey.h"

#include <algorithm>
#include <exception>

namespace qv {

namespace {

// Runs the Friends client by polling, with one request at a time. A non-empty ui.request means a
// request is under way and keeps sendFriendsRequest from starting another. pollFriends first
// collects a finished reply, which sets the status and goes through parseFriendsReply into the
// shared FriendsUi. It then sends an invite lookup or a list refresh when one is due, and takes
// typed input last.
bool isInFlight(const FriendsUi& ui) {
    return static_cast<bool>(ui.request);
}

// The reply of a finished request, absent while it runs. A failure is told apart by the machine's network
// state: offline, or a server that could not be reached.
std::optional<FriendsUi::Reply> takeReply(FriendsUi& ui) {
    std::optional<FriendsUi::Reply> reply;
    try {
        // Called again on each poll; an empty result means still running and leaves the request in
        // place. A body or an exception ends it and frees the slot.
        std::optional<std::string> body = ui.request();
        if (!body) return std::nullopt;
        reply = FriendsUi::Reply{1, std::move(*body)};
    } catch (const std::exception&) {
        reply = FriendsUi::Reply{isKnownOffline() ? 2 : 3, {}};
    }
    ui.request = nullptr;
    return reply;
}

void collect(FriendsUi& ui, int64_t now) {
    if (!isInFlight(ui)) return;
    std::optional<FriendsUi::Reply> reply = takeReply(ui);
    if (!reply) return;
    // The number is cast directly, so 1, 2 and 3 in takeReply must keep matching the values of
    // FriendsStatus.
    ui.status = FriendsStatus(reply->status);
    // An "ERR" answer counts as readable and keeps its status; BadReply is for text that can't be
    // parsed.
    if (reply->status == 1 && !parseFriendsReply(ui, reply->body)) ui.status = FriendsStatus::BadReply;
    // Cleared only after parsing, because parseFriendsReply needs it to close the share view.
    ui.mapSent = false;
    if (ui.status != FriendsStatus::Ok) {
        ui.statusText.clear();
        // Makes the failed lookup due again; pollFriends retries it once nextRefresh has passed.
        if (ui.view == FriendsView::FriendInvite) ui.inviteLookupDue = true;
    }
    ui.nextRefresh = now + (ui.view == FriendsView::Closed ? kFriendsBackgroundRefreshNs : kFriendsRefreshNs);
}

bool isListView(FriendsView view) {
    return view == FriendsView::FriendList || view == FriendsView::Pilot || view == FriendsView::AddFriend ||
           view == FriendsView::Inbox || view == FriendsView::ShareMap;
}

// Digits are taken in both typing views, letters, '-' and '_' only while choosing a name.
bool acceptsTyped(FriendsView view, int c) {
    if (c >= '0' && c <= '9') return true;
    if (view != FriendsView::ChooseName) return false;
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}

void takeTyping(FriendsUi& ui) {
    if (ui.view != FriendsView::EnterCode && ui.view != FriendsView::ChooseName) return;
    const size_t limit = ui.view == FriendsView::EnterCode ? kFriendCodeDigits : 16;
    if (ui.readChar) {
        // The window queues a bounded number of characters a frame; the cap only guards a broken source.
        for (int taken = 0, c; taken < 1024 && (c = ui.readChar()) != 0; ++taken)
            if (acceptsTyped(ui.view, c) && ui.editBuffer.size() < limit) ui.editBuffer += char(c);
    }
    // Backspace comes after the typed characters, so it removes the newest: "12", then a typed 3
    // and a backspace in one poll, leaves "12".
    if (ui.backspacePressed && ui.backspacePressed() && !ui.editBuffer.empty()) ui.editBuffer.pop_back();
}

} // namespace

// The key may be empty here; sendFriendsRequest asks again, with true, when it first needs one.
FriendsUi::FriendsUi() : key(pilotKey(false)) {}

std::string friendsErrorText(std::string_view code) {
    if (code == "unknown_code") return "No pilot has that code. Check all eight digits.";
    if (code == "friends_only") return "Both pilots must accept before sending a map.";
    if (code == "inbox_full") return "Their inbox is full.";
    if (code == "list_full") return "The friend list is full.";
    if (code == "rate_limit") return "Please try again in a minute.";
    return "Could not complete the Friends request.";
}

// Sort rank for the list: requests first, then friends, then everything else.
int friendKindOrder(const FriendEntry& entry) {
    if (entry.kind == "REQUEST") return 0;
    if (entry.kind == "FRIEND") return 1;
    return 2;
}

int friendsBadgeCount(const FriendsUi& ui) {
    int requests = int(std::count_if(ui.friends.begin(), ui.friends.end(),
                                     [](const FriendEntry& entry) { return entry.kind == "REQUEST"; }));
    return requests + int(ui.inbox.size());
}

// Returns without a message while another request runs, so a caller that must know whether its
// command went out has to look at ui.request.
void sendFriendsRequest(FriendsUi& ui, const std::string& command, const std::string& successText) {
    if (isInFlight(ui)) return;
    if (ui.key.empty()) ui.key = pilotKey(true);
    // Set before the key check, so that a missing key waits for the next refresh instead of asking
    // on every poll.
    ui.nextRefresh = ui.now() + kFriendsRefreshNs;
    if (ui.key.empty()) {
        ui.statusText = kNoPilotProfileText;
        return;
    }
    // Kept until the reply arrives, when parseFriendsReply shows it. Refreshes pass an empty text
    // and so don't overwrite a status message.
    ui.successText = successText;
    ui.requestIsList = command == "LIST";
    const std::string line = "SOCIAL " + ui.key + " " + command;
    try {
        ui.request = ui.launch(line);
    } catch (const std::exception&) {
        // No thread to run it on: it fails like an unreachable server.
        ui.request = []() -> std::optional<std::string> { throw std::runtime_error("Connection failed"); };
    }
}

// Returns true for any answer it understands, errors included; false makes collect report
// BadReply.
bool parseFriendsReply(FriendsUi& ui, std::string_view reply) {
    WordReader words{reply};
    std::optional<std::string_view> first = words.next(), second = words.next();
    if (!first || !second) return false;
    if (*first == "ERR") {
        ui.statusText = friendsErrorText(*second);
        return true;
    }
    if (*first != "PILOT") return false;
    // Parsed into a separate snapshot first, so a malformed reply leaves the lists on screen
    // untouched.
    std::optional<FriendsSnapshot> snapshot = readFriendsSnapshot(reply);
    if (!snapshot) return false;
    const int64_t now = ui.now();
    ui.ownCode = std::move(snapshot->ownCode);
    ui.ownName = std::move(snapshot->ownName);
    ui.friends = std::move(snapshot->friends);
    ui.inbox = std::move(snapshot->inbox);
    if (ui.view == FriendsView::FriendInvite)
        for (const auto& [code, name] : snapshot->inviters)
            if (code == ui.inviteCode) {
                ui.inviterName = name;
                ui.inviterFound = true;
            }
    ui.lastGoodReply = now;
    // A stable sort keeps the reply's order within each rank: FRIEND a, REQUEST b, REQUEST c
    // becomes b, c, a.
    std::stable_sort(ui.friends.begin(), ui.friends.end(), [](const FriendEntry& a, const FriendEntry& b) {
        return friendKindOrder(a) < friendKindOrder(b);
    });
    if (!ui.successText.empty())
        ui.statusText = ui.successText;
    else if (ui.statusText == kNoPilotProfileText)
        ui.statusText.clear();
    // Closing the view here happens before collect sets nextRefresh, so the background interval
    // applies from this reply on.
    if (ui.mapSent && ui.view == FriendsView::ShareMap) {
        ui.toastText = ui.successText;
        ui.toastExpiry = now + kFriendsToastNs;
        ui.view = FriendsView::Closed;
    }
    return true;
}

void pollFriends(FriendsUi& ui, bool background) {
    const int64_t now = ui.now();
    // Goes first because it frees the request slot, letting a new request start in the same poll.
    collect(ui, now);
    bool sentLookup = false;
    if (ui.view == FriendsView::FriendInvite && !isInFlight(ui) && ui.inviteLookupDue &&
        ((ui.status == FriendsStatus::Ok && !ui.ownCode.empty()) || now >= ui.nextRefresh)) {
        // Without an own code the list is fetched first and the lookup stays due, so a later poll
        // sends the INVITE once that reply has filled in the code.
        if (ui.ownCode.empty()) {
            sendFriendsRequest(ui, "LIST", "");
        } else {
            // Cleared before sending so the lookup isn't repeated after success; collect sets it
            // again on failure.
            ui.inviteLookupDue = false;
            sendFriendsRequest(ui, "INVITE " + ui.inviteCode, "");
        }
        sentLookup = isInFlight(ui);
    }
    // With the view closed, a refresh needs both `background` and an existing key, so background
    // polling never reaches the pilotKey(true) call.
    if (!sentLookup && !isInFlight(ui) && now >= ui.nextRefresh &&
        (isListView(ui.view) || (ui.view == FriendsView::Closed && background && !ui.key.empty())))
        sendFriendsRequest(ui, "LIST", "");
    takeTyping(ui);
}

} // namespace qv

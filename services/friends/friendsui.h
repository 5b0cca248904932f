// The Friends client: the friend list, requests, invite look-ups, the pilot name and maps sent between
// friends, one "SOCIAL" request at a time, refreshed on a timer and read from a strict snapshot reply.
#pragma once

#include "core/maps/mapspec.h"
#include "services/net/transport.h"
#include "services/steadyclock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class FriendsView : int32_t {
    Closed = 0,
    FriendList = 1,
    Pilot = 2,
    AddFriend = 3,
    FriendInvite = 4,
    Inbox = 5,
    ShareMap = 6,
    EnterCode = 7,
    ChooseName = 8,
    SharedMap = 10,
    ConfirmReplace = 11,
    FriendDetails = 12,
    ConfirmRemove = 13,
};

enum class FriendsStatus : int32_t { None = 0, Ok = 1, Offline = 2, Unreachable = 3, BadReply = 4 };

struct FriendEntry {
    std::string kind; // "FRIEND", "REQUEST" (sent to this pilot) or "PENDING" (sent by this pilot)
    std::string code;
    std::string name;
    int32_t presence = 0; // 0 unknown, 1 offline, 2 online
    bool operator==(const FriendEntry&) const = default;
};

struct InboxMap {
    std::string mailId;
    std::string sender;
    MapSpec spec;
    bool operator==(const InboxMap&) const = default;
};

inline constexpr int64_t kFriendsRefreshNs = 8 * kNsPerSecond;
inline constexpr int64_t kFriendsBackgroundRefreshNs = 45 * kNsPerSecond;
inline constexpr int64_t kFriendsToastNs = 3 * kNsPerSecond;
inline constexpr size_t kFriendCodeDigits = 8;
inline constexpr const char* kNoPilotProfileText = "Could not save this device's pilot profile.";

// Typed input from the window: the next queued character (0 when none) and whether backspace was pressed.
using CharReader = int (*)();
using KeyPressed = bool (*)();

struct FriendsUi {
    struct Reply {
        int32_t status = 0; // 1 reply received, 2 offline, 3 unreachable
        std::string body;
    };

    FriendsView view = FriendsView::Closed;
    FriendsView returnView = FriendsView::Closed;
    std::string key;
    std::string ownCode;
    std::string ownName;
    std::string editBuffer;
    std::string statusText;
    std::string successText;
    std::string selectedMail;
    std::string selectedFriendCode;
    std::string selectedFriendName;
    std::string inviteCode;
    std::string inviterName;
    bool inviterFound = false; // the look-up found the code; an unnamed pilot has an empty name
    std::string toastText;
    bool inviteLookupDue = false;
    bool mapSent = false;
    FriendsView inviteReturnView = FriendsView::Closed;
    int64_t toastExpiry = 0;
    std::vector<FriendEntry> friends;
    std::vector<InboxMap> inbox;
    std::optional<MapSpec> mapToShare;
    std::optional<MapSpec> shownMap;
    std::optional<MapSpec> mapToPlay;
    uint64_t pageStart = 0;
    PollFunction request; // the request in flight; empty = none
    int64_t nextRefresh = 0;
    int64_t lastGoodReply = 0;
    FriendsStatus status = FriendsStatus::None;
    bool requestIsList = false;
    // Seams: how a request is started, what time it is, and the window's typed input (none without a window).
    RequestLauncher launch = startRequest;
    NowFunction now = steadyNowNs;
    CharReader readChar = nullptr;
    KeyPressed backspacePressed = nullptr;

    // Reads the device key without creating one.
    FriendsUi();
};

// Starts "SOCIAL <key> <command>" unless a request is in flight (then the command is dropped).
void sendFriendsRequest(FriendsUi& ui, const std::string& command, const std::string& successText);
// Reads an "ERR" reply or a snapshot into the record; false for a bad reply (nothing changes then).
bool parseFriendsReply(FriendsUi& ui, std::string_view reply);
// The per-frame step: collect, invite look-up, refresh, typing.
void pollFriends(FriendsUi& ui, bool background);
int friendKindOrder(const FriendEntry& entry);
int friendsBadgeCount(const FriendsUi& ui);
// The status text of an "ERR" code.
std::string friendsErrorText(std::string_view code);

} // namespace qv

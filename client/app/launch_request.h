// What the command line or a second instance asks for: a map, or a friend code from a friend link; the
// queue of requests handed over while the game runs; and the clipboard used by the Friends screens.
#pragma once

#include "core/maps/mapspec.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qv {

// A map, or a friend code of exactly eight ASCII digits.
struct LaunchRequest {
    std::variant<MapSpec, std::string> value;

    bool isMap() const { return std::holds_alternative<MapSpec>(value); }
    const MapSpec* map() const { return std::get_if<MapSpec>(&value); }
    const std::string* friendCode() const { return std::get_if<std::string>(&value); }
};

inline constexpr size_t kMaxFriendLinkBytes = 160;
inline constexpr size_t kMaxHandOverBytes = 3000;
inline constexpr size_t kMaxQueuedLaunchRequests = 16;
inline constexpr size_t kMaxClipboardBytes = 3128;

std::optional<LaunchRequest> parseLaunchArgument(std::string_view text);
// The command line "--map-file <path>" exactly; the file is read with the saved-map reader.
std::optional<LaunchRequest> parseMapFileArgument(int argc, const char* const* argv);
std::optional<std::string> parseFriendLink(std::string_view text, bool allowBareCode);
std::string friendInviteLink(std::string_view code);
// The hand-over text of a request: the friend link of a code, or the map's share code.
std::string handOverText(const LaunchRequest& request);
// The receiver's name: which kind of running game takes requests (one per kind in local-workshop mode).
std::string receiverPropertyName();

// The queue of requests handed over by later instances, drained by the main loop.
std::deque<LaunchRequest>& launchRequestQueue();
std::optional<LaunchRequest> popLaunchRequest();
void clearLaunchRequest(std::optional<LaunchRequest>& request);

// The clipboard: empty when there is none or it is longer than 3128 bytes.
std::string readClipboardText();
// In local-workshop mode web links of the product's page are pointed at the local server first. True
// only when the clipboard holds exactly the text afterwards.
bool copyToClipboard(std::string_view text);
// The text copyToClipboard puts on the clipboard.
std::string clipboardTextFor(std::string_view text);

} // namespace qv

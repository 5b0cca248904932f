// Friend links, launch arguments, the hand-over queue and the clipboard.
#include "client/app/launch_request.h"

#include "core/maps/maplinks.h"
#include "services/net/transport.h"
#include "services/storage/savedmaps.h"

#include <raylib.h>

#include <cstdlib>
#include <cstring>

namespace qv {
namespace {

// Turns links and command-line arguments into launch requests, keeps the queue of requests waiting
// for the game, and converts text on its way to and from the clipboard. Parsing yields nothing on
// bad input instead of an error. handOverText is the way back from a request to text;
// kFriendScheme and kFriendPath serve both directions, so changing one affects writing and reading
// alike.
constexpr std::string_view kFriendScheme = "quorvane://friend/";
constexpr std::string_view kFriendPath = "/Quorvane/?friend=";
constexpr std::string_view kMapPath = "/Quorvane/?map=";
constexpr std::string_view kLocalServer = "http://127.0.0.1:47832";

bool isBlank(char c) {
    return c == ' ' || c == '\r' || c == '\t' || c == '\n';
}

// Returns a view into the caller's text, which must outlive the result.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isEightDigits(std::string_view text) {
    if (text.size() != 8) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string webPrefix() {
    return "https://" + std::string(webHost());
}

} // namespace

std::optional<std::string> parseFriendLink(std::string_view text, bool allowBareCode) {
    // The limit applies before trimming, so surrounding blanks count towards it.
    if (text.size() > kMaxFriendLinkBytes) return std::nullopt;
    std::string_view rest = trimmed(text);
    if (rest.empty()) return std::nullopt;
    const std::string prefixes[] = {
        std::string(kFriendScheme),
        webPrefix() + std::string(kFriendPath),
        "https://www." + std::string(webHost()) + std::string(kFriendPath),
        std::string(kLocalServer) + std::string(kFriendPath),
    };
    bool matched = false;
    for (const std::string& prefix : prefixes) {
        if (rest.substr(0, prefix.size()) == prefix) {
            rest.remove_prefix(prefix.size());
            matched = true;
            break;
        }
    }
    if (!matched && !allowBareCode) return std::nullopt;
    // The rest must be exactly eight digits: 12345678 passes, while 1234567 or a further query
    // parameter after the code fails.
    if (!isEightDigits(rest)) return std::nullopt;
    return std::string(rest);
}

std::optional<LaunchRequest> parseLaunchArgument(std::string_view text) {
    if (std::optional<std::string> code = parseFriendLink(text, false))
        return LaunchRequest{std::move(*code)};
    if (std::optional<MapSpec> map = parseMapLink(text)) return LaunchRequest{std::move(*map)};
    return std::nullopt;
}

std::optional<LaunchRequest> parseMapFileArgument(int argc, const char* const* argv) {
    // The exact count means the program name, the option and one path; extra arguments are not
    // ignored but make the call yield nothing.
    if (argc != 3 || !argv || !argv[1] || !argv[2]) return std::nullopt;
    if (std::strcmp(argv[1], "--map-file") != 0) return std::nullopt;
    if (std::optional<MapSpec> map = loadMapFile(argv[2])) return LaunchRequest{std::move(*map)};
    return std::nullopt;
}

std::string friendInviteLink(std::string_view code) {
    return webPrefix() + std::string(kFriendPath) + std::string(code);
}

std::string handOverText(const LaunchRequest& request) {
    if (const std::string* code = request.friendCode()) return std::string(kFriendScheme) + *code;
    // Relies on a request holding a map whenever it holds no friend code.
    return mapCodeOf(*request.map());
}

std::string receiverPropertyName() {
    if (!isLocalWorkshop()) return "Quorvane.MapReceiver.1";
    const char* pilot = std::getenv("QUORVANE_WORKSHOP_PILOT");
    // Anything but "guest", an unset variable included, takes the Creator name, so two local
    // instances can receive side by side under different names.
    return pilot && std::string_view(pilot) == "guest" ? "Quorvane.Workshop.Guest"
                                                       : "Quorvane.Workshop.Creator";
}

std::deque<LaunchRequest>& launchRequestQueue() {
    static std::deque<LaunchRequest> queue;
    return queue;
}

std::optional<LaunchRequest> popLaunchRequest() {
    std::deque<LaunchRequest>& queue = launchRequestQueue();
    if (queue.empty()) return std::nullopt;
    LaunchRequest request = std::move(queue.front());
    queue.pop_front();
    return request;
}

void clearLaunchRequest(std::optional<LaunchRequest>& request) {
    request.reset();
}

std::string readClipboardText() {
    const char* text = GetClipboardText();
    if (!text) return {};
    // Scanning one byte past the limit tells a text of exactly kMaxClipboardBytes, which is kept,
    // from a longer one, which gives an empty result instead of a cut one.
    const size_t length = strnlen(text, kMaxClipboardBytes + 1);
    if (length > kMaxClipboardBytes) return {};
    return std::string(text, length);
}

std::string clipboardTextFor(std::string_view text) {
    std::string out(text);
    if (!isLocalWorkshop()) return out;
    const std::string web = webPrefix();
    const bool mapLink = out.rfind(web + std::string(kMapPath), 0) == 0;
    const bool friendLink = out.rfind(web, 0) == 0 && parseFriendLink(out, false).has_value();
    // Swaps the web prefix for the local server and keeps path and query; other text is returned
    // unchanged.
    if (mapLink || friendLink) out = std::string(kLocalServer) + out.substr(web.size());
    return out;
}

bool copyToClipboard(std::string_view text) {
    const std::string wanted = clipboardTextFor(text);
    SetClipboardText(wanted.c_str());
    const char* now = GetClipboardText();
    // Reading the clipboard back shows whether the text arrived, as SetClipboardText returns no
    // result.
    return now && wanted == now;
}

} // namespace qv

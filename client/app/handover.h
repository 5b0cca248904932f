// Hand-over between instances: a second game started with a link passes its request to the running one
// over a Unix-domain socket in the abstract namespace, named after the receiver and the user id. Both
// ends check the peer's user id and refuse another user.
#pragma once

#include "client/app/launch_request.h"

#include <string>

namespace qv {

inline constexpr uint32_t kHandOverTag = 0x51564D31; // "QVM1"
inline constexpr int kHandOverTimeoutMs = 1500;

// The socket name for a receiver name and user id (without the leading zero byte of the abstract namespace).
std::string handOverSocketName(const std::string& receiverName, unsigned uid);

// Sends the request to a running game of this user; true when it was queued there.
bool handOverToRunningInstance(const LaunchRequest& request);
bool sendHandOver(const std::string& socketName, const std::string& text, int timeoutMs);

// The receiving side. install starts the helper thread (false when another game already receives), which
// accepts and reads the connections, checks the sender's user, the tag, the length and the text, and keeps
// a silent peer no longer than the hand-over timeout. serve runs on the main thread each frame and never
// waits: it answers the complete requests the helper has read and queues them while fewer than 16 wait.
// remove stops the helper thread and releases the socket (before the window closes).
using WakeFunction = void (*)();
using FrontFunction = void (*)();
bool installLinkReceiver(const std::string& socketName, WakeFunction wake, FrontFunction bringToFront);
bool installLinkReceiver();
// Returns how many requests were queued.
int serveLinkReceiver();
void removeLinkReceiver();

// For tests: a sender whose user id differs from ours is refused; the check is this function.
bool peerIsSameUser(int socketFd);

} // namespace qv

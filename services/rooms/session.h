// The game's side of an online room: request lines, one request in flight, polling, retries and the
// predicates the screens read.
#pragma once

#include "core/model/turns.h"
#include "services/net/transport.h"
#include "services/rooms/reply.h"
#include "services/steadyclock.h"

#include <cstdint>
#include <deque>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Which online screen is shown; the session holds it as a plain number.
struct OnlineScreen {
    enum : int32_t { None = 0, Menu = 1, RoomSetup = 2, QuickMatch = 3, EnterCode = 4, InRoom = 5 };
};

struct PendingLaunch {
    int32_t seq = 0;
    int32_t from = 0;
    int32_t to = 0;
    int32_t ships = 0;
    bool operator==(const PendingLaunch&) const = default;
};

// How requests leave and what time it is: postRequest and the steady clock, or a test's script.
using RoomTransport = std::string (*)(const std::string& line);
using SteadyClock = int64_t (*)(); // nanoseconds

inline constexpr size_t kMaxPendingLaunches = 8;

struct RoomSession {
    int32_t screen = OnlineScreen::None;
    int32_t aiSeats = 0;
    std::string codeEntry;
    std::string roomCode;
    std::string statusLine;
    std::string status; // "connecting", "waiting", "playing", "finished", "closed"; empty = no room
    int32_t game = 0;
    int32_t turn = 0;
    bool acted = false;
    bool member = true;
    int32_t seat = 0;
    int32_t players = 0;
    int32_t capacity = 0;
    int32_t active = 0;
    int32_t actedCount = 0;
    int32_t rosterPage = 0;
    std::vector<std::string> roster;
    bool quick = false;
    bool live = false;
    int32_t orderLimit = 32;
    std::vector<TurnOrder> plannedOrders;
    std::string token;
    std::string inFlight;
    std::deque<std::string> queue;
    std::deque<PendingLaunch> pendingLaunches;
    int32_t nextLaunchSeq = 1;
    int64_t lastImpactTick = -1;
    int64_t launchFailureUntil = 0;
    std::future<std::string> reply;
    int64_t nextRequestAt = 0;
    bool actionSent = false;
    bool resync = false;
    RoomTransport transport;
    SteadyClock clock;

    explicit RoomSession(RoomTransport transport = postRequest, SteadyClock clock = steadyNowNs);
    RoomSession(const RoomSession&) = delete;
    RoomSession& operator=(const RoomSession&) = delete;
    ~RoomSession();
};

void joinRoom(RoomSession& session, const std::string& verb, const std::string& argument,
              const std::string& pilotName);
void requestStart(RoomSession& session);
void commitTurn(RoomSession& session);
void sendLaunches(RoomSession& session, const std::vector<TurnOrder>& launches);
void voteRematch(RoomSession& session);
void leaveRoom(RoomSession& session);
void showOnlineMenu(RoomSession& session);
std::optional<RoomUpdate> pumpRoom(RoomSession& session);
void applyPendingLaunches(const RoomSession& session, Board& board);
void waitRoomRequest(RoomSession& session);

bool canStartRoom(const RoomSession& session);
bool ordersBlocked(const RoomSession& session);
bool onlineGameOnBoard(const RoomSession& session);

} // namespace qv

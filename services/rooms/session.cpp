// The room client's request writers, the per-frame pump and its schedule, and the predicates.
#include "services/rooms/session.h"

#include "core/replay/snapshot.h"

#include <chrono>
#include <exception>
#include <limits>

namespace qv {

namespace {

// Moves the room forward from a single pump: the writers append request lines to the queue, and
// pumpRoom sends them one at a time on another thread, polling when none is waiting. joinRoom
// makes a token that is part of the session's lines; pumpRoom looks for it in inFlight, so a reply
// to an earlier session is collected but not applied. Setting nextRequestAt to 0 lets the next
// pump send at once, unless a request is still running. The predicates near the end tell the
// writers when an action is allowed.
constexpr int64_t kMs = 1000000;
constexpr int64_t kPollInterval = 1000 * kMs;
constexpr int64_t kLivePollInterval = 250 * kMs;
constexpr int64_t kRetryDelay = 2000 * kMs;

// actionSent holds back a second action until this one is answered. sendLaunches does not use this
// function, because several launches may be pending together.
void queueAction(RoomSession& session, std::string line) {
    session.actionSent = true;
    session.queue.push_back(std::move(line));
    session.nextRequestAt = 0;
}

bool ofThisSession(const RoomSession& session) {
    // The empty test is needed: find locates an empty string in any text, so after leaveRoom every
    // reply would seem to belong here.
    return !session.token.empty() && session.inFlight.find(session.token) != std::string::npos;
}

// A request that failed or could not start: the current session's lines other than POLL go back to the front.
void retryLater(RoomSession& session, int64_t now, bool current) {
    if (current) {
        session.statusLine = "Connection interrupted. Retrying...";
        // A POLL is not kept, since the pump writes a new one when the queue is empty. Other lines
        // return to the front so that their order holds.
        if (!session.inFlight.starts_with("POLL ")) session.queue.push_front(session.inFlight);
    }
    session.nextRequestAt = now + kRetryDelay;
}

} // namespace

RoomSession::RoomSession(RoomTransport transport, SteadyClock clock) : transport(transport), clock(clock) {
    initNetwork(); // on the main thread, before any request thread starts
}

// A request still running holds the session's transport; it must finish before the session goes.
RoomSession::~RoomSession() {
    waitRoomRequest(*this);
}

void joinRoom(RoomSession& session, const std::string& verb, const std::string& argument,
              const std::string& pilotName) {
    // A fresh token for each join is what separates this session's replies from those of the one
    // before.
    session.token = randomHexId();
    std::string line = verb + " " + session.token;
    if (!argument.empty()) line += " " + argument;
    // A quick match sends neither the lobby word nor the pilot's name.
    if (verb != "QUICK") {
        line += " lobby";
        if (!pilotName.empty()) line += " " + pilotName;
    }
    // Lines of an earlier session still queued go out first; the token check drops their replies.
    session.queue.push_back(std::move(line));
    session.screen = OnlineScreen::InRoom;
    session.quick = verb == "QUICK";
    // parseRoomReply compares the first reply with these fields, so values left from an earlier
    // room could make a new game look like a continued one.
    session.live = false;
    session.pendingLaunches.clear();
    session.nextLaunchSeq = 1;
    session.lastImpactTick = -1;
    session.launchFailureUntil = 0;
    session.status = "connecting";
    session.statusLine = "Connecting to " + std::string(webHost());
    session.roomCode.clear();
    session.plannedOrders.clear();
    session.actionSent = false;
    session.resync = false;
    session.acted = false;
    session.member = true;
    session.seat = session.players = session.capacity = session.active = session.actedCount = 0;
    session.rosterPage = session.aiSeats = session.game = session.turn = 0;
    session.roster.clear();
    session.nextRequestAt = 0;
}

void requestStart(RoomSession& session) {
    if (canStartRoom(session)) queueAction(session, "START " + session.token);
}

void commitTurn(RoomSession& session) {
    if (session.live || ordersBlocked(session)) return;
    // The planned orders stay in place here; parseRoomReply clears them when the turn changes or
    // the board is refreshed.
    queueAction(session, "TURN " + session.token + " " + std::to_string(session.game) + " " +
                             std::to_string(session.turn) + " " + writeTurnOrders(session.plannedOrders));
}

void sendLaunches(RoomSession& session, const std::vector<TurnOrder>& launches) {
    if (!session.live || ordersBlocked(session)) return;
    for (const TurnOrder& launch : launches) {
        // The server's acknowledgements set the numbering; it must not run past the top.
        if (session.nextLaunchSeq == std::numeric_limits<int32_t>::max()) break;
        int32_t seq = session.nextLaunchSeq++;
        // Recorded before any answer, so applyPendingLaunches can show the fleet at once. The same
        // number goes into the request and is matched when the reply is read.
        session.pendingLaunches.push_back(PendingLaunch{seq, launch.from, launch.to, launch.ships});
        session.queue.push_back("LAUNCH " + session.token + " " + std::to_string(session.game) + " " +
                                std::to_string(seq) + " " + std::to_string(launch.from) + " " +
                                std::to_string(launch.to) + " " + std::to_string(launch.ships));
    }
    session.nextRequestAt = 0;
}

void voteRematch(RoomSession& session) {
    // actionSent covers the time until the vote is answered, and acted the time after the server
    // has counted it.
    if (session.status == "finished" && session.players >= 2 && !session.actionSent && !session.acted)
        queueAction(session, "AGAIN " + session.token + " " + std::to_string(session.game));
}

void leaveRoom(RoomSession& session) {
    if (!session.token.empty()) {
        // Lines not yet sent are dropped, so LEAVE is next. It must be written before the token is
        // cleared below.
        session.queue.clear();
        session.queue.push_back("LEAVE " + session.token);
    }
    // A request in flight is not cancelled: with the token gone its reply is dropped.
    session.token.clear();
    session.status.clear();
    session.plannedOrders.clear();
    session.pendingLaunches.clear();
    session.live = false;
    session.screen = OnlineScreen::None;
    session.nextRequestAt = 0;
}

void showOnlineMenu(RoomSession& session) {
    session.screen = OnlineScreen::Menu;
    session.codeEntry.clear();
    session.statusLine.clear();
}

std::optional<RoomUpdate> pumpRoom(RoomSession& session) {
    std::optional<RoomUpdate> result;
    int64_t now = session.clock();
    // The future is valid from sending until its result is taken, which keeps requests to one at a
    // time. The zero wait never holds up a frame.
    if (session.reply.valid()) {
        if (session.reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
        bool counts = ofThisSession(session);
        try {
            // get() rethrows an exception from the transport, so a failed connection and a
            // malformed reply end in the same retry.
            std::string body = session.reply.get();
            if (counts) result = parseRoomReply(session, body);
            // Read after parsing, so a reply that starts a live game already brings the shorter
            // interval.
            int64_t interval =
                session.live && session.status == "playing" ? kLivePollInterval : kPollInterval;
            // With more lines queued the next one goes out in this same call, as the time test
            // below then passes.
            session.nextRequestAt = session.queue.empty() ? now + interval : now;
        } catch (const std::exception&) {
            retryLater(session, now, counts);
            result.reset();
        }
    }
    if (now >= session.nextRequestAt) {
        bool send = true;
        // Queued lines go first and do not depend on the screen, so LEAVE is still sent after the
        // room screen is gone.
        if (!session.queue.empty()) {
            // Kept after sending, because the token check, the retry and parseRoomReply all read
            // the line being answered.
            session.inFlight = std::move(session.queue.front());
            session.queue.pop_front();
        } else if (session.screen == OnlineScreen::InRoom && session.status != "closed" &&
                   !session.token.empty()) {
            session.inFlight = "POLL " + session.token;
        } else {
            send = false;
        }
        if (send) {
            try {
                // The async policy is required: a deferred task would never report ready to the
                // zero wait above.
                session.reply =
                    std::async(std::launch::async, session.transport, std::string(session.inFlight));
            } catch (const std::exception&) {
                retryLater(session, now, ofThisSession(session)); // no thread to run it on
            }
        }
    }
    return result;
}

void applyPendingLaunches(const RoomSession& session, Board& board) {
    for (const PendingLaunch& launch : session.pendingLaunches) {
        // A negative number would turn into a huge index in the casts. The fleet is launched for
        // player 1, the own side on a board seen from the own seat.
        if (launch.from >= 0 && launch.to >= 0)
            launchFleet(board, 1, static_cast<uint64_t>(launch.from), static_cast<uint64_t>(launch.to),
                        launch.ships);
    }
}

void waitRoomRequest(RoomSession& session) {
    // Waiting on a future that holds no request is undefined, hence the test.
    if (session.reply.valid()) session.reply.wait();
}

bool canStartRoom(const RoomSession& session) {
    return session.status == "waiting" && !session.quick && session.seat == 1 && session.players >= 2 &&
           !session.actionSent;
}

bool ordersBlocked(const RoomSession& session) {
    if (session.status != "playing" || !session.member) return true;
    // In a live game only the number of unanswered launches limits new ones. A turn-based game
    // allows one commit per turn, blocked by actionSent until it is answered and by acted
    // afterwards.
    if (session.live) return session.pendingLaunches.size() >= kMaxPendingLaunches;
    return session.acted || session.actionSent;
}

bool onlineGameOnBoard(const RoomSession& session) {
    return session.screen == OnlineScreen::InRoom &&
           (session.status == "playing" || session.status == "finished");
}

} // namespace qv

// The room reply reader: header, boards, roster and AI seats are all checked before the session changes.
#include "services/rooms/reply.h"

#include "core/replay/snapshot.h"
#include "services/net/lines.h"
#include "services/rooms/session.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace qv {

namespace {

// Turns one text reply into changes of a RoomSession and, when there is a new board to show, a
// RoomUpdate. parseRoomReply reads the header, takes two board lines, gives the remainder to
// readRoster, and then follows the live or the turn-based path. Both paths compare the reply with
// the game and turn kept from earlier replies, so those fields are overwritten only at the end.
// Malformed input leaves through fail as an exception, which pumpRoom turns into a retry; an ERR
// reply goes to readErrorReply and yields no update.
constexpr int64_t kLaunchFailureShown = 2000 * 1000000LL;
// Bounds the own seat, the room's capacity, and the capacity together with the AI seats.
constexpr int32_t kMaxSeat = 59;
constexpr size_t kMaxNameBytes = 16;

[[noreturn]] void fail(const char* text) {
    throw std::runtime_error(text);
}

// The next word as a number; false when there is none or it is not one.
bool nextNumber(WordReader& words, int32_t& value) {
    auto word = words.next();
    auto parsed = word ? parseInt32(*word) : std::nullopt;
    // A failed read leaves 0 in value, never an older number.
    value = parsed.value_or(0);
    return parsed.has_value();
}

int32_t headerNumber(WordReader& words) {
    int32_t value = 0;
    if (!nextNumber(words, value)) fail("Invalid match response");
    return value;
}

void readErrorReply(RoomSession& session, std::optional<std::string_view> code) {
    // Cleared for every error, because canStartRoom and ordersBlocked refuse further actions while
    // it is set.
    session.actionSent = false;
    std::string_view c = code.value_or("");
    if (c == "need_players") {
        session.statusLine = "Waiting for another player.";
        return;
    }
    if (c == "host_only") {
        session.statusLine = "Only the host can start.";
        return;
    }
    if (c == "illegal_orders" || c == "already_committed") {
        session.statusLine = "Orders rejected. Refreshing the board.";
        // Makes the next turn-based reply deliver a board even if game and turn are unchanged, and
        // drops the planned orders with it.
        session.resync = true;
        return;
    }
    // From here on every code, known or not, ends in "closed", which stops pumpRoom from polling.
    // A bad_request is read as a version mismatch only while connecting to a room that is not a
    // quick match.
    if (c == "room_unavailable")
        session.statusLine = "That room is full or no longer available.";
    else if (c == "expired")
        session.statusLine = "This session has expired.";
    else if (c == "rate_limit")
        session.statusLine = "Too many attempts. Try again in a minute.";
    else if (c == "upgrade_required" ||
             (c == "bad_request" && session.status == "connecting" && !session.quick))
        session.statusLine = "The client and server need matching private-room support.";
    else
        session.statusLine = "Match unavailable. Try again.";
    session.status = "closed";
}

struct Roster {
    int32_t players = 0;
    int32_t capacity = 2;
    int32_t active = 0;
    int32_t acted = 0;
    int32_t member = 1;
    int32_t aiSeats = 0;
    std::vector<std::string> names;
};

Roster readRoster(const RoomSession& session, std::string_view rest, const std::string& status, int32_t acted,
                  int32_t othersActed) {
    Roster roster;
    // These values describe a two-player match and stand when a quick match sends no roster. The
    // sum is made in 64 bits because neither header number has been range-checked.
    roster.players = status == "waiting" ? 1 : 2;
    roster.active = roster.players;
    int64_t actedSum = int64_t{acted} + othersActed;
    roster.acted = static_cast<int32_t>(std::clamp<int64_t>(actedSum, std::numeric_limits<int32_t>::min(),
                                                            std::numeric_limits<int32_t>::max()));

    WordReader words{rest};
    auto word = words.next();
    if (!word) {
        if (!session.quick) fail("Missing room roster");
        return roster;
    }
    if (*word != "ROOM") fail("Invalid room roster");
    int32_t values[5];
    for (int32_t& value : values)
        if (!nextNumber(words, value)) fail("Invalid room roster");
    auto [players, capacity, active, actedCount, member] = values;
    // At least one player is required; the page calculation in parseRoomReply divides players - 1
    // and relies on it not being negative.
    if (capacity < 2 || capacity > kMaxSeat || players < 1 || players > capacity || active < 0 ||
        active > capacity || actedCount < 0 || actedCount > players || (member != 0 && member != 1))
        fail("Invalid room roster");
    roster.players = players;
    roster.capacity = capacity;
    roster.active = active;
    roster.acted = actedCount;
    roster.member = member;

    // Names are read only for a waiting room that is not a quick match. Reading them in other
    // replies would swallow the BOTS word that may come next.
    if (status == "waiting" && !session.quick) {
        for (int32_t i = 0; i < players; ++i) {
            auto name = words.next();
            if (!name || name->size() > kMaxNameBytes) fail("Missing player name");
            roster.names.emplace_back(*name == "." ? std::string_view() : *name);
        }
    }

    word = words.next();
    if (!word) return roster;
    int32_t count = 0;
    // The AI part may be absent, but once there it must be complete. AI seats come on top of the
    // capacity: 56 seats with 3 AI are accepted, with 4 refused.
    if (*word != "BOTS" || !nextNumber(words, count) || count < 0 || count > 5 || capacity + count > kMaxSeat)
        fail("Invalid AI seats");
    roster.aiSeats = count;
    return roster;
}

// In the third line a lone "-" means there is no earlier board to read.
bool isDash(std::string_view line) {
    std::vector<std::string_view> words = splitWords(line);
    return words.size() == 1 && words[0] == "-";
}

} // namespace

std::optional<RoomUpdate> parseRoomReply(RoomSession& session, std::string_view reply) {
    std::string_view rest = reply;
    WordReader header{takeLine(rest)};
    auto first = header.next();
    if (first && *first == "ERR") {
        readErrorReply(session, header.next());
        return std::nullopt;
    }
    if (!first || *first != "OK") fail("Invalid match response");

    auto code = header.next();
    if (!code) fail("Invalid match response");
    int32_t seat = headerNumber(header);
    int32_t game = headerNumber(header);
    int32_t turn = headerNumber(header);
    auto statusWord = header.next();
    if (!statusWord) fail("Invalid match response");
    std::string status(*statusWord);
    int32_t acted = headerNumber(header);
    int32_t othersActed = headerNumber(header);
    if (seat < 1 || seat > kMaxSeat) fail("Invalid match response");

    auto mode = header.next();
    bool live = mode && *mode == "live";
    int32_t limit = 32;
    if (mode && *mode == "turn") {
        int32_t value = 0;
        // "turn 90" gives 60 and "turn 0" gives 1. Without a readable number the limit stays 32.
        if (nextNumber(header, value)) limit = std::clamp(value, 1, 60);
    }
    session.orderLimit = limit; // kept even when the rest of the reply is refused

    // Both lines are taken even when no board is read from them, because the roster starts after
    // them.
    std::string_view line2 = takeLine(rest);
    std::string_view line3 = takeLine(rest);
    Roster roster = readRoster(session, rest, status, acted, othersActed);

    std::optional<RoomUpdate> update;
    bool playing = status == "playing";
    bool inGame = playing || status == "finished";
    int64_t now = session.clock();
    if (live && inGame) {
        int32_t ackSeq = 0, ackResult = 0;
        // A live header goes on with the number of the last launch answered and its result, where
        // 0 means that launch failed.
        if (!nextNumber(header, ackSeq) || !nextNumber(header, ackResult))
            fail("Missing launch acknowledgement");
        bool continuing = session.live && game == session.game;
        RoomUpdate next;
        next.board = readSnapshot(line2, seat, 0, -1);
        // Both readers run before the live state changes, so an exception from them leaves the
        // ticks and pending launches alone.
        next.impacts = readImpacts(line3, next.board, seat, continuing ? session.lastImpactTick : -1);
        next.continuesLiveGame = continuing;

        session.lastImpactTick = next.board.tick;
        // Launches of another game must not be matched against this one's answers. Numbering
        // resumes after the server's: 7 gives 8, and a negative number gives 1.
        if (!continuing) {
            session.pendingLaunches.clear();
            session.nextLaunchSeq = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t{ackSeq} + 1, 1, std::numeric_limits<int32_t>::max()));
            session.launchFailureUntil = 0;
        }
        // An answer settles all launches up to its number, but the result applies only to the
        // exact one. With 4, 5 and 6 pending, answer 5 with result 0 removes 4 and 5 and reports
        // the failure of 5; 6 stays for applyPendingLaunches.
        while (!session.pendingLaunches.empty() && session.pendingLaunches.front().seq <= ackSeq) {
            if (session.pendingLaunches.front().seq == ackSeq && ackResult == 0)
                session.launchFailureUntil = now + kLaunchFailureShown;
            session.pendingLaunches.pop_front();
        }
        if (status == "finished") session.pendingLaunches.clear();
        update = std::move(next);
    } else if (!live && inGame) {
        // Most polls repeat what is known; they give no update and leave the planned orders alone.
        bool unchanged = game == session.game && turn == session.turn && roster.players == session.players &&
                         status == session.status;
        if (session.resync || !unchanged) {
            RoomUpdate next;
            next.board = readSnapshot(line2, seat, 1, -1);
            next.sameTurnOpen = !session.resync && game == session.game && turn == session.turn && playing;
            // The third line is used only when the turn moved on by exactly one: from 3 to 4, but
            // not from 3 to 5.
            bool nextTurn = game == session.game && int64_t{turn} == int64_t{session.turn} + 1;
            if (!session.resync && nextTurn && !isDash(line3))
                next.previousTurnBoard = readSnapshot(line3, seat, 1, -1);
            // Planned orders survive only while the same turn is still open, for example when just
            // the player count changed.
            if (session.resync || !next.sameTurnOpen) session.plannedOrders.clear();
            // Cleared after the boards were read, so a malformed reply leaves the refresh still
            // due.
            session.resync = false;
            session.actionSent = false;
            update = std::move(next);
        }
    }

    session.roomCode = std::string(*code);
    session.live = live;
    session.game = game;
    session.turn = turn;
    session.status = status;
    session.acted = acted != 0;
    session.seat = seat;
    session.players = roster.players;
    session.aiSeats = roster.aiSeats;
    session.capacity = roster.capacity;
    session.active = roster.active;
    session.actedCount = roster.acted;
    session.member = roster.member != 0;
    session.roster = std::move(roster.names);
    // Six names fit a page. When players leave, the page moves back to the last one that exists: 7
    // players allow page 1, 6 only page 0.
    session.rosterPage = std::min(session.rosterPage, (roster.players - 1) / 6);
    // A POLL may have been under way when an action was queued, so its reply does not count as the
    // answer to that action.
    if (!session.inFlight.starts_with("POLL ")) session.actionSent = false;
    session.statusLine = status == "closed" ? "The room closed or expired." : "";
    // The status line was just reset, so the failure text is set again on each reply until its two
    // seconds are over.
    if (live && playing && now < session.launchFailureUntil)
        session.statusLine = "Fleet could not launch. Check the source garrison.";
    return update;
}

} // namespace qv

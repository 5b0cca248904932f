// The room verbs. Every one is safe to repeat, because a client sends a line again when its reply was lost.
#include "tools/workshop-server/workshop.h"

#include "core/maps/maplinks.h"
#include "core/replay/snapshot.h"
#include "services/net/lines.h"

#include <algorithm>

namespace qv {

namespace {

const std::string kExpired = "ERR expired\n";
const std::string kUnavailable = "ERR room_unavailable\n";
const std::string kIllegal = "ERR illegal_orders\n";

// A pilot name echoed in a roster must stay one readable word.
std::optional<std::string> readName(std::string_view word) {
    // A dot means no name and comes back as an empty string, which roomReply writes as a dot
    // again; nullopt is kept for a word that is refused.
    if (word == ".") return std::string();
    if (word.empty() || word.size() > 16) return std::nullopt;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            return std::nullopt;
    return std::string(word);
}

// This checks the form alone. A code below kFirstRoomCode passes and then simply finds nothing in
// byCode.
bool isRoomCode(std::string_view word) {
    return word.size() == 6 && word.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<int32_t> numberIn(std::string_view word, int32_t low, int32_t high) {
    auto value = parseInt32(word);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// While the room waits there is no game to lose, so being present is enough. Afterwards the seat
// needs a planet or a fleet, so a beaten member who stays to watch holds up nobody's turn.
bool memberInPlay(const Room& room, const RoomMember& member) {
    if (!member.present) return false;
    if (room.status == "waiting") return true;
    return seatInPlay(room.board, member.seat);
}

// What counts as acting depends on the state: a committed turn while a turn-based game runs, a
// vote for another game once it is finished. A running live game has nothing to wait for.
bool hasActed(const Room& room, const RoomMember& member) {
    if (room.status == "playing" && !room.live) return member.committed;
    if (room.status == "finished") return member.votedAgain;
    return false;
}

std::string roomReply(const Room& room, const RoomMember& me, size_t myIndex) {
    bool inGame = room.status == "playing" || room.status == "finished";
    int32_t players = 0, active = 0, acted = 0, othersActed = 0;
    for (const RoomMember& member : room.members) {
        if (!member.present) continue;
        ++players;
        active += memberInPlay(room, member) ? 1 : 0;
        bool did = hasActed(room, member);
        acted += did ? 1 : 0;
        // Members are told apart by address, so me must refer to the element inside room.members;
        // with a copy the asker would be counted among the others.
        othersActed += did && &member != &me ? 1 : 0;
    }
    // Seats are dealt by startRoomGame, so until then the position in the list serves as the
    // number. In a game the stored seat holds, since leavers keep their place in the list.
    int32_t seat = inGame ? me.seat : static_cast<int32_t>(myIndex) + 1;
    // A live room does not count turns, so the number comes from the board's ticks, 20 to a turn:
    // tick 45 is reported as turn 2.
    int32_t turn = room.live ? static_cast<int32_t>(room.board.tick / 20) : room.turn;
    std::string reply = "OK " + room.code + " " + std::to_string(seat) + " " + std::to_string(room.game) +
                        " " + std::to_string(turn) + " " + room.status + " " +
                        (hasActed(room, me) ? "1" : "0") + " " + std::to_string(othersActed);
    // A live client learns from the last launch number and its result which launch was answered. A
    // turn-based client gets the order limit in the same place.
    if (room.live)
        reply += " live " + std::to_string(me.launchSeq) + " " + std::to_string(me.launchResult);
    else
        reply += " turn " + std::to_string(kRoomOrderLimit);
    reply += "\n";
    if (inGame) {
        reply += writeSnapshot(room.board) + "\n";
        if (room.live) {
            reply += std::to_string(room.recentImpacts.size());
            for (const Impact& impact : room.recentImpacts)
                reply += " " + writeImpact(impact);
            reply += "\n";
        } else {
            reply += room.previousTurn + "\n";
        }
    } else {
        // Without a game, dashes take the places of the board and of the previous turn or impacts,
        // so ROOM follows the same parts in every state.
        reply += "-\n-\n";
    }
    reply += "ROOM " + std::to_string(players) + " " + std::to_string(room.capacity) + " " +
             std::to_string(active) + " " + std::to_string(acted) + " " +
             (memberInPlay(room, me) ? "1" : "0");
    if (room.status == "waiting" && !room.quick) {
        for (const RoomMember& member : room.members)
            if (member.present) reply += " " + (member.name.empty() ? std::string(".") : member.name);
    }
    reply += "\n";
    if (room.aiSeats > 0) reply += "BOTS " + std::to_string(room.aiSeats) + "\n";
    return reply;
}

// A room's code is always one freshCode made, six digits from kFirstRoomCode.
int32_t codeIndex(const std::string& code) {
    // This reverses the last step of freshCode, giving the code's place in the resting marks. The
    // parse result is used unchecked, so no code from a request may be passed in.
    return *parseInt32(code) - kFirstRoomCode;
}

bool codeTaken(const Rooms& rooms, int32_t index) {
    return rooms.resting.marked[size_t(index)] ||
           rooms.byCode.contains(std::to_string(kFirstRoomCode + index));
}

// A code rests once: it is handed out only while neither a room holds it nor it rests.
void restCode(RestingCodes& resting, int32_t index, int64_t now) {
    if (resting.marked[size_t(index)]) return;
    // When the list is full the code that has rested longest is freed early. Mark and list entry
    // change together here and in wakeRestedCodes, so a code is marked exactly while it is listed.
    if (resting.byTime.size() >= kMaxRestingCodes) {
        resting.marked[size_t(resting.byTime.front().second)] = false;
        resting.byTime.pop_front();
    }
    resting.byTime.emplace_back(now, index);
    resting.marked[size_t(index)] = true;
}

void wakeRestedCodes(RestingCodes& resting, int64_t now) {
    // Codes are added in time order, so the walk can stop at the first one that has not rested for
    // longer than the delay.
    while (!resting.byTime.empty() && now - resting.byTime.front().first > kCodeReuseDelayNs) {
        resting.marked[size_t(resting.byTime.front().second)] = false;
        resting.byTime.pop_front();
    }
}

// A member who left may sit in another room by now: only the tokens still pointing here are cleared.
void closeRoom(Rooms& rooms, int64_t id, int64_t now) {
    auto found = rooms.rooms.find(id);
    if (found == rooms.rooms.end()) return;
    for (const RoomMember& member : found->second.members) {
        // dropMember has already taken a leaver's entry out of membersBySeen, so only those still
        // present have one to erase.
        if (member.present) rooms.membersBySeen.erase({member.seenAt, member.token});
        auto token = rooms.byToken.find(member.token);
        if (token != rooms.byToken.end() && token->second == id) rooms.byToken.erase(token);
    }
    // This refers to the string inside the room, so the room itself has to be erased last, after
    // its code has left byCode and gone to rest. A quick room's id may stay in quickWaiting, where
    // handleQuick skips it.
    const std::string& code = found->second.code;
    rooms.byCode.erase(code);
    restCode(rooms.resting, codeIndex(code), now);
    rooms.rooms.erase(found);
}

// A started room keeps the records of those who left, so the present flags decide and not the
// length of the list. A waiting room whose list has become empty passes the test too.
void closeIfEmpty(Rooms& rooms, int64_t id, int64_t now) {
    auto found = rooms.rooms.find(id);
    if (found != rooms.rooms.end() && std::none_of(found->second.members.begin(), found->second.members.end(),
                                                   [](const RoomMember& m) { return m.present; }))
        closeRoom(rooms, id, now);
}

// The token and seenAt must be set before the call, as both indexes are filled from them before
// the member is moved. Growing the list can move the other members, so references to them do not
// survive this.
void addMember(Rooms& rooms, Room& room, int64_t id, RoomMember member) {
    rooms.byToken[member.token] = id;
    rooms.membersBySeen.emplace(member.seenAt, member.token);
    room.members.push_back(std::move(member));
}

void seeMember(Rooms& rooms, RoomMember& member, int64_t now) {
    // The index entry is found by the old time, so it must go before seenAt changes; otherwise it
    // would stay behind where no later erase looks for it.
    rooms.membersBySeen.erase({member.seenAt, member.token});
    member.seenAt = now;
    rooms.membersBySeen.emplace(now, member.token);
}

// After members come and go: resolve a turn nobody else is waiting for, end a game nobody plays.
void settleRoom(Room& room) {
    if (room.status != "playing") return;
    bool anyInPlay = false, allCommitted = true;
    for (const RoomMember& member : room.members) {
        // Members who left or lost everything are not waited for, so the last commit or the last
        // departure among the others is what ends the turn.
        if (!memberInPlay(room, member)) continue;
        anyInPlay = true;
        allCommitted = allCommitted && member.committed;
    }
    // AI seats do not keep a game going: once no present member holds a planet or fleet, it is
    // finished even without a winner.
    if (!anyInPlay) {
        room.status = "finished";
        return;
    }
    if (!room.live && allCommitted) resolveRoomTurn(room);
}

void dropMember(Rooms& rooms, Room& room, size_t index) {
    RoomMember& member = room.members[index];
    rooms.byToken.erase(member.token);
    rooms.membersBySeen.erase({member.seenAt, member.token});
    member.present = false;
    // A waiting room closes the gap, so the next member moves up and the one at index 0 can start
    // the game. In a started game the record must stay: the AI seats are numbered after
    // members.size(), and erasing one would shift them onto other seats.
    if (room.status == "waiting")
        room.members.erase(room.members.begin() + static_cast<std::ptrdiff_t>(index));
    // The one who left may have been the last whose orders were missing, in which case the turn is
    // resolved now.
    settleRoom(room);
}

// Members silent for too long are gone; rooms nobody is in close, and their codes rest before reuse. Only
// the rooms of the silent members are visited, each in id order and its members from the last, and every
// member and code leaves its index once, so a request pays O(log n) amortised.
void sweepRooms(Rooms& rooms, int64_t now) {
    // The rooms are collected first because dropMember erases from membersBySeen, which the loop
    // below is walking. The set also visits a room once, however many of its members are silent.
    std::set<int64_t> silent;
    for (auto at = rooms.membersBySeen.begin();
         at != rooms.membersBySeen.end() && now - at->first > kMemberTimeoutNs;) {
        auto owner = rooms.byToken.find(at->second);
        if (owner == rooms.byToken.end()) {
            at = rooms.membersBySeen.erase(at); // no seat behind it
            continue;
        }
        silent.insert(owner->second);
        ++at;
    }
    for (int64_t id : silent) {
        // A token points only at an open room, since closeRoom clears those of its members, so
        // this look-up finds its room.
        Room& room = rooms.rooms.at(id);
        // Dropping from a waiting room shifts the members behind the gap. Going from the last to
        // the first leaves the indexes still to be visited unchanged.
        for (size_t i = room.members.size(); i-- > 0;)
            if (room.members[i].present && now - room.members[i].seenAt > kMemberTimeoutNs)
                dropMember(rooms, room, i);
    }
    for (int64_t id : silent)
        closeIfEmpty(rooms, id, now);
    wakeRestedCodes(rooms.resting, now);
}

// A place in a room, kept as an index and not as a member reference, so it outlasts a growing
// list. It goes stale when members before it are erased, as dropMember and startRoomGame may do.
struct Seat {
    Room* room = nullptr;
    int64_t id = 0;
    size_t index = 0;
    RoomMember& member() const { return room->members[index]; }
};

std::optional<Seat> findSeat(Rooms& rooms, std::string_view token) {
    auto found = rooms.byToken.find(std::string(token));
    if (found == rooms.byToken.end()) return std::nullopt;
    Room& room = rooms.rooms.at(found->second);
    for (size_t i = 0; i < room.members.size(); ++i)
        if (room.members[i].present && room.members[i].token == token) return Seat{&room, found->second, i};
    return std::nullopt;
}

// The member behind the token, brought up to now; nullopt when the token is unknown or its seat is gone.
std::optional<Seat> arrive(WorkshopState& state, const WorkshopRequest& request) {
    // The sweep comes before the look-up, so a member past the timeout loses the seat even if this
    // very request is theirs. Callers must have checked that words[1] exists.
    sweepRooms(state.rooms, request.now);
    auto seat = findSeat(state.rooms, request.words[1]);
    if (seat) {
        seeMember(state.rooms, seat->member(), request.now);
        // The live board is brought up to now before the handler acts, so a launch is judged
        // against, and the reply shows, the present position.
        if (seat->room->live) advanceLiveRoom(*seat->room, request.now);
    }
    return seat;
}

std::string replyFor(const Seat& seat) {
    return roomReply(*seat.room, seat.member(), seat.index);
}

// With the rooms and the resting codes capped, most codes are free and a random try nearly always finds one;
// the walk after the tries makes sure that a room is never refused for want of a code.
std::string freshCode(WorkshopState& state) {
    // One draw and up to 63 more are tried. The walk then starts at the last taken index and wraps
    // from the highest to 0, so it reaches a free code wherever that lies.
    int32_t index = int32_t(state.random() % uint32_t(kRoomCodeCount));
    for (int attempt = 1; attempt < 64 && codeTaken(state.rooms, index); ++attempt)
        index = int32_t(state.random() % uint32_t(kRoomCodeCount));
    while (codeTaken(state.rooms, index))
        index = (index + 1) % kRoomCodeCount;
    return std::to_string(kFirstRoomCode + index);
}

// Opens a room with its first member; nullopt when the server holds as many rooms as it may.
std::optional<Seat> openRoom(WorkshopState& state, Room room, std::string_view token, std::string name,
                             int64_t now) {
    // The cap is checked before a code is drawn or an index touched, so a refusal leaves nothing
    // to undo.
    if (state.rooms.rooms.size() >= kMaxRooms) return std::nullopt;
    room.code = freshCode(state);
    RoomMember member;
    member.token = std::string(token);
    member.name = std::move(name);
    member.seenAt = now;
    int64_t id = state.rooms.nextId++;
    state.rooms.byCode[room.code] = id;
    if (room.quick) state.rooms.quickWaiting[room.live ? 1 : 0].insert(id);
    // The room is moved from here, so its code and the quick and live flags had to be read above;
    // from now on only placed may be used.
    Room& placed = state.rooms.rooms[id] = std::move(room);
    addMember(state.rooms, placed, id, std::move(member));
    return Seat{&placed, id, 0};
}

void startGame(WorkshopState& state, Room& room, int64_t now) {
    if (startRoomGame(room, state.random))
        room.advancedAt = now;
    else
        room.status = "closed";
}

bool tokenWord(const WorkshopRequest& request) {
    return request.words.size() >= 2 && isHexId(request.words[1]);
}

// The words after "lobby" and the name, shared by CREATE and JOIN; nullopt for a refused name.
std::optional<std::string> lobbyName(const std::vector<std::string_view>& words, size_t lobby) {
    // For JOIN the word "lobby" is at index 3: four words mean no name, five carry one, and more
    // are refused.
    if (words.size() == lobby + 1) return std::string();
    if (words.size() != lobby + 2) return std::nullopt;
    return readName(words[lobby + 1]);
}

std::string handleCreate(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    if (!tokenWord(request)) return kBadRequest;
    // A token that already has a seat gets that room back before the description is read, so a
    // repeated CREATE opens no second room.
    if (auto seat = arrive(state, request)) return replyFor(*seat);
    auto lobby = std::find(words.begin() + 2, words.end(), "lobby");
    if (lobby == words.end()) return "ERR upgrade_required\n";
    size_t lobbyAt = static_cast<size_t>(lobby - words.begin());
    auto name = lobbyName(words, lobbyAt);
    if (!name) return kBadRequest;

    Room room;
    std::vector<std::string_view> description(words.begin() + 2, lobby);
    int32_t seatLimit = 0;
    if (description.size() == 4 && description[0] == "map") {
        auto spec = parseMapCode(description[1]);
        if (!spec) return kBadRequest;
        // The mode and the seat limit are read from the map before it is moved into the room.
        room.live = spec->turnBased == 0;
        seatLimit = maxPlayersForMap(*spec);
        room.map.spec = std::move(spec);
    } else if ((description.size() == 6 || (description.size() == 7 && description[6] == "live")) &&
               description[0] == "random") {
        auto planets = numberIn(description[1], 3, 60);
        auto crowns = numberIn(description[2], 0, 5);
        auto density = numberIn(description[3], 0, 100);
        if (!planets || !crowns || !density) return kBadRequest;
        room.map.planets = *planets;
        room.map.crowns = *crowns;
        room.map.density = *density;
        room.live = description.size() == 7;
        seatLimit = *planets - 1; // the generator gives every seat a home and keeps one neutral world
    } else {
        return kBadRequest;
    }
    // Rivals and difficulty are counted from the end. A live random room has "live" behind them,
    // so they are at 4 and 5 of its 7 words, as they are of the 6 without it. A map room has 4
    // words in either mode, so they are at 2 and 3.
    auto ai = numberIn(description[description.size() - (room.live && !room.map.spec ? 3 : 2)], 0, 5);
    auto difficulty = numberIn(description[description.size() - (room.live && !room.map.spec ? 2 : 1)], 0, 3);
    if (!ai || !difficulty) return kBadRequest;
    room.aiSeats = *ai;
    room.aiDifficulty = *difficulty;
    // Rivals take seats from the people: 5 random planets give a limit of 4, so 3 rivals leave one
    // place and the room is refused.
    room.capacity = std::min(kMaxRoomHumans, seatLimit - room.aiSeats);
    if (room.capacity < 2) return kBadRequest;
    auto seat = openRoom(state, std::move(room), words[1], std::move(*name), request.now);
    return seat ? replyFor(*seat) : kRateLimit;
}

std::string handleJoin(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    if (!tokenWord(request) || words.size() < 3 || !isRoomCode(words[2])) return kBadRequest;
    // This comes before the budgets, so sending a JOIN again after a lost reply costs no miss.
    if (auto seat = arrive(state, request)) return replyFor(*seat);
    if (words.size() < 4 || words[3] != "lobby") return "ERR upgrade_required\n";
    auto name = lobbyName(words, 3);
    if (!name) return kBadRequest;
    CodeLookups& lookups = state.lookups;
    if (!missAllowed(lookups.roomCodes, request.now) ||
        !tokenMissAllowed(lookups.roomCodesByToken, words[1], request.now))
        return kRateLimit;
    auto found = state.rooms.byCode.find(std::string(words[2]));
    Room* room = found == state.rooms.byCode.end() ? nullptr : &state.rooms.rooms.at(found->second);
    // A room that is quick, started or full gets the same answer as a code without a room, and
    // counts as a miss too. Leavers are erased while a room waits, so the length of the list is
    // the number of people in it.
    if (!room || room->quick || room->status != "waiting" ||
        room->members.size() >= static_cast<size_t>(room->capacity)) {
        countMiss(lookups.roomCodes);
        countTokenMiss(lookups.roomCodesByToken, words[1], request.now);
        return kUnavailable;
    }
    RoomMember member;
    member.token = std::string(words[1]);
    member.name = std::move(*name);
    member.seenAt = request.now;
    addMember(state.rooms, *room, found->second, std::move(member));
    return replyFor(Seat{room, found->second, room->members.size() - 1});
}

std::string handleQuick(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    if (!tokenWord(request) || words.size() > 3 || (words.size() == 3 && words[2] != "live"))
        return kBadRequest;
    if (auto seat = arrive(state, request)) return replyFor(*seat);
    bool live = words.size() == 3;
    // The lowest id first, as when every room was looked at. A quick room that no longer waits alone never
    // does again (its second player starts the game, its last one leaving closes it), so it leaves for good.
    std::set<int64_t>& waiting = state.rooms.quickWaiting[live ? 1 : 0];
    while (!waiting.empty()) {
        int64_t id = *waiting.begin();
        // The id is taken out before the room is looked at: a match starts its game now, and one
        // that fails the tests is of no further use.
        waiting.erase(waiting.begin());
        auto found = state.rooms.rooms.find(id);
        if (found == state.rooms.rooms.end()) continue;
        Room& room = found->second;
        if (!room.quick || room.live != live || room.status != "waiting" || room.members.size() != 1)
            continue;
        RoomMember member;
        member.token = std::string(words[1]);
        member.seenAt = request.now;
        addMember(state.rooms, room, id, std::move(member));
        // The second player starts the game at once. Both members are present, so startRoomGame
        // erases nobody and index 1 still holds for the reply.
        startGame(state, room, request.now);
        return replyFor(Seat{&room, id, 1});
    }
    Room room;
    room.quick = true;
    room.live = live;
    auto seat = openRoom(state, std::move(room), words[1], "", request.now);
    return seat ? replyFor(*seat) : kRateLimit;
}

std::string handleStart(WorkshopState& state, const WorkshopRequest& request) {
    if (!tokenWord(request) || request.words.size() != 2) return kBadRequest;
    auto seat = arrive(state, request);
    if (!seat) return kExpired;
    Room& room = *seat->room;
    // A room whose first start failed still has game 0 and is reported as unavailable.
    if (room.status != "waiting")
        return room.game > 0 ? replyFor(*seat) : kUnavailable; // a repeated START of a game under way
    if (room.quick || seat->index != 0) return "ERR host_only\n";
    if (room.members.size() < 2) return "ERR need_players\n";
    startGame(state, room, request.now);
    return replyFor(*seat);
}

std::string handleTurn(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    if (!tokenWord(request) || words.size() < 5) return kBadRequest;
    auto game = parseInt32(words[2]);
    auto turn = parseInt32(words[3]);
    auto count = numberIn(words[4], 0, 60);
    // Each order takes three words, so 2 orders make a line of 11 words and the most accepted
    // here, 60, make 185, within the 256 of dispatchLine.
    if (!game || !turn || !count || words.size() != 5 + 3 * static_cast<size_t>(*count)) return kBadRequest;
    auto seat = arrive(state, request);
    if (!seat) return kExpired;
    Room& room = *seat->room;
    RoomMember& me = seat->member();
    if (room.live) return kBadRequest;
    std::string text;
    for (size_t i = 4; i < words.size(); ++i)
        text += (i > 4 ? " " : "") + std::string(words[i]);
    // This must come before the turn check. The last commit resolves the turn and raises
    // room.turn, so the same line sent again would otherwise be refused as illegal. Equal text
    // gets the present state, different text an error.
    if (*game == me.commitGame && *turn == me.commitTurn)
        return text == me.commitText ? replyFor(*seat) : "ERR already_committed\n";
    if (room.status != "playing" || *game != room.game || *turn != room.turn || !memberInPlay(room, me) ||
        *count > kRoomOrderLimit)
        return kIllegal;
    // Every order must launch, in order, from what the seat holds now.
    std::vector<TurnOrder> orders;
    // The orders are tried on a copy, each after the ones before it, so two orders cannot spend
    // the same ships. If a later one fails, the room's board is unchanged and nothing is
    // committed.
    Board trial = room.board;
    for (int32_t i = 0; i < *count; ++i) {
        auto from = parseInt32(words[5 + 3 * i]);
        auto to = parseInt32(words[6 + 3 * i]);
        auto ships = parseInt32(words[7 + 3 * i]);
        // The signs are checked before the casts, which would turn -1 into a huge planet number.
        if (!from || !to || !ships || *from < 0 || *to < 0 ||
            !launchFleet(trial, me.seat, static_cast<uint64_t>(*from), static_cast<uint64_t>(*to), *ships))
            return kIllegal;
        orders.push_back(TurnOrder{*from, *to, *ships});
    }
    // All of this is set before settleRoom, which may resolve the turn at once. That clears
    // committed and the orders but leaves the commit's game, turn and text, by which a repeated
    // line is recognised.
    me.committed = true;
    me.commitGame = *game;
    me.commitTurn = *turn;
    me.commitText = std::move(text);
    me.orders = std::move(orders);
    settleRoom(room);
    return replyFor(*seat);
}

std::string handleLaunch(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    if (!tokenWord(request) || words.size() != 7) return kBadRequest;
    auto game = parseInt32(words[2]);
    auto seq = parseInt32(words[3]);
    auto from = parseInt32(words[4]);
    auto to = parseInt32(words[5]);
    auto ships = parseInt32(words[6]);
    if (!game || !seq || !from || !to || !ships) return kBadRequest;
    auto seat = arrive(state, request);
    if (!seat) return kExpired;
    Room& room = *seat->room;
    RoomMember& me = seat->member();
    if (!room.live) return kBadRequest;
    // A launch of another game, or one already answered, moves nothing.
    if (room.status == "playing" && *game == room.game && *seq > me.launchSeq) {
        // The bound equals kLiveFleetCap in room_games.cpp, so the two have to change together.
        bool launched = room.board.fleets.size() < 1024 && *from >= 0 && *to >= 0 &&
                        launchFleet(room.board, me.seat, static_cast<uint64_t>(*from),
                                    static_cast<uint64_t>(*to), *ships);
        // A refused launch uses up its number as well, so a repeat gets the same result and is not
        // tried again. After 4, the numbers 3 and 4 move nothing while 7 is accepted; gaps do not
        // matter.
        me.launchSeq = *seq;
        me.launchResult = launched ? 1 : 0;
    }
    return replyFor(*seat);
}

std::string handleAgain(WorkshopState& state, const WorkshopRequest& request) {
    if (!tokenWord(request) || request.words.size() != 3) return kBadRequest;
    auto game = parseInt32(request.words[2]);
    if (!game) return kBadRequest;
    auto seat = arrive(state, request);
    if (!seat) return kExpired;
    Room& room = *seat->room;
    // The game number keeps a late repeat from voting in the next game: AGAIN for game 1 does
    // nothing once game 2 has begun.
    if (room.status == "finished" && *game == room.game) {
        seat->member().votedAgain = true;
        int32_t present = 0;
        bool all = true;
        for (const RoomMember& member : room.members) {
            if (!member.present) continue;
            ++present;
            all = all && member.votedAgain;
        }
        // Those who left have no vote, and one person alone cannot start a rematch.
        if (all && present >= 2) {
            startGame(state, room, request.now);
            // startRoomGame erases the leavers, so with the first of three gone the member at
            // index 2 is now at 1, and the old index would be past the end.
            seat = findSeat(state.rooms, request.words[1]); // members were renumbered
            if (!seat) return kExpired;
        }
    }
    return replyFor(*seat);
}

std::string handleLeave(WorkshopState& state, const WorkshopRequest& request) {
    if (!tokenWord(request) || request.words.size() != 2) return kBadRequest;
    if (auto seat = arrive(state, request)) {
        dropMember(state.rooms, *seat->room, seat->index);
        // The index may be stale after dropMember, but the id is not. An unknown token is answered
        // with OK too, so LEAVE can be repeated.
        closeIfEmpty(state.rooms, seat->id, request.now);
    }
    return "OK\n";
}

std::string handlePoll(WorkshopState& state, const WorkshopRequest& request) {
    if (!tokenWord(request) || request.words.size() != 2) return kBadRequest;
    // A poll is more than a read: arrive renews the member's time, drops silent ones and moves a
    // live board on.
    auto seat = arrive(state, request);
    return seat ? replyFor(*seat) : kExpired;
}

const VerbEntry kRoomVerbs[] = {{"CREATE", handleCreate}, {"JOIN", handleJoin},   {"QUICK", handleQuick},
                                {"START", handleStart},   {"TURN", handleTurn},   {"LAUNCH", handleLaunch},
                                {"AGAIN", handleAgain},   {"LEAVE", handleLeave}, {"POLL", handlePoll}};

} // namespace

std::span<const VerbEntry> roomVerbs() {
    // The table has static storage, so the span stays valid after the return.
    return kRoomVerbs;
}

} // namespace qv

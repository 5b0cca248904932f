// The games of a room on the server's board: a fresh map per game, turn resolution with the AI seats, and the
// real-time clock.
#include "tools/workshop-server/rooms.h"

#include "core/ai/rivals.h"
#include "core/maps/generator.h"
#include "core/maps/maplinks.h"
#include "core/replay/snapshot.h"

#include <algorithm>

namespace qv {

namespace {

// The snapshot reader's fleet caps; a launch past them would make the board unreadable for every member.
constexpr size_t kLiveFleetCap = 1024;
constexpr size_t kTurnFleetCap = 4096;
constexpr int64_t kMaxCatchUpTicks = 600; // a minute of play; a room silent for longer has expired anyway

size_t fleetCap(const Room& room) {
    return room.live ? kLiveFleetCap : kTurnFleetCap;
}

bool launchWithinCap(Room& room, int32_t seat, int64_t from, int64_t to, int32_t ships) {
    if (room.board.fleets.size() >= fleetCap(room) || from < 0 || to < 0) return false;
    return launchFleet(room.board, seat, static_cast<uint64_t>(from), static_cast<uint64_t>(to), ships);
}

// The rivals stay out of restored boards, which on a client are the server's; here the server is the owner,
// so they plan on a copy that is not marked restored, and their orders go onto the real board.
std::vector<Fleet> rivalOrders(const Board& board, int32_t seat, int32_t difficulty) {
    Board copy = board;
    copy.restored = false;
    return aiTurnOrders(copy, seat, difficulty, {});
}

} // namespace

bool seatInPlay(const Board& board, int32_t seat) {
    for (const Planet& planet : board.planets)
        if (planet.owner == seat) return true;
    for (const Fleet& fleet : board.fleets)
        if (fleet.seat == seat) return true;
    return false;
}

bool startRoomGame(Room& room, std::mt19937& random) {
    std::erase_if(room.members, [](const RoomMember& m) { return !m.present; });
    int32_t humans = static_cast<int32_t>(room.members.size());
    int32_t seats = humans + room.aiSeats;
    std::vector<Planet> planets;
    std::vector<Hazard> hazards;
    if (room.map.spec) {
        planets = placeRivals(*room.map.spec, seats);
        hazards = room.map.spec->hazards;
    } else {
        planets = generateMap(room.map.planets, room.map.crowns, room.map.density, seats - 1, random);
    }
    if (planets.size() < 3) return false;
    for (Planet& planet : planets)
        if (planet.owner > seats) planet.owner = 0;
    int32_t mode = room.live ? 0 : 1;
    // A restored board: the server's seats are all players, none of them the local one.
    room.board = restoreBoard(std::move(planets), {}, 0, std::nullopt, mode, std::move(hazards), {});
    for (size_t i = 0; i < room.members.size(); ++i) {
        RoomMember& member = room.members[i];
        member.seat = static_cast<int32_t>(i) + 1;
        member.committed = false;
        member.commitGame = member.commitTurn = -1;
        member.commitText.clear();
        member.orders.clear();
        member.votedAgain = false;
        member.launchSeq = 0;
        member.launchResult = 1;
    }
    room.game += 1;
    room.turn = 0;
    room.previousTurn = "-";
    room.recentImpacts.clear();
    room.status = "playing";
    return true;
}

void resolveRoomTurn(Room& room) {
    Board& board = room.board;
    int32_t humans = static_cast<int32_t>(room.members.size());
    int32_t seats = humans + room.aiSeats;
    std::vector<std::vector<TurnOrder>> lists(static_cast<size_t>(seats));
    for (const RoomMember& member : room.members)
        if (member.present && member.committed && member.seat >= 1 && member.seat <= seats)
            lists[static_cast<size_t>(member.seat - 1)] = member.orders;
    // The AI seats plan on the board as it stands, before anyone's orders are launched; on Easy they sit out
    // the even turns, as they do offline.
    bool aiActs = room.aiDifficulty != 0 || (board.tick / 20) % 2 == 1;
    for (int32_t seat = humans + 1; aiActs && seat <= seats; ++seat) {
        if (board.winner) break;
        for (const Fleet& order : rivalOrders(board, seat, room.aiDifficulty))
            lists[static_cast<size_t>(seat - 1)].push_back(
                TurnOrder{static_cast<int32_t>(order.from), static_cast<int32_t>(order.to), order.ships});
    }
    int64_t first = (board.tick / 20) % seats;
    for (int64_t k = 0; k < seats; ++k) {
        int64_t list = (first + k) % seats;
        for (const TurnOrder& order : lists[static_cast<size_t>(list)])
            launchWithinCap(room, static_cast<int32_t>(list) + 1, order.from, order.to, order.ships);
    }
    room.previousTurn = writeSnapshot(board);
    startTurnResolution(board);
    advanceBoard(board, 20 * 100);
    room.turn += 1;
    for (RoomMember& member : room.members) {
        member.committed = false;
        member.orders.clear();
    }
    if (board.winner) room.status = "finished";
}

void advanceLiveRoom(Room& room, int64_t now) {
    if (room.status != "playing" || now <= room.advancedAt) return;
    constexpr int64_t kTickNs = kSecondNs / 10;
    int64_t ticks = (now - room.advancedAt) / kTickNs;
    room.advancedAt += ticks * kTickNs;
    ticks = std::min(ticks, kMaxCatchUpTicks);
    Board& board = room.board;
    int32_t humans = static_cast<int32_t>(room.members.size());
    int32_t seats = humans + room.aiSeats;
    int64_t cadence = room.aiDifficulty == 0 ? 60 : 25;
    for (int64_t i = 0; i < ticks && !board.winner; ++i) {
        for (Impact& impact : advanceBoard(board, 100)) {
            room.recentImpacts.push_back(impact);
            if (room.recentImpacts.size() > kMaxRecentImpacts) room.recentImpacts.pop_front();
        }
        // The rivals act on the local cadence; a restored board leaves that to its owner.
        if (board.winner || board.tick % cadence != 0) continue;
        for (int32_t seat = humans + 1; seat <= seats; ++seat) {
            if (board.fleets.size() + board.planets.size() > kLiveFleetCap) break;
            for (const Fleet& order : rivalOrders(board, seat, room.aiDifficulty))
                launchFleet(board, seat, order.from, order.to, order.ships);
        }
    }
    if (board.winner) room.status = "finished";
}

} // namespace qv

// The rooms of the workshop server: private rooms by six-digit code, quick matches, and the games they play
// on the server's own board.
#pragma once

#include "core/maps/mapspec.h"
#include "core/model/board.h"
#include "core/model/turns.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qv {

inline constexpr int64_t kSecondNs = 1000000000;
inline constexpr int64_t kMemberTimeoutNs = 30 * kSecondNs;
inline constexpr int64_t kCodeReuseDelayNs = 600 * kSecondNs;
inline constexpr size_t kMaxRooms = 4096;
inline constexpr int32_t kFirstRoomCode = 100000; // six digits, without a leading zero
inline constexpr int32_t kRoomCodeCount = 900000;
inline constexpr size_t kMaxRestingCodes = 100000;
inline constexpr size_t kMaxRecentImpacts = 512;
inline constexpr int32_t kRoomOrderLimit = 32;
inline constexpr int32_t kMaxRoomHumans = 8;

struct RoomMember {
    std::string token;
    std::string name; // empty: none
    int32_t seat = 0; // 1..humans while a game runs; join order while waiting
    int64_t seenAt = 0;
    bool present = true; // false once left or timed out
    // Turn-based: the commit of the current turn, kept so that a re-sent line is recognised.
    bool committed = false;
    int32_t commitGame = -1;
    int32_t commitTurn = -1;
    std::string commitText;
    std::vector<TurnOrder> orders;
    bool votedAgain = false;
    // Real time: the last launch of this game and its result.
    int32_t launchSeq = 0;
    int32_t launchResult = 1;
};

// What a room plays: a share code, or a random map of the given counts.
struct RoomMap {
    std::optional<MapSpec> spec;
    int32_t planets = 10;
    int32_t crowns = 1;
    int32_t density = 50;
};

struct Room {
    std::string code;
    bool quick = false;
    bool live = false;
    std::string status = "waiting"; // waiting, playing, finished, closed
    int32_t capacity = 2;           // human seats
    int32_t aiSeats = 0;
    int32_t aiDifficulty = 1;
    RoomMap map;
    std::vector<RoomMember> members; // in join order
    int32_t game = 0;
    int32_t turn = 0;
    Board board;
    std::string previousTurn = "-"; // the board at the start of the last resolved turn
    std::deque<Impact> recentImpacts;
    int64_t advancedAt = 0; // real time: the clock the board has been run up to
    int64_t closedAt = 0;
};

// Codes of closed rooms resting before they are handed out again, the oldest first, with a mark per code.
// Past the cap the oldest come back early, so that rooms opened and left by the thousand neither fill the
// memory nor leave too few free codes.
struct RestingCodes {
    std::deque<std::pair<int64_t, int32_t>> byTime; // when it closed, the code less kFirstRoomCode
    std::vector<bool> marked = std::vector<bool>(size_t(kRoomCodeCount));
};

// The rooms with the indexes that let a request cost O(log n) besides its own room.
struct Rooms {
    std::map<int64_t, Room> rooms; // by id
    std::map<std::string, int64_t> byToken;
    std::map<std::string, int64_t> byCode;
    RestingCodes resting;
    // The tokens of present members by when they were last seen, the longest silent first.
    std::set<std::pair<int64_t, std::string>> membersBySeen;
    // Quick Match rooms that may still wait for their second player, by id; [1] the real-time ones.
    std::array<std::set<int64_t>, 2> quickWaiting;
    int64_t nextId = 1;
};

// Runs a real-time room's board up to now at 10 ticks a second, with the AI seats acting on their cadence.
void advanceLiveRoom(Room& room, int64_t now);
// Starts the room's next game on a fresh board: seats 1.. for the present members, then the AI seats.
bool startRoomGame(Room& room, std::mt19937& random);
// Turn-based: launches every commit and the AI seats' orders in rotating order and plays the turn out.
void resolveRoomTurn(Room& room);
// A human seat still in play: it owns a planet or has a fleet in flight.
bool seatInPlay(const Board& board, int32_t seat);

} // namespace qv

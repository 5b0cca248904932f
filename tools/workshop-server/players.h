// The workshop server's pilots, Friends lists, inboxes and campaign scores, all in memory and guarded by the
// state's one lock. Keys never expire: the client has no way to renew one.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace qv {

inline constexpr int64_t kLookupWindowNs = 60LL * 1000000000; // look-ups by code are counted per minute
inline constexpr size_t kLookupsPerWindow = 10;
inline constexpr size_t kContactLimit = 100; // friends and open requests of one pilot
inline constexpr size_t kInboxLimit = 20;
inline constexpr size_t kBoardReplyRows = 101;

struct Mail {
    std::string id;
    std::string senderKey;
    std::string mapCode;
};

struct Pilot {
    std::string key;
    std::string code;               // eight digits, unique
    std::string name;               // empty = no name yet
    std::set<std::string> friends;  // by key
    std::set<std::string> outgoing; // requests this pilot sent
    std::set<std::string> incoming; // requests sent to this pilot
    std::vector<Mail> inbox;
    std::deque<int64_t> lookups; // times of recent look-ups by code
    uint64_t order = 0;          // when the pilot was made, for stable ties
};

struct Best {
    int64_t turns = 0; // 0 = none
    int64_t ships = 0;
};

// One level of one board and difficulty.
struct LevelScores {
    std::map<std::string, Best> bests; // by key
    Best record;
    std::vector<std::string> holders; // keys holding the record, the first to reach it first
};

struct Players {
    std::map<std::string, Pilot> pilots;                                 // by key
    std::map<std::string, std::string> codes;                            // friend code -> key
    std::map<std::tuple<int32_t, int32_t, int32_t>, LevelScores> scores; // board id, difficulty, level
    uint64_t nextOrder = 0;
    uint64_t nextMail = 0;
};

// The pilot of a key, made at its first use with a fresh unique friend code.
Pilot& pilotOf(Players& players, std::mt19937& random, std::string_view key);
// A request number: plain decimal digits without sign or leading zero, within int64.
std::optional<int64_t> parseRequestNumber(std::string_view word);
// The name as the replies carry it: "." for a pilot without a name.
std::string wireName(const Pilot& pilot);

} // namespace qv

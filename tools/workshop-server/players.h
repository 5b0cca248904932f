// The workshop server's pilots, Friends lists, inboxes and campaign scores, all in memory and guarded by the
// state's one lock. Keys never expire, since the client has no way to renew one: instead the number of
// pilots, and of everything they can store, has a cap, and reading stores nothing.
#pragma once

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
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
// The most turns or ships an upload may carry: far past any match, while every level of a universe at the
// bound still sums within 64 bits.
inline constexpr int64_t kMaxScoreValue = int64_t(1) << 53;

// Caps on the whole server, so that keys made up by the thousand cannot fill its memory; bench/README.md
// and README.md give what each costs.
inline constexpr size_t kPilotLimit = 150000;
inline constexpr size_t kContactEntryLimit = 150000; // entries in all lists: a request or friendship is two
inline constexpr size_t kMailLimit = 30000;          // maps waiting in all inboxes
inline constexpr size_t kBestLimit = 150000;         // level bests of all pilots

struct Mail {
    std::string id;
    std::string senderKey;
    std::string mapCode;
};

// Keys of other pilots, in order. A sorted vector: a list holds at most kContactLimit, and an empty one
// costs no allocation.
struct KeySet {
    std::vector<std::string> keys;

    bool contains(const std::string& key) const;
    bool insert(const std::string& key);
    size_t erase(const std::string& key);
    size_t size() const { return keys.size(); }
    bool empty() const { return keys.empty(); }
    auto begin() const { return keys.begin(); }
    auto end() const { return keys.end(); }
};

// Times of recent look-ups, oldest first; at most kLookupsPerWindow, and nothing allocated until the first.
struct LookupTimes {
    std::vector<int64_t> times;

    bool empty() const { return times.empty(); }
    size_t size() const { return times.size(); }
    int64_t front() const { return times.front(); }
    void pop_front() { times.erase(times.begin()); }
    void push_back(int64_t time) {
        if (times.empty()) times.reserve(kLookupsPerWindow); // the whole window at once, not in doublings
        times.push_back(time);
    }
};

struct Best {
    int64_t turns = 0; // 0 = none
    int64_t ships = 0;
};

// A pilot's best on one level of one universe and difficulty.
struct OwnBest {
    uint16_t slot = 0; // the level's place among every universe's and difficulty's levels
    Best best;
};

struct Pilot {
    std::string key;
    std::string code; // eight digits, unique
    std::string name; // empty = no name yet
    KeySet friends;   // by key
    KeySet outgoing;  // requests this pilot sent
    KeySet incoming;  // requests sent to this pilot
    std::vector<Mail> inbox;
    LookupTimes lookups;        // times of recent look-ups by code
    std::vector<OwnBest> bests; // by slot, so that each universe and difficulty is one run
    uint64_t order = 0;         // when the pilot was made, for stable ties; its index in Players::byOrder
};

// One level of one board and difficulty. The holders of its record are the pilots whose best equals it.
struct LevelScores {
    Best record;
    uint64_t firstHolder = 0; // order of the first pilot to reach the record
    size_t holderCount = 0;
};

// A pilot's place on one leaderboard: more points first, then more levels cleared, then more ships, then the
// earlier pilot.
struct Standing {
    int64_t points = 0;
    int64_t ships = 0;
    int32_t cleared = 0;
    uint32_t pilot = 0; // its order
};

struct BoardOrder {
    bool operator()(const Standing& a, const Standing& b) const {
        return std::tie(b.points, b.cleared, b.ships, a.pilot) <
               std::tie(a.points, a.cleared, a.ships, b.pilot);
    }
};

// Every pilot with a best in one universe and difficulty, in board order, with the number of entries
// before each one kept in its node: a rank and the row at an offset are found in logarithmic time.
using Leaderboard = __gnu_pbds::tree<Standing, __gnu_pbds::null_type, BoardOrder, __gnu_pbds::rb_tree_tag,
                                     __gnu_pbds::tree_order_statistics_node_update>;

struct Players {
    std::map<std::string, Pilot> pilots;                                    // by key
    std::map<std::string, std::reference_wrapper<const std::string>> codes; // friend code -> the pilot's key
    std::vector<Pilot*> byOrder;                                            // by order
    std::map<std::tuple<int32_t, int32_t, int32_t>, LevelScores> scores;    // board id, difficulty, level
    std::map<std::pair<int32_t, int32_t>, Leaderboard> boards;              // universe, difficulty
    uint64_t nextOrder = 0;
    uint64_t nextMail = 0;
    size_t pilotLimit = kPilotLimit; // the caps; tests lower them
    size_t contactEntryLimit = kContactEntryLimit;
    size_t mailLimit = kMailLimit;
    size_t bestLimit = kBestLimit;
    size_t contactEntries = 0;
    size_t mails = 0;
    size_t bestCount = 0;
};

// The pilot of a key, or null when the key was never used to store anything.
Pilot* findPilot(Players& players, std::string_view key);
// The pilot of a key, made at its first use with a fresh unique friend code; null when it would be one past
// Players::pilotLimit.
Pilot* pilotOf(Players& players, std::mt19937& random, std::string_view key);
// A request number: plain decimal digits without sign or leading zero, within int64.
std::optional<int64_t> parseRequestNumber(std::string_view word);
// The name as the replies carry it: "." for a pilot without a name.
std::string wireName(const Pilot& pilot);

} // namespace qv

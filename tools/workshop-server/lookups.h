// Budgets of look-ups by code that name nothing: room codes tried by JOIN, friend codes by SOCIAL INVITE and
// ADD. Tokens and keys cost nothing to make, so besides a small limit per token the misses are counted over
// the whole server, and walking either code space takes days.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace qv {

// Misses the whole server may have in a burst: enough for every player of a busy evening to mistype a few
// codes, while 20,000 wrong codes in a row get at most 500 answers besides rate_limit.
inline constexpr int64_t kCodeMissBurst = 500;
// One miss more every 12 s, 7,200 a day: trying all 900,000 room codes takes 125 days (finding one of six
// waiting rooms about 18), all 10^8 friend codes 38 years.
inline constexpr int64_t kCodeMissRefillNs = 12LL * 1000000000;
// Wrong room codes one token may try in a minute, as the friend-code look-ups of one key are limited.
inline constexpr int32_t kRoomMissesPerToken = 10;
inline constexpr int64_t kRoomMissWindowNs = 60LL * 1000000000;

// A token bucket of misses: full at the start, one miss refilled every kCodeMissRefillNs up to the burst.
struct MissBudget {
    int64_t left = kCodeMissBurst;
    int64_t refilledAt = 0;
};

// The misses of each token within the window, in time order so that they expire from the old end. Only a
// miss the server-wide budget allowed is recorded, so this holds at most the burst and a minute's refill.
struct TokenMisses {
    std::map<std::string, int32_t, std::less<>> counts;
    std::deque<std::pair<int64_t, std::string>> order;
};

struct CodeLookups {
    MissBudget roomCodes;
    MissBudget friendCodes;
    TokenMisses roomCodesByToken;
};

// Whether a look-up may be answered now. While the budget is spent every look-up is refused, also one that
// would find its code: the answer must not tell a walker which codes exist.
bool missAllowed(MissBudget& budget, int64_t now);
void countMiss(MissBudget& budget);
bool tokenMissAllowed(TokenMisses& misses, std::string_view token, int64_t now);
void countTokenMiss(TokenMisses& misses, std::string_view token, int64_t now);

} // namespace qv

// The workshop server's pilots: finding and making them under the cap, and their lists of other pilots.
#include "tools/workshop-server/players.h"

#include <algorithm>

namespace qv {

bool KeySet::contains(const std::string& key) const {
    return std::binary_search(keys.begin(), keys.end(), key);
}

bool KeySet::insert(const std::string& key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key);
    if (at != keys.end() && *at == key) return false;
    keys.insert(at, key);
    return true;
}

size_t KeySet::erase(const std::string& key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key);
    if (at == keys.end() || *at != key) return 0;
    keys.erase(at);
    if (keys.empty()) keys.shrink_to_fit(); // most lists empty again; a full one is 100 keys
    return 1;
}

Pilot* findPilot(Players& players, std::string_view key) {
    auto found = players.pilots.find(std::string(key));
    return found == players.pilots.end() ? nullptr : &found->second;
}

Pilot* pilotOf(Players& players, std::mt19937& random, std::string_view key) {
    if (Pilot* found = findPilot(players, key)) return found;
    if (players.pilots.size() >= players.pilotLimit) return nullptr;
    std::string code;
    do {
        code = std::to_string(random() % 100000000u);
        code.insert(0, 8 - code.size(), '0');
    } while (players.codes.contains(code));
    Pilot pilot;
    pilot.key = std::string(key);
    pilot.code = code;
    pilot.order = players.nextOrder++;
    Pilot& made = players.pilots.emplace(pilot.key, std::move(pilot)).first->second;
    players.codes.emplace(code, made.key); // the pilot's own copy, which stays where it is
    players.byOrder.push_back(&made);
    return &made;
}

} // namespace qv

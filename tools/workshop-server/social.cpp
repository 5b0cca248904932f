// The workshop server's Friends service: pilots, requests, friendships, maps between friends and names.
#include "tools/workshop-server/workshop.h"

#include "core/maps/mapspec.h"

#include <algorithm>
#include <optional>

namespace qv {

namespace {

// Answers the SOCIAL request and supplies the pilot, name and number helpers that the score
// handlers share. A pilot is stored under the key sent in the request, while others address the
// pilot by an eight-digit code that leads back to the key. handleSocial finds or creates the
// pilot, carries out one command and answers with an error or a fresh snapshot of the pilot's
// whole state. Friendships and requests are stored on both pilots, so every change must touch both
// sides.
bool isPilotName(std::string_view name) {
    if (name.empty() || name.size() > 16) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

// The length counts because codes are compared as text with their leading zeros.
bool isFriendCodeWord(std::string_view word) {
    return word.size() == 8 && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// Counts one look-up by code; false once the minute's look-ups of this pilot are used up, or while the whole
// server's budget of unknown codes is spent, so that codes cannot be walked.
bool allowLookup(MissBudget& misses, Pilot& pilot, int64_t now) {
    if (!missAllowed(misses, now)) return false;
    while (!pilot.lookups.empty() && now - pilot.lookups.front() >= kLookupWindowNs)
        pilot.lookups.pop_front();
    if (pilot.lookups.size() >= kLookupsPerWindow) return false;
    pilot.lookups.push_back(now);
    return true;
}

Pilot* pilotByCode(Players& players, std::string_view code) {
    auto found = players.codes.find(std::string(code));
    return found == players.codes.end() ? nullptr : &players.pilots.at(found->second);
}

void appendEntries(std::string& out, const WorkshopState& state, const char* kind, const KeySet& keys,
                   int64_t now) {
    for (const std::string& key : keys) {
        const Pilot& other = state.players.pilots.at(key);
        out += std::string(kind) + " " + other.code + " " + wireName(other) + " " +
               (pilotOnline(state.presence, key, now) ? "online" : "offline") + "\n";
    }
}

std::string snapshotOf(const WorkshopState& state, const Pilot& pilot, int64_t now, const Pilot* inviter) {
    std::string out = "PILOT " + pilot.code + " " + wireName(pilot) + "\n";
    appendEntries(out, state, "REQUEST", pilot.incoming, now);
    appendEntries(out, state, "FRIEND", pilot.friends, now);
    appendEntries(out, state, "PENDING", pilot.outgoing, now);
    for (const Mail& mail : pilot.inbox) {
        auto sender = state.players.pilots.find(mail.senderKey);
        // A sender who is gone is shown as a dot, just like one without a name, so the map code
        // keeps its place in the line.
        out += "MAP " + mail.id + " " +
               (sender == state.players.pilots.end() ? "." : wireName(sender->second)) + " " + mail.mapCode +
               "\n";
    }
    if (inviter) out += "INVITER " + inviter->code + " " + wireName(*inviter) + "\n";
    return out;
}

// Incoming requests count too, so requests from others also use up a pilot's limit.
size_t contactCount(const Pilot& pilot) {
    return pilot.friends.size() + pilot.outgoing.size() + pilot.incoming.size();
}

// The pilot itself, a friend, or a request either way: codes its snapshot already hands it.
bool onOwnLists(const Pilot& pilot, const Pilot& other) {
    return &other == &pilot || pilot.friends.contains(other.key) || pilot.outgoing.contains(other.key) ||
           pilot.incoming.contains(other.key);
}

// A request, or with a request the other way a friendship; an error reply or empty.
std::string addFriend(Players& players, Pilot& pilot, Pilot& other) {
    if (other.key == pilot.key) return "ERR own_code\n";
    if (pilot.friends.contains(other.key) || pilot.outgoing.contains(other.key)) return {};
    if (pilot.incoming.contains(other.key)) {
        pilot.incoming.erase(other.key);
        other.outgoing.erase(pilot.key);
        pilot.friends.insert(other.key);
        other.friends.insert(pilot.key);
        return {};
    }
    if (contactCount(pilot) >= kContactLimit || contactCount(other) >= kContactLimit ||
        players.contactEntries + 2 > players.contactEntryLimit)
        return "ERR list_full\n";
    pilot.outgoing.insert(other.key);
    other.incoming.insert(pilot.key);
    players.contactEntries += 2;
    return {};
}

// Ends a friendship or a request either way.
void removeFriend(Players& players, Pilot& pilot, Pilot& other) {
    for (auto [a, b] : {std::pair{&pilot, &other}, std::pair{&other, &pilot}})
        players.contactEntries -=
            a->friends.erase(b->key) + a->outgoing.erase(b->key) + a->incoming.erase(b->key);
}

// The refusals that need no pilot, answered before one is made: a key that only asks for what it cannot
// have stores nothing. Empty when the request goes on.
std::string refusalBeforePilot(const Players& players, const std::vector<std::string_view>& words) {
    const std::string_view command = words[2];
    const size_t arguments = words.size() - 3;
    if (command == "LIST") return arguments == 0 ? "" : kBadRequest;
    if (command == "SEND") {
        if (arguments != 2) return kBadRequest;
        return players.pilots.contains(std::string(words[1])) ? "" : "ERR friends_only\n"; // no friends yet
    }
    if (command != "INVITE" && command != "ADD" && command != "REMOVE" && command != "DISMISS" &&
        command != "NAME")
        return kBadRequest;
    if (arguments != 1) return kBadRequest;
    if ((command == "INVITE" || command == "ADD") && !isFriendCodeWord(words[3])) return "ERR unknown_code\n";
    if (command == "NAME" && !isPilotName(words[3])) return "ERR bad_name\n";
    return {};
}

std::string handleSocial(WorkshopState& state, const WorkshopRequest& request) {
    const auto& words = request.words;
    if (words.size() < 3 || !isHexId(words[1])) return kBadRequest;
    Players& players = state.players;
    // Past those refusals every command stores something for the pilot: a look-up, a request, or the friend
    // code its snapshot hands out.
    if (std::string refusal = refusalBeforePilot(players, words); !refusal.empty()) return refusal;
    Pilot* made = pilotOf(players, state.random, words[1]);
    if (!made) return kRateLimit;
    Pilot& pilot = *made;
    const std::string_view command = words[2];
    const Pilot* inviter = nullptr;
    if (command == "LIST" && words.size() == 3) {
    } else if ((command == "INVITE" || command == "ADD") && words.size() == 4) {
        Pilot* other = pilotByCode(players, words[3]);
        // A code the pilot's own lists already show walks nothing, so accepting a request never waits on a
        // budget. Any other code is looked up under the budgets, and whether it names a pilot tells nothing
        // until the look-up is allowed.
        if (!(other && onOwnLists(pilot, *other)) &&
            !allowLookup(state.lookups.friendCodes, pilot, request.now))
            return kRateLimit;
        if (!other) {
            countMiss(state.lookups.friendCodes);
            return "ERR unknown_code\n";
        }
        if (command == "INVITE")
            inviter = other;
        else if (std::string error = addFriend(players, pilot, *other); !error.empty())
            return error;
    } else if (command == "REMOVE" && words.size() == 4) {
        if (Pilot* other = isFriendCodeWord(words[3]) ? pilotByCode(players, words[3]) : nullptr)
            removeFriend(players, pilot, *other);
    } else if (command == "SEND" && words.size() == 5) {
        Pilot* other = isFriendCodeWord(words[3]) ? pilotByCode(players, words[3]) : nullptr;
        if (!other || !pilot.friends.contains(other->key)) return "ERR friends_only\n";
        std::optional<MapSpec> spec = parseMapCode(words[4]);
        if (!spec) return "ERR bad_map\n";
        if (other->inbox.size() >= kInboxLimit || players.mails >= players.mailLimit)
            return "ERR inbox_full\n";
        other->inbox.push_back({"m" + std::to_string(++players.nextMail), pilot.key, mapCodeOf(*spec)});
        ++players.mails;
    } else if (command == "DISMISS" && words.size() == 4) {
        players.mails -= std::erase_if(pilot.inbox, [&](const Mail& mail) { return mail.id == words[3]; });
    } else if (command == "NAME" && words.size() == 4) { // the name was checked before the pilot was made
        pilot.name = std::string(words[3]);
    } else {
        return kBadRequest;
    }
    return snapshotOf(state, pilot, request.now, inviter);
}

const VerbEntry kSocialVerbs[] = {{"SOCIAL", handleSocial}};

} // namespace

std::span<const VerbEntry> socialVerbs() {
    return kSocialVerbs;
}

std::optional<int64_t> parseRequestNumber(std::string_view word) {
    // Eighteen digits always fit in int64_t, so the loop below cannot overflow. "0" is accepted,
    // while "07", "-1" and an empty word are not.
    if (word.empty() || word.size() > 18 || (word.size() > 1 && word[0] == '0')) return std::nullopt;
    int64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The dot keeps the number of words in a reply line fixed when a pilot has no name.
std::string wireName(const Pilot& pilot) {
    return pilot.name.empty() ? "." : pilot.name;
}

} // namespace qv

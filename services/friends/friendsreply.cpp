// Reading Friends snapshots.
#include "services/friends/friendsreply.h"

#include "services/net/lines.h"
#include "services/replywords.h"

namespace qv {

namespace {

// Reads a Friends reply into a FriendsSnapshot or refuses it whole. readFriendsSnapshot takes the
// verb, own code and own name from the first words, then passes the remaining lines one by one to
// readLine, which appends to the snapshot's lists. A missing or unknown presence word becomes 0
// and does not reject the reply.
int32_t presenceOf(std::optional<std::string_view> word) {
    if (word == "online") return 2;
    if (word == "offline") return 1;
    return 0;
}

// One line after the first. A line that does not read (an unknown word, a bad code or name, a mail whose
// map code does not parse) is skipped; the rest of the snapshot still counts.
void readLine(std::string_view line, FriendsSnapshot& snapshot) {
    std::vector<std::string_view> words = splitWords(line);
    if (words.size() < 3) return;
    const std::string_view kind = words[0];
    if (kind == "FRIEND" || kind == "REQUEST" || kind == "PENDING" || kind == "INVITER") {
        std::optional<std::string> name = readPilotName(words[2]);
        if (!isFriendCode(words[1]) || !name) return;
        if (kind == "INVITER") {
            snapshot.inviters.emplace_back(std::string(words[1]), std::move(*name));
            return;
        }
        std::optional<std::string_view> presence;
        if (words.size() > 3) presence = words[3];
        snapshot.friends.push_back(
            {std::string(kind), std::string(words[1]), std::move(*name), presenceOf(presence)});
        return;
    }
    if (kind == "MAP" && words.size() >= 4) {
        std::optional<std::string> sender = readPilotName(words[2]);
        std::optional<MapSpec> spec = parseMapCode(words[3]);
        if (sender && spec)
            snapshot.inbox.push_back({std::string(words[1]), std::move(*sender), std::move(*spec)});
    }
}

} // namespace

std::optional<FriendsSnapshot> readFriendsSnapshot(std::string_view reply) {
    WordReader words{reply};
    std::optional<std::string_view> verb = words.next(), code = words.next(), name = words.next();
    if (!verb || *verb != "PILOT" || !code || !name) return std::nullopt;
    std::optional<std::string> ownName = readPilotName(*name);
    if (!isFriendCode(*code) || !ownName) return std::nullopt;
    FriendsSnapshot snapshot;
    snapshot.ownCode = std::string(*code);
    snapshot.ownName = std::move(*ownName);
    std::string_view rest = words.rest;
    takeLine(rest); // the rest of the line that holds the own name
    while (!rest.empty())
        readLine(takeLine(rest), snapshot);
    return snapshot;
}

} // namespace qv

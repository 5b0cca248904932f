// Fuzzes the Friends reply reader: any bytes give a snapshot, an error text or a bad reply, never a crash.
#include "services/friends/friendsreply.h"
#include "services/friends/friendsui.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view reply(reinterpret_cast<const char*>(data), size);
    std::optional<qv::FriendsSnapshot> snapshot = qv::readFriendsSnapshot(reply);
    if (snapshot) {
        if (snapshot->ownCode.size() != 8 || snapshot->ownName.size() > 16) std::abort();
        for (const qv::FriendEntry& entry : snapshot->friends)
            if (entry.code.size() != 8 || entry.name.size() > 16 || entry.presence < 0 || entry.presence > 2)
                std::abort();
    }
    static qv::FriendsUi ui = [] {
        // No data folder: the reader must not look at the files of whoever runs the fuzzer.
        for (const char* name : {"LOCALAPPDATA", "XDG_DATA_HOME", "HOME"})
            ::unsetenv(name);
        return qv::FriendsUi();
    }();
    ui.view = size % 2 ? qv::FriendsView::FriendInvite : qv::FriendsView::ShareMap;
    ui.inviteCode = "12345678";
    ui.mapSent = size % 3 == 0;
    bool good = qv::parseFriendsReply(ui, reply);
    if (snapshot && !good) std::abort();
    return 0;
}

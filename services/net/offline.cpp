// The offline probe: an offline machine is one with no interface but loopback up and running with an address.
#include "services/net/transport.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace qv {

bool isKnownOffline() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) continue;
        int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = entry->ifa_flags;
        if ((flags & IFF_LOOPBACK) != 0 || (flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0) continue;
        connected = true;
        break;
    }
    freeifaddrs(list);
    return !connected;
}

} // namespace qv

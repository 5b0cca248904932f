// The My Maps page's state: whether it is open and which saved maps it shows.
#pragma once

#include <cstdint>

namespace qv {

struct MyMapsPage {
    bool open = false;
    uint64_t pageStart = 0;
};

} // namespace qv

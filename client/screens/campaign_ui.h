// The campaign screens' state: which of them is open and the choices made on them.
#pragma once

#include <cstdint>

namespace qv {

struct CampaignUi {
    int32_t screen = 0; // 0 closed, 1 difficulty, then the universe and level pages and the records
    int32_t difficulty = 1;
    int32_t universe = 1;
};

} // namespace qv

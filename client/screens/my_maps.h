// The My Maps page: the saved maps read when the page opens, three cards a page.
#pragma once

#include "core/maps/mapspec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

inline constexpr int32_t kMapsPerPage = 3;

struct MyMapsPage {
    bool open = false;
    std::optional<std::vector<MapSpec>> maps; // absent when the folder could not be read
    std::array<std::vector<Planet>, kMapsPerPage> cardPlanets;
    int32_t pageStart = 0; // a multiple of 3
};

// Shows the page from start; each card takes the planets of its map, or none past the end.
void loadMyMapsPage(MyMapsPage& page, int32_t start);

} // namespace qv

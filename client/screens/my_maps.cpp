// Paging of My Maps.
#include "client/screens/my_maps.h"

namespace qv {

// Clears each card's planets before refilling them, so an unread folder or a negative start leaves
// empty cards; with four maps, start 3 fills only the first.
void loadMyMapsPage(MyMapsPage& page, int32_t start) {
    page.pageStart = start;
    for (int32_t i = 0; i < kMapsPerPage; ++i) {
        std::vector<Planet>& planets = page.cardPlanets[size_t(i)];
        planets.clear();
        if (!page.maps || start < 0) continue;
        const size_t index = size_t(start) + size_t(i);
        if (index < page.maps->size()) planets = specPlanets((*page.maps)[index]);
    }
}

} // namespace qv

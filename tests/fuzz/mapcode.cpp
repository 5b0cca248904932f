// Fuzzes the share-code and link readers: whatever is accepted keeps the reader's bounds and writes back
// canonically.
#include "core/maps/maplinks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Runs one input through the map code, link and hazard entry readers; the last only has to return.
// An accepted code must survive a write and a second read unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto spec = qv::parseMapCode(text)) {
        if (!spec->seeded &&
            (spec->planetList.size() < 3 || spec->planetList.size() > 60 || spec->hazards.size() > 16))
            std::abort();
        const std::string code = qv::mapCodeOf(*spec);
        const auto again = qv::parseMapCode(code);
        if (!again || *again != *spec || qv::mapCodeOf(*again) != code) std::abort();
        // The writeMapCode form is compared by planets alone, against specPlanets, so seeded
        // specs, which skip the size bounds above, are covered too.
        const auto full = qv::parseMapCode(qv::writeMapCode(*spec));
        if (!full || full->planetList != qv::specPlanets(*spec)) std::abort();
    }
    if (const auto linked = qv::parseMapLink(text))
        if (qv::parseMapLink(qv::mapShareUrl(*linked)) != linked) std::abort();
    (void)qv::parseHazardEntry(text);
    return 0;
}

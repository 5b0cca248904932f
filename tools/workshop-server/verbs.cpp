// The table of every verb the workshop server answers, gathered from the areas of the service.
#include "tools/workshop-server/workshop.h"

#include <vector>

namespace qv {

std::span<const VerbEntry> workshopVerbs() {
    static const std::vector<VerbEntry> verbs = [] {
        std::vector<VerbEntry> all;
        for (auto area : {helloVerbs(), roomVerbs(), socialVerbs(), scoreVerbs()})
            all.insert(all.end(), area.begin(), area.end());
        return all;
    }();
    return verbs;
}

} // namespace qv

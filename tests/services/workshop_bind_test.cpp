// The workshop server owns its port alone: a second server on the same port is refused.
#include "tools/workshop-server/server.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(WorkshopBind, ASecondServerOnATakenPortIsRefused) {
    WorkshopServer first;
    ASSERT_TRUE(startWorkshop(first, 0));
    WorkshopServer second;
    EXPECT_FALSE(startWorkshop(second, first.port));
    stopWorkshop(first);
    // Once the first is gone its port can be taken again at once.
    WorkshopServer third;
    EXPECT_TRUE(startWorkshop(third, first.port));
}

} // namespace
} // namespace qv

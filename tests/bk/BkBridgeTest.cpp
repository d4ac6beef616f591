#include "Bk/BkBridge.h"

#include <gtest/gtest.h>

using Bk::BkBridge;
using Bk::BkCollisionPairRequest;

namespace {

struct Cell {
    unsigned int id1, id2;
    size_t contacts;
    int groups;
};

} // namespace

// The reserved requests of a new bridge, each asked in both orders.
TEST(BkBridge, DefaultRequestsOfTheReservedIds)
{
    const Cell cells[] = {
        {0, 0, 4, 1}, {0, 1, 4, 4}, {0, 2, 0, 4}, {0, 3, 2, 1}, {0, 4, 2, 1}, {0, 5, 4, 4}, {1, 1, 4, 4},
        {1, 3, 2, 3}, {1, 4, 2, 2}, {2, 2, 0, 4}, {2, 3, 0, 3}, {2, 4, 0, 2}, {2, 5, 0, 4}, {3, 3, 2, 1},
        {3, 4, 2, 2}, {3, 5, 2, 3}, {4, 4, 1, 1}, {4, 5, 2, 2}, {5, 5, 4, 4},
    };
    const BkBridge bridge(nullptr, nullptr, nullptr, 1025);
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.id1 << "," << c.id2);
        const BkCollisionPairRequest& r = bridge.getPartPartResponseRequest(c.id1, c.id2);
        EXPECT_EQ(&r, &bridge.getPartPartResponseRequest(c.id2, c.id1));
        EXPECT_EQ(r.getContactMaxCount(), c.contacts);
        EXPECT_EQ(r.getGroupMaxCount(), c.groups);
        EXPECT_DOUBLE_EQ(r.getGroupAngleCosineTolerance(), 0.5);
    }
}

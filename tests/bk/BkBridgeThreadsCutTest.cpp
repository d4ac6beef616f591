// The cut of a batch of pairs into the slices of the threaded pair tests.

#include "../../bk/src/BkBridgeThreads.h"

#include <gtest/gtest.h>

#include <string.h>

#include <utility>
#include <vector>

using namespace Bk;

namespace {

typedef std::vector<std::pair<int, int>> Slices;

// Pairs carry the id of the two bodies they join; equal ids join the same bodies.
bool sameGroup(int pos, const void* context)
{
    const std::vector<int>& groups = *static_cast<const std::vector<int>*>(context);
    return groups[static_cast<size_t>(pos)] == groups[static_cast<size_t>(pos - 1)];
}

Slices cut(int n, int threads, const std::vector<int>* groups = nullptr)
{
    const int k = threads < n ? threads : n;
    std::vector<int> starts(static_cast<size_t>(k)), ends(static_cast<size_t>(k));
    BkBridgeCutPairRange(0, n, k, groups ? &sameGroup : nullptr, groups, starts.data(), ends.data());
    Slices s;
    for (int i = 0; i < k; ++i)
        s.push_back({starts[static_cast<size_t>(i)], ends[static_cast<size_t>(i)]});
    return s;
}

TEST(BkBridgeThreadsCut, SlicesFollowThePairCountAndTheThreads)
{
    struct Case {
        int n, threads;
        std::vector<int> groups; // empty: batching off
        Slices expected;
    };
    const std::vector<Case> cases = {
        {10, 4, {}, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},
        {9, 8, {}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 9}}},
        {10, 16, {}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}},
        // Three pairs between one three-box part and the ground straddle the first boundary.
        {10, 4, {0, 2, 2, 2, 3, 4, 5, 6, 7, 8}, {{0, 4}, {4, 6}, {6, 8}, {8, 10}}},
        // A group that carries a slice to the end of the range leaves later slices empty.
        {10, 4, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {{0, 10}, {10, 10}, {10, 10}, {10, 10}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cut(c.n, c.threads, c.groups.empty() ? nullptr : &c.groups), c.expected)
            << c.n << " pairs, " << c.threads << " threads";
    }
}

// Twice the pair capacity below the thread count still leaves room for one outcome, which
// the deferral stores before it checks for a full array.
TEST(BkBridgeThreadsCut, AUnitHoldsAtLeastOneOutcome)
{
    QocIntersectThreadedData shared;
    memset(&shared, 0, sizeof shared);
    for (int capacity : {0, -1, 3}) {
        HandleCollisionWorkUnit unit(nullptr, shared, capacity);
        EXPECT_EQ(unit.threadedData.maxFinalResults, capacity > 0 ? capacity : 1);
        EXPECT_NE(unit.threadedData.finalResults, nullptr);
        EXPECT_NE(unit.threadedData.finalEventType, nullptr);
        EXPECT_EQ(unit.threadedData.finalResultCount, 0);
    }
}

} // namespace

#ifndef TESTS_QOC_SPACE_TEST_TYPES_H
#define TESTS_QOC_SPACE_TEST_TYPES_H

// Boxes the tests place by hand, a space over them, readers of its pair lists, and a
// brute-force overlap oracle.

#include "space/CxSmallSort.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace spacetest {

/// A box as the space's data: its corners are whatever the test last wrote.
struct Box {
    double lo[3] = {0, 0, 0};
    double hi[3] = {1, 1, 1};
    int calls = 0; ///< box function calls (single-threaded tests only)

    void set(double x0, double y0, double z0, double x1, double y1, double z1)
    {
        lo[0] = x0, lo[1] = y0, lo[2] = z0, hi[0] = x1, hi[1] = y1, hi[2] = z1;
    }
    /// The unit cube moved to (x, y, z).
    void at(double x, double y = 0, double z = 0) { set(x, y, z, x + 1, y + 1, z + 1); }
};

inline void boxBounds(void* data, lsReal* lo, lsReal* hi, lsReal)
{
    Box* b = (Box*)data;
    for (int k = 0; k < 3; ++k)
        lo[k] = b->lo[k], hi[k] = b->hi[k];
}

inline void countingBoxBounds(void* data, lsReal* lo, lsReal* hi, lsReal d)
{
    ++((Box*)data)->calls;
    boxBounds(data, lo, hi, d);
}

typedef std::pair<int, int> IdPair;

/// The (mID1, mID2) of every link of a list, in order.
inline std::vector<IdPair> ids(LinkList* list)
{
    std::vector<IdPair> out;
    for (Link* l = list->mRoot.mNext; l != list->End(); l = l->mNext)
        out.push_back({static_cast<CxPairLink*>(l)->mID1, static_cast<CxPairLink*>(l)->mID2});
    return out;
}

inline std::vector<IdPair> one(int a, int b) { return {{a, b}}; }
inline std::vector<IdPair> none() { return {}; }

/// Closed intervals overlap on every axis of the mask, as the space counts them: a minimum
/// equal to the other's maximum overlaps.
inline bool overlaps(const Box& a, const Box& b, int axes = 7)
{
    for (int k = 0; k < 3; ++k)
        if ((axes >> k) & 1)
            if (a.lo[k] > b.hi[k] || b.lo[k] > a.hi[k])
                return false;
    return true;
}

inline bool finite(const Box& b)
{
    for (int k = 0; k < 3; ++k)
        if (!isfinite(b.lo[k]) || !isfinite(b.hi[k]))
            return false;
    return true;
}

/// The live pairs of the space (hello and staying lists after UpdateEnd) as a set.
inline std::set<IdPair> livePairs(CxSmallSort* s)
{
    std::set<IdPair> out;
    for (const IdPair& p : ids(s->GetNewPairOverlapList()))
        out.insert(p);
    for (const IdPair& p : ids(s->GetPairOverlapList()))
        out.insert(p);
    return out;
}

/// A space over boxes with the plain box function; deleted with the fixture.
class CxSmallSortTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (s)
            s->Delete();
    }
    CxSmallSort* make(int n, int pairs = 100, bool initPairDisabled = false, QoU8 axes = All_axes)
    {
        if (s)
            s->Delete();
        s = CxSmallSort::New(axes, n, pairs, initPairDisabled);
        if (s)
            s->SetAABBUpdateFn(boxBounds);
        return s;
    }
    /// One cycle as the bridge runs it: refresh, close the phase; the next begins at cycle().
    void step()
    {
        s->UpdateAll(0.0);
        s->UpdateEnd();
    }
    void cycle() { s->UpdateBegin(); }

    CxSmallSort* s = nullptr;
    Box b[16];
};

} // namespace spacetest

#endif

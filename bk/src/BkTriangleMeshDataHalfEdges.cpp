// Pairing the half edges of a BkTriangleMeshData: twins by vertex address, collinear links
// across T-junctions, the angles of every link and the counted warnings.

#include "Bk/BkTriangleMeshData.h"

#include "BkTriangleMeshVertexGrid.h"
#include "Bk/BkMessage.h"
#include "mesh/CxTriangleMesh.h"

namespace Bk {

namespace {

const double kCollinear = 0.99999999;
// Steps of a walk around a vertex in search of the edge that continues a line.
const int kWalkSteps = 129;

BkVector3 unit(const BkVector3& v)
{
    const double length = v.norm();
    return length > 0.0 ? v / length : v;
}

// Addresses compared as integers, -1/0/1 with higher addresses first: a difference of
// unrelated pointers is undefined and overflows an int for blocks far apart.
int compareAddresses(const void* a, const void* b)
{
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return y > x ? 1 : (y < x ? -1 : 0);
}

// A half edge with its start address, as the build sorts them.
struct SortKey {
    uintptr_t address;
    int index;
};

int compareKeys(const void* a, const void* b, const void*)
{
    const uintptr_t x = static_cast<const SortKey*>(a)->address;
    const uintptr_t y = static_cast<const SortKey*>(b)->address;
    return y > x ? 1 : (y < x ? -1 : 0);
}

} // namespace

int BkTriangleMeshData::compareEdges2(const void* a, const void* b, const void* halfEdges)
{
    const HalfEdge* he = static_cast<const HalfEdge*>(halfEdges);
    return compareAddresses(he[*static_cast<const int*>(a)].vertex, he[*static_cast<const int*>(b)].vertex);
}

int BkTriangleMeshData::compareEdges(const void* a, const void* b, const void* halfEdges)
{
    const HalfEdge* he = static_cast<const HalfEdge*>(halfEdges);
    const int ia = *static_cast<const int*>(a);
    const int ib = *static_cast<const int*>(b);
    const void* ea[2] = {he[ia].vertex, he[nextHalfEdge(static_cast<unsigned>(ia))].vertex};
    const void* eb[2] = {he[ib].vertex, he[nextHalfEdge(static_cast<unsigned>(ib))].vertex};
    // Each pair lower address first.
    for (const void** e : {ea, eb})
        if (reinterpret_cast<uintptr_t>(e[0]) > reinterpret_cast<uintptr_t>(e[1])) {
            const void* swap = e[0];
            e[0] = e[1];
            e[1] = swap;
        }
    const int first = compareAddresses(ea[0], eb[0]);
    return first != 0 ? first : compareAddresses(ea[1], eb[1]);
}

bool BkTriangleMeshData::compareEdges3(int p, int q, int& out)
{
    const unsigned up = static_cast<unsigned>(p), uq = static_cast<unsigned>(q);
    // Whole triangles are stored: the half edges next to valid ones are valid too.
    if (!mHalfEdges.isValidIndex(up) || !mHalfEdges.isValidIndex(uq))
        return false;
    const HalfEdge* he = mHalfEdges.begin();
    const BkVector3* startP = he[up].vertex;
    const BkVector3* endP = he[nextHalfEdge(up)].vertex;
    const BkVector3* startQ = he[uq].vertex;
    const BkVector3* endQ = he[nextHalfEdge(uq)].vertex;
    const bool s1 = endQ == startP;
    const bool s2 = startQ == endP;
    if (s1 && s2) {
        out = -1;
        return true;
    }
    if (s1 == s2)
        return false;
    const BkVector3 ep = *endP - *startP;
    const BkVector3 eq = *endQ - *startQ;
    // Scaling by the lengths keeps the sign: edges that do not point apart are no pair.
    if (!(ep.dot(eq) < 0.0) || !(unit(ep).dot(unit(eq)) < -kCollinear))
        return false;
    out = s1 ? p : q;
    return true;
}

bool BkTriangleMeshData::processEdges(int a, int b, bool setMates)
{
    const size_t ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    const bool same = mHalfEdges[ua].vertex == mHalfEdges[ub].vertex;
    if (setMates) {
        mHalfEdges[ua].mateId = static_cast<uint32_t>(b);
        mHalfEdges[ub].mateId = static_cast<uint32_t>(a);
    }
    mNeighborHalfEdges[ua] = b;
    mNeighborHalfEdges[ub] = a;
    computeEdgeAngle(static_cast<unsigned>(a), static_cast<unsigned>(b));
    return same;
}

void BkTriangleMeshData::processEdges(int, int a, int b, int out, BkArray<int>&, BkArray<IntPair>& pairs,
                                      int& twinPairs, int& duplicated, int& flipped)
{
    bool setMates = false;
    if (out == -1) {
        ++twinPairs;
        if (mHalfEdges[static_cast<size_t>(a)].mateId != mHalfEdges[static_cast<size_t>(b)].mateId)
            ++duplicated;
        setMates = true;
    } else {
        const IntPair pair = out == a ? IntPair{a, b} : IntPair{b, a};
        pairs.push_back(pair);
    }
    flipped += processEdges(a, b, setMates) ? 1 : 0;
}

namespace {

// The position in the sorted list of the first half edge whose start vertex is that of h.
size_t groupStart(const BkArray<BkTriangleMeshData::HalfEdge>& halfEdges, const BkArray<int>& order,
                  const BkArray<int>& positions, unsigned h)
{
    size_t at = static_cast<size_t>(positions[h]);
    while (at > 0 && halfEdges[static_cast<size_t>(order[at - 1])].vertex == halfEdges[h].vertex)
        --at;
    return at;
}

} // namespace

namespace {

// The sorted list's inverse, so that a group is found without a linear search.
void invertOrder(const BkArray<int>& order, BkArray<int>& positions)
{
    positions.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        positions[static_cast<size_t>(order[i])] = static_cast<int>(i);
}

} // namespace

BkTriangleMeshData::IntPair BkTriangleMeshData::findType3Type(IntPair pair, BkArray<int>& order)
{
    BkArray<int> positions;
    invertOrder(order, positions);
    return findType3Type(pair, order, positions);
}

BkTriangleMeshData::IntPair BkTriangleMeshData::findType3Type(IntPair pair, const BkArray<int>& order,
                                                              const BkArray<int>& positions)
{
    const unsigned e1 = static_cast<unsigned>(pair.i), e2 = static_cast<unsigned>(pair.j);
    auto dir = [this](unsigned h) { return *mHalfEdges[nextHalfEdge(h)].vertex - *mHalfEdges[h].vertex; };
    const BkVector3 d1 = unit(dir(e1)), d2 = unit(dir(e2));
    if (dir(e1).norm() < dir(e2).norm()) {
        // X lies between V and Y: the half edge that continues e1 beyond X leaves X.
        const unsigned start = nextHalfEdge(e1);
        unsigned x = start;
        for (int step = 0; step < kWalkSteps; ++step) {
            const uint32_t m = mHalfEdges[x].mateId;
            if (m == kNoMate)
                break;
            x = nextHalfEdge(m);
            if (x == start || mNeighborHalfEdges[x] == pair.j)
                break;
            if (unit(dir(x)).dot(d1) > kCollinear) {
                processEdges(static_cast<int>(x), pair.j, false);
                return IntPair{static_cast<int>(x), pair.j};
            }
        }
        for (size_t at = groupStart(mHalfEdges, order, positions, start);
             at < order.size() && mHalfEdges[static_cast<size_t>(order[at])].vertex == mHalfEdges[start].vertex; ++at) {
            const unsigned y = static_cast<unsigned>(order[at]);
            if (y != start && mNeighborHalfEdges[y] == -1 && unit(dir(y)).dot(d1) > kCollinear) {
                processEdges(static_cast<int>(y), pair.j, false);
                return IntPair{static_cast<int>(y), pair.j};
            }
        }
        return IntPair{-1, pair.j};
    }
    // Y lies between V and X: the half edge that continues e2 beyond Y arrives at Y.
    const unsigned start = prevHalfEdge(e2);
    unsigned x = start;
    for (int step = 0; step < kWalkSteps; ++step) {
        const uint32_t m = mHalfEdges[x].mateId;
        if (m == kNoMate)
            break;
        x = prevHalfEdge(m);
        if (mNeighborHalfEdges[x] == pair.i || x == start)
            break;
        if (unit(dir(x)).dot(d2) > kCollinear) {
            processEdges(static_cast<int>(x), pair.i, false);
            return IntPair{pair.i, static_cast<int>(x)};
        }
    }
    for (size_t at = groupStart(mHalfEdges, order, positions, e2);
         at < order.size() && mHalfEdges[static_cast<size_t>(order[at])].vertex == mHalfEdges[e2].vertex; ++at) {
        const unsigned y = static_cast<unsigned>(order[at]);
        const unsigned w = prevHalfEdge(y);
        if (y != e2 && mNeighborHalfEdges[w] == -1 && unit(dir(w)).dot(d2) > kCollinear) {
            processEdges(static_cast<int>(w), pair.i, false);
            return IntPair{pair.i, static_cast<int>(w)};
        }
    }
    return IntPair{pair.i, -1};
}

namespace {

void warnCounts(int duplicated, int flipped, int type2, int type3, int orphans, int degenerate)
{
    if (duplicated > 0)
        BkWarning(0,
                  "BkTriangleMeshData::buildHalfEdges: there were %d duplicated edges. The mesh might cause invalid "
                  "collision response.\n",
                  duplicated);
    if (flipped > 0)
        BkWarning(0,
                  "BkTriangleMeshData::buildHalfEdges: there were %d flipped edges. The mesh might cause invalid "
                  "collision response.\n",
                  flipped);
    if (type2 > 0)
        BkWarning(0,
                  "BkTriangleMeshData::buildHalfEdges: there were %d type2 edges (two adjacent edges sharing only "
                  "one vertex).\n",
                  type2);
    if (type3 > 0)
        BkWarning(0,
                  "BkTriangleMeshData::buildHalfEdges: there were %d type3 edges (two adjacent edges sharing no "
                  "vertex).\n",
                  type3);
    if (orphans > 0)
        BkWarning(0,
                  "BkTriangleMeshData::buildHalfEdges: there were %d orphan edges. Internal orphan edges may cause "
                  "invalid collision response.\n",
                  orphans);
    if (degenerate > 0)
        BkWarning(0, "BkTriangleMeshData::buildHalfEdges - ignored %d degenerate triangles.\n", degenerate);
}

} // namespace

int BkTriangleMeshData::linkType3(const BkArray<int>& order, const BkArray<IntPair>& pairs)
{
    if (pairs.empty())
        return 0;
    int type3 = 0;
    BkArray<int> positions;
    invertOrder(order, positions);
    for (size_t k = 0; k < pairs.size(); ++k) {
        // Each step moves along the line; the bound only guards against numeric cycles.
        IntPair p = pairs[k];
        for (size_t step = 0; p.isValid() && step < order.size(); ++step) {
            p = findType3Type(p, order, positions);
            if (p.i == -1)
                break;
            if (p.j != -1)
                ++type3;
        }
    }
    return type3;
}

void BkTriangleMeshData::buildHalfEdges()
{
    if (mCreationMode == kNone || mCreationMode == kIsBuilt)
        return;
    mCreationMode = kIsBuilt;
    mVertexPointers.clear();
    const size_t n = mHalfEdges.size();
    if (n == 0)
        return;
    // Half edges of one start vertex become one contiguous group, in compareEdges2's order
    // (higher addresses first). The sort moves each half edge with its start address, so that a
    // comparison reads no half edge.
    BkArray<SortKey> keys;
    keys.resize(n);
    for (size_t h = 0; h < n; ++h) {
        mHalfEdges[h].mateId = kNoMate;
        mHalfEdges[h].cosine = mHalfEdges[h].sine = -2.0f;
        keys[h].address = reinterpret_cast<uintptr_t>(mHalfEdges[h].vertex);
        keys[h].index = static_cast<int>(h);
    }
    zelqsort(reinterpret_cast<char*>(keys.begin()), n, sizeof(SortKey), compareKeys, nullptr);
    BkArray<int> order;
    order.resize(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = keys[i].index;
    keys.clear();
    BkArray<IntPair> pairs;
    pairs.reserve(32);
    int twinPairs = 0, duplicated = 0, flipped = 0;
    // Every index below comes from the list of 0 ... n-1 and its triangles: unchecked reads.
    const HalfEdge* he = mHalfEdges.begin();
    const int* sorted = order.begin();
    for (size_t i = 0; i + 1 < n; ++i) {
        const int a = sorted[i];
        const int pa = static_cast<int>(prevHalfEdge(static_cast<unsigned>(a)));
        const BkVector3* v = he[a].vertex;
        for (size_t j = i + 1; j < n && he[sorted[j]].vertex == v; ++j) {
            // a and pb meet at v (a leaves, pb arrives), and so do pa and b.
            const int b = sorted[j];
            const int pb = static_cast<int>(prevHalfEdge(static_cast<unsigned>(b)));
            int out = 0;
            if ((he[pb].mateId == kNoMate || he[a].mateId == kNoMate) && compareEdges3(a, pb, out)) {
                processEdges(static_cast<int>(i), a, pb, out, order, pairs, twinPairs, duplicated, flipped);
                continue;
            }
            if ((he[pa].mateId == kNoMate || he[b].mateId == kNoMate) && compareEdges3(pa, b, out))
                processEdges(static_cast<int>(i), b, pa, out, order, pairs, twinPairs, duplicated, flipped);
        }
    }
    const int type3 = linkType3(order, pairs);
    int orphans = 0;
    for (const HalfEdge& he : mHalfEdges)
        orphans += he.mateId == kNoMate ? 1 : 0;
    warnCounts(duplicated, flipped, static_cast<int>(pairs.size()), type3, orphans, mDegenerateTriangleCount);
    (void)twinPairs;
    delete mLookUpData;
    mLookUpData = nullptr;
    delete mVertexGrid;
    mVertexGrid = nullptr;
}

} // namespace Bk

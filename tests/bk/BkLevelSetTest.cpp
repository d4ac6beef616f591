/*
 * Runs a level set made for the tests, whose triangulation yields a flat square per cell, so that
 * triangle counts, heights and mate angles can be worked out by hand. A test writes values into a
 * distance field, reports the changed vertices with notifyDeformation and calls update; box and
 * sphere queries then fill a triangle cache and hand out pointers into it. A counter in the
 * triangulation hook tells a cache hit from a rebuild. Other tests cover the boolean tree over the
 * fields, the time stamps and dirty macro cells, save and restore, and the choice of cache by
 * index.
 */
#include "Bk/BkFrame.h"
#include "Bk/BkLevelSet.h"
#include "MessageCapture.h"
#include "QoMemoryAPI.h"
#include "QocTriangleList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Bk::BkCoord3D;
using Bk::BkHashGrid3D;
using Bk::BkLevelSet;
using Bk::BkReal;
using Bk::BkVector3;
typedef BkLevelSet::MicroCell MicroCell;
typedef BkLevelSet::MacroCell MacroCell;
typedef BkLevelSet::MicroCellTriangulation Triangulation;

namespace {

// Micro cells per axis of a macro cell. With a cell size of 1.0, macro cell (0, 0, 0) spans 0 to 4
// on each axis, and one full layer is 16 cells or 32 triangles, the count several tests expect.
const unsigned int kFour[3] = {4, 4, 4};

/// A level set whose fields start at 1 and whose cells with a negative value at their
/// lower corner hold the horizontal square at mid-height as two triangles (normal +z), the
/// way a plane crossing the four vertical edges is triangulated.
class SlabLevelSet : public BkLevelSet {
public:
    SlabLevelSet() : BkLevelSet(kFour, 1.0, 0, BkVector3(2, 2, 2)) {}
    BkGeometry* clone() const override { return nullptr; }
    BkReal computeCurvatureAtVertex(const MicroCell*, MicroCell::eVertexID) const override { return 0; }
    BkVector3 computeGradientAtVertex(const MicroCell*, MicroCell::eVertexID) const override { return BkVector3(); }
    // Mutable because the triangulation hook is const. Tests set it to 0 before a query and read
    // it afterwards: 0 means the query was answered from the cache alone.
    mutable int triangulations = 0;
    using BkLevelSet::mCacheFlushTimeStamp;

protected:
    void _updateDistanceFieldImplementation(size_t, eBooleanOpType, Bk::BkGeometry*, const Bk::BkTransform&,
                                            const Bk::BkBoundingBox&) override
    {}
    size_t _createDistanceFieldDataImplementation(BkHashGrid3D* grid) const override
    {
        // One float per vertex, starting at 1. Positive means outside here, so a new field holds
        // no triangles until a test writes a negative value.
        return grid->createVertexDataArray<float>(1.0f, "");
    }
    void _triangulateImplementation(const MicroCell* cell, BkReal, BkReal, const CSGNode* tree,
                                    MicroCellTriangulation* out) const override
    {
        // Counted before the early return, so cells that turn out to be empty count as well.
        ++triangulations;
        out->mNumTriangles = 0;
        // Only the lower corner decides, and a value of exactly 0 counts as outside. The value is
        // read through the tree, so boolean nodes would shape the slab too.
        if (!tree || tree->traverse(cell, MicroCell::kVertex000) >= 0) {
            return;
        }
        const BkVector3 o = cell->getOrigin();
        const double h = cell->getCellSize();
        // Slots 8 to 11 hold the points on the four vertical edges. For a cell with origin (1, 1,
        // 1) and size 1 they are 11 = (1, 1, 1.5), 10 = (2, 1, 1.5), 9 = (2, 2, 1.5) and 8 = (1,
        // 2, 1.5).
        out->mVertices[11] = o + BkVector3(0, 0, h / 2);
        out->mVertices[10] = o + BkVector3(h, 0, h / 2);
        out->mVertices[9] = o + BkVector3(h, h, h / 2);
        out->mVertices[8] = o + BkVector3(0, h, h / 2);
        // The points lie at mid-edge, so none of them coincides with a lattice vertex.
        for (char& g : out->mGridVertexIDs) {
            g = Triangulation::kNoGridVertex;
        }
        // Both triangles run counterclockwise seen from above, which agrees with the +z normal set
        // below. They share the diagonal between 9 and 11, the inner edge that the mate angle
        // checks rely on.
        const unsigned char tris[2][3] = {{11, 10, 9}, {11, 9, 8}};
        for (int t = 0; t < 2; ++t) {
            for (int k = 0; k < 3; ++k) {
                out->mTriangles[t][k] = tris[t][k];
            }
            out->mNormals[t] = BkVector3(0, 0, 1);
        }
        out->mNumTriangles = 2;
    }
};

/// Writes v at every lattice vertex of every live macro cell at height index k.
void setLayer(SlabLevelSet& ls, size_t id, unsigned int k, float v)
{
    for (MacroCell* macro : ls.getHashGrid()->getMacroCells()) {
        for (unsigned int i = 0; i < 4; ++i) {
            for (unsigned int j = 0; j < 4; ++j) {
                // Cell (i, j, k) is addressed by its lower corner, the one vertex the slab
                // triangulation looks at, so writing that vertex switches exactly this cell on or
                // off.
                const MicroCell* cell = macro->getMicroCell(i, j, k);
                macro->setSingleVertexData<float>(cell->getVertexIndex(MicroCell::kVertex000), id, v);
                // The write alone tells the level set nothing. Without this notice, cells already
                // in a cache would keep their old triangles.
                ls.notifyDeformation(cell, MicroCell::kVertex000);
            }
        }
    }
    // Turns the collected notices into a new time stamp, which is what makes the next query
    // rebuild the affected cells.
    ls.update();
}

/// One field as the tree, one macro cell, layer k of its cells holding the slab; the field's id.
size_t installSlab(SlabLevelSet& ls, unsigned int k)
{
    BkLevelSet::CSGGeometry* leaf = ls.createCSGGeometry();
    // The leaf must be the tree before any query, since the triangulation yields nothing without
    // one.
    ls.setCSGTree(leaf);
    ls.getHashGrid()->getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    setLayer(ls, leaf->getDistanceFieldDataID(), k, -1.0f);
    return leaf->getDistanceFieldDataID();
}

// Stands in for the collision code that calls the generators: a triangle list whose userData names
// the level set and whose cacheIndex picks the triangle cache. Several of them on one level set
// act as several callers.
struct Scratch {
    QocTriangleList list;
    Scratch(BkLevelSet& ls, int cacheIndex)
    {
        QocGeometryInitObject(&list.m_g, QocTriangleListGetTypeId());
        QocTriangleListInit(&list);
        list.userData = &ls;
        list.cacheIndex = cacheIndex;
    }
    // The queries allocate the triangle array and leave it with the list, so it is released here
    // with the matching allocator.
    ~Scratch() { QoMemoryAPI.destroy(list.triangleList); }
    int query(const BkVector3& lo, const BkVector3& hi)
    {
        return BkLevelSet::triangleListAABBGenerator(nullptr, lo.v, hi.v, &list);
    }
};

// Evaluates one boolean node, either at a single corner or through the overload that fills all
// eight. Both fields are constant, so the eight results must agree and the first can stand for
// them.
float leafValue(float a, float b, BkLevelSet::eBooleanOpType op, bool scalar)
{
    // Two leaves over fields holding a and b at every vertex of one macro cell.
    SlabLevelSet ls;
    BkLevelSet::CSGGeometry* la = ls.createCSGGeometry();
    BkLevelSet::CSGGeometry* lb = ls.createCSGGeometry();
    MacroCell* macro = ls.getHashGrid()->getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    for (unsigned int v = 0; v < macro->getVerticesCount(); ++v) {
        macro->setSingleVertexData<float>(v, la->getDistanceFieldDataID(), a);
        macro->setSingleVertexData<float>(v, lb->getDistanceFieldDataID(), b);
    }
    BkLevelSet::CSGBoolean* node = new BkLevelSet::CSGBoolean(op);
    node->setChild(0, la);
    node->setChild(1, lb);
    ls.setCSGTree(node);
    const MicroCell* cell = macro->getMicroCell(1, 1, 1);
    if (scalar) {
        return node->traverse(cell, MicroCell::kVertex111);
    }
    float out[8];
    node->traverse(cell, out);
    for (int v = 1; v < 8; ++v) {
        EXPECT_EQ(out[v], out[0]);
    }
    return out[0];
}

} // namespace

TEST(BkLevelSet, BooleanNodesCombineTheirLeaves)
{
    struct Row {
        float a, b;
        BkLevelSet::eBooleanOpType op;
        float expected;
    };
    // Union takes the smaller value, intersection the larger, and difference the larger of a and
    // -b. For a = -1, b = 0.5 the difference is max(-1, -0.5) = -0.5; for a = 0.3, b = -2 it is
    // max(0.3, 2) = 2. Nothing is rounded, so exact comparison works.
    const Row rows[] = {
        {-1, 2, BkLevelSet::kUnion, -1},       {-1, 2, BkLevelSet::kDifference, -1},
        {-1, 2, BkLevelSet::kIntersection, 2}, {-1, 0.5f, BkLevelSet::kDifference, -0.5f},
        {0.3f, -2, BkLevelSet::kUnion, -2},    {0.3f, -2, BkLevelSet::kDifference, 2},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(leafValue(r.a, r.b, r.op, true), r.expected) << r.a << " " << r.op << " " << r.b;
        EXPECT_EQ(leafValue(r.a, r.b, r.op, false), r.expected) << r.a << " " << r.op << " " << r.b;
    }
}

TEST(BkLevelSet, OperationTypeAndChildren)
{
    MessageCapture capture;
    BkLevelSet::CSGBoolean node(BkLevelSet::kUnion);
    node.setOperationType(BkLevelSet::kIntersection);
    EXPECT_EQ(node.getOperationType(), BkLevelSet::kIntersection);
    // kReplace is no operation for a tree node: it is reported as fatal, and the node keeps the
    // operation it had.
    node.setOperationType(BkLevelSet::kReplace);
    EXPECT_EQ(node.getOperationType(), BkLevelSet::kIntersection);
    ASSERT_EQ(capture.fatals.size(), 1u);
    EXPECT_EQ(capture.fatals[0].text, "BkLevelSet::CSGBoolean::CONSTRUCTOR: given operation type is invalid.\n");

    BkLevelSet::CSGGeometry* a = new BkLevelSet::CSGGeometry(0);
    BkLevelSet::CSGGeometry* b = new BkLevelSet::CSGGeometry(1);
    EXPECT_TRUE(node.setChild(1, a));
    // Slot 0 is free, yet the call is refused, because one node may not sit in both slots.
    EXPECT_FALSE(node.setChild(0, a));
    BkLevelSet::CSGBoolean other(BkLevelSet::kUnion);
    // A node has one parent at a time; it has to be removed from the first before another accepts
    // it.
    EXPECT_FALSE(other.setChild(0, a));
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[0].text, "CSGBoolean::setChild: given child node is already a child of this node.\n");
    EXPECT_EQ(capture.warnings[1].text,
              "CSGBoolean::setChild: given child node must be removed from its parent first.\n");
    // Replacing a child detaches it; the caller owns it now.
    EXPECT_TRUE(node.setChild(1, b));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), &node);
    EXPECT_EQ(node.getChild(1), b);
    // Removing b hands it back to the test. Both leaves are deleted below, so neither may still
    // hang on the node when the node itself is destroyed.
    EXPECT_EQ(node.removeChild(1), b);
    EXPECT_EQ(node.getChild(1), nullptr);
    delete a;
    delete b;
}

TEST(BkLevelSetDeathTest, ChildIdBeyondOneFailsItsAssertion)
{
    BkLevelSet::CSGBoolean node(BkLevelSet::kUnion);
    EXPECT_DEATH(node.getChild(2), "given id must be 0 or 1");
}

TEST(BkLevelSet, MissingChildOrTreeIsTheEmptyShape)
{
    SlabLevelSet ls;
    MacroCell* macro = ls.getHashGrid()->getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    BkLevelSet::CSGBoolean* node = new BkLevelSet::CSGBoolean(BkLevelSet::kUnion);
    node->setChild(0, ls.createCSGGeometry());
    // A node lacking a child gives the maximum as a whole. Were only the missing side taken as the
    // maximum, the union with the present field, which starts at 1, would give 1.
    EXPECT_EQ(node->traverse(macro->getMicroCell(0u), MicroCell::kVertex000), BkLevelSet::kMaxDistanceFieldValue);
    ls.setCSGTree(node);
    ls.setCSGTree(node); // the installed root stays alive
    EXPECT_EQ(ls.getCSGTree(), node);
    // Reads through the root after it was installed twice, which would touch freed memory if the
    // second call had deleted it.
    EXPECT_EQ(node->getChild(0)->getNodeType(), BkLevelSet::CSGNode::kGeometry);
    // No triangle at all: volume 0 at the origin, no warning.
    MessageCapture capture;
    EXPECT_EQ(ls.getVolume(), 0.0);
    EXPECT_EQ(ls.getCOM()[0], 0.0);
    EXPECT_TRUE(capture.warnings.empty());
}

TEST(BkLevelSet, ChangeTrackingStampsAndDirtyMacroCells)
{
    SlabLevelSet ls;
    BkHashGrid3D* grid = ls.getHashGrid();
    // Eight macro cells around the origin, so that the lower corner of macro cell (0, 0, 0) is
    // shared by all of them.
    for (int x = -1; x <= 0; ++x)
        for (int y = -1; y <= 0; ++y)
            for (int z = -1; z <= 0; ++z)
                grid->getOrCreateMacroCell(BkCoord3D(x, y, z));
    BkLevelSet::DeformationDataAccumulator acc;
    ls.registerDeformationDataAccumulator(&acc);
    const uint32_t start = ls.getTimeStamp();
    ls.update();
    // An update with nothing to report leaves the stamp as it was, so caches stay valid.
    EXPECT_EQ(ls.getTimeStamp(), start);
    EXPECT_TRUE(ls.getDirtyMacroCellCoords().empty());

    // Inside one macro cell, twice: one entry, one coordinate.
    MacroCell* m0 = grid->getMacroCell(BkCoord3D(0, 0, 0));
    ls.notifyDeformation(m0->getMicroCell(1, 1, 1), MicroCell::kVertex000);
    ls.notifyDeformation(m0->getMicroCell(1, 1, 1), MicroCell::kVertex000);
    EXPECT_EQ(acc.get().size(), 1u);
    ls.update();
    EXPECT_EQ(ls.getTimeStamp(), start + 1);
    ASSERT_EQ(ls.getDirtyMacroCellCoords().size(), 1u);
    // With no new change the list from the previous update is kept rather than emptied.
    ls.update();
    EXPECT_EQ(ls.getDirtyMacroCellCoords().size(), 1u);

    // A face, an edge and a corner vertex of macro cell (0, 0, 0) list 2, 4 and 8 cells.
    const struct {
        unsigned int i, j, k;
        size_t cells;
    } rows[] = {{0, 1, 1, 2}, {0, 0, 1, 4}, {0, 0, 0, 8}};
    // Each zero index puts the vertex on one more boundary plane and doubles the macro cells
    // sharing it: one zero gives 2, two give 4, three give 8.
    for (const auto& r : rows) {
        ls.notifyDeformation(m0->getMicroCell(r.i, r.j, r.k), MicroCell::kVertex000);
        ls.update();
        const Bk::BkArray<BkCoord3D>& coords = ls.getDirtyMacroCellCoords();
        EXPECT_EQ(coords.size(), r.cells);
        for (size_t c = 1; c < coords.size(); ++c) {
            // Strictly ascending means sorted and free of duplicates.
            EXPECT_TRUE(coords[c - 1] < coords[c]);
        }
    }
    // Flushes raise the stamp even without change.
    const uint32_t before = ls.getTimeStamp();
    ls.flushCache();
    ls.setIsoLevel(ls.getIsoLevel());
    // One step for each call, although the iso level is set to the value it already has. The flush
    // stamp read next stays one behind the current stamp.
    EXPECT_EQ(ls.getTimeStamp(), before + 2);
    EXPECT_EQ(ls.mCacheFlushTimeStamp, before + 1);

    ls.saveState();
    ls.restoreState();
    // After a restore the single entries no longer describe what changed, so the accumulator is
    // emptied and flagged as reset instead.
    EXPECT_TRUE(acc.getReset());
    EXPECT_TRUE(acc.get().empty());
    // acc is declared after ls and therefore destroyed first; left registered, it would leave the
    // level set with a dangling pointer.
    ls.unregisterDeformationDataAccumulator(&acc);
}

TEST(BkLevelSet, BoxQueriesUseAndRefreshTheCache)
{
    SlabLevelSet ls;
    BkLevelSet::CSGGeometry* leaf = ls.createCSGGeometry();
    ls.setCSGTree(leaf);
    const size_t id = leaf->getDistanceFieldDataID();
    Scratch s(ls, 0);
    // Nothing live yet: no triangle, storage untouched.
    EXPECT_EQ(s.query(BkVector3(0, 0, 0), BkVector3(4, 4, 4)), 0);
    EXPECT_EQ(s.list.triangleList, nullptr);
    EXPECT_EQ(s.list.triangleMaxCount, 0);

    ls.getHashGrid()->getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    setLayer(ls, id, 1, -1.0f); // cells of layer 1 hold the slab
    // Query the 2 × 2 cells in the middle of layer 1: 4 cells, 8 triangles, storage floor(1.2 × 8).
    double lo[3] = {1.5, 1.5, 1.5}, hi[3] = {2.5, 2.5, 1.6};
    ls.triangulations = 0;
    EXPECT_EQ(ls.queryTriangles(lo, hi, &s.list), 8);
    EXPECT_DOUBLE_EQ(lo[0], 1.5 - ls.getMergeVertexEpsilon());
    EXPECT_DOUBLE_EQ(hi[2], 1.6 + ls.getMergeVertexEpsilon());
    // 1.2 × 8 = 9.6, cut down to 9: the array gets some room beyond the 8 triangles in use.
    EXPECT_EQ(s.list.triangleMaxCount, 9);
    const int visited = ls.triangulations;
    // Only a lower bound, since mate angles look across cell faces and neighbours of the four
    // cells may be triangulated too.
    EXPECT_GE(visited, 4);
    std::vector<double*> first;
    for (int t = 0; t < 8; ++t) {
        // The list points at vertices inside the cache and copies none, so equal addresses later
        // on show that the cached record was reused.
        first.push_back(s.list.triangleList[t].vertices[0]);
    }
    // Again: nothing is triangulated, the same pointers come back.
    ls.triangulations = 0;
    EXPECT_EQ(s.query(BkVector3(1.5, 1.5, 1.5), BkVector3(2.5, 2.5, 1.6)), 8);
    EXPECT_EQ(ls.triangulations, 0);
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(s.list.triangleList[t].vertices[0], first[t]);
        // Coplanar neighbours, in the cell and across its faces: cos 1, sin 0 on inner edges.
        for (int k = 0; k < 3; ++k) {
            const float c = *s.list.triangleList[t].mateNormalCos[k];
            // -2 lies outside the range of a cosine and marks an edge without a mate.
            if (c != -2.0f) {
                EXPECT_EQ(c, 1.0f);
                EXPECT_EQ(*s.list.triangleList[t].mateNormalSin[k], 0.0f);
            }
        }
    }
    // Every edge of a cell in the middle of the slab has a mate: the inner diagonal and four faces.
    const MicroCell* mid = ls.getHashGrid()->getMacroCell(BkCoord3D(0, 0, 0))->getMicroCell(2, 2, 1);
    const Triangulation* r = ls.triangulateIntoCache(mid, 0, true);
    ASSERT_NE(r, nullptr);
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(r->mMateNormalCos[t][k], 1.0f) << t << k;
    // A cell on the grid's side keeps -2 on its outer edge.
    const MicroCell* side = ls.getHashGrid()->getMacroCell(BkCoord3D(0, 0, 0))->getMicroCell(0, 2, 1);
    const Triangulation* rs = ls.triangulateIntoCache(side, 0, true);
    ASSERT_NE(rs, nullptr);
    // Edge k runs from a triangle's vertex k to the next one, so edge 2 of {11, 9, 8} closes from
    // 8 back to 11. No macro cell exists beyond x = 0, hence no mate.
    EXPECT_EQ(rs->mMateNormalCos[1][2], -2.0f); // edge 8 -> 11 lies on face 1 (x = 0)

    // One vertex changed: only the cells sharing it are re-triangulated.
    const MicroCell* cell = ls.getHashGrid()->getMacroCell(BkCoord3D(0, 0, 0))->getMicroCell(2, 2, 1);
    // Brings the cells around the vertex up to date first, so that the count below covers just
    // what the notice invalidates.
    s.query(BkVector3(0.5, 0.5, 0.5), BkVector3(3.5, 3.5, 2.5));
    // The value itself stays the same; the notice is enough to make the cells stale.
    ls.notifyDeformation(cell, MicroCell::kVertex000);
    ls.update();
    ls.triangulations = 0;
    s.query(BkVector3(0.5, 0.5, 0.5), BkVector3(3.5, 3.5, 2.5));
    // Eight cells meet at a lattice vertex, which bounds the rebuilds from above.
    EXPECT_LE(ls.triangulations, 8);
    EXPECT_GE(ls.triangulations, 1);

    // A flush keeps the record ids of cells with triangles.
    BkLevelSet::TriangleCache* cache = ls.getTriangleCache(0);
    const int before = cache->getTriangleCacheData(cell).mTriCacheID;
    ls.flushCache();
    ls.triangulateIntoCache(cell, 0, true);
    EXPECT_EQ(cache->getTriangleCacheData(cell).mTriCacheID, before);
    // A cell losing its triangles frees its record, which the next cell needing one gets.
    MacroCell* macro = ls.getHashGrid()->getMacroCell(BkCoord3D(0, 0, 0));
    // A positive lower corner empties the cell. Its triangulation then comes back as null and its
    // record id as -1.
    macro->setSingleVertexData<float>(cell->getVertexIndex(MicroCell::kVertex000), id, 1.0f);
    ls.notifyDeformation(cell, MicroCell::kVertex000);
    ls.update();
    EXPECT_EQ(ls.triangulateIntoCache(cell, 0, true), nullptr);
    EXPECT_EQ(cache->getTriangleCacheData(cell).mTriCacheID, -1);
    // This cell lies above the slab and had no triangles, so it owns no record and must be given
    // one, the one just freed.
    const MicroCell* fresh = macro->getMicroCell(2, 2, 2);
    macro->setSingleVertexData<float>(fresh->getVertexIndex(MicroCell::kVertex000), id, -1.0f);
    ls.notifyDeformation(fresh, MicroCell::kVertex000);
    ls.update();
    ASSERT_NE(ls.triangulateIntoCache(fresh, 0, true), nullptr);
    EXPECT_EQ(cache->getTriangleCacheData(fresh).mTriCacheID, before);
}

TEST(BkLevelSet, SphereQueryIsItsBoxAndMateAnglesCanBeOff)
{
    SlabLevelSet ls;
    installSlab(ls, 2);
    Scratch sphere(ls, -1), box(ls, -1);
    const double centre[3] = {1, 2, 3};
    const int n = BkLevelSet::triangleListGenerator(nullptr, centre, 0.5, &sphere.list);
    // The box around the sphere is centre ± 0.5 on each axis. Its lower face at z = 2.5 just
    // touches the slab of layer 2.
    EXPECT_EQ(n, box.query(BkVector3(0.5, 1.5, 2.5), BkVector3(1.5, 2.5, 3.5)));
    EXPECT_GT(n, 0);
    ls.setComputeMateAngles(false);
    // Some of these cells were triangulated with angles by the queries above, so the switch must
    // also reach triangles already cached.
    ASSERT_EQ(box.query(BkVector3(0, 0, 0), BkVector3(4, 4, 4)), 32);
    for (int t = 0; t < 32; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(*box.list.triangleList[t].mateNormalCos[k], -2.0f);
            EXPECT_EQ(*box.list.triangleList[t].mateNormalSin[k], -2.0f);
        }
    MessageCapture capture;
    EXPECT_EQ(BkLevelSet::triangleListLineSegGenerator(nullptr, centre, centre, &box.list), 0);
    EXPECT_EQ(BkLevelSet::triangleListByIndexGenerator(nullptr, 0, nullptr, &box.list), 0);
    // The segment and by-index generators deliver no triangles: each returns 0 and warns once.
    EXPECT_EQ(capture.warnings.size(), 2u);
}

TEST(BkLevelSet, RestoreEmptiesTheCaches)
{
    SlabLevelSet ls;
    const size_t id = installSlab(ls, 1);
    ls.saveState();
    Scratch s(ls, 0);
    // Moves the slab from layer 1 to layer 2 after the save; the query that follows fills the
    // cache with triangles the restore has to drop.
    setLayer(ls, id, 1, 1.0f);
    setLayer(ls, id, 2, -1.0f);
    EXPECT_EQ(s.query(BkVector3(0, 0, 2.3), BkVector3(4, 4, 2.7)), 32);
    ls.restoreState();
    // Every cell's triangles equal those of the saved field: layer 1 only.
    EXPECT_EQ(s.query(BkVector3(0, 0, 2.3), BkVector3(4, 4, 2.7)), 0);
    EXPECT_EQ(s.query(BkVector3(0, 0, 1.3), BkVector3(4, 4, 1.7)), 32);
    for (int t = 0; t < 32; ++t) {
        EXPECT_NEAR(s.list.triangleList[t].vertices[0][2], 1.5, 1e-6);
    }
}

TEST(BkLevelSet, WorkerIndexBeyondTheCachesUsesTheSharedCache)
{
    SlabLevelSet ls;
    installSlab(ls, 1);
    const int n = int(ls.getNumTriangleCaches());
    EXPECT_EQ(n, std::max(1, Bk::BkFrame::instance()->getMaxThreadCount()));
    // Index 0 is a worker's own cache, n + 3 lies past the last one, and -1 is the host. All three
    // must find the same triangles.
    Scratch worker(ls, 0), beyond(ls, n + 3), host(ls, -1);
    const int expected = worker.query(BkVector3(0, 0, 0), BkVector3(4, 4, 4));
    EXPECT_EQ(beyond.query(BkVector3(0, 0, 0), BkVector3(4, 4, 4)), expected);
    EXPECT_EQ(host.query(BkVector3(0, 0, 0), BkVector3(4, 4, 4)), expected);
    // The host's query does not touch worker 0's cache.
    EXPECT_NE(host.list.triangleList[0].vertices[0], worker.list.triangleList[0].vertices[0]);
}

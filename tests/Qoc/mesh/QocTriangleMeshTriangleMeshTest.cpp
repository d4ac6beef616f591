// Mesh-mesh contacts against answers known from the geometry: a small box sunk into a bigger
// one (one common normal and the depth its two rays measure), the mode rule, a subdivided box
// sunk into or resting on a floor (per-pair normals and depths), and the touch tests.

#include "MeshContactRig.h"

#include "QocBox.h"
#include "mesh/IxTriangleMeshTriangleMesh.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace meshtest {
namespace {

class QocTriangleMeshTriangleMesh : public ::testing::Test {
protected:
    // The tighter box fit draws from the process-wide rand() on symmetric boxes, so the trees,
    // and which of a pair's equally deep contacts the reduction keeps, follow its state: every
    // test starts from the same one, whichever tests ran before it.
    void SetUp() override
    {
        srand(1);
        startContactLayer();
    }
    void TearDown() override { QocTerm(); }
};

// The one-normal depth: the rays start 0.1 behind the mean point and meet the two surfaces
// 0.1 and 0.1 + h from their starts; the single-precision 0.2 is subtracted.
double oneNormalDepth(double h) { return (double)0.2f - (0.2 + h); }

const double kSink = 0.01;

// The small box of side 0.5 centred over the top of the box of side 1, sunk h into it.
void smallBox(WorldMesh& w, double h) { boxMesh(w, lsVec3(-0.25, -0.25, 0.5 - h), lsVec3(0.25, 0.25, 1.0 - h)); }
void bigBox(WorldMesh& w) { boxMesh(w, lsVec3(-0.5, -0.5, -0.5), lsVec3(0.5, 0.5, 0.5)); }

int runFn(PairRig& rig)
{
    rig.clear();
    return TriangleMeshTriangleMeshFn(&rig.result, 12, &rig.m1, &rig.m2);
}

TEST_F(QocTriangleMeshTriangleMesh, OneNormalModeSharesTheFittedNormalAndTheRaysDepth)
{
    WorldMesh a(false), b(false);
    smallBox(a, kSink);
    bigBox(b);
    for (bool exchanged : {false, true}) {
        SCOPED_TRACE(exchanged ? "models exchanged" : "small box as model 1");
        PairRig rig(exchanged ? b.geometry() : a.geometry(), identityFrame(), exchanged ? a.geometry() : b.geometry(),
                    identityFrame());
        ASSERT_EQ(runFn(rig), 1);
        ASSERT_GE(rig.result.contactCount, 3);
        EXPECT_LE(rig.result.contactCount, 4);
        const lsVec3 up(0, 0, exchanged ? -1 : 1);
        for (int i = 0; i < rig.result.contactCount; ++i) {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(rig.contact(i).normal[k], up[k], 1e-9);
            EXPECT_NEAR(rig.contact(i).separation, oneNormalDepth(kSink), 1e-12);
            EXPECT_EQ(rig.contact(i).dims, 0);
            EXPECT_EQ(rig.contact(i).surfaceIndex, -1);
        }
        EXPECT_EQ(rig.result.touch, 1);
    }
}

// A single tilted triangle through the box's top face: one pair, two contacts, which keep the
// face's normal and the depth of the triangle's low edge, 0.05 below the face.
TEST_F(QocTriangleMeshTriangleMesh, OneNormalModeWithTwoContactsKeepsTheirOwn)
{
    WorldMesh fin(false), b(false);
    fin.triangle(fin.vertex(lsVec3(0.2, -0.3, 0.45)), fin.vertex(lsVec3(0.4, -0.3, 0.45)),
                 fin.vertex(lsVec3(0.3, -0.1, 0.6)));
    fin.build();
    bigBox(b);
    PairRig rig(fin.geometry(), identityFrame(), b.geometry(), identityFrame());
    ASSERT_EQ(runFn(rig), 1);
    ASSERT_EQ(rig.result.contactCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(rig.contact(i).normal[2], 1.0, 1e-12);
        EXPECT_NEAR(rig.contact(i).separation, -0.05, 1e-9);
        EXPECT_NEAR(rig.contact(i).position[2], 0.5, 1e-12);
    }
}

// A vertical two-triangle fin through the top face: every contact point on the line y = 0.1,
// z = 0.5, so no plane fits them. The contacts stay, with unit normals, and the meshes touch.
TEST_F(QocTriangleMeshTriangleMesh, OneNormalModeWithCollinearPointsKeepsTheContacts)
{
    WorldMesh fin(false), b(false);
    const int p0 = fin.vertex(lsVec3(-0.3, 0.1, 0.4)), p1 = fin.vertex(lsVec3(0.3, 0.1, 0.4)),
              p2 = fin.vertex(lsVec3(0.3, 0.1, 0.6)), p3 = fin.vertex(lsVec3(-0.3, 0.1, 0.6));
    fin.triangle(p0, p1, p2);
    fin.triangle(p0, p2, p3);
    fin.build();
    bigBox(b);
    PairRig rig(fin.geometry(), identityFrame(), b.geometry(), identityFrame());
    ASSERT_EQ(runFn(rig), 1);
    ASSERT_GE(rig.result.contactCount, 3);
    for (int i = 0; i < rig.result.contactCount; ++i) {
        EXPECT_NEAR(rig.contact(i).position[1], 0.1, 1e-12);
        EXPECT_NEAR(rig.contact(i).position[2], 0.5, 1e-12);
        EXPECT_NEAR(lsVec3(rig.contact(i).normal).norm(), 1.0, 1e-12);
        EXPECT_LE(rig.contact(i).separation, 0.0);
    }
    rig.clear();
    EXPECT_EQ(QocTriangleMeshTriangleMeshIntersect(&rig.pair, &rig.result), 1);
    EXPECT_GT(rig.result.contactCount, 0);
}

// The mode by triangle counts, on the small box sunk into the big one (the counts padded with
// far triangles): the one-normal mode gives the rays' depth, the normal mode each pair's.
TEST_F(QocTriangleMeshTriangleMesh, ModeRuleByTriangleCounts)
{
    const struct {
        int countA, countB;
        bool oneNormal;
    } rows[] = {{20, 99, false}, {19, 100, true}, {12, 12, true}, {12, 192, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.countA << " + " << row.countB);
        WorldMesh a(false), b(false);
        gridBoxFaces(a, lsVec3(-0.25, -0.25, 0.5 - kSink), lsVec3(0.25, 0.25, 1.0 - kSink), 1);
        padFar(a, row.countA - 12, 5.0);
        a.build();
        if (row.countB == 192) {
            gridBox(b, lsVec3(-0.5, -0.5, -0.5), lsVec3(0.5, 0.5, 0.5), 4);
        } else {
            gridBoxFaces(b, lsVec3(-0.5, -0.5, -0.5), lsVec3(0.5, 0.5, 0.5), 1);
            padFar(b, row.countB - 12, -5.0);
            b.build();
        }
        ASSERT_EQ(a.m.count(), row.countA);
        ASSERT_EQ(b.m.count(), row.countB);
        PairRig rig(a.geometry(), identityFrame(), b.geometry(), identityFrame());
        ASSERT_EQ(runFn(rig), 1);
        EXPECT_LE(rig.result.contactCount, row.oneNormal ? 4 : 12);
        // The normal mode measures each pair: never the rays' depth. Against the coarse box the
        // small box's sides cut through its top, which gives that face's normal and the sink;
        // the subdivided top's small triangles instead cut through the sides, whose normals
        // the pairs then take.
        for (int i = 0; i < rig.result.contactCount; ++i) {
            const QocContact& c = rig.contact(i);
            if (row.oneNormal) {
                EXPECT_NEAR(c.normal[2], 1.0, 1e-9);
                EXPECT_NEAR(c.separation, oneNormalDepth(kSink), 1e-12);
            } else {
                EXPECT_GT(fabs(c.separation - oneNormalDepth(kSink)), 1e-12);
                if (row.countB != 192) {
                    EXPECT_NEAR(c.normal[2], 1.0, 1e-9);
                    EXPECT_NEAR(c.separation, -kSink, 1e-9);
                }
            }
        }
    }
}

// The 192-triangle box over the floor's first triangle, clear of its diagonal.
void floorBox(WorldMesh& w, double h) { gridBox(w, lsVec3(2.0, -3.0, -h), lsVec3(3.0, -2.0, 1.0 - h), 4); }

TEST_F(QocTriangleMeshTriangleMesh, NormalModeBoxSunkIntoTheFloor)
{
    WorldMesh box(false), floor(false);
    floorBox(box, kSink);
    floorMesh(floor);
    PairRig rig(box.geometry(), identityFrame(), floor.geometry(), identityFrame());
    ASSERT_EQ(runFn(rig), 1);
    ASSERT_GT(rig.result.contactCount, 0);
    EXPECT_LE(rig.result.contactCount, 12);
    for (int i = 0; i < rig.result.contactCount; ++i) {
        EXPECT_LT(angleTo(rig.contact(i).normal, lsVec3(0, 0, 1)), 1e-3);
        EXPECT_NEAR(rig.contact(i).separation, -kSink, 1e-9);
        EXPECT_EQ(rig.contact(i).indexElement2, 0);
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(rig.result.normal[k], rig.contact(0).normal[k]);
}

// Resting exactly: the bottom faces lie in the floor's plane, so every pair is coplanar or
// meets along the floor; the contacts are on the floor within the footprint, with the floor's
// normal and no depth.
TEST_F(QocTriangleMeshTriangleMesh, NormalModeBoxRestingOnTheFloor)
{
    WorldMesh box(false), floor(false);
    floorBox(box, 0.0);
    floorMesh(floor);
    PairRig rig(box.geometry(), identityFrame(), floor.geometry(), identityFrame());
    ASSERT_EQ(runFn(rig), 1);
    ASSERT_GT(rig.result.contactCount, 0);
    for (int i = 0; i < rig.result.contactCount; ++i) {
        const QocContact& c = rig.contact(i);
        EXPECT_NEAR(c.normal[2], 1.0, 1e-12);
        EXPECT_GE(lsVec3(c.normal).norm(), 1e-7);
        EXPECT_EQ(c.separation, 0.0);
        EXPECT_NEAR(c.position[2], 0.0, 1e-12);
        EXPECT_GE(c.position[0], 2.0 - 1e-12);
        EXPECT_LE(c.position[0], 3.0 + 1e-12);
        EXPECT_GE(c.position[1], -3.0 - 1e-12);
        EXPECT_LE(c.position[1], -2.0 + 1e-12);
    }
}

TEST_F(QocTriangleMeshTriangleMesh, TouchTests)
{
    WorldMesh a(false), b(false), apart(false);
    smallBox(a, kSink);
    smallBox(apart, -0.1);
    bigBox(b);
    for (QocGeometry* g : {a.geometry(), apart.geometry()}) {
        const int want = g == a.geometry() ? 1 : 0;
        SCOPED_TRACE(want ? "sunk" : "apart");
        // No room in the result: the touch descent.
        PairRig none(g, identityFrame(), b.geometry(), identityFrame(), 0);
        none.clear();
        EXPECT_EQ(QocTriangleMeshTriangleMeshIntersect(&none.pair, &none.result), want);
        EXPECT_EQ(none.result.contactCount, 0);
        EXPECT_EQ(none.result.groupCount, 0);
        // A request of 0 with room: computed, then discarded.
        PairRig zero(g, identityFrame(), b.geometry(), identityFrame());
        zero.request.contactMaxCount = 0;
        zero.clear();
        EXPECT_EQ(QocTriangleMeshTriangleMeshIntersect(&zero.pair, &zero.result), want);
        EXPECT_EQ(zero.result.contactCount, 0);
        EXPECT_EQ(zero.result.groupCount, 0);
    }
    // The touch descent stops at the first intersecting pair.
    const lsTransform id = identityFrame();
    const BVTransform I(&id);
    EXPECT_EQ(IxBVTreeBVTree_touch(a.m.mesh->m_bvt, b.m.mesh->m_bvt, I, I), 1);
    EXPECT_EQ(IxBVTreeBVTree_touch(apart.m.mesh->m_bvt, b.m.mesh->m_bvt, I, I), 0);
}

// The full list: mesh-mesh, the primitive list, the rays once more.
TEST_F(QocTriangleMeshTriangleMesh, FullListRegistersInItsOrder)
{
    EXPECT_EQ(QocTriangleMeshRegisterInteractions(), 1);
    const int mesh = QocTriangleMeshGetTypeId();
    EXPECT_EQ(QocInteractionTableGetElementPtr(mesh, mesh)->interactions.intersectFn,
              QocTriangleMeshTriangleMeshIntersect);
    EXPECT_NE(QocLineSegGetIntersectFnPtr(mesh), nullptr);
    EXPECT_EQ(QocInteractionTableGetElementPtr(mesh, QocBoxGetTypeId())->interactions.intersectFn,
              QocTriangleMeshBoxIntersect);
}

} // namespace
} // namespace meshtest

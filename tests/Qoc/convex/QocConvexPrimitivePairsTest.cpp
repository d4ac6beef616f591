// The convex mesh against box, sphere, cylinder, capsule and another convex mesh, through the
// interaction table, and the registration of these pairs as one table.

#include "QocConvexPairsFixture.h"

#include "convex/CxGjkCoherence.h"

namespace {

using namespace cvxpair;

class QocConvexPrimitivePairs : public ConvexPairs {};

// The block every primitive rests on: the hull of a box's corners, top face at z = hz.
QocGeometryID block(double hx, double hy, double hz, double margin = 0.0) { return hull(box(hx, hy, hz), margin); }

// A rotation taking local z onto world x, placed at (x, y, z).
void alongX(QoMatrix4 tm, double x, double y, double z) { primtest::rotation(tm, 0, 1, 0, M_PI / 2, x, y, z); }

TEST_F(QocConvexPrimitivePairs, SharedBoxTakesTheNewSizeInTheSameVertexOrder)
{
    Rig small(QocBoxCreate(1, 1, 1), block(2, 2, 0.5));
    place(small.tm1, 0, 0, 1.0);
    small.run();
    ASSERT_NE(CnvBox1, nullptr);
    CnvPolyhedron* first = CnvBox1;
    std::vector<lsVec3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(lsVec3(CnvBox1->vertices.head[i].position) * 2.0); // unit corners of the 0.5 box

    Rig large(QocBoxCreate(2, 4, 6), block(2, 2, 0.5));
    place(large.tm1, 0, 0, 4.0);
    large.run();
    ASSERT_EQ(CnvBox1, first); // rescaled, not rebuilt
    const double h[3] = {1, 2, 3};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(CnvBox1->vertices.head[i].position[k], h[k] * corners[i][k]) << i;
            EXPECT_EQ(CnvMakeBox_CubeVertices[i][k], corners[i][k]) << i;
        }
    // Every facet's copy of a corner agrees with the vertex.
    for (int f = 0; f < CnvBox1->facets.n; ++f) {
        const CnvFacetVertexList& ring = CnvBox1->facets.head[f].vertices;
        for (int j = 0; j < ring.n; ++j)
            EXPECT_EQ(lsVec3(ring.head[j].position), lsVec3(ring.head[j].vertex->position)) << f << " " << j;
    }
}

// Both boxes of the exported box pair: the block's 2 × 2 top under a unit cube overlapping it by d.
TEST_F(QocConvexPrimitivePairs, BoxRestingOnTheBlockGetsItsBottomCorners)
{
    const double d = 0.01;
    Rig rig(QocBoxCreate(1, 1, 1), block(2, 2, 0.5));
    place(rig.tm1, 0.2, -0.3, 0.5 + 0.5 - d);
    ASSERT_EQ(rig.run(), 1);
    ASSERT_EQ(rig.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rig.at(i).separation, -d, 1e-6);
        EXPECT_NEAR(rig.normal(i)[2], 1.0, 1e-9);
        EXPECT_NEAR(fabs(rig.position(i)[0] - 0.2), 0.5, 1e-9);
        EXPECT_NEAR(fabs(rig.position(i)[1] + 0.3), 0.5, 1e-9);
    }
}

// A sphere is a point with its radius as margin: one contact, with separation the centre's
// height above the block's top less the radius, plus the common path's bump of 1e-4.
TEST_F(QocConvexPrimitivePairs, SphereRestingOnTheBlockGetsOneContactAtItsSurface)
{
    const double r = 0.5, top = 0.5, above = r - 0.01;
    Rig rig(QocSphereCreate(r), block(1, 1, top));
    place(rig.tm1, 0.1, 0.2, top + above);
    ASSERT_EQ(rig.run(), 1);
    ASSERT_EQ(rig.count(), 1);
    EXPECT_NEAR(rig.at(0).separation, above - r + 1e-4, 1e-9);
    EXPECT_NEAR(rig.normal(0)[2], 1.0, 1e-9);
    EXPECT_NEAR(rig.position(0)[0], 0.1, 1e-9);
    EXPECT_NEAR(rig.position(0)[1], 0.2, 1e-9);
    EXPECT_NEAR(rig.position(0)[2], top + above - r, 1e-6); // the sphere's lowest point
}

TEST_F(QocConvexPrimitivePairs, CylinderStandingGetsItsRimAndLyingGetsItsSideLine)
{
    const double r = 0.4, h = 0.5, top = 0.5, d = 0.01;
    {
        Rig rig(QocCylinderCreate(r, 2 * h), block(2, 2, top));
        place(rig.tm1, 0.3, 0.1, top + h - d);
        ASSERT_EQ(rig.run(), 1);
        ASSERT_EQ(rig.count(), 4);
        for (int i = 0; i < 4; ++i) {
            const lsVec3 q = rig.position(i) - lsVec3(0.3, 0.1, 0);
            EXPECT_NEAR(sqrt(q[0] * q[0] + q[1] * q[1]), r, 1e-9) << i; // on the rim
            EXPECT_NEAR(rig.normal(i)[2], 1.0, 1e-9);
        }
    }
    {
        Rig rig(QocCylinderCreate(r, 2 * h), block(2, 2, top));
        alongX(rig.tm1, 0.3, 0.1, top + r - d);
        ASSERT_EQ(rig.run(), 1);
        ASSERT_EQ(rig.count(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(rig.position(i)[1], 0.1, 1e-6) << i; // under the axis
            EXPECT_NEAR(fabs(rig.position(i)[0] - 0.3), h, 1e-6) << i;
            EXPECT_NEAR(rig.normal(i)[2], 1.0, 1e-6);
        }
    }
}

// The capsule lies along x with half length h: contacts within its radius (plus tolerances) of
// the end t - h·z carry -1, of t + h·z carry 1, others 0.
TEST_F(QocConvexPrimitivePairs, CapsuleContactsNameTheEndTheyLieAt)
{
    const double r = 0.3, h = 1.0, top = 0.5, d = 0.01;
    {
        Rig rig(QocCapsuleCreate(r, 2 * h), block(3, 1, top));
        alongX(rig.tm1, 0.2, 0, top + r - d);
        ASSERT_EQ(rig.run(), 1);
        ASSERT_EQ(rig.count(), 2);
        for (int i = 0; i < 2; ++i) {
            // Local z runs along world -x under this rotation: the end t - h·z lies at x = 0.2 + h.
            const lsVec3 z(rig.tm1[2]);
            const lsVec3 minusEnd = lsVec3(rig.tm1[3]) - z * h;
            const int expected = (rig.position(i) - minusEnd).norm() <= r ? -1 : 1;
            EXPECT_EQ(rig.at(i).indexElement1, expected) << i;
            EXPECT_NEAR(fabs(rig.position(i)[0] - 0.2), h, 1e-6) << i;
        }
        EXPECT_NE(rig.at(0).indexElement1, rig.at(1).indexElement1);
    }
    {
        // A block shorter than the capsule: the contacts are clipped to its ends, away from the caps.
        Rig rig(QocCapsuleCreate(r, 2 * h), block(0.5, 1, top));
        alongX(rig.tm1, 0, 0, top + r - d);
        ASSERT_EQ(rig.run(), 1);
        ASSERT_EQ(rig.count(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(fabs(rig.position(i)[0]), 0.5, 1e-6) << i;
            EXPECT_EQ(rig.at(i).indexElement1, 0) << i;
        }
    }
}

// A cube face down on a larger block, both with margins f, the margins overlapping by d: the four
// corners of the cube's face, clipped by the block's, with separation -d plus the common path's
// bump of 1e-4; the second call starts
// from the simplex the first stored in the pair's record and finds the same contacts.
TEST_F(QocConvexPrimitivePairs, ConvexMeshFaceDownOnAnotherGetsFourCornersAndWarmStarts)
{
    const double f = 0.05, d = 0.01, top = 0.5;
    Rig rig(hull(box(0.5), f), block(2, 2, top, f));
    place(rig.tm1, 0.25, -0.4, top + f + f + 0.5 - d);
    ASSERT_EQ(rig.run(), 1);
    ASSERT_EQ(rig.count(), 4);
    const GjkCoherence* record = static_cast<const GjkCoherence*>(rig.pair.m_cachedData);
    ASSERT_NE(record, nullptr);
    EXPECT_GT(record->simplex.npts, 0);
    std::vector<QocContact> first(rig.contacts.begin(), rig.contacts.begin() + 4);
    for (const QocContact& c : first) {
        EXPECT_NEAR(fabs(c.position[0] - 0.25), 0.5, 1e-6);
        EXPECT_NEAR(fabs(c.position[1] + 0.4), 0.5, 1e-6);
        EXPECT_NEAR(c.separation, -d + 1e-4, 1e-9);
        EXPECT_NEAR(c.normal[2], 1.0, 1e-9);
    }
    ASSERT_EQ(rig.run(), 1);
    ASSERT_EQ(rig.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(rig.hasContactAt(lsVec3(first[i].position), 1e-9)) << i;
        EXPECT_NEAR(rig.at(i).separation, -d + 1e-4, 1e-9);
    }
}

// Two cubes edge on crossed edge (the lower turned 45° about y, the upper 45° about x), with
// margins f pressed d into each other: one contact where the edges cross, above the centres, on
// the upper cube's surface, whatever the cubes' size.
TEST_F(QocConvexPrimitivePairs, CrossedEdgesTouchWhereTheyCrossAtAnySize)
{
    for (const double h : {0.1, 0.25, 1.0}) {
        SCOPED_TRACE(h);
        const double f = 0.05 * h, d = 0.01 * h, ridge = h * sqrt(2.0);
        Rig rig(hull(box(h), f), hull(box(h), f));
        primtest::rotation(rig.tm2, 0, 1, 0, M_PI / 4);
        primtest::rotation(rig.tm1, 1, 0, 0, M_PI / 4, 0, 0, 2 * ridge + 2 * f - d);
        ASSERT_EQ(rig.run(), 1);
        ASSERT_EQ(rig.count(), 1);
        EXPECT_NEAR(rig.position(0)[0], 0.0, 1e-6 * h);
        EXPECT_NEAR(rig.position(0)[1], 0.0, 1e-6 * h);
        EXPECT_NEAR(rig.position(0)[2], ridge + f - d, 1e-6 * h);
    }
}

TEST_F(QocConvexPrimitivePairs, ApartGivesNoContact)
{
    Rig rig(QocSphereCreate(0.5), block(1, 1, 0.5));
    place(rig.tm1, 0, 0, 1.2);
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.count(), 0);
}

// The request's room is kept even when it asks for more than the caller's buffer holds.
TEST_F(QocConvexPrimitivePairs, ARequestBeyondTheBufferIsCutToIt)
{
    Rig rig(QocBoxCreate(1, 1, 1), block(2, 2, 0.5), 16);
    place(rig.tm1, 0, 0, 0.99);
    rig.result.contactMaxCount = 2;
    memset(rig.contacts.data() + 2, 0xab, sizeof(QocContact) * 4);
    QocIntersect(&rig.pair, &rig.result);
    ASSERT_EQ(rig.result.touch, 1);
    EXPECT_LE(rig.count(), 2);
    const unsigned char* past = (const unsigned char*)(rig.contacts.data() + 2);
    for (size_t i = 0; i < sizeof(QocContact) * 4; ++i)
        ASSERT_EQ(past[i], 0xab) << i;
}

TEST_F(QocConvexPrimitivePairs, ExportedVariants)
{
    QocGeometryID b1 = QocBoxCreate(1, 1, 1), b2 = QocBoxCreate(4, 4, 1), s = QocSphereCreate(0.5);
    QocGeometryID c1 = QocCylinderCreate(0.4, 1), c2 = QocCylinderCreate(0.4, 1);
    QoMatrix4 lower, upper;
    place(lower, 0, 0, 0);
    place(upper, 0, 0, 0.99);
    QocModel mb1 = primtest::model(b1, upper), mb2 = primtest::model(b2, lower), ms = primtest::model(s, lower);
    QocModel mc1 = primtest::model(c1, upper), mc2 = primtest::model(c2, lower);
    QocModelPair pair;
    QocModelPairReset(&pair, &mb1, &mb2);
    QocContact contacts[8];
    QocIntersectResult result;
    memset(&result, 0, sizeof result);
    result.pair = &pair;
    result.contacts = contacts;
    result.contactMaxCount = 8;
    QoPool pool;
    QoPoolInit(&pool, 1, 400 * (int)sizeof(QocContact), 8);
    result.contactPool = &pool;
    const QoReal tolerance = 0.0;
    GjkCoherence record;
    memset(&record, 0, sizeof record);

    EXPECT_EQ(BoxBoxFnConvex(&result, &mb1, &mb2, tolerance, &record), 1);
    EXPECT_EQ(result.contactCount, 4);
    for (int i = 0; i < result.contactCount; ++i)
        EXPECT_NEAR(contacts[i].separation, 0.99 - 1.0, 1e-6); // bottom at 0.49, top of the slab at 0.5
    memset(&record, 0, sizeof record);
    EXPECT_EQ(BoxSphereFnConvex(&result, &mb1, &ms, tolerance, &record), 1); // centre inside the box
    memset(&record, 0, sizeof record);
    EXPECT_EQ(CylinderCylinderFnConvex(&result, &mc1, &mc2, tolerance, &record), 1);
    EXPECT_GE(result.contactCount, 3); // on the shared rim of the two caps
    for (int i = 0; i < result.contactCount; ++i)
        EXPECT_NEAR(hypot(contacts[i].position[0], contacts[i].position[1]), 0.4, 1e-6);
    EXPECT_EQ(CylinderBoxFnConvex(&result, &mc1, &mb2, tolerance, nullptr), 1);
    EXPECT_EQ(result.contactCount, 4);
    EXPECT_EQ(SphylBoxFn(&result, &mb1, &mb2, tolerance, &record), 0);
    QoPoolTerm(&pool);
    for (QocGeometryID g : {b1, b2, s, c1, c2})
        QocGeometryDestroy(g);
}

// ---------------------------------------------------------------------------
// Registration

struct Registration {
    int (*registrar)();
    int type1, type2;
    QocIntersectFn intersect;
};

TEST_F(QocConvexPrimitivePairs, EachRegistrarStoresTheConvexHelloGoodbyeAndItsTest)
{
    const Registration table[] = {
        {QocBoxConvexMeshRegisterInteraction, kQocGeometryBox, kQocGeometryConvex, QocBoxConvexMeshIntersect},
        {QocSphereConvexMeshRegisterInteraction, kQocGeometrySphere, kQocGeometryConvex, QocSphereConvexMeshIntersect},
        {QocCylinderConvexMeshRegisterInteraction, kQocGeometryCylinder, kQocGeometryConvex,
         QocCylinderConvexMeshIntersect},
        {QocCapsuleConvexMeshRegisterInteraction, kQocGeometryCapsule, kQocGeometryConvex,
         QocCapsuleConvexMeshIntersect},
        {QocConvexMeshConvexMeshRegisterInteraction, kQocGeometryConvex, kQocGeometryConvex,
         QocConvexMeshConvexMeshIntersect},
        {QocConvexMeshPlaneRegisterInteraction, kQocGeometryConvex, kQocGeometryPlane, QocConvexMeshPlaneIntersect},
        {QocConvexMeshRGHeightFieldRegisterInteraction, kQocGeometryConvex, kQocGeometryRGHeightField,
         QocConvexMeshRGHeightFieldIntersect},
        {QocConvexMeshTriangleListRegisterInteraction, kQocGeometryConvex, kQocGeometryTriangleList,
         QocConvexMeshTriangleListIntersect},
        {QocCylinderCylinderAsConvexRegisterInteraction, kQocGeometryCylinder, kQocGeometryCylinder, nullptr},
    };
    for (const Registration& r : table) {
        EXPECT_EQ(r.registrar(), 1);
        for (int order = 0; order < 2; ++order) {
            const QocInteractionTableElement* e = order == 0 ? QocInteractionTableGetElementPtr(r.type1, r.type2)
                                                             : QocInteractionTableGetElementPtr(r.type2, r.type1);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->swap, order == 1 && r.type1 != r.type2) << r.type1 << " " << r.type2;
            EXPECT_EQ(e->interactions.helloFn, &QocConvexMeshConvexMeshHello);
            EXPECT_EQ(e->interactions.goodbyeFn, &QocConvexMeshConvexMeshGoodbye);
            EXPECT_EQ(e->interactions.intersectFn, r.intersect) << r.type1 << " " << r.type2;
            EXPECT_EQ(e->interactions.pathIntersectFn, nullptr);
            EXPECT_EQ(e->interactions.safetimeFn, nullptr);
            EXPECT_EQ(e->interactions.distanceFn, nullptr);
            EXPECT_EQ(e->interactions.approxDistanceFn, nullptr);
        }
    }
}

TEST_F(QocConvexPrimitivePairs, HelloTakesARecordAndTheTermActionsFreeTheSharedRecords)
{
    {
        Rig rig(QocBoxCreate(1, 1, 1), block(1, 1, 0.5));
        EXPECT_NE(rig.pair.m_cachedData, nullptr);
        place(rig.tm1, 0, 0, 0.99);
        rig.run();
        EXPECT_NE(CnvBox1, nullptr);
    }
    EXPECT_NE(gCnvTriangle, nullptr);
    QocTerm();
    EXPECT_EQ(CnvBox1, nullptr);
    EXPECT_EQ(CnvBox2, nullptr);
    EXPECT_EQ(gCnvTriangle, nullptr);
    startLayer(); // for TearDown
}

} // namespace

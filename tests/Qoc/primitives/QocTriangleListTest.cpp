// Triangle lists: their box under a transform, their mass properties and the scratch copy.

#include "QocFramework.h"
#include "QocPrimitives.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

// These callbacks serve only as distinct addresses for the pointer checks below. The box and
// segment generators share one signature, so the compiler would accept them swapped and only the
// comparisons would notice.
int nearSphere(QocModelPair*, const QoReal*, QoReal, QocTriangleList*) { return 0; }
int nearBox(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList*) { return 0; }
int alongSegment(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList*) { return 0; }
int byIndex(QocModelPair*, int, const int*, QocTriangleList*) { return 1; }

class QocTriangleListTest : public ::testing::Test {
protected:
    // Runs before every test, so the defaults and the geometry types are in place before the first
    // create call.
    void SetUp() override
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
    }
};

} // namespace

TEST_F(QocTriangleListTest, CreateCentresTheBox)
{
    // The three sides are halved about the origin: 2, 4, 6 give a box from (-1, -2, -3) to (1, 2,
    // 3), and a radius of sqrt(1 + 4 + 9) = sqrt(14).
    QocGeometryID g = QocTriangleListCreate(2, 4, 6, nearSphere);
    const QocTriangleList* l = (const QocTriangleList*)g;
    EXPECT_EQ(g->mID, kQocGeometryTriangleList);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l->mBBLow[i], -(i + 1.0));
        EXPECT_EQ(l->mBBHi[i], i + 1.0);
    }
    EXPECT_DOUBLE_EQ(QocTriangleListGetBSphereRadius(g), sqrt(14.0));
    EXPECT_EQ(l->triangleListGenerator, nearSphere);
    EXPECT_EQ(l->triangleListAABBGenerator, nullptr);
    EXPECT_EQ(l->triangleListLineSegGenerator, nullptr);
    EXPECT_EQ(l->triangleListByIndexGenerator, nullptr);
    EXPECT_EQ(l->cacheIndex, -1);
    EXPECT_EQ(l->element.tag, -1);
    QocGeometryDestroy(g);

    g = QocTriangleListCreate2(1, 1, 1, nearSphere, nearBox, alongSegment);
    EXPECT_EQ(((QocTriangleList*)g)->triangleListAABBGenerator, nearBox);
    EXPECT_EQ(((QocTriangleList*)g)->triangleListLineSegGenerator, alongSegment);
    QocGeometryDestroy(g);
}

TEST_F(QocTriangleListTest, BoxUnderATransform)
{
    // The box is set by hand and the queries below are answered from it alone, so a list without a
    // generator is enough.
    QocGeometryID g = QocTriangleListCreate(0, 0, 0, nullptr);
    const QoReal lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
    QocTriangleListSetBB(g, lo, hi);

    QoMatrix4 id, turned;
    primtest::identity(id);
    // With the shift, a local point (x, y, z) lands at (5 - y, x, z). Local y from 0 to 2
    // therefore becomes world x from 3 to 5.
    primtest::rotation(turned, 0, 0, 1, M_PI / 2, 5, 0, 0); // local x to world y
    QoReal a[3], b[3], bounds[6];
    QocGeometryGetAABB(g, id, a, b, bounds);
    // The bounds alternate low and high for each axis, so even entries hold 0 and odd ones 2.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bounds[i], i % 2 ? 2.0 : 0.0);
    QocGeometryGetAABB(g, turned, a, b, bounds);
    const double expected[6] = {3, 5, 0, 2, 0, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(bounds[i], expected[i], 1e-12) << i;

    QoReal centre[3], radius;
    QocGeometryGetBSphere(g, centre, &radius);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(centre[i], 1.0);
    // Only x has a direction here, so x goes to the low face at 0 while y and z stay at the middle
    // of the box instead of picking a corner.
    const QoReal minusX[3] = {-1, 0, 0};
    QoReal p[3];
    QocGeometryMaximumPoint(g, id, minusX, p);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 1.0);
    EXPECT_EQ(p[2], 1.0);

    // Taken back to the local frame, the first point is (2, 2, 1), on the boundary, which counts
    // as inside. The second is (1, 2.1, 1), just past the high y face.
    const QoReal in[3] = {3, 2, 1}, out[3] = {2.9, 1, 1};
    EXPECT_EQ(QocGeometryGetPointInVolume(g, turned, in), 1);
    EXPECT_EQ(QocGeometryGetPointInVolume(g, turned, out), 0);

    QoMatrix4 rel;
    QoReal inertia[3][3], volume;
    // The inertia is that of a solid cube of side 2 with unit mass: (4 + 4) / 12 = 2/3. The
    // reported volume is 1, not the 8 that the sides would give.
    EXPECT_EQ(QocGeometryGetMassProperties(g, rel, inertia, &volume), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(inertia[i][i], 2.0 / 3.0);
    EXPECT_EQ(volume, 1.0);
    QocGeometryDestroy(g);
}

TEST_F(QocTriangleListTest, ShallowCopyKeepsTheScratchListsOwnStorage)
{
    QocGeometryID g = QocTriangleListCreate2(2, 4, 6, nearSphere, nearBox, alongSegment);
    QocTriangleList* source = (QocTriangleList*)g;
    QocTriangleListSetByIndexGenerator(g, byIndex);
    int data = 3;
    QocTriangleListSetUserData(g, &data);
    // These values differ from those the scratch list holds before the copy, so a field that is
    // not carried over shows up in the checks.
    source->mGridSize = 0.25;
    source->element.tag = 9;
    source->m_g.mSkin = 0.01;
    source->cacheIndex = 4;
    // The source gets a buffer and capacity of its own, 2 against the scratch list's 5, so a copy
    // that took over the storage fields would be caught.
    QocUserTriangle sourceBuffer[2];
    QocTriangleListSetList(g, sourceBuffer, 2, 2);

    QocTriangleList scratch;
    QocTriangleListInit(&scratch);
    QocUserTriangle buffer[5];
    // The buffer, its capacity and the cache index belong to the scratch list and must survive the
    // copy. The count does not: it goes from 3 to 0, because the triangles in the buffer were not
    // made for the source.
    scratch.triangleList = buffer;
    scratch.triangleCount = 3;
    scratch.triangleMaxCount = 5;
    scratch.cacheIndex = 11;
    QocTriangleListShallowCopy(&scratch, source);
    EXPECT_EQ(scratch.triangleList, buffer);
    EXPECT_EQ(scratch.triangleMaxCount, 5);
    EXPECT_EQ(scratch.triangleCount, 0);
    EXPECT_EQ(scratch.cacheIndex, 11);
    EXPECT_EQ(scratch.m_g.mID, kQocGeometryTriangleList);
    EXPECT_EQ(scratch.m_g.mSkin, 0.01);
    EXPECT_EQ(scratch.mGridSize, 0.25);
    EXPECT_EQ(scratch.element.tag, 9);
    EXPECT_EQ(scratch.userData, &data);
    EXPECT_EQ(scratch.mRadius, source->mRadius);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(scratch.mR[i], source->mR[i]);
        EXPECT_EQ(scratch.mBBLow[i], source->mBBLow[i]);
        EXPECT_EQ(scratch.mBBHi[i], source->mBBHi[i]);
    }
    EXPECT_EQ(scratch.triangleListGenerator, nearSphere);
    EXPECT_EQ(scratch.triangleListAABBGenerator, nearBox);
    EXPECT_EQ(scratch.triangleListLineSegGenerator, alongSegment);
    EXPECT_EQ(scratch.triangleListByIndexGenerator, byIndex);

    QocUserTriangle t;
    // Set before the init call on purpose: the init clears the pointers but leaves the index to
    // its owner.
    t.index = 8;
    QocUserTriangleInit(&t);
    EXPECT_EQ(t.index, 8);
    EXPECT_EQ(t.vertices[2], nullptr);
    EXPECT_EQ(t.mateNormalCos[0], nullptr);
    QocGeometryDestroy(g);
}

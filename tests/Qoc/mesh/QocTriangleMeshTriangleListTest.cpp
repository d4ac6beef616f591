// The mesh against a triangle list and a height field, against answers known from the
// geometry: a subdivided box sunk into the floor's two triangles or a flat or sloped field,
// the triangle numbering of the field's contacts, the neighbour data of list triangles with and
// without angle pointers, the empty and touch cases, and the node-box test of one triangle.

#include "MeshContactRig.h"

#include "mesh/IxTriangleMeshTriList.h"

#include <gtest/gtest.h>

namespace meshtest {
namespace {

class QocTriangleMeshTriangleList : public ::testing::Test {
protected:
    void SetUp() override { startContactLayer(); }
    void TearDown() override { QocTerm(); }
};

const double kSink = 0.01;

// The 192-triangle box of side 1 over the floor's first triangle, sunk h.
void floorBox(WorldMesh& w, double h) { gridBox(w, lsVec3(2.0, -3.0, -h), lsVec3(3.0, -2.0, 1.0 - h), 4); }

// A rig whose result carries the list's scratch list.
struct ListRig : PairRig {
    ListRig(WorldMesh& mesh, ListGeometry& list, int capacity = 64)
        : PairRig(mesh.geometry(), mesh.frame, list.g, identityFrame(), capacity), scratch(&list.scratch)
    {
        request.contactMaxCount = 100;
    }
    int run()
    {
        clear();
        result.userTriangleList = scratch;
        return QocTriangleMeshTriangleListIntersect(&pair, &result);
    }
    QocTriangleList* scratch;
};

TEST_F(QocTriangleMeshTriangleList, BoxSunkIntoTheFloorsTriangles)
{
    WorldMesh box(false);
    floorBox(box, kSink);
    ListSource source;
    floorList(source);
    ListGeometry list(source);
    ListRig rig(box, list);
    ASSERT_EQ(rig.run(), 1);
    ASSERT_GT(rig.result.contactCount, 0);
    EXPECT_LE(rig.result.contactCount, 12);
    for (int i = 0; i < rig.result.contactCount; ++i) {
        const QocContact& c = rig.contact(i);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.normal[k], k == 2 ? 1.0 : 0.0, 1e-12);
        EXPECT_NEAR(c.separation, -kSink, 1e-9);
        EXPECT_EQ(c.indexElement2, 100);
        EXPECT_EQ(c.surfaceIndex, -1);
        EXPECT_EQ(c.dims, 0);
        // Element 1 is a mesh triangle that crosses the floor.
        lsVec3 v[3];
        worldCorners(box, c.indexElement1, v);
        EXPECT_LT(std::min({v[0][2], v[1][2], v[2][2]}), 0.0);
        EXPECT_GT(std::max({v[0][2], v[1][2], v[2][2]}), 0.0);
    }
    EXPECT_NEAR(rig.result.normal[2], 1.0, 1e-12);
    // The scratch list was filled, the model's own list kept its buffer and count.
    EXPECT_EQ(list.scratch.triangleCount, 2);
    QocUserTriangle* buffer;
    int count, room;
    QocTriangleListGetList(list.g, &buffer, &count, &room);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(source.calls, 1);
}

TEST_F(QocTriangleMeshTriangleList, EmptyAnswers)
{
    WorldMesh above(true);
    gridBox(above, lsVec3(2.0, -3.0, 2.0), lsVec3(3.0, -2.0, 3.0), 4);
    ListSource source;
    floorList(source);
    ListGeometry list(source);
    ListRig rig(above, list);
    // Triangles, but no contact: the reference normal (1, 0, 0) turned by the mesh's rotation.
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.result.contactCount, 0);
    const lsVec3 x = above.frame.axis(0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(rig.result.normal[k], x[k], 1e-12);
    // A generator answering 0: nothing, the normal cleared.
    source.answer = 0;
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.result.contactCount, 0);
    EXPECT_EQ(lsVec3(rig.result.normal).norm(), 0.0);
    // A negative count is none.
    WorldMesh sunk(false);
    floorBox(sunk, kSink);
    ListRig sunkRig(sunk, list);
    source.answer = 1;
    source.reported = -5;
    EXPECT_EQ(sunkRig.run(), 0);
    source.reported = 1000; // past the room: only the room is read, its unfilled slots empty
    EXPECT_EQ(sunkRig.run(), 1);
}

TEST_F(QocTriangleMeshTriangleList, TouchTests)
{
    WorldMesh box(false);
    floorBox(box, kSink);
    ListSource source;
    floorList(source);
    ListGeometry list(source);
    ListRig none(box, list, 0);
    EXPECT_EQ(none.run(), 1);
    EXPECT_EQ(none.result.contactCount, 0);
    EXPECT_EQ(none.result.groupCount, 0);
    EXPECT_EQ(none.result.contacts, none.contacts.data());
    EXPECT_EQ(none.result.contactMaxCount, 0u);
    ListRig zero(box, list);
    zero.request.contactMaxCount = 0;
    EXPECT_EQ(zero.run(), 1);
    EXPECT_EQ(zero.result.contactCount, 0);
}

// Two vertical list triangles poking up through the mesh box's bottom face, one over each of
// its two triangles: the mesh face's reversed normal leans past both upper edges of the list
// triangle, which its neighbours reject where the triangle carries them (cosine 1, sine 0)
// and accept where it carries none. An angle-less triangle after one with angles is open.
TEST_F(QocTriangleMeshTriangleList, ListTrianglesWithoutAnglesAreOpen)
{
    WorldMesh box(false);
    boxMesh(box, lsVec3(-0.5, -0.5, 0.5), lsVec3(0.5, 0.5, 1.5));
    ListTriangle withAngles = listTriangle(lsVec3(0.0, -0.3, 0.3), lsVec3(0.4, -0.3, 0.3), lsVec3(0.2, -0.3, 0.7), 1);
    for (int k = 0; k < 3; ++k)
        withAngles.cos[k] = 1.0f;
    withAngles.angles = true;
    const ListTriangle without = listTriangle(lsVec3(-0.4, 0.3, 0.3), lsVec3(0.0, 0.3, 0.3), lsVec3(-0.2, 0.3, 0.7), 2);
    ListTriangle openWith = withAngles;
    for (int k = 0; k < 3; ++k)
        openWith.cos[k] = -2.0f;
    const struct {
        const char* name;
        std::vector<ListTriangle> tris;
        int index; // the list triangle every contact comes from, 0 for none
    } cases[] = {{"closed edges reject", {withAngles}, 0},
                 {"open angles accept", {openWith}, 1},
                 {"no angle pointers accept", {without}, 2},
                 {"no angle pointers after angles accept", {withAngles, without}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListSource source;
        source.tris = c.tris;
        ListGeometry list(source);
        ListRig rig(box, list);
        ASSERT_EQ(rig.run(), c.index ? 1 : 0);
        for (int i = 0; i < rig.result.contactCount; ++i) {
            EXPECT_EQ(rig.contact(i).indexElement2, c.index);
            EXPECT_NEAR(rig.contact(i).normal[2], 1.0, 1e-12);
            EXPECT_NEAR(rig.contact(i).separation, -0.2, 1e-9);
        }
    }
}

// ---------------------------------------------------------------------------
// The node-box test of one triangle

struct DisjointCase {
    const char* name;
    lsVec3 p[3];
    double eps;
    int separated;
};

const DisjointCase kDisjoint[] = {
    // Only the plane x + y + z = 3.2 separates: it passes 0.115 beyond the corner (1, 1, 1).
    {"normal", {lsVec3(3.2, 0, 0), lsVec3(0, 3.2, 0), lsVec3(0, 0, 3.2)}, 0.0, 1},
    {"normal within eps", {lsVec3(3.2, 0, 0), lsVec3(0, 3.2, 0), lsVec3(0, 0, 3.2)}, 0.2, 0},
    // In the plane y = 0 through the box, beside it along x.
    {"box axis", {lsVec3(1.5, 0, -3), lsVec3(1.5, 0, 3), lsVec3(3, 0, 0)}, 0.0, 1},
    // In the plane z = 0 through the box, beyond its edge (1, 1, z) by 0.0707 across it.
    {"edge axis", {lsVec3(1.5, 0.6, 0), lsVec3(0.6, 1.5, 0), lsVec3(3, 3, 0)}, 0.0, 1},
    {"edge axis within eps", {lsVec3(1.5, 0.6, 0), lsVec3(0.6, 1.5, 0), lsVec3(3, 3, 0)}, 0.1, 0},
    // An edge along x through the box: its axes with x vanish and are skipped.
    {"edge parallel to a box axis", {lsVec3(-3, 0.5, 0.5), lsVec3(3, 0.5, 0.5), lsVec3(0, 3, 3)}, 0.0, 0},
    {"touching the top face", {lsVec3(-0.5, -0.5, 1), lsVec3(0.5, -0.5, 1), lsVec3(0, 0.5, 1)}, 0.0, 0},
    {"just above the top face", {lsVec3(-0.5, -0.5, 1.05), lsVec3(0.5, -0.5, 1.05), lsVec3(0, 0.5, 1.05)}, 0.0, 1},
    {"just above, within eps", {lsVec3(-0.5, -0.5, 1.05), lsVec3(0.5, -0.5, 1.05), lsVec3(0, 0.5, 1.05)}, 0.1, 0},
};

TEST(QocTriangleMeshOBBTriDisjoint, EachAxisGroupSeparates)
{
    const lsVec3 e(1, 1, 1);
    for (const auto& c : kDisjoint) {
        SCOPED_TRACE(c.name);
        CxTriangleNE tri;
        tri.SetVertices(&c.p[0], &c.p[1], &c.p[2]);
        tri.ComputeAll();
        EXPECT_EQ(OBBTriDisjoint(c.eps, e, tri), c.separated);
    }
}

TEST(QocTriangleMeshOBBTriDisjoint, TransformKeepsTheDestinationsIndex)
{
    // A quarter turn about z, origin (1, 0, 0): a point p maps to R (p − t), R's rows the axes.
    BVTransform frame;
    frame.setRotation(BVVec3(0, 1, 0), BVVec3(-1, 0, 0), BVVec3(0, 0, 1));
    frame.setTranslation(BVVec3(1, 0, 0));
    const lsVec3 p[3] = {lsVec3(2, 0, 0), lsVec3(1, 3, 0), lsVec3(1, 0, 5)};
    CxTriangleNE src;
    src.SetVertices(&p[0], &p[1], &p[2]);
    src.ComputeAll();
    src.SetIndex(4);
    src.SetEdgeAngles(lsVec3(0.5, -2, 1), lsVec3(0.25, 0, -0.5));
    lsVec3 q[3];
    CxTriangleNE dst;
    dst.SetVertices(&q[0], &q[1], &q[2]);
    dst.SetIndex(7);
    TransformCxTriangle(&src, &dst, &frame);
    const lsVec3 want[3] = {lsVec3(0, -1, 0), lsVec3(3, 0, 0), lsVec3(0, 0, 5)};
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(q[k][a], want[k][a], 1e-15);
    const lsVec3 n = (want[1] - want[0]).cross(want[2] - want[1]).normalized();
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(dst.mNormal[a], n[a], 1e-15);
        EXPECT_NEAR(dst.mEdge[0][a], want[1][a] - want[0][a], 1e-15);
    }
    EXPECT_EQ(dst.mIndex, 7);
    EXPECT_EQ(dst.mMateNormalCos[1], -2.0);
    EXPECT_EQ(dst.mMateNormalSin[2], -0.5);
}

// ---------------------------------------------------------------------------
// Height fields

struct FieldRig : PairRig {
    FieldRig(QocGeometry* mesh, const lsTransform& meshTM, Field& field, int capacity = 64)
        : PairRig(mesh, meshTM, field.g, identityFrame(), capacity)
    {
        request.contactMaxCount = 100;
    }
    int run()
    {
        clear();
        return QocTriangleMeshRGHeightFieldIntersect(&pair, &result);
    }
};

// The 4 × 4 field of unit cells over [−2, 2]², flat at z = 0.
Field* flatField()
{
    return new Field(4, 4, -2.0, -2.0, [](double, double) { return 0.0; });
}

TEST_F(QocTriangleMeshTriangleList, BoxSunkIntoAFlatField)
{
    std::unique_ptr<Field> field(flatField());
    WorldMesh box(false);
    gridBox(box, lsVec3(-0.5, -0.5, -kSink), lsVec3(0.5, 0.5, 1.0 - kSink), 4);
    FieldRig rig(box.geometry(), identityFrame(), *field);
    ASSERT_EQ(rig.run(), 1);
    ASSERT_GT(rig.result.contactCount, 0);
    EXPECT_LE(rig.result.contactCount, 12);
    for (int i = 0; i < rig.result.contactCount; ++i) {
        const QocContact& c = rig.contact(i);
        EXPECT_LT(angleTo(c.normal, lsVec3(0, 0, 1)), 1e-3);
        EXPECT_NEAR(c.separation, -kSink, 1e-9);
        EXPECT_EQ(c.surfaceIndex, -1);
        EXPECT_GE(c.indexElement2, 0);
        EXPECT_LT(c.indexElement2, 32);
    }
}

// A box of side 0.4 in cell (2, 2) = [0, 1]², across its diagonal x + y = 1: each contact
// lies in the field triangle its number 2 (4j + i) + k names (up to the culling's merges),
// some in the upper one, 21.
TEST_F(QocTriangleMeshTriangleList, FieldContactsCarryTheTriangleNumber)
{
    std::unique_ptr<Field> field(flatField());
    WorldMesh box(false);
    boxMesh(box, lsVec3(0.2, 0.3, -kSink), lsVec3(0.6, 0.7, 0.4 - kSink));
    FieldRig rig(box.geometry(), identityFrame(), *field);
    ASSERT_EQ(rig.run(), 1);
    bool upper = false;
    for (int i = 0; i < rig.result.contactCount; ++i) {
        const QocContact& c = rig.contact(i);
        const int t = c.indexElement2, k = t % 2, cell = t / 2, ci = cell % 4, cj = cell / 4;
        const double s = c.position[0] + 2 - ci, u = c.position[1] + 2 - cj;
        EXPECT_EQ(ci, 2);
        EXPECT_EQ(cj, 2);
        if (k == 0)
            EXPECT_LE(s + u, 1.0 + 0.05);
        else
            EXPECT_GE(s + u, 1.0 - 0.05);
        upper = upper || t == 2 * (4 * 2 + 2) + 1;
    }
    EXPECT_TRUE(upper);
}

TEST_F(QocTriangleMeshTriangleList, FieldEmptyAndTouchAnswers)
{
    std::unique_ptr<Field> field(flatField());
    WorldMesh sunk(false), above(false), beside(false);
    gridBox(sunk, lsVec3(-0.5, -0.5, -kSink), lsVec3(0.5, 0.5, 1.0 - kSink), 4);
    gridBox(above, lsVec3(-0.5, -0.5, 1.0), lsVec3(0.5, 0.5, 2.0), 4);
    gridBox(beside, lsVec3(9.5, -0.5, -kSink), lsVec3(10.5, 0.5, 1.0 - kSink), 4);
    // Above the highest point: the window is walked, nothing found, normal (1, 0, 0).
    FieldRig high(above.geometry(), identityFrame(), *field);
    EXPECT_EQ(high.run(), 0);
    EXPECT_EQ(high.result.normal[0], 1.0);
    // Beside the field: no cell, the normal left cleared.
    FieldRig off(beside.geometry(), identityFrame(), *field);
    EXPECT_EQ(off.run(), 0);
    EXPECT_EQ(lsVec3(off.result.normal).norm(), 0.0);
    // Touch tests, with and without room.
    FieldRig none(sunk.geometry(), identityFrame(), *field, 0);
    EXPECT_EQ(none.run(), 1);
    EXPECT_EQ(none.result.contactCount, 0);
    EXPECT_EQ(none.result.contactMaxCount, 0u);
    FieldRig zero(sunk.geometry(), identityFrame(), *field);
    zero.request.contactMaxCount = 0;
    EXPECT_EQ(zero.run(), 1);
    EXPECT_EQ(zero.result.contactCount, 0);
    // Every cell disabled: nothing, normal (1, 0, 0).
    for (int c = 0; c < 16; ++c)
        field->disabled[(size_t)c] = true;
    FieldRig off2(sunk.geometry(), identityFrame(), *field);
    EXPECT_EQ(off2.run(), 0);
    EXPECT_EQ(off2.result.normal[0], 1.0);
}

// A steep mesh triangle through the one cell of a flat field, along y = 0.3: the field's lower
// triangle cuts through the mesh face, so the face's reversed normal (0, −1, 1)/√2 is tried on
// the field triangle, leaning out over its border edge along x. An open border (the default)
// accepts it; a flattened border is a flat neighbour that rejects it, leaving no contact.
TEST_F(QocTriangleMeshTriangleList, FieldBorderEdgesAreOpenOrFlat)
{
    WorldMesh tri(false);
    tri.triangle(tri.vertex(lsVec3(-2, -0.7, -1)), tri.vertex(lsVec3(0.5, 1.3, 1)), tri.vertex(lsVec3(3, -0.7, -1)));
    tri.build();
    for (bool flattened : {false, true}) {
        SCOPED_TRACE(flattened ? "flattened" : "open");
        Field field(1, 1, 0.0, 0.0, [](double, double) { return 0.0; });
        QocPrimitiveRGHeightFieldSetFlattenHeightFieldLimits(field.g, flattened);
        FieldRig rig(tri.geometry(), identityFrame(), field);
        ASSERT_EQ(rig.run(), flattened ? 0 : 1);
        const lsVec3 n = lsVec3(0, -1, 1).normalized();
        for (int i = 0; i < rig.result.contactCount; ++i) {
            EXPECT_EQ(rig.contact(i).indexElement2, 0);
            EXPECT_LT(angleTo(rig.contact(i).normal, n), 1e-12);
        }
    }
}

// On the field z = 0.2 x, the box turned to the slope and sunk 0.01 along its normal.
TEST_F(QocTriangleMeshTriangleList, BoxSunkIntoASlopedField)
{
    Field field(4, 4, -2.0, -2.0, [](double x, double) { return 0.2 * x; });
    const lsVec3 n = lsVec3(-0.2, 0, 1).normalized();
    const lsTransform tm = turnedFrame(lsVec3(0, 1, 0), -atan(0.2), n * (0.5 - kSink));
    WorldMesh box(false);
    gridBox(box, lsVec3(-0.5, -0.5, -0.5), lsVec3(0.5, 0.5, 0.5), 4);
    FieldRig rig(box.geometry(), tm, field);
    ASSERT_EQ(rig.run(), 1);
    for (int i = 0; i < rig.result.contactCount; ++i) {
        EXPECT_LT(angleTo(rig.contact(i).normal, n), 1e-3);
        EXPECT_NEAR(rig.contact(i).separation, -kSink, 1e-6);
    }
    EXPECT_LT(angleTo(rig.result.normal, n), 1e-3);
}

} // namespace
} // namespace meshtest

// One caller-built triangle against one primitive model.

#include "QocTriangleNE.h"
#include "Qoc/primitives/PairTestSupport.h"

namespace {

using pairtest::expectVec;

class QocTriangleNETest : public pairtest::PairFixture {};

TEST_F(QocTriangleNETest, InitAndBuild)
{
    const QoReal p0[3] = {1, 0, 0}, p1[3] = {3, 1, 0}, p2[3] = {1, 2, 2};
    QocTriangleNE t;
    // A nonzero fill makes any field that the init forgets fail its check, where cleared memory
    // might pass by luck.
    memset(&t, 0x5a, sizeof t);
    QocTriangleNEInit(&t, p0, p1, p2);
    // Addresses are compared, not coordinates: the triangle keeps pointers to the caller's points,
    // so those must outlive it.
    EXPECT_EQ(t.vertices[0], p0);
    EXPECT_EQ(t.vertices[1], p1);
    EXPECT_EQ(t.vertices[2], p2);
    EXPECT_EQ(t.tag, -1);
    for (int k = 0; k < 3; ++k) {
        // No cosine can be -2, so this value cannot be mistaken for that of a real neighbouring
        // triangle.
        EXPECT_EQ(t.mateNormalCos[k], -2.0);
        EXPECT_EQ(t.mateNormalSin[k], 0.0);
    }
    QocTriangleNEBuild(&t);
    // The edges run p0 to p1, p1 to p2 and p2 back to p0, so they add up to zero.
    expectVec(t.edges[0], 2, 1, 0);
    expectVec(t.edges[1], -2, 1, 2);
    expectVec(t.edges[2], 0, -2, -2);
    // e0 × e1 = (2, −4, 4), of length 6.
    expectVec(t.normal, 2.0 / 6, -4.0 / 6, 4.0 / 6);

    // Three points on one line give a zero cross product. The normal must then stay zero instead
    // of being divided by a length of zero.
    const QoReal q[3] = {1, 1, 1}, r[3] = {2, 2, 2}, s[3] = {4, 4, 4};
    QocTriangleNEInit(&t, q, r, s);
    QocTriangleNEBuild(&t);
    expectVec(t.normal, 0, 0, 0);
    QocTriangleNEInit(nullptr, q, r, s);
}

// The lower-left half of a 10 m square centred on the origin, in z = 0, under a model of each kind.
struct OneTriangle {
    // The triangle points into this array and the result into the contacts below. A copied object
    // would keep pointing into the one it came from and would destroy the geometry a second time,
    // so it is only used in place.
    QoReal p[3][3] = {{-5, -5, 0}, {5, -5, 0}, {-5, 5, 0}};
    QocTriangleNE t;
    QoMatrix4 tm;
    QocModel m;
    QocContact contacts[16];
    QocIntersectResult result;
    QocGeometryID g;

    // Takes over the geometry, which the destructor destroys. The model sits above (-1, -1), about
    // 1.41 from the slanted edge, so a footprint of radius 1 stays within the face.
    OneTriangle(QocGeometryID geometry, double z) : g(geometry)
    {
        QocTriangleNEInit(&t, p[0], p[1], p[2]);
        QocTriangleNEBuild(&t);
        // The tag must come after the init, which resets it to -1.
        t.tag = 9;
        pairtest::place(tm, -1, -1, z);
        m = primtest::model(g, tm);
        m.mPadding = 0.001;
        memset(&result, 0, sizeof result);
        result.contacts = contacts;
        result.contactMaxCount = 16;
    }
    ~OneTriangle() { QocGeometryDestroy(g); }
};

TEST_F(QocTriangleNETest, DispatchesOnTheModelsKind)
{
    // Each shape reaches 1 below its centre, so its depth is 1 - z: a sphere at 0.9 sinks 0.1 into
    // the face.
    struct Case {
        const char* name;
        QocGeometryID g;
        double z, depth;
    } cases[] = {
        {"sphere", QocSphereCreate(1.0), 0.9, 0.1},
        {"box", QocBoxCreate(2, 2, 2), 0.95, 0.05},
        {"cylinder", QocCylinderCreate(1.0, 2.0), 0.98, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneTriangle one(c.g, c.z);
        ASSERT_EQ(QocTriangleNEIntersect(&one.m, &one.t, &one.result), 1);
        ASSERT_GE(one.result.contactCount, 1);
        // Separations are negative where the shapes overlap, so the deepest contact is the
        // minimum.
        double deepest = 0.0;
        for (int i = 0; i < one.result.contactCount; ++i) {
            expectVec(one.contacts[i].normal, 0, 0, 1);
            deepest = fmin(deepest, one.contacts[i].separation);
        }
        // The shape's lowest point is `depth` below the face.
        EXPECT_NEAR(deepest, -c.depth, 1e-9);
        EXPECT_GT(one.result.normal[2], 0.0);
    }
    // The sphere's contact sits at its lowest point and carries the triangle's tag.
    OneTriangle sphere(QocSphereCreate(1.0), 0.9);
    QocTriangleNEIntersect(&sphere.m, &sphere.t, &sphere.result);
    expectVec(sphere.contacts[0].position, -1, -1, -0.1);
    EXPECT_EQ(sphere.contacts[0].indexElement1, 9);
}

TEST_F(QocTriangleNETest, OtherKindsLeaveTheResultAlone)
{
    OneTriangle one(QocCapsuleCreate(0.5, 1.0), 0.4);
    // The snapshot covers the whole result struct, so even a reset contact count or a changed
    // normal on the unsupported path would be caught.
    QocIntersectResult before = one.result;
    EXPECT_EQ(QocTriangleNEIntersect(&one.m, &one.t, &one.result), 0);
    EXPECT_EQ(memcmp(&before, &one.result, sizeof before), 0);
}

TEST_F(QocTriangleNETest, DegenerateTrianglesAreHarmless)
{
    // A point and a segment (zero normals) under each kind, and a model placed at no number.
    const QoReal a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {2, 0, 0};
    const QoReal* shapes[2][3] = {{a, a, a}, {a, b, c}};
    for (auto& v : shapes)
        for (int kind = 0; kind < 3; ++kind)
            for (double z : {0.5, (double)NAN}) {
                // Every round needs a new geometry, since the previous one went with its
                // OneTriangle.
                QocGeometryID g = kind == 0 ? QocSphereCreate(1.0)
                                            : (kind == 1 ? QocBoxCreate(1, 1, 1) : QocCylinderCreate(1.0, 1.0));
                OneTriangle one(g, z);
                // Replaces the triangle that the constructor built. Nothing is asked of the
                // contacts themselves, only that the call returns and stays within the 16 places.
                QocTriangleNEInit(&one.t, v[0], v[1], v[2]);
                QocTriangleNEBuild(&one.t);
                EXPECT_EQ(QocTriangleNEIntersect(&one.m, &one.t, &one.result), 1);
                EXPECT_LE(one.result.contactCount, 16);
            }
}

TEST_F(QocTriangleNETest, AFullResultTakesNoMore)
{
    OneTriangle one(QocBoxCreate(2, 2, 2), 0.95);
    one.result.contactMaxCount = 2;
    // The 14 places beyond the lowered limit are filled with a pattern, so a single byte written
    // past the limit is seen even if the count is right.
    memset(one.contacts + 2, 0xab, sizeof(QocContact) * 14);
    EXPECT_EQ(QocTriangleNEIntersect(&one.m, &one.t, &one.result), 1);
    EXPECT_EQ(one.result.contactCount, 2);
    const unsigned char* bytes = (const unsigned char*)(one.contacts + 2);
    for (size_t j = 0; j < sizeof(QocContact) * 14; ++j)
        ASSERT_EQ(bytes[j], 0xab);
}

} // namespace

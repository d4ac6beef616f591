// The box-hole and cone pair tests and the cone ray, run every step, allocate nothing: they
// work in fixed stack buffers, also through the rim searches of an open face.

#include <gtest/gtest.h>

#include "CountingMemoryTable.h"
#include "Qoc/primitives/PairTestSupport.h"
#include "QocBoxHolePairs.h"
#include "QocConePairs.h"

namespace {

QocGeometryID openHole(QoU32 flags)
{
    // The caller's value replaces whatever flags creation set, so 0 leaves none of them on.
    QocGeometryID g = QocBoxHoleCreate(2, 2, 2);
    ((QocBoxHole*)g)->mFlags = flags;
    return g;
}

TEST(QocHoleConeAlloc, PairTestsAllocateNothing)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    typedef int (*Fn)(QocModelPair*, QocIntersectResult*);
    struct Case {
        QocGeometryID a, b;
        Fn fn;
        // Position of the second geometry; its y is 0 in these cases and the first one is not
        // moved.
        double x, z;
    } cases[] = {
        {openHole(0), QocSphereCreate(0.5), QocBoxHoleSphereIntersect, 0, 0.7},
        {openHole(4), QocSphereCreate(0.3), QocBoxHoleSphereIntersect, 0.9, 1.1},
        {openHole(0), QocBoxCreate(0.5, 0.5, 0.5), QocBoxHoleBoxIntersect, 0, 0.8},
        {openHole(4), QocBoxCreate(0.6, 0.6, 0.6), QocBoxHoleBoxIntersect, 0.9, 1.0},
        {openHole(4), QocCapsuleCreate(0.2, 1.0), QocBoxHoleCapsuleIntersect, 0.9, 1.0},
        {openHole(0), QocCylinderCreate(0.3, 1.0), QocBoxHoleCylinderIntersect, 0, -0.52},
        {openHole(4), QocCylinderCreate(0.3, 1.0), QocBoxHoleCylinderIntersect, 0.85, 1.2},
        {QocConeCreatePointed(4, 1), QocSphereCreate(0.5), QocConeSphereIntersect, 0, -1.4},
        {QocConeCreatePointed(4, 1), QocBoxCreate(1, 1, 1), QocConeBoxIntersect, 0, 3.2},
        {QocConeCreatePointed(4, 1), QocConeCreatePointed(4, 1), QocConeConeIntersect, 0.8, 0.5},
        {QocConeCreatePointed(4, 1), QocCylinderCreate(0.5, 1), QocConeCylinderIntersect, 1.2, -0.5},
    };
    for (Case& c : cases) {
        pairtest::Pair pr(c.a, c.b);
        // In the first case the hole's wall is at 1, half of 2, and a sphere of radius 0.5 centred
        // at 0.7 reaches 1.2, so it presses 0.2 into the wall.
        pairtest::place(pr.tm2, c.x, 0, c.z);
        // Counting starts after the geometries and the pair exist, so their creation stays out of
        // it. There is no warm-up: even the first call must allocate nothing.
        CountingMemoryTable counting;
        int touched = 0;
        for (int step = 0; step < 10; ++step)
            touched += pr.run(c.fn);
        // Each of the ten calls must report a touch; otherwise an early exit could pass as a test
        // that allocates nothing.
        EXPECT_EQ(touched, 10);
        EXPECT_EQ(counting.attempts(), 0);
    }

    // Here the first geometry, the cone, is moved and the plane stays put, the reverse of the
    // table's cases, so this pair is set up on its own.
    pairtest::Pair plane(QocConeCreatePointed(4, 1), QocPlaneCreate());
    pairtest::place(plane.tm1, 0, 0, 0.95);
    QoMatrix4 tm;
    primtest::identity(tm);
    QocGeometryID cone = QocConeCreatePointed(4, 1);
    QocModel m = primtest::model(cone, tm);
    CountingMemoryTable counting;
    EXPECT_EQ(plane.run(QocConePlaneIntersect), 1);
    QocLineSegIntersectResult info;
    // The segment runs along the cone's axis, from z = -3 up to 1.
    QoReal o[3] = {0, 0, -3}, e[3] = {0, 0, 1};
    EXPECT_EQ(IxConeLineSegment(&m, o, e, &info, nullptr), 1);
    // One counter covers both the plane pair and the ray, as it was created before either ran.
    EXPECT_EQ(counting.attempts(), 0);
    QocGeometryDestroy(cone);
}

} // namespace

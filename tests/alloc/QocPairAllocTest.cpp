// The box, capsule, sphere and cylinder pair tests, run every step, allocate nothing: every allocation of the
// library goes through its memory table, which counts here while the pairs run.

#include <gtest/gtest.h>

#include "CountingMemoryTable.h"
#include "Qoc/primitives/PairTestSupport.h"
#include "QocBoxCapsulePairs.h"
#include "QocCylinderPairs.h"
#include "QocSpherePairs.h"

namespace {

TEST(QocPairAlloc, PairTestsAllocateNothing)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    typedef int (*Fn)(QocModelPair*, QocIntersectResult*);
    struct Case {
        QocGeometryID a, b;
        Fn fn;
        // Height of the second geometry, chosen for a shallow overlap: boxes of 2 and 1 have half
        // heights 1 and 0.5, so at 1.4 they overlap by 0.1. Plane cases are negative because the
        // plane is the one moved, to just inside the underside of the body.
        double z;
    } cases[] = {
        {QocBoxCreate(2, 2, 2), QocBoxCreate(1, 1, 1), QocBoxBoxIntersect, 1.4},
        {QocBoxCreate(1, 1, 1), QocPlaneCreate(), QocBoxPlaneIntersect, -0.49},
        {QocBoxCreate(2, 2, 2), QocSphereCreate(0.5), QocBoxSphereIntersect, 1.3},
        {QocBoxCreate(2, 2, 2), QocCylinderCreate(0.3, 1), QocBoxCylinderIntersect, 1.49},
        {QocBoxCreate(2, 2, 2), QocCapsuleCreate(0.3, 1), QocBoxCapsuleIntersect, 1.79},
        {QocCapsuleCreate(0.5, 2), QocSphereCreate(0.5), QocCapsuleSphereIntersect, 1.9},
        {QocCapsuleCreate(0.5, 2), QocCapsuleCreate(0.5, 2), QocCapsuleCapsuleIntersect, 2.9},
        {QocCapsuleCreate(0.5, 2), QocPlaneCreate(), QocCapsulePlaneIntersect, -1.45},
        {QocCylinderCreate(1, 1), QocCylinderCreate(0.5, 1), QocCylinderCylinderIntersect, 0.9},
        {QocCylinderCreate(1, 2), QocCapsuleCreate(0.2, 1), QocCylinderCapsuleIntersect, 1.65},
        {QocSphereCreate(0.5), QocSphereCreate(0.5), QocSphereSphereIntersect, 0.9},
        {QocSphereCreate(0.5), QocPlaneCreate(), QocSpherePlaneIntersect, -0.49},
        {QocCylinderCreate(1, 1), QocPlaneCreate(), QocCylinderPlaneIntersect, -0.49},
        {QocCylinderCreate(1, 1), QocSphereCreate(0.5), QocCylinderSphereIntersect, 0.99},
    };
    for (Case& c : cases) {
        pairtest::Pair pr(c.a, c.b);
        // The small sideways offset keeps the shapes from being exactly centred on each other.
        pairtest::place(pr.tm2, 0.05, -0.02, c.z);
        // The second body moves down and spins about x. The spin is what makes the safe-time query
        // below divide its interval.
        pr.v2[2] = -1;
        pr.w2[0] = 3;
        CountingMemoryTable counting;
        int touched = 0;
        for (int step = 0; step < 10; ++step)
            touched += pr.run(c.fn);
        // Only the box pair has its safe time queried. The call falls within the counter's life,
        // so its allocations would show up in the check below, though its result is not examined.
        if (c.fn == QocBoxBoxIntersect) {
            QocSafeTimeResult st;
            QocBoxBoxSafeTime(&pr.p, 0.5, &st); // turning: several sub-intervals
        }
        // Ten touches in ten calls show that the contact path ran, not just an early rejection.
        EXPECT_EQ(touched, 10);
        EXPECT_EQ(counting.attempts(), 0);
    }
}

} // namespace

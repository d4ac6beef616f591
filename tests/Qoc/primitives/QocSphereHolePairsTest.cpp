// Sphere, capsule, box and cylinder inside a sphere hole of radius 1 centred at the origin.

#include "QocHolePairs.h"
#include "QocInteractions.h"
#include "Qoc/primitives/CavityTestSupport.h"

#include <math.h>

namespace {

using cavitytest::expectVector;
using cavitytest::HolePair;

class QocSphereHolePairs : public pairtest::PairFixture {};

TEST_F(QocSphereHolePairs, Sphere)
{
    {
        HolePair pr(QocSphereHoleCreate(1), QocSphereCreate(1));
        ASSERT_EQ(pr.run(QocSphereHoleSphereIntersect), 1); // the hole's size touches at once
        ASSERT_EQ(pr.result.contactCount, 1);
        const QocContact& k = pr.contacts[0];
        EXPECT_EQ(k.separation, 0.0);
        expectVector(k.normal, 0, 0, 1, 1e-15, "normal");
        expectVector(k.position, 0, 0, 1, 1e-15, "position");
        EXPECT_EQ(k.dims, 0x0303);
        EXPECT_EQ(pr.result.groupCount, 1);
        EXPECT_EQ(pr.result.groupResult[0].contactCount, 1u);
        EXPECT_EQ(pr.result.groupResult[0].surface, 1.0);
    }
    HolePair pr(QocSphereHoleCreate(1), QocSphereCreate(0.5));
    pairtest::place(pr.tm2, 0.6, 0, 0);
    ASSERT_EQ(pr.run(QocSphereHoleSphereIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    EXPECT_NEAR(pr.contacts[0].separation, -0.1, 1e-12);
    expectVector(pr.contacts[0].normal, 1, 0, 0, 1e-12, "normal");
    expectVector(pr.contacts[0].position, 1, 0, 0, 1e-12, "position");
    // The contact circle of a ball of radius 0.5 sunk 0.1 into the wall: ρ² = l·(2r − l).
    pr.request.computeGroupContactSurface = 1;
    pr.run(QocSphereHoleSphereIntersect);
    EXPECT_NEAR(pr.result.groupResult[0].surface, M_PI * 0.1 * (1.0 - 0.1), 1e-12);
    // A touch test writes nothing.
    pr.request.contactMaxCount = 0;
    EXPECT_EQ(pr.run(QocSphereHoleSphereIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
    EXPECT_EQ(pr.result.groupCount, 0);
    pr.request.contactMaxCount = 4;
    // Clear of the wall, and wholly outside the cavity in the surrounding space.
    pairtest::place(pr.tm2, 0.4, 0, 0);
    EXPECT_EQ(pr.run(QocSphereHoleSphereIntersect), 0);
    pairtest::place(pr.tm2, 2, 0, 0);
    EXPECT_EQ(pr.run(QocSphereHoleSphereIntersect), 0);
    // At the centre the squared distance stands for the distance.
    pairtest::place(pr.tm2, 1e-8, 0, 0);
    pr.request.contactMaxCount = 4;
    ASSERT_EQ(pr.run(QocSphereHoleSphereIntersect), 0);
}

TEST_F(QocSphereHolePairs, CapsuleEndSpheres)
{
    HolePair pr(QocSphereHoleCreate(1), QocCapsuleCreate(0.2, 1.0));
    primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2, 0.45, 0, 0); // axis along +x
    ASSERT_EQ(pr.run(QocSphereHoleCapsuleIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    const QocContact& k = pr.contacts[0];
    expectVector(k.normal, 1, 0, 0, 1e-12, "normal");
    EXPECT_NEAR(k.separation, -0.15, 1e-12);
    expectVector(k.position, 1.15, 0, 0, 1e-12, "position");
    EXPECT_EQ(k.surfaceIndex, 1);
    EXPECT_EQ(k.indexElement2, 1);
    EXPECT_EQ(pr.result.groupCount, 1);
    // Centred, both end spheres clear of the wall.
    primtest::rotation(pr.tm2, 0, 1, 0, M_PI / 2);
    EXPECT_EQ(pr.run(QocSphereHoleCapsuleIntersect), 0);
    // One-sided along the hole's z: above is rejected, below is tested.
    pairtest::place(pr.tm2, 0, 0, 1.25);
    EXPECT_EQ(pr.run(QocSphereHoleCapsuleIntersect), 0);
    pairtest::place(pr.tm2, 0, 0, -1.25);
    ASSERT_EQ(pr.run(QocSphereHoleCapsuleIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 1);
    expectVector(pr.contacts[0].normal, 0, 0, -1, 1e-12, "normal");
    EXPECT_NEAR(pr.contacts[0].separation, -0.95, 1e-12);
    expectVector(pr.contacts[0].position, 0, 0, -1.95, 1e-12, "position");
    EXPECT_EQ(pr.contacts[0].indexElement2, -1);
}

TEST_F(QocSphereHolePairs, CapsuleTooLargeNeverTouches)
{
    const double sizes[][2] = {{1.1, 0.5}, {0.2, 1.1}};
    for (const auto& s : sizes) {
        HolePair pr(QocSphereHoleCreate(1), QocCapsuleCreate(s[0], 2 * s[1]));
        std::mt19937 rng(3);
        for (int i = 0; i < 200; ++i) {
            primtest::randomTransform(rng, pr.tm2, 1.5);
            EXPECT_EQ(pr.run(QocSphereHoleCapsuleIntersect), 0);
        }
    }
}

TEST_F(QocSphereHolePairs, BoxCorners)
{
    HolePair pr(QocSphereHoleCreate(1), QocBoxCreate(0.6, 0.6, 0.6));
    pairtest::place(pr.tm2, 0.5, 0, 0);
    EXPECT_EQ(pr.run(QocSphereHoleBoxIntersect), 0);
    pairtest::place(pr.tm2, 0.8, 0, 0);
    ASSERT_EQ(pr.run(QocSphereHoleBoxIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 4);
    for (int i = 0; i < 4; ++i) {
        const QocContact& k = pr.contacts[i];
        EXPECT_NEAR(k.separation, 1 - sqrt(1.39), 1e-12);
        EXPECT_NEAR(primtest::dot(k.position, k.position), 1.0, 1e-12); // on the wall
        // Along the corner's direction p/|p|, the corner being (1.1, ±0.3, ±0.3).
        EXPECT_NEAR(k.normal[0], 1.1 / sqrt(1.39), 1e-12);
        EXPECT_NEAR(fabs(k.normal[1]), 0.3 / sqrt(1.39), 1e-12);
        EXPECT_EQ(k.dims, 0);
    }
    expectVector(pr.result.normal, 1, 0, 0, 1e-12, "result normal");
}

TEST_F(QocSphereHolePairs, BoxLargerThanTheHole)
{
    HolePair pr(QocSphereHoleCreate(1), QocBoxCreate(1.4, 1.4, 1.4));
    ASSERT_EQ(pr.run(QocSphereHoleBoxIntersect), 1); // concentric: touching, no direction
    EXPECT_EQ(pr.result.contactCount, 0);
    pairtest::place(pr.tm2, 0.01, 0.01, 0.01);
    pr.request.contactMaxCount = 8;
    ASSERT_EQ(pr.run(QocSphereHoleBoxIntersect), 1);
    ASSERT_EQ(pr.result.contactCount, 8);
    const int top = cavitytest::contactAt(pr, 1 / sqrt(3.0), 1 / sqrt(3.0), 1 / sqrt(3.0));
    ASSERT_GE(top, 0);
    EXPECT_NEAR(pr.contacts[top].separation, 1 - 0.71 * sqrt(3.0), 1e-12);
    // Reduced to the request's count: in all with one group, per group with several.
    for (int groups : {1, 4}) {
        pr.request.groupMaxCount = groups;
        for (int allowed : {4, 2, 1}) {
            pr.request.contactMaxCount = allowed;
            ASSERT_EQ(pr.run(QocSphereHoleBoxIntersect), 1);
            EXPECT_GE(pr.result.contactCount, 1);
            if (groups == 1) {
                EXPECT_LE(pr.result.contactCount, allowed);
            }
            for (int g = 0; g < pr.result.groupCount; ++g)
                EXPECT_LE(pr.result.groupResult[g].contactCount, (uint64_t)allowed);
        }
    }
}

TEST_F(QocSphereHolePairs, CylinderRims)
{
    HolePair pr(QocSphereHoleCreate(1), QocCylinderCreate(0.3, 0.4));
    for (double side : {1.0, -1.0}) {
        // Resting against the wall above, or at the bottom, on the hole's axis.
        pairtest::place(pr.tm2, 0, 0, 0.8 * side);
        ASSERT_EQ(pr.run(QocSphereHoleCylinderIntersect), 1) << side;
        ASSERT_EQ(pr.result.contactCount, 2) << side;
        for (double x : {0.3, -0.3}) {
            const int i = cavitytest::contactAt(pr, x / sqrt(1.09), 0, side / sqrt(1.09));
            ASSERT_GE(i, 0) << side << " " << x;
            EXPECT_NEAR(pr.contacts[i].separation, 1 - sqrt(1.09), 1e-12);
        }
        expectVector(pr.result.normal, 0, 0, side, 1e-12, "result normal");
    }
    // Centred on the hole and clear of the wall: in the hole's region, no contact.
    pairtest::place(pr.tm2, 0, 0, 0);
    EXPECT_EQ(pr.run(QocSphereHoleCylinderIntersect), 1);
    EXPECT_EQ(pr.result.contactCount, 0);
    // Centred on the hole and reaching into the wall with every rim point: contacts as deep
    // as the rim reaches beyond the radius.
    HolePair wide(QocSphereHoleCreate(1), QocCylinderCreate(0.9, 1.0));
    pairtest::place(wide.tm2, 0, 0, 0);
    ASSERT_EQ(wide.run(QocSphereHoleCylinderIntersect), 1);
    ASSERT_EQ(wide.result.contactCount, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(wide.contacts[i].separation, 1 - sqrt(0.81 + 0.25), 1e-12) << i;
}

TEST_F(QocSphereHolePairs, RegisteredForBothOrders)
{
    const QoI16 objects[] = {QocSphereGetTypeId(), QocCapsuleGetTypeId(), QocBoxGetTypeId(), QocCylinderGetTypeId()};
    const QocIntersectFn fns[] = {QocSphereHoleSphereIntersect, QocSphereHoleCapsuleIntersect,
                                  QocSphereHoleBoxIntersect, QocSphereHoleCylinderIntersect};
    for (int i = 0; i < 4; ++i) {
        QocInteractionTableElement* e = QocInteractionTableGetElementPtr(QocSphereHoleGetTypeId(), objects[i]);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->interactions.intersectFn, fns[i]);
        EXPECT_EQ(e->interactions.safetimeFn, nullptr);
        QocInteractionTableElement* r = QocInteractionTableGetElementPtr(objects[i], QocSphereHoleGetTypeId());
        EXPECT_EQ(r->interactions.intersectFn, fns[i]);
        EXPECT_TRUE(r->swap);
    }
}

} // namespace

// Primitive pair distances: the core forms' distances and closest points, the pair forms'
// frames, the dispatcher's no-answer bounds, box-box by face rectangles and box-capsule by
// the box-to-line distance.

#include "Qoc/primitives/PairTestSupport.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"
#include "QocBox.h"
#include "QocCapsule.h"
#include "QocModelPair.h"
#include "QocPrimitiveDistance.h"
#include "QocSphere.h"
#include "math/QocPairDistance.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

namespace {

lsTransform placed(const lsVec3& x, const lsVec3& y, const lsVec3& z, const lsVec3& t)
{
    lsTransform m;
    m.setIdentity();
    m.setAxis(0, x);
    m.setAxis(1, y);
    m.setAxis(2, z);
    m.setTranslation(t);
    return m;
}

lsTransform translated(const lsVec3& t) { return placed({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, t); }

void expectVec(const lsVec3& a, const lsVec3& b)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], 1e-12) << k;
}

TEST(QocPairDistance, CoreForms)
{
    lsVec3 pa, pb;
    EXPECT_DOUBLE_EQ(sphereSphereDist({0, 0, 0}, 1, {5, 0, 0}, 2, pa, pb), 2);
    expectVec(pa, {1, 0, 0});
    expectVec(pb, {3, 0, 0});
    EXPECT_EQ(sphereSphereDist({0, 0, 0}, 1, {1, 0, 0}, 1, pa, pb), 0);
    expectVec(pa, {1, 0, 0});
    expectVec(pb, {0, 0, 0});

    EXPECT_EQ(boxSphereDist({1, 1, 1}, 0.5, {0.2, 0, 0}, pa, pb), 0);
    expectVec(pa, {0, 0, 0});
    expectVec(pb, {0.2, 0, 0});
    EXPECT_DOUBLE_EQ(boxSphereDist({1, 1, 1}, 0.5, {3, 0, 0}, pa, pb), 1.5);
    expectVec(pa, {1, 0, 0});

    // Parallel capsules, axes 1 apart, overlapping axial ranges.
    EXPECT_NEAR(capsuleCapsuleDist(0.3, 1, 0.3, 1, translated({1, 0, 0.5}), pa, pb), 0.4, 1e-12);
    EXPECT_NEAR(capsuleCapsuleDist(0.6, 1, 0.6, 1, translated({1, 0, 0.5}), pa, pb), -0.2, 1e-12);
    // B's axis along y crossing A's at (0, 0, 0.3).
    EXPECT_EQ(capsuleCapsuleDist(0.2, 1, 0.2, 1, placed({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0.3}), pa, pb), 0);
    expectVec(pa, {0, 0, 0.3});
    expectVec(pb, {0, 0, 0.3});
    // Skew axes 1 apart: the surfaces 1 − 0.4 apart.
    EXPECT_NEAR(capsuleCapsuleDist(0.2, 1, 0.2, 1, placed({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0.3}), pa, pb), 0.6,
                1e-12);

    EXPECT_NEAR(capsuleSphereDist(0.5, 1, 0.5, {0, 0, 3}, pa, pb), 1, 1e-12);
    expectVec(pa, {0, 0, 1.5});
    EXPECT_EQ(capsuleSideSphereDist(0.5, 1, 0.5, {0, 0, 3}, pa, pb), DBL_MAX);

    EXPECT_DOUBLE_EQ(cylinderSphereDist(1, 1, 0.5, {3, 0, 0}, pa, pb), 1.5);
    EXPECT_DOUBLE_EQ(cylinderSphereDist(1, 1, 0.5, {0, 0, 0.2}, pa, pb), -1 - 0.5);
    EXPECT_DOUBLE_EQ(cylinderSphereDist(1, 1, 0.5, {0, 0, 3}, pa, pb), 1.5);
}

struct Models {
    QocGeometryID sphere = QocSphereCreate(0.5);
    QocGeometryID box = QocBoxCreate(2, 2, 2);
    QoMatrix4 tmA, tmB;
    QocModel a, b;
    Models()
    {
        primtest::rotation(tmA, 0, 0, 1, M_PI / 2, 1, 2, 3);
        primtest::identity(tmB);
        tmB[3][0] = 1;
        tmB[3][1] = 2 + 4; // 4 along A's −x, which the rotation about z turned onto world y
        tmB[3][2] = 3;
    }
    ~Models()
    {
        QocSphereDestroy(sphere);
        QocBoxDestroy(box);
    }
};

TEST(QocPairDistance, DispatcherAndPairForms)
{
    Models m;
    QocModel box = primtest::model(m.box, m.tmA), sphere = primtest::model(m.sphere, m.tmB);
    QocModelPair pair = {};
    pair.model1 = &box;
    pair.model2 = &sphere;
    QocDistanceResult r = {};
    QocPrimitivePrimitiveDistance(&pair, nullptr, &r);
    EXPECT_DOUBLE_EQ(r.distanceLB, 4 - 1 - 0.5);
    EXPECT_EQ(r.distanceUB, r.distanceLB);
    EXPECT_NEAR(r.point1[1], 2 + 1, 1e-12); // on the box face, world
    EXPECT_NEAR(r.point2[1], 6 - 0.5, 1e-12);
    // Sphere first: no form serves that order when handed in directly.
    pair.model1 = &sphere;
    pair.model2 = &box;
    r = QocDistanceResult{};
    QocPrimitivePrimitiveDistance(&pair, nullptr, &r);
    EXPECT_EQ(r.distanceLB, DBL_MAX);
    EXPECT_EQ(r.distanceUB, -DBL_MAX);
    EXPECT_EQ(r.point1[0], 0);
    // Sphere-sphere in world coordinates.
    QocModel other = primtest::model(m.sphere, m.tmA);
    pair.model2 = &other;
    QocPrimitivePrimitiveDistance(&pair, nullptr, &r);
    EXPECT_NEAR(r.distanceLB, 4 - 1, 1e-12);
}

// Registered, the dispatcher serves the framework's distance query in either model order.
class QocPairDistanceRegistered : public pairtest::PairFixture {};

TEST_F(QocPairDistanceRegistered, ServesTheDistanceQueryInEitherOrder)
{
    QocPrimitivePrimitiveRegisterApproximateDistance();
    QocPrimitivePrimitiveRegisterDistance();
    pairtest::Pair pair(QocSphereCreate(0.5), QocBoxCreate(2, 2, 2)); // owns the geometries
    pair.tm1[3][0] = 3;                                               // the sphere 3 along x from the box's centre
    QocDistanceRequest request;
    QocDistanceRequestInit(&request);
    QocDistanceResult r = {};
    EXPECT_EQ(QocApproximateDistance(&pair.p, &request, &r), 1);
    EXPECT_DOUBLE_EQ(r.distanceLB, 3 - 1 - 0.5);
    EXPECT_DOUBLE_EQ(r.distanceUB, r.distanceLB);
}

TEST(QocPairDistance, BoxBox)
{
    const lsVec3 one(1, 1, 1);
    lsVec3 pa, pb;
    EXPECT_NEAR(boxBoxDist(one, one, translated({2.3, 0, 0}), pa, pb), 0.3, 1e-12);
    expectVec(pa, {1, -1, -1});
    expectVec(pb, {1.3, -1, -1});
    // The same cube turned 90° about its own x axis, or 180° about its z axis.
    const lsVec3 off(2.3, 0.4, 0.2);
    const double base = boxBoxDist(one, one, translated(off), pa, pb);
    EXPECT_NEAR(base, 0.3, 1e-12);
    EXPECT_NEAR(boxBoxDist(one, one, placed({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, off), pa, pb), base, 1e-12);
    EXPECT_NEAR(boxBoxDist(one, one, placed({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, off), pa, pb), base, 1e-12);
    EXPECT_NEAR((pb - pa).norm(), base, 1e-12);
    // Edge-down at 45° above A's top face, gap 0.5 below A's half extent across the edge: no
    // face axis of B separates, so 0 with the centres.
    const double c = sqrt(0.5), h = 1 + sqrt(2.0) + 0.5;
    EXPECT_EQ(boxBoxDist(one, one, placed({1, 0, 0}, {0, c, c}, {0, -c, c}, {0, 0, h}), pa, pb), 0);
    expectVec(pa, {0, 0, 0});
    expectVec(pb, {0, 0, h});
    EXPECT_EQ(boxBoxDist(one, one, translated({1.5, 0.2, 0}), pa, pb), 0);
}

TEST(QocPairDistance, BoxCapsule)
{
    const lsVec3 e(1, 1, 1);
    const lsVec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    lsVec3 pa, pb, qa, qb;
    // Parallel above the top face, along x.
    EXPECT_NEAR(boxCapsuleDist(e, 0.3, 0.5, placed(-z, y, x, {0, 0, 2}), pa, pb), 2 - 1 - 0.3, 1e-12);
    EXPECT_NEAR(pa.z(), 1, 1e-12);
    EXPECT_NEAR(pb.z(), 2 - 0.3, 1e-12);
    // Crossing the box from side to side.
    EXPECT_EQ(boxCapsuleDist(e, 0.3, 3, placed(-z, y, x, {0, 0.2, 0}), pa, pb), 0);
    expectVec(pa, {0, 0, 0});
    expectVec(pb, {0, 0.2, 0});
    // The nearest axis point beyond P1: the box-sphere distance at P1.
    const double d1 = boxCapsuleDist(e, 0.2, 0.5, translated({3, 0, -3}), pa, pb);
    EXPECT_DOUBLE_EQ(d1, boxSphereDist(e, 0.2, {3, 0, -2.5}, qa, qb));
    expectVec(pa, qa);
    expectVec(pb, qb);
    // Touching the top face exactly: 0 with the touching points.
    EXPECT_NEAR(boxCapsuleDist(e, 0.3, 0.5, placed(-z, y, x, {0.2, 0.1, 1.3}), pa, pb), 0, 1e-12);
    EXPECT_NEAR(pa.z(), 1, 1e-12);
    EXPECT_NEAR(pb.z(), 1, 1e-12);
    // Half length 0: the box-sphere distance of the centre.
    EXPECT_DOUBLE_EQ(boxCapsuleDist(e, 0.3, 0, translated({2, 2, 0.5}), pa, pb),
                     boxSphereDist(e, 0.3, {2, 2, 0.5}, qa, qb));
    // Slanted lines against brute force on the segment: the box-to-line squared distance.
    const lsVec3 dirs[] = {{1, 2, 3}, {-1, 0.5, 2}, {1, 1, 0}, {0, -1, 2}, {0, 1, 0}};
    const lsVec3 starts[] = {{-3, 2.5, -1}, {2, -2, 3}, {0.5, 3, 1.5}, {4, 0, -4}};
    for (const lsVec3& D : dirs) {
        for (const lsVec3& P : starts) {
            double t;
            lsVec3 b;
            const double sq = boxLineSqrDist(e, P, D, &t, &b);
            double best = DBL_MAX;
            for (int i = -4000; i <= 4000; ++i) {
                const lsVec3 q = P + D * (i / 400.0);
                lsVec3 c = q;
                for (int k = 0; k < 3; ++k)
                    c[k] = fmax(-e[k], fmin(e[k], q[k]));
                best = fmin(best, (q - c).square_norm());
            }
            EXPECT_NEAR(sq, best, 1e-3) << D.x() << D.y() << D.z() << " " << P.x() << P.y() << P.z();
            EXPECT_NEAR((P + D * t - b).square_norm(), sq, 1e-9);
        }
    }
}

} // namespace

#include "Bk/BkEulerAngles.h"

#include "Bk/BkTransform.h"
#include "bk/BkGeometryTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

using Bk::BkEulerAngles;
using Bk::BkTransform;
using Bk::BkVector3;
using namespace BkGeometryTest;

namespace {

typedef BkEulerAngles::BkEulerAnglesOrder Order;

std::vector<Order> allOrders()
{
    std::vector<Order> orders;
    for (int code = 0; code < 56; ++code) {
        if (code < 24 || code >= 32) {
            orders.push_back(static_cast<Order>(code));
        }
    }
    return orders;
}

BkTransform matrixOf(double a, double b, double c, Order order)
{
    BkTransform tm;
    BkEulerAngles(a, b, c, order).toBkMatrix44(tm.m);
    return tm;
}

} // namespace

TEST(BkEulerAngles, EveryOrderRoundTripsAwayFromTheLock)
{
    // Middle angles clear of the lock for both kinds: |b| < π/2 for three axes, and a repeated
    // axis needs b clear of 0 and ±π, which 1.1 and −0.9 are.
    const double angles[][3] = {{0.3, 1.1, -0.7}, {-2.0, -0.9, 2.5}, {1.0, 0.4, 0.2}};
    const std::vector<Order> orders = allOrders();
    ASSERT_EQ(orders.size(), 48u);
    for (Order order : orders) {
        for (const auto& a : angles) {
            const BkTransform tm = matrixOf(a[0], a[1], a[2], order);
            expectRotation(tm, 1e-12);
            BkEulerAngles back;
            back.fromBkMatrix44(tm.m, order);
            EXPECT_EQ(back.w, static_cast<BkEulerAngles::eEulerOrder>(order));
            const BkTransform again = matrixOf(back.x, back.y, back.z, order);
            SCOPED_TRACE(testing::Message() << "order " << int(order));
            expectRotationNear(again, tm, 1e-12);
        }
    }
}

TEST(BkEulerAngles, ClockwiseIsCounterClockwiseWithNegatedAngles)
{
    for (int code = 0; code < 24; ++code) {
        const BkTransform ccw = matrixOf(0.3, -0.8, 1.7, static_cast<Order>(code));
        const BkTransform cw = matrixOf(-0.3, 0.8, -1.7, static_cast<Order>(code + 32));
        SCOPED_TRACE(testing::Message() << "order " << code);
        expectRotationNear(ccw, cw, 1e-15);
    }
}

TEST(BkEulerAngles, StaticOrdersComposeTheAxisTurns)
{
    // For points as row vectors the static XYZ matrix is the turn about z by the third angle,
    // then about y by the second, then about x by the first, all about the fixed axes.
    const double a = 0.4, b = -1.1, c = 2.3;
    BkTransform expected = turn(BkVector3(0, 0, 1), c);
    expected.postCompound(turn(BkVector3(0, 1, 0), b));
    expected.postCompound(turn(BkVector3(1, 0, 0), a));
    expectRotationNear(matrixOf(a, b, c, BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static), expected, 1e-12);
    // The same rotation read about rotating axes in the reverse order.
    expectRotationNear(matrixOf(c, b, a, BkEulerAngles::kEulerOrder_ZYX_CounterClockwise_Rotating), expected, 1e-12);
    // A repeated sequence composes the same way.
    BkTransform zxz = turn(BkVector3(0, 0, 1), c);
    zxz.postCompound(turn(BkVector3(1, 0, 0), b));
    zxz.postCompound(turn(BkVector3(0, 0, 1), a));
    expectRotationNear(matrixOf(a, b, c, BkEulerAngles::kEulerOrder_ZXZ_CounterClockwise_Static), zxz, 1e-12);
}

TEST(BkEulerAngles, GimbalLockPutsTheTurnInTheFirstAngle)
{
    for (double b : {kPi / 2, -kPi / 2}) {
        const BkTransform tm = matrixOf(0.5, b, 0.8, BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static);
        BkEulerAngles back;
        back.fromBkMatrix44(tm.m, BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static);
        EXPECT_EQ(back.z, 0.0);
        EXPECT_NEAR(back.y, b, 1e-6);
        expectRotationNear(matrixOf(back.x, back.y, back.z, BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static), tm,
                           1e-9);
    }
}

TEST(BkEulerAngles, ConversionBetweenOrders)
{
    const BkVector3 angles(0.3, -0.6, 1.2);
    EXPECT_EQ(BkEulerAngles::getEulerAngles(angles, BkEulerAngles::kEulerOrder_YZX_CounterClockwise_Static,
                                            BkEulerAngles::kEulerOrder_YZX_CounterClockwise_Static),
              angles);
    expectVectorNear(BkEulerAngles::getEulerAngles(angles, BkEulerAngles::kEulerOrder_XYZ_CounterClockwise_Static,
                                                   BkEulerAngles::kEulerOrder_ZYX_CounterClockwise_Rotating),
                     BkVector3(1.2, -0.6, 0.3), 1e-12);
    // Any pair of orders describes the same rotation.
    const BkVector3 zyz = BkEulerAngles::getEulerAngles(angles, BkEulerAngles::kEulerOrder_XYZ_Clockwise_Rotating,
                                                        BkEulerAngles::kEulerOrder_ZYZ_CounterClockwise_Static);
    expectRotationNear(matrixOf(zyz[0], zyz[1], zyz[2], BkEulerAngles::kEulerOrder_ZYZ_CounterClockwise_Static),
                       matrixOf(angles[0], angles[1], angles[2], BkEulerAngles::kEulerOrder_XYZ_Clockwise_Rotating),
                       1e-12);
    // The second enumeration selects the conversion by value.
    expectVectorNear(BkEulerAngles::getEulerAngles(angles, BkEulerAngles::kXYZ_CounterClockwise_Rotating,
                                                   BkEulerAngles::kZYX_CounterClockwise_Static),
                     BkVector3(1.2, -0.6, 0.3), 1e-12);
    EXPECT_EQ(int(BkEulerAngles::kEulerOrderXYZStaticTransposed), int(BkEulerAngles::kEulerOrder_XYZ_Clockwise_Static));
    EXPECT_EQ(int(BkEulerAngles::defaultEulerOrder), 0);
}

TEST(BkEulerAngles, TransformEulerInterface)
{
    const BkVector3 t(1, 2, 3), angles(0.2, 0.5, -1.4);
    const Order order = BkEulerAngles::kEulerOrder_YXZ_CounterClockwise_Rotating;
    const BkTransform tm(t, angles, order);
    EXPECT_TRUE(tm.isValid());
    EXPECT_EQ(tm.t(), t);
    expectRotationNear(tm, matrixOf(angles[0], angles[1], angles[2], order), 0.0);
    BkTransform built = BkTransform::createRotationFromEulerAngles(angles[0], angles[1], angles[2], order);
    EXPECT_EQ(built.t(), BkVector3());
    built.setTranslation(t);
    EXPECT_TRUE(built == tm);
    double back[3];
    tm.getRotationEulerAngles(back, order);
    expectVectorNear(BkVector3(back), angles, 1e-12);
    // The default order, given in the second enumeration, with zero angles is the identity.
    EXPECT_TRUE(BkTransform(BkVector3(), BkVector3(), BkEulerAngles::defaultEulerOrder).isIdentity(0));
}

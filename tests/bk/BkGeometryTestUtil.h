#ifndef BK_GEOMETRY_TEST_UTIL_H
#define BK_GEOMETRY_TEST_UTIL_H

// Shared checks for the geometry value types' tests.

#include "Bk/BkQuaternion.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

#include <gtest/gtest.h>

namespace BkGeometryTest {

const double kPi = 3.14159265358979323846;

inline void expectVectorNear(const Bk::BkVector3& a, const Bk::BkVector3& b, double tol)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
    }
}

// The 3 by 3 rotation blocks agree entry by entry.
inline void expectRotationNear(const Bk::BkTransform& a, const Bk::BkTransform& b, double tol)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "entry " << i << "," << j;
        }
    }
}

inline void expectTransformNear(const Bk::BkTransform& a, const Bk::BkTransform& b, double tol)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "entry " << i << "," << j;
        }
    }
}

// Rows of unit length, mutually perpendicular, right-handed.
inline void expectRotation(const Bk::BkTransform& tm, double tol)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(tm.axis(i).dot(tm.axis(j)), i == j ? 1.0 : 0.0, tol) << "rows " << i << "," << j;
        }
    }
    EXPECT_NEAR(Bk::BkTransform::computeDeterminant3x3(tm), 1.0, tol);
}

// The counter-clockwise turn by angle about axis, with translation t.
inline Bk::BkTransform turn(const Bk::BkVector3& axis, double angle, const Bk::BkVector3& t = Bk::BkVector3())
{
    Bk::BkVector3 unit = axis;
    unit.normalize();
    Bk::BkTransform tm;
    Bk::BkQuaternion(unit, angle).toTransform(tm);
    tm.setTranslation(t);
    return tm;
}

} // namespace BkGeometryTest

#endif

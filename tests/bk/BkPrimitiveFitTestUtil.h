#ifndef BK_PRIMITIVE_FIT_TEST_UTIL_H
#define BK_PRIMITIVE_FIT_TEST_UTIL_H

// Seeded clouds, turns and containment checks shared by the shape-fitting tests. A
// rotation's rows are the images of the local axes, as in the library's transforms.

#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>
#include <vector>

namespace BkFitTest {

using Bk::BkTransform;
using Bk::BkVector3;

const double kInside = 1e-9;

/// A uniformly random rotation and the shift t.
inline BkTransform randomTurn(std::mt19937& rng, const BkVector3& t = BkVector3())
{
    std::normal_distribution<double> n(0.0, 1.0);
    double q[4], len = 0.0;
    for (double& v : q) {
        v = n(rng);
        len += v * v;
    }
    len = sqrt(len);
    const double w = q[0] / len, x = q[1] / len, y = q[2] / len, z = q[3] / len;
    const double R[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                            {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                            {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
    BkTransform tm;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            tm(i, j) = R[i][j];
    tm.setTranslation(t);
    return tm;
}

/// Local points placed by tm.
inline std::vector<BkVector3> placed(const std::vector<BkVector3>& local, const BkTransform& tm)
{
    std::vector<BkVector3> out;
    for (const BkVector3& p : local)
        out.push_back(tm.transform(p));
    return out;
}

/// The eight corners of a box of full extents d about the origin, x slowest, z fastest.
inline std::vector<BkVector3> boxCorners(const BkVector3& d)
{
    std::vector<BkVector3> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(BkVector3((i & 4 ? 0.5 : -0.5) * d[0], (i & 2 ? 0.5 : -0.5) * d[1], (i & 1 ? 0.5 : -0.5) * d[2]));
    return out;
}

enum CloudKind { kBall, kDisc, kSegment, kBlock };

/// count points of radius (or half length) size about the origin: in a ball, in the disc
/// z = 0, on the x axis, or in a block of half extents size·(1, 0.6, 0.3).
inline std::vector<BkVector3> cloud(CloudKind kind, int count, double size, std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<BkVector3> out;
    while (static_cast<int>(out.size()) < count) {
        BkVector3 p(u(rng), u(rng), u(rng));
        if (kind == kDisc)
            p[2] = 0.0;
        if (kind == kSegment)
            p[1] = p[2] = 0.0;
        if (kind == kBlock)
            p = BkVector3(p[0], 0.6 * p[1], 0.3 * p[2]);
        else if (p.normSquare() > 1.0)
            continue;
        out.push_back(p * size);
    }
    return out;
}

/// Rows of unit length, mutually perpendicular, right-handed.
inline void expectRigid(const BkTransform& tm, double tol)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(tm.axis(i).dot(tm.axis(j)), i == j ? 1.0 : 0.0, tol) << "rows " << i << ", " << j;
    EXPECT_NEAR(tm.axis(0).cross(tm.axis(1)).dot(tm.axis(2)), 1.0, tol);
}

/// The count of points outside a box of full extents d in frame tm.
inline int outsideBox(const std::vector<BkVector3>& points, const BkTransform& tm, const double d[3])
{
    int outside = 0;
    for (const BkVector3& p : points) {
        const BkVector3 q = p - tm.t();
        for (int i = 0; i < 3; ++i) {
            if (fabs(q.dot(tm.axis(i))) > 0.5 * d[i] + kInside) {
                ++outside;
                break;
            }
        }
    }
    return outside;
}

/// The count of points outside a cylinder of radius r and height h along tm's z axis.
inline int outsideCylinder(const std::vector<BkVector3>& points, const BkTransform& tm, double r, double h)
{
    int outside = 0;
    for (const BkVector3& p : points) {
        const BkVector3 q = p - tm.t();
        const double s = q.dot(tm.axis(2));
        const double radial = (q - tm.axis(2) * s).norm();
        outside += (radial > r + kInside || fabs(s) > 0.5 * h + kInside) ? 1 : 0;
    }
    return outside;
}

/// The count of points farther than r + kInside from the core segment of length L.
inline int outsideCapsule(const std::vector<BkVector3>& points, const BkTransform& tm, double r, double L)
{
    int outside = 0;
    for (const BkVector3& p : points) {
        const BkVector3 q = p - tm.t();
        const double s = std::max(-0.5 * L, std::min(0.5 * L, q.dot(tm.axis(2))));
        outside += (q - tm.axis(2) * s).norm() > r + kInside ? 1 : 0;
    }
    return outside;
}

/// The angle between two lines.
inline double lineAngle(const BkVector3& a, const BkVector3& b) { return atan2(a.cross(b).norm(), fabs(a.dot(b))); }

} // namespace BkFitTest

#endif

#include "mesh/CxSODistTriTri.h"

#include "TriPairTestSupport.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <random>

namespace {

lsVec3 P(double x, double y, double z) { return lsVec3(x, y, z); }

struct Pair : TrianglePair {
    using TrianglePair::TrianglePair;
    CxSODistTriTri search(const lsVec3& dir) const
    {
        return CxSODistTriTri(&a[0], &a[1], &a[2], &b[0], &b[1], &b[2], &na, &nb, &dir);
    }
};

const lsVec3 kUp = P(0, 0, 1);
const lsVec3 kFloor[3] = {P(-2, -2, 0), P(2, -2, 0), P(0, 2, 0)};

TEST(CxSODistTriTri, DisjointShadowsFindNothingAndLeaveTheOutputs)
{
    const lsVec3 away[3] = {P(5, 5, 1), P(6, 5, 1), P(5, 6, 2)};
    const Pair pair(away, kFloor);
    CxSODistTriTri s = pair.search(kUp);
    EXPECT_EQ(s.process(), 0u);
    EXPECT_EQ(s.dist, DBL_MAX);
    lsVec3 p0 = P(7, 7, 7), p1 = P(8, 8, 8);
    CxSODistTriTri t = pair.search(kUp);
    t.computeDist(&p0, &p1);
    EXPECT_EQ(p0, P(7, 7, 7));
    EXPECT_EQ(p1, P(8, 8, 8));
}

struct Case {
    const char* name;
    lsVec3 a[3], b[3], dir;
    double dist;
    bool witnessed; // whether pt0 is the one expected point
    lsVec3 pt0;
};

const double kC = 0.7;
const lsVec3 kOblique = P(0.3, -0.2, 1).normalized();

// Every answer is the least (x0 − x1)·dir over the lines along dir through both triangles,
// worked out by hand; the witnesses always satisfy pt0 − pt1 = dist·dir.
const Case kCases[] = {
    // Triangle 0 in the plane z = c: along dir the planes are c / dir_z apart everywhere.
    {"parallel, ahead along an oblique dir",
     {P(-0.5, -0.5, kC), P(1, -0.3, kC), P(0, 1, kC)},
     {kFloor[0], kFloor[1], kFloor[2]},
     kOblique,
     kC / kOblique[2],
     false,
     P(0, 0, 0)},
    {"tilted triangle piercing the floor 0.3 deep",
     {P(0, 0, -0.3), P(1, 0.2, 0.5), P(-0.5, 0.8, 0.7)},
     {kFloor[0], kFloor[1], kFloor[2]},
     kUp,
     -0.3,
     true,
     P(0, 0, -0.3)},
    {"small triangle inside the floor's shadow: its least vertex gap",
     {P(0, 0, 0.5), P(0.3, 0, 0.2), P(0, 0.3, 0.9)},
     {kFloor[0], kFloor[1], kFloor[2]},
     kUp,
     0.2,
     true,
     P(0.3, 0, 0.2)},
    // Opposite normals in the plane z = 1: offsets 1 and −1, so the walls path runs.
    {"coplanar, opposite normals, dir along a normal",
     {P(0, 0, 1), P(1, 0, 1), P(0, 1, 1)},
     {P(0.2, 0.2, 1), P(0.2, 1.2, 1), P(1.2, 0.2, 1)},
     kUp,
     0.0,
     false,
     P(0, 0, 0)},
    // On the line y = c triangle 0 spans x in [0, 1 − c], triangle 1 x in [0.2, 1.4 − c]: the
    // least x0 − x1 is −(1.4 − c), at c = 0.2, from triangle 0's edge x = 0 to (1.2, 0.2).
    {"coplanar, dir in the plane",
     {P(0, 0, 1), P(1, 0, 1), P(0, 1, 1)},
     {P(0.2, 0.2, 1), P(1.2, 0.2, 1), P(0.2, 1.2, 1)},
     P(1, 0, 0),
     -1.2,
     true,
     P(0, 0.2, 1)},
    // Triangle 0 stands in the wall through the floor's edge (0, 0)…(2, 0): its vertices lie on
    // that wall, which counts as inside. Every other route fails, since triangle 0 contains
    // dir: its edges never cross that wall and nothing projects onto its plane.
    {"vertex on a wall counts inside",
     {P(0.5, 0, 1), P(1.5, 0, 1), P(1, 0, 2)},
     {P(0, 0, 0), P(2, 0, 0), P(0, 2, 0)},
     kUp,
     1.0,
     true,
     P(0.5, 0, 1)},
};

TEST(CxSODistTriTri, HandGeometry)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Pair pair(c.a, c.b);
        CxSODistTriTri s = pair.search(c.dir);
        ASSERT_EQ(s.process(), 1u);
        EXPECT_NEAR(s.dist, c.dist, 1e-12);
        EXPECT_LT((s.pt[0] - s.pt[1] - c.dir * c.dist).norm(), 1e-12);
        EXPECT_LT(outsideTriangle(s.pt[0], pair.a), 1e-12);
        EXPECT_LT(outsideTriangle(s.pt[1], pair.b), 1e-12);
        if (c.witnessed) {
            EXPECT_LT((s.pt[0] - c.pt0).norm(), 1e-12);
        }
    }
}

// Equal normals and offsets with dir along the normal: no lateral extent, nothing found.
TEST(CxSODistTriTri, CoplanarAlongTheCommonNormalFindsNothing)
{
    const lsVec3 up[3] = {P(0, 0, 1), P(1, 0, 1), P(0, 1, 1)};
    const lsVec3 same[3] = {P(0.2, 0.2, 1), P(1.2, 0.2, 1), P(0.2, 1.2, 1)};
    const Pair pair(up, same);
    CxSODistTriTri t = pair.search(kUp);
    EXPECT_EQ(t.process(), 0u);
    EXPECT_EQ(t.dist, DBL_MAX);
}

// The least (x0 − x1)·dir over a dense set of lines along z through both triangles.
struct Sampled {
    double least = DBL_MAX;
};

bool footOnPlane(const lsVec3& x, const lsVec3* t, const lsVec3& n, lsVec3& foot)
{
    const double along = (t[0] - x).dot(n) / n[2];
    foot = x + P(0, 0, along);
    return outsideTriangle(foot, t) < 1e-12;
}

Sampled sampleAlongZ(const Pair& p)
{
    Sampled s;
    const int k = 60;
    for (int side = 0; side < 2; ++side) {
        const lsVec3* from = side == 0 ? p.a : p.b;
        const lsVec3* onto = side == 0 ? p.b : p.a;
        const lsVec3& n = side == 0 ? p.nb : p.na;
        for (int i = 0; i <= k; ++i)
            for (int j = 0; i + j <= k; ++j) {
                const double u = double(i) / k, v = double(j) / k;
                const lsVec3 x = from[0] + (from[1] - from[0]) * u + (from[2] - from[0]) * v;
                lsVec3 y;
                if (!footOnPlane(x, onto, n, y))
                    continue;
                const double gap = side == 0 ? x[2] - y[2] : y[2] - x[2];
                s.least = fmin(s.least, gap);
            }
    }
    return s;
}

TEST(CxSODistTriTri, SeededPairsAgreeWithDenseSampling)
{
    std::mt19937 rng(115);
    std::uniform_real_distribution<double> shift(-0.8, 0.8);
    int compared = 0;
    for (int n = 0; n < 400; ++n) {
        lsVec3 a[3], b[3];
        randomTriangle(rng, P(0, 0, 0), a);
        randomTriangle(rng, P(shift(rng), shift(rng), shift(rng)), b);
        // Counter-clockwise seen from +z, and not steep: the sampling error stays bounded.
        if ((a[1] - a[0]).cross(a[2] - a[0])[2] < 0)
            std::swap(a[1], a[2]);
        if ((b[1] - b[0]).cross(b[2] - b[0])[2] < 0)
            std::swap(b[1], b[2]);
        const Pair pair(a, b);
        if (pair.na[2] < 0.4 || pair.nb[2] < 0.4)
            continue;
        const Sampled ref = sampleAlongZ(pair);
        CxSODistTriTri s = pair.search(kUp);
        const unsigned found = s.process();
        if (ref.least == DBL_MAX)
            continue;
        ++compared;
        ASSERT_EQ(found, 1u) << n;
        // No sampled line can be closer than the true least; the samples lie within 1/60 of
        // the corner, on slopes of at most tan(acos 0.4) < 2.3.
        EXPECT_LE(s.dist, ref.least + 1e-9) << n;
        EXPECT_GE(s.dist, ref.least - 0.2) << n;
        EXPECT_LT(outsideTriangle(s.pt[0], a), 1e-9) << n;
        EXPECT_LT(outsideTriangle(s.pt[1], b), 1e-9) << n;
        EXPECT_NEAR(s.pt[0][0], s.pt[1][0], 1e-9) << n;
        EXPECT_NEAR(s.pt[0][1], s.pt[1][1], 1e-9) << n;
        EXPECT_NEAR(s.pt[0][2] - s.pt[1][2], s.dist, 1e-9) << n;
    }
    EXPECT_GT(compared, 50);
}

} // namespace

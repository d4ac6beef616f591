#include "mesh/CxSODistTriTri.h"

#include "TriPairTestSupport.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <random>

namespace {

lsVec3 P(double x, double y, double z) { return lsVec3(x, y, z); }

// Two triangles with their unit normals, counter-clockwise about them.
struct Pair {
    lsVec3 a[3], b[3], na, nb;
    Pair(const lsVec3* A, const lsVec3* B)
    {
        for (int k = 0; k < 3; ++k)
            a[k] = A[k], b[k] = B[k];
        na = (a[1] - a[0]).cross(a[2] - a[0]).normalized();
        nb = (b[1] - b[0]).cross(b[2] - b[0]).normalized();
    }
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

// Triangle 0 in the plane z = c above the floor, an oblique dir: along any line of direction
// dir the two planes are c / dir_z apart, so that is the distance everywhere on the overlap.
TEST(CxSODistTriTri, ParallelTriangleAheadAlongTheDirection)
{
    const double c = 0.7;
    const lsVec3 dir = P(0.3, -0.2, 1).normalized();
    const lsVec3 above[3] = {P(-0.5, -0.5, c), P(1, -0.3, c), P(0, 1, c)};
    const Pair pair(above, kFloor);
    CxSODistTriTri s = pair.search(dir);
    ASSERT_EQ(s.process(), 1u);
    const double h = c / dir[2];
    EXPECT_NEAR(s.dist, h, 1e-12);
    const lsVec3 gap = s.pt[0] - s.pt[1] - dir * h;
    EXPECT_LT(gap.norm(), 1e-12);
    EXPECT_LT(outsideTriangle(s.pt[0], pair.a), 1e-12);
    EXPECT_LT(outsideTriangle(s.pt[1], pair.b), 1e-12);
}

TEST(CxSODistTriTri, PiercingTriangleGivesItsDepth)
{
    const lsVec3 tilted[3] = {P(0, 0, -0.3), P(1, 0.2, 0.5), P(-0.5, 0.8, 0.7)};
    const Pair pair(tilted, kFloor);
    CxSODistTriTri s = pair.search(kUp);
    ASSERT_EQ(s.process(), 1u);
    EXPECT_NEAR(s.dist, -0.3, 1e-12);
    EXPECT_EQ(s.pt[0], tilted[0]);
    EXPECT_NEAR((s.pt[1] - P(0, 0, 0)).norm(), 0.0, 1e-12);
}

TEST(CxSODistTriTri, SmallTriangleInsideTheShadowGivesItsLeastVertexGap)
{
    const lsVec3 small[3] = {P(0, 0, 0.5), P(0.3, 0, 0.2), P(0, 0.3, 0.9)};
    const Pair pair(small, kFloor);
    CxSODistTriTri s = pair.search(kUp);
    ASSERT_EQ(s.process(), 1u);
    EXPECT_NEAR(s.dist, 0.2, 1e-12);
    EXPECT_EQ(s.pt[0], small[1]);
    EXPECT_NEAR((s.pt[1] - P(0.3, 0, 0)).norm(), 0.0, 1e-12);
}

TEST(CxSODistTriTri, CoplanarTriangles)
{
    // Opposite normals in the plane z = 1: offsets 1 and −1, so the walls path runs.
    const lsVec3 up[3] = {P(0, 0, 1), P(1, 0, 1), P(0, 1, 1)};
    const lsVec3 down[3] = {P(0.2, 0.2, 1), P(0.2, 1.2, 1), P(1.2, 0.2, 1)};
    const Pair opposite(up, down);
    CxSODistTriTri s = opposite.search(kUp);
    ASSERT_EQ(s.process(), 1u);
    EXPECT_NEAR(s.dist, 0.0, 1e-12);

    // Equal normals and offsets with dir along the normal: no lateral extent, nothing found.
    const lsVec3 same[3] = {P(0.2, 0.2, 1), P(1.2, 0.2, 1), P(0.2, 1.2, 1)};
    const Pair coplanar(up, same);
    CxSODistTriTri t = coplanar.search(kUp);
    EXPECT_EQ(t.process(), 0u);
    EXPECT_EQ(t.dist, DBL_MAX);

    // The same pair along x: on the line y = c, triangle 0 spans x in [0, 1 − c] and triangle
    // 1 x in [0.2, 1.4 − c], so the least x0 − x1 is −(1.4 − c), least at c = 0.2: −1.2, between
    // triangle 1's vertex (1.2, 0.2) and triangle 0's edge x = 0.
    CxSODistTriTri u = coplanar.search(P(1, 0, 0));
    ASSERT_EQ(u.process(), 1u);
    EXPECT_NEAR(u.dist, -1.2, 1e-12);
    EXPECT_EQ(u.pt[1], same[1]);
    EXPECT_NEAR((u.pt[0] - P(0, 0.2, 1)).norm(), 0.0, 1e-12);
}

// Triangle 0 stands in the plane y = 0 of the floor's wall through its edge (0, 0)…(2, 0): its
// vertices lie on that wall, which counts as inside. Every other route fails, since triangle 0
// contains dir: its edges never cross that wall and nothing projects onto its plane.
TEST(CxSODistTriTri, VertexOnAWallCountsInside)
{
    const lsVec3 floor[3] = {P(0, 0, 0), P(2, 0, 0), P(0, 2, 0)};
    const lsVec3 standing[3] = {P(0.5, 0, 1), P(1.5, 0, 1), P(1, 0, 2)};
    const Pair pair(standing, floor);
    CxSODistTriTri s = pair.search(kUp);
    ASSERT_EQ(s.process(), 1u);
    EXPECT_EQ(s.dist, 1.0);
    EXPECT_EQ(s.pt[0], standing[0]);
    EXPECT_EQ(s.pt[1], P(0.5, 0, 0));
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

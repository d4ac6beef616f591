#include "mesh/IxTriangleMeshTriList.h"

#include "math/CxTriangleNE.h"
#include "math/lsVec3.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>

namespace {

lsVec3 P(double x, double y, double z) { return lsVec3(x, y, z); }

// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0), normal +z. A candidate n tilts about edge 0
// (along x, the triangle on its +y side) by s0 = (z × n)·x = −n_y, about edge 2 (along −y) by
// s2 = −n_x and about edge 1 by s1 = (n_x + n_y)/√2: positive when n leans out over the edge.
const lsVec3 kV[3] = {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)};
const double kOpen = -2.0;

struct Case {
    const char* name;
    lsVec3 cos, sin, n;
    bool accepted;
};

const Case kCases[] = {
    {"leaning out over a closed edge", P(1, 1, 1), P(0, 0, 0), P(0, -1, 0), false},
    {"leaning out over an open edge", P(kOpen, 1, 1), P(0, 0, 0), P(0, -1, 0), true},
    {"s exactly 0.4 + sin rejects", P(1, 1, 1), P(0.1, 0, 0), P(0, -0.5, sqrt(0.75)), false},
    {"s just below 0.4 + sin accepts", P(1, 1, 1), P(0.1, 0, 0), P(0, -nextafter(0.5, 0.0), sqrt(0.75)), true},
    {"own normal, every sine above -0.4", P(1, 1, 1), P(-0.39, -0.39, -0.39), P(0, 0, 1), true},
    {"own normal, a sine of exactly -0.4", P(1, 1, 1), P(0, -0.4, 0), P(0, 0, 1), false},
    {"own normal, a sine of exactly -0.4 on an open edge", P(1, kOpen, 1), P(0, -0.4, 0), P(0, 0, 1), true},
    {"leaning back over edge 0, s1 = 0.35", P(1, 1, 1), P(0, 0, 0), P(0, 0.5, sqrt(0.75)), true},
};

CxTriangleNE triangle(const lsVec3& cos, const lsVec3& sin)
{
    CxTriangleNE t;
    t.SetVertices(&kV[0], &kV[1], &kV[2]);
    t.ComputeAll();
    t.SetEdgeAngles(cos, sin);
    return t;
}

TEST(ValidateNormalForAdjacentTriangle, TriangleRecord)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CxTriangleNE t = triangle(c.cos, c.sin);
        EXPECT_EQ(ValidateNormalForAdjacentTriangle(&t, c.n), c.accepted);
    }
}

TEST(ValidateNormalForAdjacentTriangle, ThreeOpenEdgesAcceptEveryNormal)
{
    CxTriangleNE t = triangle(P(kOpen, kOpen, kOpen), P(-1, -1, -1));
    std::mt19937 rng(4);
    std::normal_distribution<double> g(0.0, 1.0);
    for (int n = 0; n < 1000; ++n)
        EXPECT_TRUE(ValidateNormalForAdjacentTriangle(&t, P(g(rng), g(rng), g(rng)).normalized()));
}

} // namespace

#include "mesh/IxTriangleMeshTriList.h"

#include "MeshFixtures.h"
#include "QocFramework.h"
#include "math/CxTriangleNE.h"
#include "math/lsVec3.h"
#include "mesh/IxTriangleMeshTriangleMesh.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <random>

namespace {

lsVec3 P(double x, double y, double z) { return lsVec3(x, y, z); }

// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0), normal +z. A candidate n tilts about edge 0
// (along x, the triangle on its +y side) by s0 = (z × n)·x = −n_y, about edge 2 (along −y) by
// s2 = −n_x and about edge 1 by s1 = (n_x + n_y)/√2: positive when n leans out over the edge.
const lsVec3 kV[3] = {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)};
const double kOpen = -2.0;
// A neighbour sine the mesh's single-precision angles hold exactly, and the tilt at which it
// rejects: 0.4 + that sine.
const double kSin = 0.125;
const double kEdge = 0.4 + kSin;

struct Case {
    const char* name;
    lsVec3 cos, sin, n;
    bool accepted;
};

const Case kCases[] = {
    {"leaning out over a closed edge", P(1, 1, 1), P(0, 0, 0), P(0, -1, 0), false},
    {"leaning out over an open edge", P(kOpen, 1, 1), P(0, 0, 0), P(0, -1, 0), true},
    {"s exactly 0.4 + sin rejects", P(1, 1, 1), P(kSin, 0, 0), P(0, -kEdge, sqrt(1 - kEdge * kEdge)), false},
    {"s just below 0.4 + sin accepts", P(1, 1, 1), P(kSin, 0, 0), P(0, -nextafter(kEdge, 0.0), sqrt(1 - kEdge * kEdge)),
     true},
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

// The same triangle as a one-triangle mesh whose half edges hold the angles.
struct OneTriangleMesh {
    meshtest::LinkedMesh m;
    OneTriangleMesh(const lsVec3& cos, const lsVec3& sin)
    {
        for (int k = 0; k < 3; ++k)
            m.vertex(kV[k]);
        m.triangle(0, 1, 2);
        for (int k = 0; k < 3; ++k) {
            m.halfEdges[k].mateNormalCos = (float)cos[k];
            m.halfEdges[k].mateNormalSin = (float)sin[k];
        }
        m.link();
    }
};

// A turn about a skew axis and a shift: the mesh form takes its vertices and normals in the
// world's frame, where the answers stay those of the triangle's own frame.
lsVec3 world(const lsVec3& p, bool isPoint)
{
    const lsVec3 axis = P(1, 2, 3).normalized();
    const double a = 0.7;
    const lsVec3 r = p * cos(a) + axis.cross(p) * sin(a) + axis * (axis.dot(p) * (1 - cos(a)));
    return isPoint ? r + P(4, -5, 6) : r;
}

class ValidateNormalForAdjacentTriangleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QocDefaultInit();
        QocTriangleMeshRegisterType();
    }
    void TearDown() override { QocTerm(); }
};

TEST_F(ValidateNormalForAdjacentTriangleTest, BothFormsOnTheSameTriangle)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CxTriangleNE t = triangle(c.cos, c.sin);
        EXPECT_EQ(ValidateNormalForAdjacentTriangle(&t, c.n), c.accepted);
        OneTriangleMesh mesh(c.cos, c.sin);
        EXPECT_EQ(ValidateNormalForAdjacentTriangle(mesh.m.mesh, 0, kV[0], kV[1], kV[2], P(0, 0, 1), c.n), c.accepted);
    }
}

// Rotation changes no tilt; the exact thresholds are left out, rounding may move them.
TEST_F(ValidateNormalForAdjacentTriangleTest, MeshFormInTheWorldFrame)
{
    for (const Case& c : kCases) {
        if (strstr(c.name, "exactly") || strstr(c.name, "just below"))
            continue;
        SCOPED_TRACE(c.name);
        OneTriangleMesh mesh(c.cos, c.sin);
        EXPECT_EQ(ValidateNormalForAdjacentTriangle(mesh.m.mesh, 0, world(kV[0], true), world(kV[1], true),
                                                    world(kV[2], true), world(P(0, 0, 1), false), world(c.n, false)),
                  c.accepted);
    }
}

TEST_F(ValidateNormalForAdjacentTriangleTest, ThreeOpenEdgesAcceptEveryNormal)
{
    const lsVec3 open = P(kOpen, kOpen, kOpen), sin = P(-1, -1, -1);
    CxTriangleNE t = triangle(open, sin);
    OneTriangleMesh mesh(open, sin);
    std::mt19937 rng(4);
    std::normal_distribution<double> g(0.0, 1.0);
    for (int n = 0; n < 1000; ++n) {
        const lsVec3 candidate = P(g(rng), g(rng), g(rng)).normalized();
        EXPECT_TRUE(ValidateNormalForAdjacentTriangle(&t, candidate));
        EXPECT_TRUE(ValidateNormalForAdjacentTriangle(mesh.m.mesh, 0, kV[0], kV[1], kV[2], P(0, 0, 1), candidate));
    }
}

} // namespace

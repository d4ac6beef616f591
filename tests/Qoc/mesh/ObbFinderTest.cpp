// The box fitters: the closed-form box of one triangle, a cube's own box from its faces, the
// principal-axis box against an independently computed covariance, the axis order, the merge
// of child boxes, and the tighter fit's two promises (no larger surface, right-handed axes).

#include "QocTriangleMesh.h"
#include "Qoc/mesh/MeshFixtures.h"
#include "mesh/ObbFinder.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <numeric>
#include <random>
#include <vector>

using meshtest::LinkedMesh;

namespace {

// Every test runs between QocDefaultInit and QocTerm, and may change the global fit switch because
// TearDown puts it back.
class ObbFinderTest : public ::testing::Test {
protected:
    void SetUp() override { QocDefaultInit(); }
    void TearDown() override
    {
        // The switch is global to the process, so a test that leaves it at 0 would change the fits
        // of the tests after it. TearDown also runs after a failed assertion, which a reset at the
        // end of the test body would not.
        gQocTriangleMeshFitTighter = 1;
        QocTerm();
    }
};

// The triangle indices 0 to count − 1 in order, so that a fit covers the whole mesh.
std::vector<int> allOf(const LinkedMesh& m)
{
    std::vector<int> list(m.count());
    std::iota(list.begin(), list.end(), 0);
    return list;
}

// Fits one box to all triangles of a linked mesh. The tighter fit depends on both allowTighter and
// gQocTriangleMeshFitTighter: the tests expect the plain box when either is 0.
CxObb fit(LinkedMesh& m, int allowTighter = 1)
{
    const std::vector<int> list = allOf(m);
    CxObb box;
    ObbFinder finder;
    finder.process(m.mesh, &box, list.data(), (int)list.size(), allowTighter);
    return box;
}

// An eighth of the box's surface area, enough for comparing boxes. The extents are half lengths,
// so a cube of side 2 has extents 1 and gives 3, where its full area is 24.
double surface(const CxObb& b)
{
    const lsVec3& e = b.mBox.ext;
    return e[0] * e[1] + e[1] * e[2] + e[2] * e[0];
}

void expectNear(const BVVec3& a, const BVVec3& b, double tol, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << what << " " << i;
}

// Every vertex of the mesh lies in the box, within tol.
void expectEncloses(const LinkedMesh& m, const CxObb& box, double tol)
{
    for (const CxHalfEdge& he : m.halfEdges) {
        // The offset from the centre, which row 3 holds; its dot product with a unit row is the
        // signed distance along that axis.
        const BVVec3 d = BVVec3(*he.vertex) - box.mTm.row[3];
        for (int a = 0; a < 3; ++a)
            ASSERT_LE(fabs(d.dot(box.mTm.row[a])), box.mBox.ext[a] + tol);
    }
}

// The longest edge runs from (2, 0, 0) to (0, 1, 0) with length √5, so the first half extent is
// √5/2. The height over it is twice the area over its length, 2/√5, half of which is the second
// extent; a triangle has no thickness, hence the 0.
TEST_F(ObbFinderTest, OneTriangleBoxLiesOnItsLongestEdge)
{
    LinkedMesh m;
    const int p = m.vertex(lsVec3(0, 0, 0)), q = m.vertex(lsVec3(2, 0, 0)), r = m.vertex(lsVec3(0, 1, 0));
    m.triangle(p, q, r);
    m.link();
    const CxObb box = fit(m);
    const double s5 = sqrt(5.0);
    expectNear(box.mTm.row[0], BVVec3(2 / s5, -1 / s5, 0), 1e-15, "row 0");
    expectNear(box.mTm.row[1], BVVec3(1 / s5, 2 / s5, 0), 1e-15, "row 1");
    expectNear(box.mTm.row[2], BVVec3(0, 0, 1), 0, "row 2");
    expectNear(BVVec3(box.mBox.ext), BVVec3(s5 / 2, 1 / s5, 0), 1e-15, "half extents");
    // Along row 0 the corners project to 0, 4/√5 and −1/√5, with midpoint 1.5/√5; along row 1 they
    // span 0 to 2/√5, with midpoint 1/√5. Then (0.6, −0.3) + (0.2, 0.4) = (0.8, 0.1).
    expectNear(box.mTm.row[3], BVVec3(0.8, 0.1, 0), 1e-15, "centre");
}

TEST_F(ObbFinderTest, TheFacesOfACubeGiveTheCubesOwnBox)
{
    LinkedMesh m;
    meshtest::box(m, lsVec3(1, 2, 3), lsVec3(3, 4, 5));
    m.link();
    const CxObb box = fit(m);
    // Equal sides leave the order of the axes open, so the test checks extents, centre and
    // orthonormality but no particular row.
    expectNear(BVVec3(box.mBox.ext), BVVec3(1, 1, 1), 1e-12, "half extents");
    expectNear(box.mTm.row[3], BVVec3(2, 3, 4), 1e-12, "centre");
    EXPECT_NEAR(surface(box), 3.0, 1e-12);
    EXPECT_TRUE(box.mTm.isOrthonormal(1e-12));
}

TEST_F(ObbFinderTest, ADiagonalCovarianceTakesOneSweepAndSortsItsAxes)
{
    double C[3][3] = {{1, 0, 0}, {0, 3, 0}, {0, 0, 2}}, V[3][3];
    ObbFinder finder;
    EXPECT_EQ(finder.computeSortedEigenVector(V, C), 1);
    // The eigenvectors are the columns of V, largest eigenvalue first: 3 belongs to e1, 2 to e2
    // and 1 to e0. With nothing to rotate the entries are exact, so they are compared without a
    // tolerance.
    const double expected[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}; // columns e1, e2, e0
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(V[i][j], expected[i][j]) << i << j;
}

TEST_F(ObbFinderTest, WithoutTheTighterFitBoxesLieOnThePrincipalAxes)
{
    gQocTriangleMeshFitTighter = 0;
    for (unsigned seed : {1u, 2u, 3u}) {
        LinkedMesh m;
        // An elongated, tilted cloud, so that the three variances differ clearly.
        std::mt19937 rng(seed);
        std::normal_distribution<double> g(0, 1);
        for (int t = 0; t < 60; ++t) {
            int c[3];
            // The variances are about 17, 1.36 and 0.09. C++ does not fix the order in which the
            // three arguments draw from rng, so the points can differ between compilers and no
            // check may rest on particular coordinates.
            for (int& k : c)
                k = m.vertex(lsVec3(4 * g(rng) + g(rng), g(rng) + 2 * g(rng) * 0.3, 0.3 * g(rng)));
            m.triangle(c[0], c[1], c[2]);
        }
        m.link();
        const CxObb box = fit(m);
        // The covariance, computed here: each triangle weighted by the inverse of its area, about
        // the weighted sum of corners over 6n.
        const int n = m.count();
        lsVec3 mean(0, 0, 0);
        std::vector<double> area(n);
        for (int t = 0; t < n; ++t) {
            area[t] = 0.5 * (m.corner(t, 1) - m.corner(t, 0)).cross(m.corner(t, 2) - m.corner(t, 0)).norm();
            mean += (m.corner(t, 0) + m.corner(t, 1) + m.corner(t, 2)) / area[t];
        }
        // With every area 0.5 each corner weighs 2, and dividing by 6n gives the plain average of
        // the 3n corners. For other areas the weights do not sum to one, so this is no true
        // centroid, and another divisor would shift C.
        mean /= 6.0 * n;
        double C[3][3] = {};
        for (int t = 0; t < n; ++t)
            for (int k = 0; k < 3; ++k) {
                const lsVec3 d = m.corner(t, k) - mean;
                // The constant 12n leaves the eigenvectors alone but scales the residue, which is
                // held to an absolute bound below.
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        C[i][j] += d[i] * d[j] / area[t] / (12.0 * n);
            }
        // The largest entry of C, printed on failure to put the residue in proportion.
        double scale = 0;
        for (auto& row : C)
            for (double x : row)
                scale = fmax(scale, fabs(x));
        // Each row r is an eigenvector: C·r − (rᵀCr)·r vanishes up to the solver's stopping
        // threshold of 0.001 on the off-diagonal residue.
        for (int a = 0; a < 3; ++a) {
            const BVVec3& r = box.mTm.row[a];
            BVVec3 Cr(0, 0, 0);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    Cr[i] += C[i][j] * r[j];
            // Removing the part of C·r along the unit vector r leaves what keeps r from being an
            // eigenvector. The bound is twice the solver's threshold.
            const BVVec3 residue = Cr - r * Cr.dot(r);
            EXPECT_LT(residue.norm(), 2e-3) << seed << " axis " << a << " scale " << scale;
        }
        EXPECT_TRUE(box.mTm.isOrthonormal(1e-9));
        EXPECT_GE(box.mBox.ext[0], box.mBox.ext[1]);
        EXPECT_GE(box.mBox.ext[1], box.mBox.ext[2]);
        // The extents are the projection ranges: enclosing, with a vertex on each face.
        expectEncloses(m, box, 1e-12);
        for (int a = 0; a < 3; ++a) {
            double lo = 1e300, hi = -1e300;
            for (const lsVec3& v : m.vertices) {
                lo = fmin(lo, box.mTm.row[a].dot(v));
                hi = fmax(hi, box.mTm.row[a].dot(v));
            }
            EXPECT_NEAR(box.mBox.ext[a], (hi - lo) / 2, 1e-12);
            EXPECT_NEAR(box.mTm.row[3].dot(box.mTm.row[a]), (hi + lo) / 2, 1e-12);
        }
    }
}

TEST_F(ObbFinderTest, OrderAxesSortsExtentsAndMovesTheRowsUnchanged)
{
    CxObb box;
    box.mBox.ext = lsVec3(1, 2, 3);
    box.mTm.setIdentity();
    // Extents 1, 2, 3 become 3, 2, 1 by exchanging the first and last, and each row travels with
    // its extent, so the box fills the same space. A single exchange of rows flips the handedness.
    orderAxes(&box);
    EXPECT_EQ(box.mBox.ext, lsVec3(3, 2, 1));
    EXPECT_EQ(box.mTm.row[0], BVVec3(0, 0, 1));
    EXPECT_EQ(box.mTm.row[1], BVVec3(0, 1, 0));
    EXPECT_EQ(box.mTm.row[2], BVVec3(1, 0, 0));
    EXPECT_LT(box.mTm.row[0].cross(box.mTm.row[1]).dot(box.mTm.row[2]), 0); // now left-handed
}

TEST_F(ObbFinderTest, MergingTwoTurnedCubesGivesTheirAlignedHull)
{
    CxObb cube[2], merged;
    for (int k = 0; k < 2; ++k) {
        const double c = sqrt(0.5);
        cube[k].mBox.ext = lsVec3(0.5, 0.5, 0.5);
        cube[k].mTm.setRotation(BVVec3(c, c, 0), BVVec3(-c, c, 0), BVVec3(0, 0, 1));
        cube[k].mTm.row[3] = BVVec3(k ? 1 : -1, 0, 0);
    }
    AABBFinder::resizeFromOBBChild(&merged, &cube[0], &cube[1]);
    // Turned by 45° about z, a cube of half side 0.5 reaches 0.5·√0.5 + 0.5·√0.5 = √0.5 along x
    // and y. Centres at x = ±1 add 1 to the x extent only.
    expectNear(BVVec3(merged.mBox.ext), BVVec3(1 + sqrt(0.5), sqrt(0.5), 0.5), 1e-15, "half extents");
    expectNear(merged.mTm.row[3], BVVec3(0, 0, 0), 1e-15, "centre");
    EXPECT_EQ(merged.mTm.row[0], BVVec3(1, 0, 0));
    // The children are swapped here, and the extents must come out the same.
    AABBFinder::resizeFromAABBChild(&merged, &cube[1], &cube[0]);
    expectNear(BVVec3(merged.mBox.ext), BVVec3(1 + sqrt(0.5), sqrt(0.5), 0.5), 1e-15, "half extents");
}

TEST_F(ObbFinderTest, TheTighterFitNeverGrowsTheBoxAndEndsRightHanded)
{
    srand(5);
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int trial = 0; trial < 30; ++trial) {
        LinkedMesh m;
        // A random rigid turn of a random box-shaped cloud: non-flat, with clear extents.
        const lsVec3 scale(1 + 2 * fabs(u(rng)), 0.5 + fabs(u(rng)), 0.2 + fabs(u(rng)));
        const lsVec3 axis = lsVec3(u(rng), u(rng), u(rng)).normalized();
        const double angle = 3 * u(rng);
        for (int t = 0; t < 20; ++t) {
            int c[3];
            for (int& k : c) {
                const lsVec3 p = lsVec3(u(rng), u(rng), u(rng)).mul(scale);
                // Rodrigues' rotation formula; it is a rigid turn only because axis has unit
                // length.
                const lsVec3 turned =
                    p * cos(angle) + axis.cross(p) * sin(angle) + axis * (axis.dot(p) * (1 - cos(angle)));
                k = m.vertex(turned);
            }
            m.triangle(c[0], c[1], c[2]);
        }
        m.link();
        gQocTriangleMeshFitTighter = 0;
        const CxObb plain = fit(m);
        gQocTriangleMeshFitTighter = 1;
        const CxObb tight = fit(m);
        EXPECT_LE(surface(tight), surface(plain) + 1e-15) << trial;
        // Orthonormal rows can still be left-handed, in which case this cross product would be the
        // negative of row 2.
        const BVVec3 z = tight.mTm.row[0].cross(tight.mTm.row[1]);
        EXPECT_TRUE(z.checkAlmostEqual(tight.mTm.row[2], 1e-9)) << trial;
        EXPECT_TRUE(tight.mTm.isOrthonormal(1e-9));
        EXPECT_GE(tight.mBox.ext[0], tight.mBox.ext[1]);
        EXPECT_GE(tight.mBox.ext[1], tight.mBox.ext[2]);
        expectEncloses(m, tight, 1e-12);
        // The fit without permission is the plain one.
        const CxObb refused = fit(m, 0);
        // The global switch is still 1 here, so only the argument 0 holds the tighter fit back;
        // the extents must match exactly.
        EXPECT_EQ(refused.mBox.ext, plain.mBox.ext);
    }
}

TEST_F(ObbFinderTest, SmallMatrixHelpers)
{
    // The index of the largest value; a tie goes to the lower index.
    EXPECT_EQ(maxLength(1, 1, 1), 0);
    EXPECT_EQ(maxLength(1, 2, 2), 1);
    EXPECT_EQ(maxLength(3, 2, 4), 2);
    EXPECT_EQ(maxLength(1, 3, 2), 1);
    double m[3][3], a[3][3];
    vec3mulvec3t(m, lsVec3(1, 2, 3));
    EXPECT_EQ(m[1][2], 6);
    EXPECT_EQ(m[2][1], 6);
    // matsum adds into a, so a must be cleared first. The last entry is then 3·3 = 9, halved to
    // 4.5.
    initmat(a);
    matsum(a, m);
    matmulfloat(a, 0.5);
    EXPECT_EQ(a[2][2], 4.5);
    // Each component is the dot product of one of the first three vectors with the last: 3, 2·4 =
    // 8 and 3 + 4 + 5 = 12.
    EXPECT_EQ(MTxV(lsVec3(1, 0, 0), lsVec3(0, 2, 0), lsVec3(1, 1, 1), lsVec3(3, 4, 5)), lsVec3(3, 8, 12));
    lsVec3 lo(0, 0, 0), hi(0, 0, 0);
    // The bounds only widen, so the starting origin stays inside: y runs from 0 to 2, not from 2
    // to 2.
    minmax(lo, hi, lsVec3(-1, 2, 0));
    EXPECT_EQ(lo, lsVec3(-1, 0, 0));
    EXPECT_EQ(hi, lsVec3(0, 2, 0));
}

} // namespace

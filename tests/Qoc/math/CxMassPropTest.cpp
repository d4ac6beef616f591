#include "math/CxMassProp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void expectDiag(const QoMatrix3& m, double d, double tol)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m[i][j], i == j ? d : 0.0, tol) << i << "," << j;
}

// The twelve outward-wound triangles of the cube of half extent h centred at c, each
// closed to a tetrahedron with the reference point ref, recorded relative to ref.
std::vector<CxMassProp> cubeTetras(const lsVec3& c, double h, const lsVec3& ref)
{
    std::vector<CxMassProp> out;
    for (int axis = 0; axis < 3; ++axis)
        for (int s = -1; s <= 1; s += 2) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            lsVec3 q[4];
            const double cu[4] = {-1, 1, 1, -1}, cv[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                q[k] = c;
                q[k][axis] += s * h;
                q[k][u] += cu[k] * h;
                q[k][v] += cv[k] * h;
            }
            // (u, v, axis) is right-handed, so the corners wind outward on the + face.
            if (s > 0) {
                out.push_back(TetraMassProp(q[0] - ref, q[1] - ref, q[2] - ref));
                out.push_back(TetraMassProp(q[0] - ref, q[2] - ref, q[3] - ref));
            } else {
                out.push_back(TetraMassProp(q[0] - ref, q[2] - ref, q[1] - ref));
                out.push_back(TetraMassProp(q[0] - ref, q[3] - ref, q[2] - ref));
            }
        }
    return out;
}

TEST(CxMassProp, UnitTetrahedronAndWinding)
{
    const lsVec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const CxMassProp a = TetraMassProp(x, y, z);
    EXPECT_NEAR(a.vol, 1.0 / 6.0, 1e-15);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a.com[i], 0.25, 1e-15);
    // The unit tetrahedron's second moment ∫x² dV / V = 1/10, so about the origin
    // I_xx per unit mass = ∫(y² + z²)/V = 1/5 and I_xy = −∫xy/V = −1/20.
    EXPECT_NEAR(a.MM[0][0], 0.2, 1e-14);
    EXPECT_NEAR(a.MM[0][1], -0.05, 1e-14);
    const CxMassProp b = TetraMassProp(y, x, z);
    EXPECT_NEAR(b.vol, -a.vol, 1e-15);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.com[i], a.com[i]);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(b.MM[i][j], a.MM[i][j], 1e-15);
    }
}

// A cube of side 2 has volume 8 and, per unit mass, I = (1² + 1²)/3 about its centre,
// whichever reference point the tetrahedra share.
TEST(CxMassProp, CubeFromCentreAndFromOutside)
{
    const lsVec3 centre(0.5, -1.0, 2.0);
    for (const lsVec3& ref : {centre, lsVec3(4.0, 3.0, -2.0)}) {
        std::vector<CxMassProp> t = cubeTetras(centre, 1.0, ref);
        CxMassProp r;
        buildInertiaTensor(t.data(), (int)t.size(), r);
        EXPECT_NEAR(r.vol, 8.0, 1e-12);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r.com[i] + ref[i], centre[i], 1e-12);
        expectDiag(r.MM, 2.0 / 3.0, 1e-11);
    }
}

// A 2 cm cube: volume 8e-6, centre where it is, I = (0.01² + 0.01²)/3 per unit mass.
TEST(CxMassProp, SmallSolidKeepsItsCentre)
{
    std::vector<CxMassProp> t = cubeTetras(lsVec3(1, 0, 0), 0.01, lsVec3(0, 0, 0));
    CxMassProp r;
    buildInertiaTensor(t.data(), (int)t.size(), r);
    EXPECT_NEAR(r.vol, 8e-6, 1e-18);
    EXPECT_NEAR(r.com[0], 1.0, 1e-12);
    EXPECT_NEAR(r.com[1], 0.0, 1e-12);
    expectDiag(r.MM, 2.0 * 0.01 * 0.01 / 3.0, 1e-12);
}

TEST(CxMassProp, EmptySumBasisTransTraceAndArea)
{
    CxMassProp r;
    buildInertiaTensor(nullptr, 0, r);
    EXPECT_EQ(r.vol, 0.0);
    EXPECT_EQ(r.com.square_norm(), 0.0);
    expectDiag(r.MM, 0.0, 0.0);

    QoMatrix3 m;
    BasisTrans(lsVec3(1, 0, 0), m);
    EXPECT_EQ(m[0][0], 0.0);
    EXPECT_EQ(m[1][1], 1.0);
    EXPECT_EQ(m[2][2], 1.0);
    EXPECT_EQ(m[0][1], 0.0);
    BasisTrans(lsVec3(0, 0, 0), m);
    expectDiag(m, 0.0, 0.0);
    BasisTrans(lsVec3(1, 2, 0), m);
    EXPECT_EQ(m[0][1], -2.0);
    EXPECT_EQ(m[1][0], -2.0);
    EXPECT_EQ(trace(m), 2.0 * 5.0);

    QoReal a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 3, 0}, d[3] = {4, 0, 0};
    EXPECT_DOUBLE_EQ(triArea(a, b, c), 3.0);
    EXPECT_EQ(triArea(a, b, d), 0.0);
    lsVec3 va(a), vb(b), vc(c);
    lsVec3* v[3] = {&va, &vb, &vc};
    EXPECT_DOUBLE_EQ(triArea(v), 3.0);
}

} // namespace

#include "mesh/TriTriIsctTest.h"

#include "TriPairTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>

#include <random>
#include <vector>

namespace {

struct Tri {
    lsVec3 v[3];
};

// Room for the most points the contact form may write, and a guard right after it.
struct Output {
    lsVec3 pts[kTriTriIsectMaxPts];
    lsVec3 guard;
    int count = -1;
    Output() { guard.set(12345.0, -6789.0, 42.0); }
    bool guardIntact() const { return guard == lsVec3(12345.0, -6789.0, 42.0); }
};

unsigned contactForm(const Tri& V, const Tri& U, Output& out)
{
    return TriTriIsect(V.v[0].v, V.v[1].v, V.v[2].v, U.v[0].v, U.v[1].v, U.v[2].v, out.pts, 6, out.count);
}

unsigned yesNo(const Tri& V, const Tri& U)
{
    return TriTriIsect(V.v[0].v, V.v[1].v, V.v[2].v, U.v[0].v, U.v[1].v, U.v[2].v);
}

lsVec3 P(double x, double y, double z) { return lsVec3(x, y, z); }

const Tri kFloor = {{P(0, 0, 0), P(2, 0, 0), P(0, 2, 0)}};

struct Case {
    const char* name;
    Tri V, U;
    unsigned code;
    std::vector<lsVec3> points; // expected in order; empty: not checked
};

// The answers come from the geometry of each pose, worked out by hand.
const Case kCases[] = {
    // U in the plane y = 0 meets z = 0 on x in [1, 3]; V's interval on that line is [0, 2]:
    // partial overlap from 2 down to 1.
    {"partial overlap", kFloor, {{P(1, 0, -1), P(1, 0, 1), P(3, 0, 0)}}, 4, {P(2, 0, 0), P(1, 0, 0)}},
    // The same U shifted so that its interval [2, 4] touches V's [0, 2] at x = 2.
    {"intervals touching", kFloor, {{P(2, 0, -1), P(2, 0, 1), P(4, 0, 0)}}, 4, {P(2, 0, 0), P(2, 0, 0)}},
    // U's interval [0.5, 1] on the line y = 0.25 lies inside V's [0, 1.75].
    {"U's interval inside V's",
     kFloor,
     {{P(0.5, 0.25, -1), P(0.5, 0.25, 1), P(1, 0.25, 0)}},
     3,
     {P(0.5, 0.25, 0), P(1, 0.25, 0)}},
    // V's interval [0, 1.75] on y = 0.25 lies inside U's [-1, 3].
    {"V's interval inside U's",
     kFloor,
     {{P(-1, 0.25, -1), P(-1, 0.25, 1), P(3, 0.25, 0)}},
     2,
     {P(0, 0.25, 0), P(1.75, 0.25, 0)}},
    {"U above V's plane", kFloor, {{P(0, 0, 0.1), P(1, 0, 0.5), P(0, 1, 2)}}, 0, {}},
    // One vertex of U on V's plane, inside V, the others above: a single point of contact.
    {"U's vertex on V's plane",
     kFloor,
     {{P(0.5, 0.5, 0), P(0.5, 0.2, 1), P(1, 0.4, 1)}},
     3,
     {P(0.5, 0.5, 0), P(0.5, 0.5, 0)}},
    // U's vertex on V's plane beyond V's hypotenuse: the plane test passes, the intervals miss.
    {"U's vertex on the plane outside V", kFloor, {{P(1.5, 1.5, 0), P(1.5, 1.2, 1), P(2, 1.4, 1)}}, 0, {}},
    {"coplanar V inside U",
     {{P(0.2, 0.2, 0), P(0.6, 0.2, 0), P(0.2, 0.6, 0)}},
     {{P(-1, -1, 0), P(3, -1, 0), P(-1, 3, 0)}},
     5,
     {P(0.2, 0.2, 0), P(0.6, 0.2, 0), P(0.2, 0.6, 0)}},
    {"coplanar sharing a vertex", kFloor, {{P(0, 0, 0), P(-1, 0, 0), P(0, -1, 0)}}, 5, {P(0, 0, 0)}},
    {"coplanar sharing an edge", kFloor, {{P(2, 0, 0), P(0, 0, 0), P(1, -1, 0)}}, 5, {P(0, 0, 0), P(2, 0, 0)}},
    {"coplanar apart", kFloor, {{P(3, 3, 0), P(4, 3, 0), P(3, 4, 0)}}, 0, {}},
};

TEST(TriTriIsect, CasesOfEachKind)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Output out;
        const unsigned code = contactForm(c.V, c.U, out);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(yesNo(c.V, c.U) != 0, c.code != 0);
        if (c.code == 0)
            continue;
        if (c.code == 5) {
            EXPECT_EQ(yesNo(c.V, c.U), 5u);
        }
        if (c.points.empty())
            continue;
        ASSERT_EQ(out.count, (int)c.points.size());
        for (int k = 0; k < out.count; ++k)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(out.pts[k][i], c.points[k][i], 1e-12) << "point " << k;
    }
}

// Two equilateral triangles of circumradius 1 about the origin, one turned half a turn: the
// overlap is the regular hexagon of circumradius 1/√3 with corners at 60° apart.
TEST(TriTriIsect, HexagramGivesTheHexagonCounterClockwiseFromItsLowestCorner)
{
    const double turn = 10.0 * M_PI / 180.0, z = 0.75;
    Tri V, U;
    for (int k = 0; k < 3; ++k) {
        const double a = turn + M_PI / 2 + k * 2 * M_PI / 3, b = a + M_PI;
        V.v[k] = P(cos(a), sin(a), z);
        U.v[k] = P(cos(b), sin(b), z);
    }
    Output out;
    ASSERT_EQ(contactForm(V, U, out), 5u);
    ASSERT_EQ(out.count, 6);
    // Corners at turn + 60°·k; the lowest is at turn + 240°, then counter-clockwise.
    for (int k = 0; k < 6; ++k) {
        const double a = turn + (4 + k) * M_PI / 3, r = 1.0 / sqrt(3.0);
        EXPECT_NEAR(out.pts[k][0], r * cos(a), 1e-12) << k;
        EXPECT_NEAR(out.pts[k][1], r * sin(a), 1e-12) << k;
        EXPECT_NEAR(out.pts[k][2], z, 1e-12) << k;
    }
}

// Plane distance of x from the plane of t relative to its normal's length.
double planeGap(const lsVec3& x, const lsVec3* t)
{
    const lsVec3 N = (t[1] - t[0]).cross(t[2] - t[0]);
    return fabs(N.dot(x - t[0])) / N.norm();
}

TEST(TriTriIsect, SeededPairsAgreeWithAnIndependentCrossingTest)
{
    std::mt19937 rng(76);
    std::uniform_real_distribution<double> shift(-1.0, 1.0);
    int crossing = 0;
    for (int n = 0; n < 20000; ++n) {
        Tri V, U;
        randomTriangle(rng, P(0, 0, 0), V.v);
        randomTriangle(rng, P(shift(rng), shift(rng), shift(rng)), U.v);
        Output out;
        const unsigned code = contactForm(V, U, out);
        ASSERT_EQ(yesNo(V, U) != 0, code != 0) << n;
        ASSERT_EQ(code != 0, trianglesIntersect(V.v, U.v)) << n;
        ASSERT_NE(code, 5u) << n;
        if (code == 0)
            continue;
        ++crossing;
        ASSERT_TRUE(code >= 2 && code <= 4) << n;
        ASSERT_EQ(out.count, 2);
        for (int k = 0; k < 2; ++k) {
            EXPECT_LT(planeGap(out.pts[k], V.v), 1e-9) << n;
            EXPECT_LT(planeGap(out.pts[k], U.v), 1e-9) << n;
            EXPECT_LT(outsideTriangle(out.pts[k], V.v), 1e-9) << n;
            EXPECT_LT(outsideTriangle(out.pts[k], U.v), 1e-9) << n;
        }
    }
    EXPECT_GT(crossing, 2000);
}

TEST(TriTriIsect, ZeroAreaTriangles)
{
    // V collinear on the x axis, U crossing that line: no plane of V to put points on.
    const Tri flatV = {{P(0, 0, 0), P(1, 0, 0), P(2, 0, 0)}};
    const Tri across = {{P(0.5, -1, -1), P(0.5, 1, -1), P(0.5, 0, 1)}};
    Output out;
    EXPECT_EQ(contactForm(flatV, across, out), 0u);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(yesNo(flatV, across), 5u);

    // U a vertical segment through V: tested in V's plane, its vertices taken as they are.
    const Tri flatU = {{P(0.2, 0.2, -1), P(0.2, 0.2, 1), P(0.2, 0.2, 0)}};
    EXPECT_EQ(contactForm(kFloor, flatU, out), 5u);
    ASSERT_EQ(out.count, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(out.pts[k], flatU.v[k]);
}

// A triangle and its copy turned by 1e-9 about a point of their plane: nearly parallel edges
// cross anywhere along their length, so the polygon gathers near-duplicate points.
TEST(TriTriIsect, NearDuplicateCoplanarPairsStayWithinTheirRoom)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    int most = 0;
    for (int n = 0; n < 2000; ++n) {
        Tri V;
        for (int k = 0; k < 3; ++k)
            V.v[k] = P(u(rng), u(rng), 0.0);
        // A far pivot moves the vertices by more than the 1e-7 merge distance.
        const double reach = n % 3 == 0 ? 1.0 : (n % 3 == 1 ? 100.0 : 1000.0);
        const lsVec3 pivot = P(reach * u(rng), reach * u(rng), 0.0);
        const double a = (n % 2 ? 1e-9 : -1e-9) * (1 + n % 5), c = cos(a), s = sin(a);
        Tri U;
        for (int k = 0; k < 3; ++k) {
            const lsVec3 r = V.v[k] - pivot;
            U.v[k] = pivot + P(c * r[0] - s * r[1], s * r[0] + c * r[1], 0.0);
        }
        Output out;
        const unsigned code = contactForm(V, U, out);
        ASSERT_TRUE(out.guardIntact()) << n;
        ASSERT_LE(out.count, (int)kTriTriIsectMaxPts) << n;
        if (code == 0)
            continue;
        most = out.count > most ? out.count : most;
        for (int k = 0; k < out.count; ++k)
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(std::isfinite(out.pts[k][i])) << n;
    }
    EXPECT_GE(most, 6);
}

} // namespace

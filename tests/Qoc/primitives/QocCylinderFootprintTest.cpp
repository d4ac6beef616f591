// The cylinder contact footprint, the rim-to-rim objective and the conjugate-gradient
// minimiser behind the rim candidate of the cylinder pairs.

#include "Bk/BkBind.h"
#include "QocCylinderPairs.h"
#include "primitives/FunctionMinimization.h"
#include "primitives/QocCylinderFootprint.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>
#include <vector>

namespace {

lsTransform translation(double x, double y, double z)
{
    lsTransform t;
    t.setIdentity();
    t.setTranslation(lsVec3(x, y, z));
    return t;
}

/// Rotation about x by a, then the translation.
lsTransform tiltedX(double a, const lsVec3& t)
{
    lsTransform m;
    m.setIdentity();
    m.setAxis(1, lsVec3(0, cos(a), sin(a)));
    m.setAxis(2, lsVec3(0, -sin(a), cos(a)));
    m.setTranslation(t);
    return m;
}

// ---------------------------------------------------------------------------
// CylPerpAndPara

TEST(QocCylinderFootprint, PerpAndParaAreUnitAndPerpendicularToTheAxisInEveryFallback)
{
    struct Case {
        lsVec3 axis, n, disp;
    } cases[] = {
        {lsVec3(0, 0, -1), lsVec3(0, 0, 1), lsVec3(0, 0, 2)}, // both along the axis: coordinate fallback
        {lsVec3(0, 0, 1), lsVec3(0, 0, -1), lsVec3(0, 0, -3)}, {lsVec3(1, 0, 0), lsVec3(-1, 0, 0), lsVec3(1, 0, 0)},
        {lsVec3(0, -1, 0), lsVec3(0, 1, 0), lsVec3(0, 0, 0)},  {lsVec3(0, 0, 1), lsVec3(1, 0, 0), lsVec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        lsVec3 perp, para;
        CylPerpAndPara(perp, para, c.axis, c.n, c.disp);
        EXPECT_NEAR(perp.norm(), 1.0, 1e-12);
        EXPECT_NEAR(para.norm(), 1.0, 1e-12);
        EXPECT_NEAR(perp.dot(c.axis), 0.0, 1e-12);
        EXPECT_NEAR(para.dot(c.axis), 0.0, 1e-12);
        EXPECT_NEAR(perp.dot(para), 0.0, 1e-12);
    }
}

TEST(QocCylinderFootprint, PerpAndParaTakeParaFromTheDisplacementWhenTheNormalIsAlongTheAxis)
{
    const lsVec3 axis(0, 0, 1);
    lsVec3 perp, para;
    CylPerpAndPara(perp, para, axis, lsVec3(0, 0, -1), lsVec3(0, 2, 1));
    // para = normalize(axis × disp) = (−1, 0, 0); perp = para × axis = (0, 1, 0).
    EXPECT_NEAR(para[0], -1.0, 1e-12);
    EXPECT_NEAR(perp[1], 1.0, 1e-12);
    // A normal leaning off the axis: perp lies in the plane of the axis and the normal.
    CylPerpAndPara(perp, para, axis, lsVec3(1, 0, 1).normalized(), lsVec3(0, 2, 1));
    EXPECT_NEAR(para[1], 1.0, 1e-12);
    EXPECT_NEAR(perp[0], 1.0, 1e-12);
}

// ---------------------------------------------------------------------------
// CylCylIntersect

TEST(QocCylinderFootprint, ThinCylinderStandingOnTheTopFaceGivesTenTaggedPoints)
{
    // Cylinder 1: R 1, H 0.5 at the origin; cylinder 2: R 0.5, H 0.5 at z 0.9 (penetration 0.1).
    const lsTransform t = translation(0, 0, 0.9);
    const lsVec3 x(1, 0, 0), y(0, 1, 0);
    lsVec3 pts[24];
    int tags[24];
    lsVec3* cur = pts;
    CylCylIntersect(cur, t, 1.0, 0.5, x, y, true, 0.5, 0.5, x, y, true, tags, false, false);
    ASSERT_EQ(cur - pts, 10);
    // Cylinder 2's four side lines: lower end inside cylinder 1 (z 0.4, tag 1), then the
    // crossing of cylinder 1's top face (z 0.5, tag −1).
    const double side[4][2] = {{0.5, 0}, {-0.5, 0}, {0, 0.5}, {0, -0.5}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(pts[2 * k][0], side[k][0], 1e-12);
        EXPECT_NEAR(pts[2 * k][1], side[k][1], 1e-12);
        EXPECT_NEAR(pts[2 * k][2], 0.4, 1e-12);
        EXPECT_EQ(tags[2 * k], 1);
        EXPECT_NEAR(pts[2 * k + 1][2], 0.5, 1e-12);
        EXPECT_EQ(tags[2 * k + 1], -1);
    }
    // Cylinder 1's top diameter enters and leaves cylinder 2's side at x = ∓0.5.
    for (int k = 8; k < 10; ++k) {
        EXPECT_NEAR(fabs(pts[k][0]), 0.5, 1e-12);
        EXPECT_NEAR(pts[k][2], 0.5, 1e-12);
        EXPECT_EQ(tags[k], -1);
    }
    EXPECT_NEAR(pts[8][0] + pts[9][0], 0.0, 1e-12);
}

TEST(QocCylinderFootprint, LinesInsideMissingOrLeavingThroughAnAbsentCap)
{
    const lsVec3 x(1, 0, 0), y(0, 1, 0);
    lsVec3 pts[24];
    int tags[24];
    for (int& t : tags)
        t = 99;

    // A thin short cylinder 2 wholly inside cylinder 1: every side line gives both ends with
    // the plane tag, and no end diameter crosses.
    lsVec3* cur = pts;
    CylCylIntersect(cur, translation(0, 0, 0), 1.0, 1.0, x, y, false, 0.5, 0.5, x, y, true, tags, false, false);
    ASSERT_EQ(cur - pts, 8);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(tags[k], planeHit1);

    // Far apart: nothing emitted, no tag written.
    for (int& t : tags)
        t = 99;
    cur = pts;
    CylCylIntersect(cur, translation(5, 0, 0), 1.0, 1.0, x, y, true, 0.5, 0.5, x, y, true, tags, false, false);
    EXPECT_EQ(cur - pts, 0);
    EXPECT_EQ(tags[0], 99);

    // Cylinder 1 (R 0.2, H 1) through a wide flat cylinder 2 (R 1, H 0.1) standing for a
    // capsule's middle: cylinder 1's side lines cross cylinder 2's flat ends, which a capsule
    // does not have (−2), and its end diameters lie outside cylinder 2 and emit nothing.
    cur = pts;
    CylCylIntersect(cur, translation(0, 0, 0), 0.2, 1.0, x, y, true, 1.0, 0.1, x, y, false, tags, false, true);
    ASSERT_EQ(cur - pts, 8);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(tags[k], -2);
}

// ---------------------------------------------------------------------------
// The rim-to-rim objective

/// The objective's data for rim i of cylinder 1 (R1, H1) and rim j of cylinder 2 placed by t,
/// with the rim points of the two angles returned through P1 and P2.
IxCylinderCylinderData rimData(const lsTransform& t, double R1, double H1, int i, double R2, double H2, int j,
                               lsVec3& C1, lsVec3& C2)
{
    C1 = lsVec3(0, 0, i ? H1 : -H1);
    C2 = t.t() + t.axis(2) * (j ? H2 : -H2);
    const lsVec3 d = C2 - C1, X2 = t.axis(0), Y2 = t.axis(1);
    IxCylinderCylinderData r;
    r.dispDotX1 = d[0];
    r.dispDotY1 = d[1];
    r.dispDotX2 = d.dot(X2);
    r.dispDotY2 = d.dot(Y2);
    r.X1DotX2 = X2[0];
    r.X1DotY2 = Y2[0];
    r.Y1DotX2 = X2[1];
    r.Y1DotY2 = Y2[1];
    r.cylR1 = R1;
    r.cylR2 = R2;
    return r;
}

lsTransform randomFrame(std::mt19937& rng)
{
    std::normal_distribution<double> n(0.0, 1.0);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    lsVec3 a(n(rng), n(rng), n(rng));
    a.normalize();
    lsVec3 b(n(rng), n(rng), n(rng));
    b -= a * a.dot(b);
    b.normalize();
    lsTransform t;
    t.setIdentity();
    t.setAxis(0, a);
    t.setAxis(1, b);
    t.setAxis(2, a.cross(b));
    t.setTranslation(lsVec3(u(rng), u(rng), u(rng)));
    return t;
}

TEST(QocCylinderRimObjective, IsHalfTheSquaredRimDistanceLessConstantsAndItsGradientMatches)
{
    std::mt19937 rng(35);
    std::uniform_real_distribution<double> ang(-4.0, 4.0), rad(0.1, 2.0);
    for (int k = 0; k < 50; ++k) {
        const lsTransform t = randomFrame(rng);
        const double R1 = rad(rng), R2 = rad(rng), H1 = rad(rng), H2 = rad(rng);
        lsVec3 C1, C2;
        IxCylinderCylinderData d = rimData(t, R1, H1, k & 1, R2, H2, (k >> 1) & 1, C1, C2);
        const double th[2] = {ang(rng), ang(rng)};
        const lsVec3 P1 = C1 + lsVec3(cos(th[0]), sin(th[0]), 0) * R1;
        const lsVec3 P2 = C2 + (t.axis(0) * cos(th[1]) + t.axis(1) * sin(th[1])) * R2;
        const double expect = ((P2 - P1).square_norm() - (C2 - C1).square_norm() - R1 * R1 - R2 * R2) / 2.0;
        EXPECT_NEAR(d.EndCapMin(th), expect, 1e-10 * (1.0 + fabs(expect)));

        double g[2];
        d.EndCapMinGrad(g, th);
        const double h = 1e-6;
        for (int a = 0; a < 2; ++a) {
            double tp[2] = {th[0], th[1]}, tm[2] = {th[0], th[1]};
            tp[a] += h;
            tm[a] -= h;
            EXPECT_NEAR(g[a], (d.EndCapMin(tp) - d.EndCapMin(tm)) / (2 * h), 1e-6);
        }
    }
}

// ---------------------------------------------------------------------------
// The minimiser

typedef Bk::bound_mem_fun_1_t<IxCylinderCylinderData, double, const double*> RimF;
typedef Bk::bound_mem_fun_2_t<IxCylinderCylinderData, void, double*, const double*> RimG;

TEST(QocFunctionMinimization, ReachesTheClosestRimPairOfTwoTiltedRims)
{
    // Cylinder 2 tilted by 0.6 rad about x, its bottom rim near cylinder 1's top rim on +y.
    const lsTransform t = tiltedX(0.6, lsVec3(0.3, 1.6, 1.5));
    lsVec3 C1, C2;
    IxCylinderCylinderData d = rimData(t, 1.0, 0.5, 1, 0.8, 0.6, 0, C1, C2);
    double best = 1e300;
    const int n = 720;
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const double th[2] = {2 * M_PI * a / n, 2 * M_PI * b / n};
            best = std::min(best, d.EndCapMin(th));
        }
    double p[2] = {0.0, 0.0};
    const double f = FunctionMinimization::fnMinNd<2>(p, 0.001, 0.001, Bk::bind(&IxCylinderCylinderData::EndCapMin, &d),
                                                      Bk::bind(&IxCylinderCylinderData::EndCapMinGrad, &d));
    EXPECT_NEAR(d.EndCapMin(p), best, 1e-3 * fabs(best));
    EXPECT_DOUBLE_EQ(f, d.EndCapMin(p));
}

/// Counts its evaluations; the objective is chosen per test.
struct Counted {
    int f = 0, g = 0;
    int mode = 0; // 0 constant, 1 a slowly descending valley, 2 NaN
    double F(const double* x)
    {
        ++f;
        if (mode == 0)
            return 3.0;
        if (mode == 2)
            return NAN;
        return -x[0] + 1e-3 * x[1] * x[1];
    }
    void G(double* g_, const double* x)
    {
        ++g;
        if (mode == 0) {
            g_[0] = g_[1] = 0.0;
            return;
        }
        if (mode == 2) {
            g_[0] = g_[1] = NAN;
            return;
        }
        g_[0] = -1.0;
        g_[1] = 2e-3 * x[1];
        (void)x;
    }
};

TEST(QocFunctionMinimization, ZeroGradientStopsAfterTheFirstLineSearchWithoutMoving)
{
    Counted c;
    double p[2] = {0.25, -0.5};
    const double f =
        FunctionMinimization::fnMinNd<2>(p, 0.001, 0.001, Bk::bind(&Counted::F, &c), Bk::bind(&Counted::G, &c));
    EXPECT_EQ(p[0], 0.25);
    EXPECT_EQ(p[1], -0.5);
    EXPECT_EQ(f, 3.0);
    // fp, the two bracket ends and c, then Brent's start and at most its 100 steps.
    EXPECT_LE(c.f, 1 + 3 + 1 + FunctionMinimization::ITMAX + 1);
}

TEST(QocFunctionMinimization, IterationBoundsHoldForUnboundedAndNaNObjectives)
{
    for (int mode : {1, 2}) {
        Counted c;
        c.mode = mode;
        double p[2] = {0.0, 0.0};
        FunctionMinimization::fnMinNd<2>(p, 0.001, 0.001, Bk::bind(&Counted::F, &c), Bk::bind(&Counted::G, &c));
        // Bounded work: 100 iterations, each a bounded bracketing and at most 100 Brent steps.
        EXPECT_LT(c.f, 100 * (1 + 3 + 10 * 100 * 2 + 102 + 1)) << mode;
        if (mode == 1) {
            // The valley descends without end: the loop runs out and keeps the last point,
            // which went far downhill along +x.
            EXPECT_GT(p[0], 1.0);
        }
    }
}

/// A line function whose start is its lowest value and whose derivative is zero everywhere;
/// it records the abscissae asked for.
struct FlatLine {
    std::vector<double> xs;
    double f1d(double x)
    {
        xs.push_back(x);
        return xs.size() == 1 ? 0.0 : 1.0;
    }
    double df1d(double) { return 0.0; }
};

TEST(QocFunctionMinimization, BrentBisectsTowardTheUpperEndWhenTheDerivativeIsZero)
{
    FlatLine h;
    double xmin = -1.0;
    const double f = FunctionMinimization::_dbrent(h, 0.0, 0.2, 1.0, 0.001, xmin);
    // With dx = 0 the first step bisects from x = 0.2 toward the upper end 1.0: u = 0.6.
    ASSERT_GE(h.xs.size(), 2u);
    EXPECT_DOUBLE_EQ(h.xs[1], 0.6);
    EXPECT_EQ(xmin, 0.2);
    EXPECT_EQ(f, 0.0);
}

} // namespace

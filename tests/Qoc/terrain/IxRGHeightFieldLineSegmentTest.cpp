// The height field's ray against hand-made cells and, for steep rays over a seeded rough field,
// against a brute-force test of every triangle.

#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocLineSegIntersect.h"
#include "QocRGHeightField.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"
#include "terrain/IxRGHeightFieldLineSegment.h"

#include "Qoc/terrain/HeightFieldTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>
#include <vector>

namespace {

class IxRGHeightFieldRay : public ::testing::Test, protected hftest::PlacedField {
protected:
    void SetUp() override { QocDefaultInit(); }
    void TearDown() override
    {
        QocRGHeightFieldDestroy(field);
        field = nullptr;
        QocTerm();
    }

    int cast(QoReal ox, QoReal oy, QoReal oz, QoReal ex, QoReal ey, QoReal ez)
    {
        QoReal o[3] = {ox, oy, oz}, e[3] = {ex, ey, ez};
        hit = QocLineSegIntersectResult{};
        hit.index = -7;
        return IxRGHeightFieldLineSegment(&model, o, e, &hit, nullptr);
    }

    QocLineSegIntersectResult hit;
};

TEST_F(IxRGHeightFieldRay, VerticalSegmentThroughALowerTriangle)
{
    // A tilted plane z = 0.1·x + 0.05·y over 3 × 3 unit cells.
    make(4, 4, 1, 1, 0, 0, [](int i, int j) { return 0.1 * i + 0.05 * j; });
    ASSERT_EQ(cast(1.2, 2.3, 5, 1.2, 2.3, -5), 1);
    const QoReal h = 0.1 * 1.2 + 0.05 * 2.3, n = sqrt(0.01 + 0.0025 + 1);
    EXPECT_EQ(hit.model, &model);
    EXPECT_EQ(hit.index, 2 * (2 * 3 + 1) + 0); // cell (1, 2), lower
    EXPECT_NEAR(hit.distance, 5 - h, 1e-12);
    EXPECT_NEAR(hit.position[2], h, 1e-12);
    EXPECT_NEAR(hit.normal[0], -0.1 / n, 1e-12);
    EXPECT_NEAR(hit.normal[1], -0.05 / n, 1e-12);
    EXPECT_NEAR(hit.normal[2], 1 / n, 1e-12);
}

TEST_F(IxRGHeightFieldRay, WalksFromTheCellUnderTheStart)
{
    make(4, 4, 1, 1, 0, 0, [](int, int) { return 0.0; });
    // Reaches z = 0 at two thirds: (1.8333, 1.8333), upper triangle of cell (1, 1).
    ASSERT_EQ(cast(0.5, 0.5, 2, 2.5, 2.5, -1), 1);
    EXPECT_EQ(hit.index, 2 * (1 * 3 + 1) + 1);
    const QoReal q = 0.5 + 2.0 * 2 / 3;
    EXPECT_NEAR(hit.position[0], q, 1e-12);
    EXPECT_NEAR(hit.distance, sqrt(2 * (q - 0.5) * (q - 0.5) + 4), 1e-12);
}

TEST_F(IxRGHeightFieldRay, AboveTheHighestHeightVisitsNoCell)
{
    make(4, 4, 1, 1, 0, 0, [](int i, int) { return 0.2 * i; });
    // The heights are not read again: a visited cell would read through a null array.
    record()->m_heightArray = nullptr;
    EXPECT_EQ(cast(1.5, 1.5, 0.61, 2.5, 1.5, 3), 0);
    EXPECT_EQ(cast(-1.5, 1.5, -0.01, 2.5, 1.5, -3), 0);
    EXPECT_EQ(hit.model, &model);
    EXPECT_EQ(hit.index, -7);
}

TEST_F(IxRGHeightFieldRay, ADisabledCellEndsTheWalk)
{
    make(6, 3, 1, 1, 0, 0, [](int, int) { return 0.0; });
    // Along y = 0.5, reaching z = 0 at x = 2.5, in cell (2, 0).
    ASSERT_EQ(cast(0.5, 0.5, 1, 4.5, 0.5, -1), 1);
    EXPECT_EQ(hit.index, 2 * 2);
    bool cells[10] = {};
    cells[1] = true;
    QocRGHeightFieldSetCellsDisabledArray(field, cells);
    EXPECT_EQ(cast(0.5, 0.5, 1, 4.5, 0.5, -1), 0);
    // Starting over a disabled cell: no hit either.
    EXPECT_EQ(cast(1.5, 0.5, 1, 1.5, 0.5, -1), 0);
}

TEST_F(IxRGHeightFieldRay, ParallelToAFlatTrianglePassesIt)
{
    // Flat at 0 up to x = 1, then z = x − 1.
    make(4, 2, 1, 1, 0, 0, [](int i, int) { return i >= 2 ? i - 1.0 : 0.0; });
    ASSERT_EQ(cast(0.2, 0.2, 0.5, 3.8, 0.2, 0.5), 1);
    EXPECT_EQ(hit.index, 2 * 1);
    EXPECT_NEAR(hit.position[0], 1.5, 1e-12);
    EXPECT_NEAR(hit.distance, 1.3, 1e-12);
    // In the flat plane itself: every flat triangle is passed over.
    EXPECT_EQ(cast(0.1, 0.3, 0.0, 0.9, 0.6, 0.0), 0);
}

TEST_F(IxRGHeightFieldRay, ACornerGrazeTakesTheDiagonalStep)
{
    make(4, 4, 1, 1, 0, 0, [](int, int) { return 0.0; });
    bool cells[9] = {};
    cells[1] = cells[3] = true; // (1, 0) and (0, 1): only the corner (1, 1) leads on
    QocRGHeightFieldSetCellsDisabledArray(field, cells);
    ASSERT_EQ(cast(0.2, 0.2, 1.0, 1.8, 1.8, -0.6), 1);
    EXPECT_EQ(hit.index, 2 * (1 * 3 + 1));
    EXPECT_NEAR(hit.position[0], 1.2, 1e-12);
}

// Segment-triangle crossing by barycentric coordinates, independent of the walk.
bool bruteTriangle(const double o[3], const double e[3], const double a[3], const double b[3], const double c[3],
                   double& lambda)
{
    double u[3], v[3], d[3], w[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = b[k] - a[k];
        v[k] = c[k] - a[k];
        d[k] = e[k] - o[k];
        w[k] = o[k] - a[k];
    }
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double den = -primtest::dot(d, n);
    if (fabs(den) < 1e-15)
        return false;
    const double t = primtest::dot(w, n) / den;
    const double q[3] = {w[0] + t * d[0], w[1] + t * d[1], w[2] + t * d[2]};
    // Barycentric coordinates of q − a in (u, v).
    const double uu = primtest::dot(u, u), uv = primtest::dot(u, v), vv = primtest::dot(v, v);
    const double qu = primtest::dot(q, u), qv = primtest::dot(q, v), det = uu * vv - uv * uv;
    const double s = (vv * qu - uv * qv) / det, r = (uu * qv - uv * qu) / det;
    lambda = t;
    return t >= 0 && t <= 1 && s >= -1e-12 && r >= -1e-12 && s + r <= 1 + 1e-12;
}

// Steep rays (at least 60° down) over slopes below 30° cross the surface once: the walk's hit
// is the nearest crossing over every triangle.
TEST_F(IxRGHeightFieldRay, SteepRaysAgreeWithEveryTriangle)
{
    std::mt19937 rng(11);
    primtest::randomTransform(rng, tm, 4.0);
    std::uniform_real_distribution<double> rough(0.0, 0.15);
    const int nx = 20, ny = 15;
    const double dx = 0.5, dy = 0.7, x0 = -3, y0 = 1;
    make(nx, ny, dx, dy, x0, y0, [&](int, int) { return rough(rng); });
    QocRGHeightFieldPrimitivesRegisterInteractions();
    ASSERT_EQ(QocLineSegGetIntersectFnPtr(kQocGeometryRGHeightField), &IxRGHeightFieldLineSegment);
    std::uniform_real_distribution<double> ux(x0 - 1, x0 + (nx - 1) * dx + 1), uy(y0 - 1, y0 + (ny - 1) * dy + 1),
        angle(0, 2 * M_PI), tilt(0, 1);
    int hits = 0;
    for (int n = 0; n < 400; ++n) {
        // Local start 3 above the grid, horizontal reach at most 4·cot 60°.
        const double reach = 4 / tan(M_PI / 3) * tilt(rng), a = angle(rng);
        const double lo[3] = {ux(rng), uy(rng), 3}, le[3] = {lo[0] + reach * cos(a), lo[1] + reach * sin(a), -1};
        double best = 2, world[2][3];
        int bestT = -1;
        for (int j = 0; j + 1 < ny; ++j)
            for (int i = 0; i + 1 < nx; ++i)
                for (int k = 0; k < 2; ++k) {
                    double v[3][3];
                    const int corner[2][3][2] = {{{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {1, 1}, {0, 1}}};
                    for (int c = 0; c < 3; ++c) {
                        const int vi = i + corner[k][c][0], vj = j + corner[k][c][1];
                        v[c][0] = x0 + vi * dx;
                        v[c][1] = y0 + vj * dy;
                        v[c][2] = heights[(size_t)vi + (size_t)vj * nx];
                    }
                    double lambda;
                    if (bruteTriangle(lo, le, v[0], v[1], v[2], lambda) && lambda < best) {
                        best = lambda;
                        bestT = 2 * (j * (nx - 1) + i) + k;
                    }
                }
        primtest::apply(tm, lo, world[0]);
        primtest::apply(tm, le, world[1]);
        hit = QocLineSegIntersectResult{};
        const unsigned found = QocLineSegIntersect(&model, world[0], world[1], &hit, nullptr);
        ASSERT_EQ(found != 0, bestT >= 0) << n;
        if (!found) {
            EXPECT_EQ(hit.index, -1);
            continue;
        }
        ++hits;
        const double len = sqrt((le[0] - lo[0]) * (le[0] - lo[0]) + (le[1] - lo[1]) * (le[1] - lo[1]) + 16);
        EXPECT_NEAR(hit.distance, best * len, 1e-9) << n;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(hit.position[k], world[0][k] + best * (world[1][k] - world[0][k]), 1e-9) << n;
        // The same triangle, unless the crossing lies on an edge two triangles share.
        if (hit.index != bestT) {
            double dist = 1;
            const double local[2] = {lo[0] + best * (le[0] - lo[0]) - x0, lo[1] + best * (le[1] - lo[1]) - y0};
            const double s = local[0] / dx - floor(local[0] / dx), t = local[1] / dy - floor(local[1] / dy);
            dist = fmin(fmin(fmin(s, 1 - s), fmin(t, 1 - t)), fabs(s + t - 1));
            EXPECT_LT(dist, 1e-9) << n << " " << hit.index << " " << bestT;
        }
    }
    EXPECT_GT(hits, 200);
}

} // namespace

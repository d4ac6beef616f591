// The height-field record as the convex terrain test reads it: derived grid values, height
// range, neighbour angles without per-triangle tables, cell windows and the registered bounds.

#include "QocFramework.h"
#include "QocGeometry.h"
#include "QocRGHeightField.h"
#include "terrain/CxRGHeightField.h"

#include "Qoc/terrain/HeightFieldTestSupport.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

class CxRGHeightField : public ::testing::Test {
protected:
    void SetUp() override { QocDefaultInit(); }
    void TearDown() override { QocTerm(); }
};

// nx × ny vertices of spacing (dx, dy) from (x0, y0), heights h(i, j).
struct Grid {
    std::vector<QoReal> heights;
    CxRGHeightField_* f;
    template <class H>
    Grid(int nx, int ny, double dx, double dy, double x0, double y0, H h, bool* disabled = nullptr)
        : heights(hftest::heights(nx, ny, h))
    {
        f = (CxRGHeightField_*)QocRGHeightFieldCreate(heights.data(), disabled, nx, ny, dx, dy, x0, y0);
    }
    ~Grid() { QocRGHeightFieldDestroy(&f->m_g); }
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;
};

TEST_F(CxRGHeightField, CreationDerivesTheGridAndTheHeightRange)
{
    Grid g(5, 4, 0.5, 2.0, -1.0, 3.0, [](int i, int j) { return 0.1 * i - 0.3 * j; });
    ASSERT_NE(g.f, nullptr);
    EXPECT_EQ(g.f->m_g.mID, kQocGeometryRGHeightField);
    EXPECT_EQ(QocRGHeightFieldGetTypeId(), kQocGeometryRGHeightField);
    EXPECT_EQ(g.f->m_xNbTiles, 4);
    EXPECT_EQ(g.f->m_yNbTiles, 3);
    EXPECT_EQ(g.f->m_xLength, 4 * 0.5);
    EXPECT_EQ(g.f->m_yLength, 3 * 2.0);
    EXPECT_EQ(g.f->m_InvXIncrement, 1 / 0.5);
    EXPECT_EQ(g.f->m_InvYIncrement, 1 / 2.0);
    EXPECT_TRUE(g.f->m_useExtendedBoundingBox);
    EXPECT_EQ(g.f->m_surfaceThickness, 0.0);
    EXPECT_EQ(g.f->m_zMaxExtension, 0.0);
    EXPECT_EQ(g.f->m_forceTriangleNormalTol, 0.0);
    EXPECT_EQ(g.f->m_triangleSin, nullptr);
    EXPECT_EQ(g.f->m_triangleCos, nullptr);
    EXPECT_FALSE(g.f->m_flattenLimits);
    QoReal lo, hi;
    QocRGHeightFieldGetMinMaxHeight(&g.f->m_g, &lo, &hi);
    EXPECT_DOUBLE_EQ(lo, 0.1 * 0 - 0.3 * 3);
    EXPECT_DOUBLE_EQ(hi, 0.1 * 4 - 0.3 * 0);
    lsVec3 v;
    CxRGHeightFieldGetVertex(g.f, v, 3, 2);
    EXPECT_EQ(v, lsVec3(-1.0 + 3 * 0.5, 3.0 + 2 * 2.0, 0.1 * 3 - 0.3 * 2));
}

// A vertex whose every cell is disabled leaves the range; one with an enabled cell stays.
TEST_F(CxRGHeightField, DisabledVerticesLeaveTheHeightRange)
{
    bool disabled[9];
    memset(disabled, 0, sizeof disabled);
    disabled[0] = true; // cell (0, 0): the only cell of vertex (0, 0)
    disabled[4] = true; // cell (1, 1): vertex (1, 1) keeps three enabled cells
    Grid g(
        4, 4, 1, 1, 0, 0, [](int i, int j) { return i == 0 && j == 0 ? 100.0 : (i == 1 && j == 1 ? -50.0 : 0.0); },
        disabled);
    QoReal lo, hi;
    QocRGHeightFieldGetMinMaxHeight(&g.f->m_g, &lo, &hi);
    EXPECT_EQ(hi, 0.0);
    EXPECT_EQ(lo, -50.0);
    EXPECT_TRUE(CxRGHeightFieldGetCellDisabled(g.f, 0, 0));
    EXPECT_FALSE(CxRGHeightFieldGetCellDisabled(g.f, 1, 0));
    disabled[0] = false;
    QocRGHeightFieldComputeMinMaxHeight(&g.f->m_g);
    QocRGHeightFieldGetMinMaxHeight(&g.f->m_g, &lo, &hi);
    EXPECT_EQ(hi, 100.0);
}

struct SinCosCase {
    int i, j, k;
    bool open[3]; // edges on the field's border
};

// A 3 × 3 cell grid: lower triangles open on row 0's bottom (edge 0) and column 0's left
// (edge 2), upper ones on the last column's right (edge 0) and the last row's top (edge 1).
TEST_F(CxRGHeightField, SinCosOnTheBordersWithAndWithoutFlattening)
{
    const SinCosCase cases[] = {
        {0, 0, 0, {true, false, true}},   {0, 0, 1, {false, false, false}}, {1, 0, 0, {true, false, false}},
        {2, 1, 1, {true, false, false}},  {2, 2, 1, {true, true, false}},   {1, 2, 1, {false, true, false}},
        {0, 1, 0, {false, false, true}},  {1, 1, 0, {false, false, false}}, {1, 1, 1, {false, false, false}},
        {2, 2, 0, {false, false, false}},
    };
    Grid g(4, 4, 1, 1, 0, 0, [](int, int) { return 0.0; });
    for (int flat = 0; flat < 2; ++flat) {
        g.f->m_flattenLimits = flat == 1;
        for (const SinCosCase& c : cases) {
            QoReal s[3], co[3];
            CxRGHeightFieldGetSinCos(g.f, c.i, c.j, c.k, s, co);
            for (int e = 0; e < 3; ++e) {
                const bool open = c.open[e] && !flat;
                EXPECT_EQ(s[e], open ? -2.0 : 0.0) << c.i << c.j << c.k << " edge " << e << " flat " << flat;
                EXPECT_EQ(co[e], open ? -2.0 : 1.0) << c.i << c.j << c.k << " edge " << e << " flat " << flat;
            }
        }
    }
}

struct WindowCase {
    const char* name;
    QoReal bounds[4];
    bool found;
    int ix0, ix1, iy0, iy1;
};

template <size_t N> void expectWindows(const CxRGHeightField_* f, const WindowCase (&cases)[N])
{
    for (const WindowCase& c : cases) {
        int ix0 = -9, ix1 = -9, iy0 = -9, iy1 = -9;
        ASSERT_EQ(CxRGHeightFieldFindIndicesOfInterest(f, c.bounds, ix0, ix1, iy0, iy1), c.found) << c.name;
        if (!c.found)
            continue;
        EXPECT_EQ(ix0, c.ix0) << c.name;
        EXPECT_EQ(ix1, c.ix1) << c.name;
        EXPECT_EQ(iy0, c.iy0) << c.name;
        EXPECT_EQ(iy1, c.iy1) << c.name;
    }
}

// 7 × 7 unit cells from (-1, 2): x in [-1, 6], y in [2, 9].
TEST_F(CxRGHeightField, CellWindows)
{
    const WindowCase cases[] = {
        {"inside", {1.5, 2.5, 3.2, 4.9}, true, 2, 4, 1, 3},
        {"straddling the low corner", {-2.0, 0.5, 1.0, 3.0}, true, 0, 2, 0, 2},
        {"straddling the high edge", {5.5, 7.0, 8.5, 12.0}, true, 6, 7, 6, 7},
        {"outside", {6.5, 8.0, 3.0, 4.0}, false, 0, 0, 0, 0},
        {"below", {0.0, 1.0, -3.0, 1.9}, false, 0, 0, 0, 0},
    };
    Grid g(8, 8, 1, 1, -1, 2, [](int, int) { return 0.0; });
    expectWindows(g.f, cases);
}

// With the extended box on, as created, the bounds reach max(x length, y length)/2 below the
// lowest height and up to the highest; turned by a quarter about z, x and y swap.
TEST_F(CxRGHeightField, RegisteredBounds)
{
    Grid g(5, 3, 1.0, 2.0, -1.0, 3.0, [](int i, int j) { return 0.5 * i - j; });
    // Four cells of 1 along x, two of 2 along y; heights 0.5·i - j from -2 to 2.
    const double xL = 4 * 1.0, yLength = 2 * 2.0, zMin = -2.0, zMax = 2.0;
    const double below = zMin - (xL > yLength ? xL : yLength) / 2;
    QoMatrix4 tm;
    memset(tm, 0, sizeof tm);
    for (int i = 0; i < 4; ++i)
        tm[i][i] = 1.0;
    QoReal lo[3], hi[3], b[6];
    QocGeometryGetAABB(&g.f->m_g, tm, lo, hi, b);
    const double expected[6] = {-1.0, -1.0 + xL, 3.0, 3.0 + yLength, below, zMax};
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(b[k], expected[k]) << k;
    EXPECT_DOUBLE_EQ(lo[2], below);
    EXPECT_DOUBLE_EQ(hi[2], zMax);

    // A quarter turn about z (local x onto world y) and a shift.
    memset(tm, 0, sizeof tm);
    tm[0][1] = 1.0;
    tm[1][0] = -1.0;
    tm[2][2] = 1.0;
    tm[3][0] = 10.0;
    tm[3][3] = 1.0;
    QocGeometryGetAABB(&g.f->m_g, tm, lo, hi, b);
    EXPECT_DOUBLE_EQ(b[0], 10.0 - (3.0 + yLength));
    EXPECT_DOUBLE_EQ(b[1], 10.0 - 3.0);
    EXPECT_DOUBLE_EQ(b[2], -1.0);
    EXPECT_DOUBLE_EQ(b[3], -1.0 + xL);

    // Without the extended box the bottom is the surface thickness below the lowest height.
    g.f->m_useExtendedBoundingBox = false;
    g.f->m_surfaceThickness = 0.25;
    memset(tm, 0, sizeof tm);
    for (int i = 0; i < 4; ++i)
        tm[i][i] = 1.0;
    QocGeometryGetAABB(&g.f->m_g, tm, lo, hi, b);
    EXPECT_DOUBLE_EQ(b[4], zMin - 0.25);

    QoReal c[3], r;
    QocGeometryGetBSphere(&g.f->m_g, c, &r);
    EXPECT_DOUBLE_EQ(c[0], -1.0 + xL / 2);
    EXPECT_DOUBLE_EQ(c[1], 3.0 + yLength / 2);
    EXPECT_DOUBLE_EQ(c[2], (zMin - 0.25 + zMax) / 2);
    EXPECT_DOUBLE_EQ(r, sqrt(xL * xL / 4 + yLength * yLength / 4 + (zMax - zMin + 0.25) * (zMax - zMin + 0.25) / 4));
}

} // namespace

namespace {

class CxRGHeightFieldGrid : public CxRGHeightField {};

QoReal plane(QoReal x, QoReal y) { return 0.3 * x - 0.7 * y + 2.0; }

TEST_F(CxRGHeightFieldGrid, TriangleNumberingAndCellSplit)
{
    // Five cells along x: cell (2, 1), upper triangle, is t = 2·(1·5 + 2) + 1 = 15.
    Grid g(6, 3, 1, 1, 0, 0, [](int, int) { return 0.0; });
    EXPECT_EQ(CxRGHeightFieldGetTriangleID(g.f, 2, 1, 1), 3 * 15);
    EXPECT_EQ(CxRGHeightFieldGetTriangleID(g.f, 0, 0, 0), 0);

    // s + t = 1 lies in the lower triangle, whose first vertex is the cell's (i, j).
    QoReal h, a[3], b[3], c[3];
    ASSERT_TRUE(CxRGHeightFieldGetHeightAndVerticesAtLocal(g.f, 2.25, 1.75, h, a, b, c));
    EXPECT_EQ(a[0], 2.0);
    EXPECT_EQ(a[1], 1.0);
    EXPECT_EQ(b[0], 3.0);
    EXPECT_EQ(c[1], 2.0);
    // u = 0 (and v = 0) is inside, u < 0 outside.
    EXPECT_TRUE(CxRGHeightFieldGetHeightAtLocal(g.f, 0.0, 0.0, h));
    EXPECT_FALSE(CxRGHeightFieldGetHeightAtLocal(g.f, -1e-12, 1.0, h));
    EXPECT_FALSE(CxRGHeightFieldGetHeightAtLocal(g.f, NAN, 1.0, h));
}

// The heights vector holds exactly 3 × 3 values: reading past it on the far borders would show
// under the address sanitizer.
TEST_F(CxRGHeightFieldGrid, FarBordersReadTheLastCell)
{
    Grid g(3, 3, 0.5, 2.0, 1.0, -1.0, [](int i, int j) { return 10.0 * i + j; });
    const struct {
        QoReal x, y, h;
    } cases[] = {{2.0, 3.0, 22.0}, {2.0, -1.0, 20.0}, {1.0, 3.0, 2.0}, {2.0, 1.0, 21.0}, {1.5, 3.0, 12.0}};
    for (const auto& c : cases) {
        QoReal h = -1, a[3], b[3], d[3];
        ASSERT_TRUE(CxRGHeightFieldGetHeightAtLocal(g.f, c.x, c.y, h)) << c.x << " " << c.y;
        EXPECT_NEAR(h, c.h, 1e-12) << c.x << " " << c.y;
        ASSERT_TRUE(CxRGHeightFieldGetHeightAndVerticesAtLocal(g.f, c.x, c.y, h, a, b, d));
        EXPECT_NEAR(h, c.h, 1e-12);
    }
    QoReal h;
    EXPECT_FALSE(CxRGHeightFieldGetHeightAtLocal(g.f, 2.0 + 1e-9, 3.0, h));
}

// On a plane every query returns the plane, and the vertex outputs are the containing triangle's
// first, second and third vertex: the lower (i, j), (i+1, j), (i, j+1) or the upper
// (i+1, j), (i+1, j+1), (i, j+1).
TEST_F(CxRGHeightFieldGrid, HeightQueriesOnAPlane)
{
    const QoReal dx = 0.7, dy = 1.3, x0 = -2.0, y0 = 0.5;
    Grid g(7, 5, dx, dy, x0, y0, [&](int i, int j) { return plane(x0 + i * dx, y0 + j * dy); });
    srand(7);
    for (int n = 0; n < 500; ++n) {
        const QoReal x = x0 + 6 * dx * rand() / RAND_MAX, y = y0 + 4 * dy * rand() / RAND_MAX;
        QoReal h = 0, hp = 0, v[3][3], w[3][3];
        ASSERT_TRUE(CxRGHeightFieldGetHeightAtLocal(g.f, x, y, h));
        ASSERT_TRUE(QocRGHeightFieldGetHeightAndVerticesAtLocal(&g.f->m_g, x, y, &hp, v[0], v[1], v[2]));
        ASSERT_TRUE(CxRGHeightFieldGetHeightAndVerticesAtLocal(g.f, x, y, hp, w[0], w[1], w[2]));
        EXPECT_NEAR(h, plane(x, y), 1e-12);
        EXPECT_NEAR(hp, plane(x, y), 1e-12);
        const QoReal u = (x - x0) / dx, s = (y - y0) / dy;
        const int i = u >= 6 ? 5 : (int)floor(u), j = s >= 4 ? 3 : (int)floor(s);
        const bool upper = (u - i) + (s - j) > 1.0 + 1e-9;
        if (!upper && (u - i) + (s - j) > 1.0 - 1e-9)
            continue; // on the diagonal: either triangle
        const int corners[2][3][2] = {{{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {1, 1}, {0, 1}}};
        for (int c = 0; c < 3; ++c) {
            const int vi = i + corners[upper][c][0], vj = j + corners[upper][c][1];
            EXPECT_NEAR(v[c][0], x0 + vi * dx, 1e-12) << n << " corner " << c;
            EXPECT_NEAR(v[c][1], y0 + vj * dy, 1e-12) << n << " corner " << c;
            EXPECT_NEAR(v[c][2], plane(v[c][0], v[c][1]), 1e-12);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(v[c][k], w[c][k]);
        }
    }
    bool disabled[24] = {};
    disabled[3 + 2 * 6] = true;
    CxRGHeightFieldSetCellsDisabledArray(g.f, disabled);
    QoReal h = 5;
    EXPECT_FALSE(CxRGHeightFieldGetHeightAtLocal(g.f, x0 + 3.5 * dx, y0 + 2.5 * dy, h));
    EXPECT_EQ(QocRGHeightFieldGetHeightAtLocal(&g.f->m_g, x0 + 3.5 * dx, y0 + 2.5 * dy, &h), 0);
    EXPECT_TRUE(CxRGHeightFieldGetHeightAtLocal(g.f, x0 + 2.5 * dx, y0 + 2.5 * dy, h));
}

// ---------------------------------------------------------------------------
// Neighbour angles

void expectAngles(const CxRGHeightField_* f, int i, int j, int k, int e, QoReal sin, QoReal cos, const char* what)
{
    QoReal s[3], c[3];
    CxRGHeightFieldGetSinCos(f, i, j, k, s, c);
    EXPECT_NEAR(s[e], sin, 1e-12) << what;
    EXPECT_NEAR(c[e], cos, 1e-12) << what;
}

// Two cells along x, folded along x = 1 by heights a·(1 − |x − 1|): a ridge for a > 0, a valley
// for a < 0. The left side's normal is (−a, 0, 1)/√(1 + a²), the right side's (a, 0, 1)/√(1 + a²):
// cos = (1 − a²)/(1 + a²); along the shared edge (+y for the left cell's upper triangle)
// sin = (n_left × n_right)·y = 2a/(1 + a²), the same on both sides.
TEST_F(CxRGHeightFieldGrid, RidgesValleysAndCoplanarNeighbours)
{
    for (const QoReal a : {0.4, -0.4}) {
        Grid g(3, 2, 1, 1, 0, 0, [a](int i, int) { return a * (1 - abs(i - 1)); });
        QocPrimitiveRGHeightFieldSetUpdateAdjacentTrianglesEnabled(&g.f->m_g, true);
        ASSERT_EQ(QocPrimitiveRGHeightFieldGetUpdateAdjacentTrianglesEnabled(&g.f->m_g), 1);
        const QoReal cos = (1 - a * a) / (1 + a * a), sin = 2 * a / (1 + a * a);
        expectAngles(g.f, 0, 0, 1, 0, sin, cos, "left upper, right side");
        expectAngles(g.f, 1, 0, 0, 2, sin, cos, "right lower, left side");
        expectAngles(g.f, 0, 0, 0, 1, 0.0, 1.0, "diagonal, coplanar");
        expectAngles(g.f, 1, 0, 1, 2, 0.0, 1.0, "diagonal, coplanar");
        expectAngles(g.f, 0, 0, 0, 0, -2.0, -2.0, "border");
        expectAngles(g.f, 1, 0, 1, 1, -2.0, -2.0, "border");
        expectAngles(g.f, 1, 0, 1, 0, -2.0, -2.0, "border");

        // Flattening rewrites only the border entries, and back.
        std::vector<QoReal> before(g.f->m_triangleCos, g.f->m_triangleCos + 12);
        QocPrimitiveRGHeightFieldSetFlattenHeightFieldLimits(&g.f->m_g, true);
        for (int e = 0; e < 12; ++e) {
            const bool border = before[e] == -2.0;
            EXPECT_EQ(g.f->m_triangleCos[e], border ? 1.0 : before[e]) << e;
            EXPECT_EQ(g.f->m_triangleSin[e], border ? 0.0 : g.f->m_triangleSin[e]) << e;
        }
        expectAngles(g.f, 0, 0, 1, 0, sin, cos, "interior after flattening");
        QocPrimitiveRGHeightFieldSetFlattenHeightFieldLimits(&g.f->m_g, false);
        for (int e = 0; e < 12; ++e)
            EXPECT_EQ(g.f->m_triangleCos[e], before[e]) << e;

        // Turning the option off frees the arrays (the leak sanitizer sees them otherwise).
        QocPrimitiveRGHeightFieldSetUpdateAdjacentTrianglesEnabled(&g.f->m_g, false);
        EXPECT_EQ(g.f->m_triangleCos, nullptr);
        EXPECT_EQ(g.f->m_triangleSin, nullptr);
        EXPECT_EQ(QocPrimitiveRGHeightFieldGetUpdateAdjacentTrianglesEnabled(&g.f->m_g), 0);
        expectAngles(g.f, 0, 0, 1, 0, 0.0, 1.0, "without arrays");
    }
}

// Set-parameters to another cell count makes the arrays anew (the address sanitizer sees a read
// past the old ones); set-height-array recomputes the angles but keeps the stored range.
TEST_F(CxRGHeightFieldGrid, AnglesFollowNewParametersAndHeights)
{
    Grid g(3, 2, 1, 1, 0, 0, [](int, int) { return 0.0; });
    QocPrimitiveRGHeightFieldSetUpdateAdjacentTrianglesEnabled(&g.f->m_g, true);
    std::vector<QoReal> bigger(6 * 5, 1.0);
    QocRGHeightFieldSetParameters(&g.f->m_g, bigger.data(), nullptr, 6, 5, 1, 1, 0, 0, 0, true, 0);
    ASSERT_NE(g.f->m_triangleCos, nullptr);
    expectAngles(g.f, 4, 3, 1, 1, -2.0, -2.0, "last triangle's top border");
    expectAngles(g.f, 4, 3, 1, 2, 0.0, 1.0, "last triangle's diagonal");
    expectAngles(g.f, 2, 2, 0, 0, 0.0, 1.0, "interior");

    const QoReal a = 0.4;
    std::vector<QoReal> folded(6 * 5);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 6; ++i)
            folded[i + 6 * j] = i <= 2 ? a * i : a * (4 - i);
    QocRGHeightFieldSetHeightArray(&g.f->m_g, folded.data());
    EXPECT_EQ(QocRGHeightFieldGetHeightArray(&g.f->m_g), folded.data());
    expectAngles(g.f, 1, 2, 1, 0, 2 * a / (1 + a * a), (1 - a * a) / (1 + a * a), "ridge along x = 2");
    QoReal lo, hi;
    QocRGHeightFieldGetMinMaxHeight(&g.f->m_g, &lo, &hi);
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 1.0);
    QocRGHeightFieldSetMinMaxHeight(&g.f->m_g, -3.0, 4.0);
    QocRGHeightFieldGetMinMaxHeight(&g.f->m_g, &lo, &hi);
    EXPECT_EQ(lo, -3.0);
    EXPECT_EQ(hi, 4.0);
}

// ---------------------------------------------------------------------------
// Bounds, maximum point and volume

struct Frame {
    QoMatrix4 m;
    // Rotation about z by a, then about x by b, then a shift.
    Frame(QoReal a, QoReal b, QoReal tx, QoReal ty, QoReal tz)
    {
        memset(m, 0, sizeof m);
        const QoReal ca = cos(a), sa = sin(a), cb = cos(b), sb = sin(b);
        const QoReal rz[3][3] = {{ca, sa, 0}, {-sa, ca, 0}, {0, 0, 1}},
                     rx[3][3] = {{1, 0, 0}, {0, cb, sb}, {0, -sb, cb}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k)
                    m[r][c] += rz[r][k] * rx[k][c];
        m[3][0] = tx;
        m[3][1] = ty;
        m[3][2] = tz;
        m[3][3] = 1;
    }
    lsVec3 apply(const lsVec3& p) const
    {
        lsVec3 q;
        for (int c = 0; c < 3; ++c)
            q[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
        return q;
    }
};

struct BoundsCase {
    const char* name;
    bool extended;
    QoReal thickness;
    bool allDisabled;
    Frame frame;
};

// The world box is the tightest box around the eight corners of the local box
// [x0, x0 + xLength] × [y0, y0 + yLength] × [bottom, zMax + extension].
TEST_F(CxRGHeightFieldGrid, BoundsTable)
{
    const BoundsCase cases[] = {
        {"extended", true, 0.0, false, Frame(0, 0, 0, 0, 0)},
        {"thin", false, 0.0, false, Frame(0, 0, 0, 0, 0)},
        {"thick and turned", false, 0.25, false, Frame(0.5, 0.3, 1, -2, 3)},
        {"extended and turned", true, 0.0, false, Frame(-1.1, 2.0, 0, 5, 0)},
        {"every cell disabled", true, 0.0, true, Frame(0.2, 0.1, 0, 0, 0)},
    };
    bool disabled[8];
    for (const BoundsCase& c : cases) {
        for (bool& d : disabled)
            d = c.allDisabled;
        Grid g(
            5, 3, 1.0, 2.0, -1.0, 3.0, [](int i, int j) { return 0.5 * i - j; }, disabled);
        g.f->m_useExtendedBoundingBox = c.extended;
        g.f->m_surfaceThickness = c.thickness;
        g.f->m_zMaxExtension = 0.5;
        const QoReal xL = 4.0, yL = 4.0;
        const QoReal zMin = c.allDisabled ? 0.0 : -2.0, zMax = c.allDisabled ? 0.0 : 2.0;
        const QoReal bottom = c.extended ? zMin - 2.0 : zMin - c.thickness, top = zMax + 0.5;
        QoReal lo[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, hi[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
        for (int n = 0; n < 8; ++n) {
            const lsVec3 q =
                c.frame.apply(lsVec3(n & 1 ? -1.0 + xL : -1.0, n & 2 ? 3.0 + yL : 3.0, n & 4 ? top : bottom));
            for (int k = 0; k < 3; ++k) {
                lo[k] = fmin(lo[k], q[k]);
                hi[k] = fmax(hi[k], q[k]);
            }
        }
        QoReal b[6], mn[3], mx[3], xy[4];
        QocGeometryGetAABB(&g.f->m_g, c.frame.m, mn, mx, b);
        QocGeometryGetXYAABB(&g.f->m_g, c.frame.m, xy);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b[2 * k], lo[k], 1e-12) << c.name << " axis " << k;
            EXPECT_NEAR(b[2 * k + 1], hi[k], 1e-12) << c.name << " axis " << k;
            EXPECT_EQ(mn[k], b[2 * k]);
            EXPECT_EQ(mx[k], b[2 * k + 1]);
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(xy[k], b[k]);

        // The sphere holds the local box with top zMax, centred on it.
        QoReal centre[3], radius, sphere[4];
        QocGeometryGetBSphere(&g.f->m_g, centre, &radius);
        const QoReal hz = (zMax - bottom) / 2;
        EXPECT_NEAR(radius, sqrt(4.0 + 4.0 + hz * hz), 1e-12) << c.name;
        EXPECT_NEAR(centre[2], (zMax + bottom) / 2, 1e-12) << c.name;
        CxRGHeightFieldUpdateBSphere(&g.f->m_g, c.frame.m, sphere);
        const lsVec3 world = c.frame.apply(lsVec3(centre));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(sphere[k], world[k], 1e-12) << c.name;
        EXPECT_EQ(sphere[3], radius);

        // The maximum point along a direction is the corner of the support box (reaching 100
        // below zMin with the extended box) farthest along it.
        const QoReal d[3] = {0.3, -0.5, -0.8};
        const QoReal supportBottom = c.extended ? zMin - 100 : zMin - c.thickness;
        lsVec3 best;
        QoReal bestDot = -DBL_MAX;
        for (int n = 0; n < 8; ++n) {
            const lsVec3 q =
                c.frame.apply(lsVec3(n & 1 ? -1.0 + xL : -1.0, n & 2 ? 3.0 + yL : 3.0, n & 4 ? zMax : supportBottom));
            if (q.dot(lsVec3(d)) > bestDot) {
                bestDot = q.dot(lsVec3(d));
                best = q;
            }
        }
        QoReal p[3];
        QocGeometryMaximumPoint(&g.f->m_g, c.frame.m, d, p);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], best[k], 1e-12) << c.name;
    }
}

// A point is inside when the surface lies over it and it is at most the thickness below it (the
// extended box: down to the box's bottom). The field's surface is z = 0.1·x + 0.2·y.
TEST_F(CxRGHeightFieldGrid, PointsInVolume)
{
    const Frame moved(0.7, 0.2, 3, -1, 2);
    const struct {
        const char* name;
        bool extended;
        QoReal x, y, depth; // depth below the surface
        bool inside;
    } cases[] = {
        {"above", false, 1.5, 1.5, -1e-9, false},      {"on", false, 1.5, 1.5, 0.0, true},
        {"within", false, 2.5, 0.5, 0.49, true},       {"too deep", false, 2.5, 0.5, 0.51, false},
        {"deep, extended", true, 2.5, 0.5, 2.0, true}, {"below the box", true, 2.5, 0.5, 2.1 + 0.55, false},
        {"outside", true, 4.5, 0.5, 0.1, false},       {"near the far corner", false, 3.9999, 3.9999, 0.1, true},
    };
    Grid g(5, 5, 1, 1, 0, 0, [](int i, int j) { return 0.1 * i + 0.2 * j; });
    g.f->m_surfaceThickness = 0.5;
    for (const auto& c : cases) {
        g.f->m_useExtendedBoundingBox = c.extended;
        // The extended box's bottom: zMin 0 − max(4, 4)/2 = −2, so 2.1 + 0.55 below (2.5, 0.5),
        // whose height is 0.35, lies under it.
        const lsVec3 world = moved.apply(lsVec3(c.x, c.y, 0.1 * c.x + 0.2 * c.y - c.depth));
        EXPECT_EQ(QocGeometryGetPointInVolume(&g.f->m_g, moved.m, world.ptr()) != 0, c.inside) << c.name;
    }
    const QoReal nan[3] = {NAN, 0, 0};
    EXPECT_EQ(QocGeometryGetPointInVolume(&g.f->m_g, moved.m, nan), 0);
}

// ---------------------------------------------------------------------------
// Windows from far, infinite and broken bounds (7 × 7 unit cells from (-1, 2))

TEST_F(CxRGHeightFieldGrid, WindowsFromFarAndBrokenBounds)
{
    const QoReal inf = INFINITY, big = 1e300;
    const WindowCase cases[] = {
        {"everything", {-big, big, -big, big}, true, 0, 7, 0, 7},
        {"infinite", {-inf, inf, -inf, inf}, true, 0, 7, 0, 7},
        {"to the right", {2.5, inf, 3.5, 1e12}, true, 3, 7, 1, 7},
        {"far left", {-inf, -big, 3, 4}, false, 0, 0, 0, 0},
        {"far right", {big, inf, 3, 4}, false, 0, 0, 0, 0},
        {"NaN low", {NAN, 1, 3, 4}, false, 0, 0, 0, 0},
        {"NaN high", {0, 1, 3, NAN}, false, 0, 0, 0, 0},
    };
    Grid g(8, 8, 1, 1, -1, 2, [](int, int) { return 0.0; });
    expectWindows(g.f, cases);
    // A fine field far from a primitive: (x − x0)·inverse increment is far beyond an int.
    Grid fine(3, 3, 0.01, 0.01, 0, 0, [](int, int) { return 0.0; });
    const QoReal huge[4] = {-1e12, 1e12, -1e12, 1e12};
    int ix0, ix1, iy0, iy1;
    ASSERT_TRUE(CxRGHeightFieldFindIndicesOfInterest(fine.f, huge, ix0, ix1, iy0, iy1));
    EXPECT_EQ(ix0, 0);
    EXPECT_EQ(ix1, 2);

    // The sphere form: false once the sphere's bottom is above the highest height (0).
    const QoReal over[3] = {2.0, 4.0, 1.0};
    EXPECT_FALSE(CxRGHeightFieldFindIndicesOfInterest(g.f, over, 0.99, ix0, ix1, iy0, iy1));
    ASSERT_TRUE(CxRGHeightFieldFindIndicesOfInterest(g.f, over, 1.0, ix0, ix1, iy0, iy1));
    EXPECT_EQ(ix0, 2);
    EXPECT_EQ(ix1, 5);
    EXPECT_EQ(iy0, 1);
    EXPECT_EQ(iy1, 4);
}

// Vertex counts below 2 and zero increments give no cells: nothing reads outside the arrays.
TEST_F(CxRGHeightFieldGrid, DegenerateGridsHaveNoCells)
{
    QoReal heights[4] = {1, 2, 3, 4};
    const struct {
        int nx, ny;
        QoReal dx;
    } cases[] = {{1, 4, 1.0}, {0, 0, 1.0}, {-3, 2, 1.0}, {2, 2, 0.0}, {2, 2, -1.0}};
    for (const auto& c : cases) {
        QocRGHeightFieldID id = QocRGHeightFieldCreate(heights, nullptr, c.nx, c.ny, c.dx, 1.0, 0, 0);
        CxRGHeightField_* f = reinterpret_cast<CxRGHeightField_*>(id);
        QocPrimitiveRGHeightFieldSetUpdateAdjacentTrianglesEnabled(id, true);
        QocPrimitiveRGHeightFieldSetFlattenHeightFieldLimits(id, true);
        const QoReal bounds[4] = {-10, 10, -10, 10};
        int ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;
        if (CxRGHeightFieldFindIndicesOfInterest(f, bounds, ix0, ix1, iy0, iy1)) {
            EXPECT_GE(ix0, 0);
            EXPECT_LE(ix1, f->m_xNbTiles);
        }
        QoReal h;
        for (const QoReal x : {-1.0, 0.0, 0.5, 1.0, 2.0})
            CxRGHeightFieldGetHeightAtLocal(f, x, 0.5, h);
        QoReal b[6], lo[3], hi[3];
        Frame identity(0, 0, 0, 0, 0);
        QocGeometryGetAABB(id, identity.m, lo, hi, b);
        QocRGHeightFieldDestroy(id);
    }
}

} // namespace

// The height-field record as the convex terrain test reads it: derived grid values, height
// range, neighbour angles without per-triangle tables, cell windows and the registered bounds.

#include "QocFramework.h"
#include "QocGeometry.h"
#include "QocRGHeightField.h"
#include "terrain/CxRGHeightField.h"

#include <gtest/gtest.h>

#include <float.h>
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
        : heights((size_t)nx * ny)
    {
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                heights[(size_t)i + (size_t)j * nx] = h(i, j);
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
    for (const WindowCase& c : cases) {
        int ix0 = -9, ix1 = -9, iy0 = -9, iy1 = -9;
        ASSERT_EQ(CxRGHeightFieldFindIndicesOfInterest(g.f, c.bounds, ix0, ix1, iy0, iy1), c.found) << c.name;
        if (!c.found)
            continue;
        EXPECT_EQ(ix0, c.ix0) << c.name;
        EXPECT_EQ(ix1, c.ix1) << c.name;
        EXPECT_EQ(iy0, c.iy0) << c.name;
        EXPECT_EQ(iy1, c.iy1) << c.name;
    }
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

// The height-field record's options and local queries.

#include "QocRGHeightField.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 3 × 2 cells of size 1 × 2 from (1, 1); height = x + 10·y at every vertex, so every
// triangle lies in the plane z = x + 10·y.
struct Field {
    // The constructor hands this storage to the record by pointer, and no test resizes it
    // afterwards, so that pointer stays valid for as long as g exists.
    std::vector<QoReal> heights;
    std::vector<bool> unused;
    QocRGHeightFieldID g;
    Field()
    {
        // x runs fastest, so vertex (i, j) has index i + 4·j and lies at x = 1 + i, y = 1 + 2·j.
        // The last one, (3, 2), gets 4 + 50 = 54.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i)
                heights.push_back((1 + i) + 10 * (1 + 2 * j));
        g = QocRGHeightFieldCreate(heights.data(), nullptr, 4, 3, 1, 2, 1, 1);
    }
    // The body runs before the members are destroyed, so the record goes while its heights still
    // exist.
    ~Field() { QocRGHeightFieldDestroy(g); }
};

TEST(QocRGHeightFieldQueries, HeightAndCornersOnBothTriangles)
{
    Field f;
    // odd marks the triangle beyond the cell's diagonal: (1.2, 1.4) is at fractions 0.2 + 0.2 < 1
    // and is even, (1.9, 2.8) at 0.9 + 0.9 > 1 and is odd. The last two cases are the grid's far
    // and near corners, which still count as inside.
    struct Case {
        QoReal x, y;
        bool odd;
    } cases[] = {{1.2, 1.4, false}, {1.9, 2.8, true}, {4.0, 5.0, true}, {1.0, 1.0, false}};
    for (const Case& c : cases) {
        QoReal h = 0, v0[3], v1[3], v2[3];
        ASSERT_TRUE(QocRGHeightFieldGetHeightAndVerticesAtLocal(f.g, c.x, c.y, &h, v0, v1, v2)) << c.x;
        EXPECT_NEAR(c.x + 10 * c.y, h, 1e-12) << c.x;
        // The even triangle's first corner is the cell's lower-left vertex, the odd one's the
        // lower-right.
        const int i = c.x >= 4.0 ? 2 : (int)(c.x - 1), j = c.y >= 5.0 ? 1 : (int)((c.y - 1) / 2);
        // The far corner (4, 5) belongs to the last cell, i = 2, j = 1, so its odd triangle starts
        // at (4, 3).
        EXPECT_EQ(1.0 + i + (c.odd ? 1 : 0), v0[0]) << c.x;
        EXPECT_EQ(1.0 + 2 * j, v0[1]) << c.x;
        for (const QoReal* v : {v0, v1, v2})
            EXPECT_NEAR(v[0] + 10 * v[1], v[2], 1e-12);
    }
    QoReal h;
    EXPECT_FALSE(QocRGHeightFieldGetHeightAtLocal(f.g, 0.99, 2, &h));
    EXPECT_FALSE(QocRGHeightFieldGetHeightAtLocal(f.g, 2, 5.01, &h));
    // Cells are indexed i + 3·j, so entry 4 is cell (1, 1), over x 2..3 and y 3..5. The point
    // (2.5, 3.5) falls in that hole, while (1.5, 3.5) is in its enabled neighbour.
    bool cells[6] = {false, false, false, false, true, false};
    QocRGHeightFieldSetCellsDisabledArray(f.g, cells);
    EXPECT_FALSE(QocRGHeightFieldGetHeightAtLocal(f.g, 2.5, 3.5, &h));
    EXPECT_TRUE(QocRGHeightFieldGetHeightAtLocal(f.g, 1.5, 3.5, &h));
}

TEST(QocRGHeightFieldQueries, WindowsOptionsAndReset)
{
    Field f;
    // The order is xmin, xmax, ymin, ymax. In cells, x covers 0.5..1.5 and widens to vertices
    // 0..2; y starts below the grid, is clamped to 0, and ends at 0.5, which rounds up to 1.
    const QoReal box[4] = {1.5, 2.5, 0, 2.0};
    int x0, x1, y0, y1;
    ASSERT_TRUE(QocRGHeightFieldFindIndicesOfInterest(f.g, box, &x0, &x1, &y0, &y1));
    EXPECT_EQ(0, x0);
    EXPECT_EQ(2, x1);
    EXPECT_EQ(0, y0);
    EXPECT_EQ(1, y1);
    const QoReal away[4] = {10, 11, 0, 1};
    EXPECT_FALSE(QocRGHeightFieldFindIndicesOfInterest(f.g, away, &x0, &x1, &y0, &y1));
    QoReal lo, hi;
    // Both ends of the index ranges are included: the lowest vertex is (0, 0) and the highest (2,
    // 1).
    QocRGHeightFieldGetIndexRangeMinMaxHeight(f.g, 0, 2, 0, 1, &lo, &hi);
    EXPECT_EQ(1 + 10, lo);
    EXPECT_EQ(3 + 30, hi);

    // Only 0.5 is taken; 1.5 and -0.1 are out of range and must leave it in place.
    QocRGHeightFieldSetForceTriangleNormalTolerance(f.g, 0.5);
    QocRGHeightFieldSetForceTriangleNormalTolerance(f.g, 1.5);
    QocRGHeightFieldSetForceTriangleNormalTolerance(f.g, -0.1);
    EXPECT_EQ(0.5, QocRGHeightFieldGetForceTriangleNormalTolerance(f.g));
    QocPrimitiveRGHeightFieldSetUpdateAdjacentTrianglesEnabled(f.g, true);
    EXPECT_EQ(1, QocPrimitiveRGHeightFieldGetUpdateAdjacentTrianglesEnabled(f.g));
    QocPrimitiveRGHeightFieldSetFlattenHeightFieldLimits(f.g, true);
    EXPECT_EQ(1, QocPrimitiveRGHeightFieldGetFlattenHeightFieldLimits(f.g));

    // Set to a nonzero value by hand, so that the zero read below proves that setting the
    // parameters resets it.
    reinterpret_cast<CxRGHeightField_*>(f.g)->m_zMaxExtension = 4;
    QocRGHeightFieldSetParameters(f.g, f.heights.data(), nullptr, 2, 2, 1, 1, 0, 0, 0, false, 0.3);
    EXPECT_EQ(0.0, reinterpret_cast<CxRGHeightField_*>(f.g)->m_zMaxExtension);
    EXPECT_EQ(0, QocRGHeightFieldGetUseExtendedBoundingBox(f.g));
    EXPECT_EQ(0.3, QocRGHeightFieldGetSurfaceThickness(f.g));
    // The field is now a single unit cell, so this moves it to -1..0 on both axes, around the
    // point queried next.
    QocRGHeightFieldSetOrigin(f.g, -1, -1);
    EXPECT_TRUE(QocRGHeightFieldGetHeightAtLocal(f.g, -0.5, -0.5, &lo));
}

TEST(QocRGHeightFieldQueries, ContactBufferSizesStartAsDocumented)
{
    // These are globals, so the check holds only while no earlier test in the same process has
    // changed them.
    EXPECT_EQ(512, gQocBoxRGHeightFieldContactBufferSize);
    EXPECT_EQ(128, gQocSphereRGHeightFieldContactBufferSize);
    EXPECT_EQ(400, gQocCylinderRGHeightFieldContactBufferSize);
    EXPECT_EQ(128, gQocCapsuleRGHeightFieldContactBufferSize);
}

} // namespace

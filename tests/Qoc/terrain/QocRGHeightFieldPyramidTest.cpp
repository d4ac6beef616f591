// The height-field triangles inside a viewing pyramid, and the quad tree's root.

#include "MessageCapture.h"
#include "QocFramework.h"
#include "QocTriangleList.h"
#include "Qoc/terrain/HeightFieldTestSupport.h"
#include "math/QocPyramid.h"
#include "terrain/QocRGHeightFieldPyramid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hftest::Buffer;

class QocRGHeightFieldPyramid : public ::testing::Test, protected hftest::PlacedField {
protected:
    void SetUp() override
    {
        QocDefaultInit();
        primtest::rotation(tm, 0.0, 0.6, 0.8, 0.9, -2.0, 3.0, 1.0);
        // 3 × 3 flat unit cells at height 0.
        make(4, 4, 1, 1, 0, 0, [](int, int) { return 0.0; });
        list = reinterpret_cast<QocTriangleList*>(QocTriangleListCreate(0, 0, 0, nullptr));
    }
    void TearDown() override
    {
        QocGeometryDestroy(&list->m_g);
        QocRGHeightFieldDestroy(field);
        field = nullptr;
        QocTerm();
    }

    // A pyramid with its apex at local (x, y, z), looking down at the field (its z along −z) or
    // up, its top rectangle ±half (x by xHalf) at height 6 in its frame.
    QocPyramid pyramid(double x, double y, double z, bool down, double half, double xHalf = -1)
    {
        QocPyramid p;
        QoMatrix4 local;
        primtest::rotation(local, 1, 0, 0, down ? M_PI : 0.0, x, y, z);
        for (int r = 0; r < 4; ++r) {
            primtest::rotate(tm, local[r], p.tm[r]);
            p.tm[r][3] = 0;
        }
        primtest::apply(tm, local[3], p.tm[3]);
        p.tm[3][3] = 1;
        xHalf = xHalf < 0 ? half : xHalf;
        p.xmin = -xHalf;
        p.xmax = xHalf;
        p.ymin = -half;
        p.ymax = half;
        p.zmax = 6;
        return p;
    }
    bool query(const QocPyramid& p, Buffer& b, int capacity)
    {
        QocTriangleListSetList(&list->m_g, b.triangles.data(), 5, capacity);
        return QocPyramidHeightFieldIntersect(&p, &model, list);
    }

    QocTriangleList* list = nullptr;
};

// Apex 1 above cell (1, 1), 6 deep with a top of ±2.7: ±0.45 around the cell's centre at the
// field, inside cell (1, 1) only. Its two triangles come in order, in the field's frame.
TEST_F(QocRGHeightFieldPyramid, BothTrianglesOfTheCellUnderAPyramidLookingDown)
{
    Buffer b(4);
    ASSERT_TRUE(query(pyramid(1.5, 1.5, 1.0, true, 2.7), b, 4));
    ASSERT_EQ(list->triangleCount, 2);
    const double corners[2][3][2] = {{{1, 1}, {2, 1}, {1, 2}}, {{2, 1}, {2, 2}, {1, 2}}};
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(b.triangles[t].index, 0);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(b.vertices[9 * t + 3 * c], corners[t][c][0], 1e-12);
            EXPECT_NEAR(b.vertices[9 * t + 3 * c + 1], corners[t][c][1], 1e-12);
            EXPECT_NEAR(b.vertices[9 * t + 3 * c + 2], 0.0, 1e-12);
        }
        // The triangles' own upward normals.
        EXPECT_NEAR(b.normals[3 * t + 2], 1.0, 1e-12);
    }
    EXPECT_EQ(b.normals[6], 42.0);

    // Looking up from below: the triangles face away.
    Buffer up(4);
    EXPECT_FALSE(query(pyramid(1.5, 1.5, -1.0, false, 2.7), up, 4));
    EXPECT_EQ(list->triangleCount, 0);
}

TEST_F(QocRGHeightFieldPyramid, MissingOrAboveTheWindowGivesNothing)
{
    Buffer b(4);
    EXPECT_FALSE(query(pyramid(10.0, 10.0, 1.0, true, 2.7), b, 4));
    EXPECT_EQ(list->triangleCount, 0);
    // Apex 7 above the field, 6 deep: the whole pyramid lies above the heights.
    EXPECT_FALSE(query(pyramid(1.5, 1.5, 7.0, true, 2.7), b, 4));
    EXPECT_EQ(list->triangleCount, 0);
    EXPECT_EQ(b.vertices[0], 42.0);
}

// Top rectangle 2e-4 wide along x: its bottom and top sides are too short for a plane and are
// dropped, leaving the thin slab of the two others around x = 1.5 over the whole window: both
// triangles of every cell of column 1.
TEST_F(QocRGHeightFieldPyramid, DegenerateSidesAreDropped)
{
    Buffer b(8);
    ASSERT_TRUE(query(pyramid(1.5, 1.5, 1.0, true, 2.7, 1e-4), b, 8));
    ASSERT_EQ(list->triangleCount, 6);
    for (int t = 0; t < 6; ++t) {
        const double x0 = b.vertices[9 * t], x1 = b.vertices[9 * t + 3], x2 = b.vertices[9 * t + 6];
        EXPECT_NEAR(fmin(x0, fmin(x1, x2)), 1.0, 1e-12) << t;
        EXPECT_NEAR(fmax(x0, fmax(x1, x2)), 2.0, 1e-12) << t;
    }
}

// Room for one of the two candidates: one is written, nothing past it.
TEST_F(QocRGHeightFieldPyramid, AFullListStops)
{
    Buffer b(2);
    MessageCapture capture;
    ASSERT_TRUE(query(pyramid(1.5, 1.5, 1.0, true, 2.7), b, 1));
    EXPECT_EQ(list->triangleCount, 1);
    // One warning for the call, at level 1.
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].level, 1);
    EXPECT_NE(capture.warnings[0].text.find("QocPyramidHeightFieldIntersect"), std::string::npos);
    for (int k = 9; k < 18; ++k)
        EXPECT_EQ(b.vertices[k], 42.0);
    EXPECT_EQ(b.triangles[1].index, 9);
    Buffer none(1);
    EXPECT_FALSE(query(pyramid(1.5, 1.5, 1.0, true, 2.7), none, 0));
    EXPECT_EQ(none.vertices[0], 42.0);
}

TEST_F(QocRGHeightFieldPyramid, QuadTreeRootCoversTheGrid)
{
    std::vector<QoReal> h = hftest::heights(5, 3, [](int i, int j) { return i - 2.0 * j; });
    QocRGHeightFieldSetParameters(field, h.data(), nullptr, 5, 3, 0.5, 2.0, -1.0, 1.0, 0, true, 0);
    QuadTree tree(record());
    ASSERT_TRUE(tree.build());
    const QuadTreeNode& root = *tree.mTree;
    EXPECT_EQ(root.ix0, 0);
    EXPECT_EQ(root.ix1, 5);
    EXPECT_EQ(root.iy0, 0);
    EXPECT_EQ(root.iy1, 3);
    EXPECT_EQ(root.xmin, -1.0);
    EXPECT_EQ(root.xmax, 1.0);
    EXPECT_EQ(root.ymin, 1.0);
    EXPECT_EQ(root.ymax, 5.0);
    EXPECT_EQ(root.zmin, -4.0);
    EXPECT_EQ(root.zmax, 4.0);
    for (const QuadTreeNode* c : root.children)
        EXPECT_EQ(c, nullptr);
}

} // namespace

// Rays against triangle lists served by counting generators.

#include "QocFramework.h"
#include "QocModelPair.h"
#include "QocPrimitives.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two triangles tiling the square x = 2, |y| ≤ 5, |z| ≤ 5, facing −x, with indices 7 and 8,
// and the calls the generators receive.
struct Wall {
    QoReal v[4][3] = {{2, -5, -5}, {2, 5, -5}, {2, 5, 5}, {2, -5, 5}};
    QoReal n[3] = {-1, 0, 0};
    QocUserTriangle tri[2];
    bool serve = true; // the segment generator returns the wall, else nothing
    int segmentCalls = 0, byIndexCalls = 0;

    Wall()
    {
        const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int t = 0; t < 2; ++t) {
            QocUserTriangleInit(&tri[t]);
            for (int k = 0; k < 3; ++k)
                tri[t].vertices[k] = v[corners[t][k]];
            tri[t].normal = n;
            tri[t].index = 7 + t;
        }
    }
};

Wall* wallOf(QocTriangleList* l) { return (Wall*)l->userData; }

int segmentGenerator(QocModelPair* pair, const QoReal*, const QoReal*, QocTriangleList* l)
{
    Wall* w = wallOf(l);
    EXPECT_NE(pair->model2, nullptr);
    ++w->segmentCalls;
    if (!w->serve)
        return 0;
    for (int t = 0; t < 2 && t < l->triangleMaxCount; ++t)
        l->triangleList[t] = w->tri[t];
    l->triangleCount = 2;
    return 1;
}

int byIndexGenerator(QocModelPair*, int count, const int* indices, QocTriangleList* l)
{
    Wall* w = wallOf(l);
    ++w->byIndexCalls;
    if (count != 1 || indices[0] < 7 || indices[0] > 8)
        return 0;
    l->triangleList[0] = w->tri[indices[0] - 7];
    l->triangleCount = 1;
    return 1;
}

class QocTriangleListLineSeg : public ::testing::Test {
protected:
    void SetUp() override
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
        list = QocTriangleListCreate2(10, 10, 10, nullptr, nullptr, segmentGenerator);
        QocTriangleListSetUserData(list, &wall);
        primtest::identity(tm);
        model = primtest::model(list, tm);
        scratch = (QocTriangleList*)QocTriangleListCreate(0, 0, 0, nullptr);
        scratchBuffer.resize(4);
        QocTriangleListSetList(&scratch->m_g, scratchBuffer.data(), 0, 4);
        result = QocLineSegIntersectResult{};
        result.userTriangleList = scratch;
        result.index = -1;
    }
    void TearDown() override
    {
        QocGeometryDestroy(list);
        QocGeometryDestroy(&scratch->m_g);
    }

    int cast(const QoReal s[3], const QoReal e[3])
    {
        QoReal a[3], b[3];
        primtest::apply(tm, s, a);
        primtest::apply(tm, e, b);
        return IxTriangleListLineSegment(&model, a, b, &result, nullptr);
    }

    Wall wall;
    QocGeometryID list = nullptr;
    QoMatrix4 tm;
    QocModel model;
    QocTriangleList* scratch = nullptr;
    std::vector<QocUserTriangle> scratchBuffer;
    QocLineSegIntersectResult result;
};

} // namespace

TEST_F(QocTriangleListLineSeg, SegmentIsSearchedInPiecesOfTheGridSize)
{
    wall.serve = false;
    const struct {
        double grid, start[3], end[3];
        int calls;
    } cases[] = {
        {0.0, {-20, 0, 0}, {20, 0, 0}, 10},   // one step of the grown box's 10.2, raised to 10
        {0.5, {-20, 0, 0}, {20, 0, 0}, 20},   // 10.2 / 0.5
        {0.05, {-20, 0, 0}, {20, 0, 0}, 100}, // 204, lowered to 100
        {0.0, {-20, 0, 0}, {-4.5, 0, 0}, 1},  // 0.6 inside the grown box: one piece
        {0.0, {-20, 6, 0}, {20, 6, 0}, 0},    // misses the grown box
        {0.0, {-20, 0, 0}, {-5.2, 0, 0}, 0},  // ends before it
    };
    for (const auto& c : cases) {
        ((QocTriangleList*)list)->mGridSize = c.grid;
        wall.segmentCalls = 0;
        result.index = 3;
        EXPECT_EQ(cast(c.start, c.end), 0);
        EXPECT_EQ(wall.segmentCalls, c.calls) << c.grid << " " << c.end[0];
        EXPECT_EQ(result.index, -1);
    }
}

TEST_F(QocTriangleListLineSeg, NearestTriangleInEveryPlacement)
{
    std::mt19937 rng(3);
    for (int trial = 0; trial < 6; ++trial) {
        if (trial)
            primtest::randomTransform(rng, tm);
        const QoReal s[3] = {-20, 1, -2}, e[3] = {20, 1, -2};
        ASSERT_EQ(cast(s, e), 1);
        const double local[3] = {2, 1, -2}, normal[3] = {-1, 0, 0};
        double p[3], n[3];
        primtest::apply(tm, local, p);
        primtest::rotate(tm, normal, n);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(result.position[i], p[i], 1e-9);
            EXPECT_NEAR(result.normal[i], n[i], 1e-12);
        }
        EXPECT_NEAR(result.distance, 22.0, 1e-9);
        EXPECT_EQ(result.index, 7);
    }
    QocTriangleListSetLineSegGenerator(list, nullptr);
    const QoReal s[3] = {-20, 1, -2}, e[3] = {20, 1, -2};
    EXPECT_EQ(cast(s, e), 0);
}

TEST_F(QocTriangleListLineSeg, RememberedTriangleIsTriedFirst)
{
    QocTriangleListSetByIndexGenerator(list, byIndexGenerator);
    const QoReal s[3] = {-20, 1, -2}, e[3] = {20, 1, -2};
    ASSERT_EQ(cast(s, e), 1);
    EXPECT_EQ(wall.byIndexCalls, 0); // nothing remembered yet

    // Passed back: the remembered triangle is asked for by index; with any hit accepted the
    // search stops there.
    result.model = &model;
    result.anyHit = 1;
    wall.segmentCalls = 0;
    ASSERT_EQ(cast(s, e), 1);
    EXPECT_EQ(wall.byIndexCalls, 1);
    EXPECT_EQ(wall.segmentCalls, 0);
    EXPECT_EQ(result.index, 7);
    EXPECT_NEAR(result.distance, 22.0, 1e-9);

    // Nearest asked for: the search runs over the shortened segment, and the remembered hit
    // stays the answer when it finds nothing nearer.
    result.anyHit = 0;
    wall.serve = false;
    ASSERT_EQ(cast(s, e), 1);
    EXPECT_EQ(wall.byIndexCalls, 2);
    EXPECT_GT(wall.segmentCalls, 0);
    EXPECT_EQ(result.index, 7);
    EXPECT_NEAR(result.distance, 22.0, 1e-9);

    // A remembered triangle the segment misses is forgotten.
    result.index = 8;
    const QoReal s2[3] = {-20, 3, -4}, e2[3] = {20, 3, -4};
    EXPECT_EQ(cast(s2, e2), 0);
    EXPECT_EQ(result.index, -1);
}

TEST_F(QocTriangleListLineSeg, OneTriangleOfTheListsOwnBuffer)
{
    std::vector<QocUserTriangle> own(2);
    own[0] = wall.tri[0];
    own[1] = wall.tri[1];
    QocTriangleListSetList(list, own.data(), 2, 2);
    const QoReal s[3] = {-20, -1, 2}, e[3] = {20, -1, 2};
    EXPECT_EQ(IxTriangleListTriangleLineSegment(&model, s, e, 0, &result), 0); // the segment crosses triangle 8
    EXPECT_EQ(IxTriangleListTriangleLineSegment(&model, s, e, 1, &result), 1);
    EXPECT_EQ(result.index, 8);
    EXPECT_NEAR(result.distance, 22.0, 1e-9);
    EXPECT_EQ(IxTriangleListTriangleLineSegment(&model, s, e, 2, &result), 0); // the count
    EXPECT_EQ(IxTriangleListTriangleLineSegment(&model, s, e, -1, &result), 0);

    // A count above the capacity: only the capacity's triangles exist.
    QocTriangleListSetList(list, own.data(), 5, 2);
    EXPECT_EQ(IxTriangleListTriangleLineSegment(&model, s, e, 2, &result), 0);
    EXPECT_EQ(IxTriangleListTriangleLineSegment(&model, s, e, 4, &result), 0);
    QocTriangleListSetList(list, own.data(), -3, 2);
    EXPECT_EQ(IxTriangleListTriangleLineSegment(&model, s, e, 0, &result), 0);
}

TEST_F(QocTriangleListLineSeg, GeneratorCountsBeyondTheCapacityAreClamped)
{
    // The generator claims more triangles than the scratch list holds: only those written count.
    std::vector<QocUserTriangle> small(1);
    QocTriangleListSetList(&scratch->m_g, small.data(), 0, 1);
    const QoReal s[3] = {-20, -1, 2}, e[3] = {20, -1, 2}; // crosses triangle 8, the second one
    EXPECT_EQ(cast(s, e), 0);
    const QoReal s2[3] = {-20, 1, -2}, e2[3] = {20, 1, -2};
    EXPECT_EQ(cast(s2, e2), 1);
    EXPECT_EQ(result.index, 7);
}

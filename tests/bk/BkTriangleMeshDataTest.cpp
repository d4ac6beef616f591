// The mesh data's triangle corners.

#include "Bk/BkTriangleMeshData.h"

#include <gtest/gtest.h>

using namespace Bk;

TEST(BkTriangleMeshData, TriangleVertexPointers)
{
    BkTriangleMeshData data;
    for (int k = 0; k < 4; ++k)
        data.mVertices.push_back(BkVector3(k, 2 * k, 0));
    for (int v : {0, 1, 2, 2, 3, 7})
        data.mTriangles.push_back(v);
    const BkReal *a = nullptr, *b = nullptr, *c = nullptr;
    ASSERT_TRUE(data.getTriangleVertexPointers(0, &a, &b, &c));
    EXPECT_EQ(data.mVertices[2].v, c);
    EXPECT_EQ(2.0, b[1]);
    // A vertex index outside the data and a triangle beyond the last.
    EXPECT_FALSE(data.getTriangleVertexPointers(1, &a, &b, &c));
    EXPECT_FALSE(data.getTriangleVertexPointers(2, &a, &b, &c));
    EXPECT_FALSE(data.getTriangleVertexPointers(-1, &a, &b, &c));
    EXPECT_EQ(data.mVertices[0].v, a);
}

#ifndef TESTS_BK_TRIANGLE_MESH_TEST_UTIL_H
#define TESTS_BK_TRIANGLE_MESH_TEST_UTIL_H

// Small meshes and files for the mesh-data and mesh-shape tests.

#include "Bk/BkTriangleMeshData.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

namespace BkTriangleMeshTest {

/// The 12 outward triangles of the box [0, sx] x [0, sy] x [0, sz], counter-clockwise from
/// outside, as 36 corners.
inline std::vector<Bk::BkVector3> boxCorners(double sx = 1, double sy = 1, double sz = 1)
{
    const Bk::BkVector3 p[8] = {{0, 0, 0},  {sx, 0, 0},  {0, sy, 0},  {sx, sy, 0},
                                {0, 0, sz}, {sx, 0, sz}, {0, sy, sz}, {sx, sy, sz}};
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::vector<Bk::BkVector3> corners;
    for (const auto& f : faces)
        for (int k = 0; k < 3; ++k)
            corners.push_back(p[f[k]]);
    return corners;
}

/// Adds triangles by copy, three corners each; the number stored.
inline int addCopies(Bk::BkTriangleMeshData& data, const std::vector<Bk::BkVector3>& corners, double tolerance,
                     size_t skipTriangle = size_t(-1))
{
    int stored = 0;
    for (size_t t = 0; 3 * t + 2 < corners.size(); ++t)
        if (t != skipTriangle)
            stored += data.addTriangle(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2], tolerance) >= 0;
    return stored;
}

/// A file in the test's temporary folder holding text; its path.
inline std::string writeFile(const std::string& name, const std::string& text)
{
    const std::string path = testing::TempDir() + name;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    if (f) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    return path;
}

inline std::string readFile(const std::string& path)
{
    std::string text;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

} // namespace BkTriangleMeshTest

#endif

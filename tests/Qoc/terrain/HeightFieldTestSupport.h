#ifndef TESTS_QOC_HEIGHT_FIELD_TEST_SUPPORT_H
#define TESTS_QOC_HEIGHT_FIELD_TEST_SUPPORT_H

// Height arrays and placed models for test fields.

#include "QoTypes.h"
#include "QocRGHeightField.h"
#include "QocTriangleList.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"

#include <vector>

namespace hftest {

/// nx × ny heights h(i, j), vertex (i, j) at index i + j·nx.
template <class H> std::vector<QoReal> heights(int nx, int ny, H h)
{
    std::vector<QoReal> out((size_t)nx * ny);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            out[(size_t)i + (size_t)j * nx] = h(i, j);
    return out;
}

/// A field over its own heights, placed by tm (the identity unless changed before make).
struct PlacedField {
    QoMatrix4 tm;
    std::vector<QoReal> heights;
    QocRGHeightFieldID field = nullptr;
    QocModel model;

    PlacedField() { primtest::identity(tm); }
    ~PlacedField()
    {
        if (field)
            QocRGHeightFieldDestroy(field);
    }
    PlacedField(const PlacedField&) = delete;
    PlacedField& operator=(const PlacedField&) = delete;

    template <class H> void make(int nx, int ny, double dx, double dy, double x0, double y0, H h)
    {
        heights = hftest::heights(nx, ny, h);
        field = QocRGHeightFieldCreate(heights.data(), nullptr, nx, ny, dx, dy, x0, y0);
        model = primtest::model(field, tm);
    }
    CxRGHeightField_* record() { return reinterpret_cast<CxRGHeightField_*>(field); }
};

/// Storage for n triangles of a list: vertices[0] at three consecutive points, one normal each,
/// every value 42 and every index 9 until written.
struct Buffer {
    std::vector<QocUserTriangle> triangles;
    std::vector<QoReal> vertices, normals;
    explicit Buffer(int n) : triangles(n), vertices(9 * n, 42.0), normals(3 * n, 42.0)
    {
        for (int t = 0; t < n; ++t) {
            QocUserTriangleInit(&triangles[t]);
            triangles[t].vertices[0] = &vertices[9 * t];
            triangles[t].normal = &normals[3 * t];
            triangles[t].index = 9;
        }
    }
};

} // namespace hftest

#endif

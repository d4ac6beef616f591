#ifndef TESTS_QOC_HEIGHT_FIELD_TEST_SUPPORT_H
#define TESTS_QOC_HEIGHT_FIELD_TEST_SUPPORT_H

// Height arrays and placed models for test fields.

#include "QoTypes.h"
#include "QocRGHeightField.h"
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

} // namespace hftest

#endif

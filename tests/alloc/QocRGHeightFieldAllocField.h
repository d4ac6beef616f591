#ifndef TESTS_ALLOC_QOC_RG_HEIGHT_FIELD_ALLOC_FIELD_H
#define TESTS_ALLOC_QOC_RG_HEIGHT_FIELD_ALLOC_FIELD_H

// The collision layer started with the height field's interactions and distances, and a wavy
// 32 × 32 vertex field of cells 0.5 from the origin, destroyed with the record.

#include "QocFramework.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"

#include <math.h>

#include <vector>

namespace hfalloc {

struct WavyField {
    static const int n = 32;
    std::vector<QoReal> heights;
    QocGeometryID field;

    WavyField() : heights(n * n)
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
        QocRGHeightFieldRegisterType();
        QocRGHeightFieldPrimitivesRegisterInteractions();
        QocPrimitiveRGHeightFieldRegisterDistance();
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                heights[i + j * n] = 0.3 * sin(0.4 * i) * cos(0.3 * j);
        field = QocRGHeightFieldCreate(heights.data(), nullptr, n, n, 0.5, 0.5, 0, 0);
    }
    ~WavyField() { QocGeometryDestroy(field); }
    WavyField(const WavyField&) = delete;
    WavyField& operator=(const WavyField&) = delete;
};

} // namespace hfalloc

#endif

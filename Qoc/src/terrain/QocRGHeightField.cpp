#include "QocRGHeightField.h"

#include "QoMemoryAPI.h"

namespace {

CxRGHeightField_* asField(QocRGHeightFieldID g) { return reinterpret_cast<CxRGHeightField_*>(g); }

} // namespace

QocRGHeightFieldID QocRGHeightFieldCreate(QoReal* heightArray, bool* cellsDisabledArray, int xVertexCount,
                                          int yVertexCount, QoReal xIncrement, QoReal yIncrement, QoReal x0, QoReal y0)
{
    CxRGHeightField_* f = static_cast<CxRGHeightField_*>(QoMemoryAPI.create(sizeof(CxRGHeightField_)));
    if (!f) {
        return nullptr;
    }
    QocGeometryInitObject(&f->m_g, kQocGeometryRGHeightField);
    f->m_heightArray = heightArray;
    f->m_cellsDisabledArray = cellsDisabledArray;
    f->m_xNbVertices = xVertexCount;
    f->m_yNbVertices = yVertexCount;
    f->m_xIncrement = xIncrement;
    f->m_yIncrement = yIncrement;
    f->m_x0 = x0;
    f->m_y0 = y0;
    return &f->m_g;
}

void QocRGHeightFieldGetParameters(QocRGHeightFieldID g, QoReal** heightArray, bool** cellsDisabledArray,
                                   int* xVertexCount, int* yVertexCount, QoReal* xIncrement, QoReal* yIncrement,
                                   QoReal* x0, QoReal* y0)
{
    const CxRGHeightField_* f = asField(g);
    *heightArray = f->m_heightArray;
    *cellsDisabledArray = f->m_cellsDisabledArray;
    *xVertexCount = f->m_xNbVertices;
    *yVertexCount = f->m_yNbVertices;
    *xIncrement = f->m_xIncrement;
    *yIncrement = f->m_yIncrement;
    *x0 = f->m_x0;
    *y0 = f->m_y0;
}

void QocRGHeightFieldDestroy(QocRGHeightFieldID g)
{
    if (g) {
        QoMemoryAPI.destroy(asField(g));
    }
}

void QocRGHeightFieldRegisterType() {}

void QocRGHeightFieldPrimitivesRegisterInteractions() {}

void QocPrimitiveRGHeightFieldRegisterDistance() {}

// Distances from a primitive to a height field: the cells under the primitive first, then a
// window widened by the distance found, where a farther cell is tried only when one of its
// vertices rises high enough to beat the best triangle.

#include "terrain/QocRGHeightFieldDistance.h"

#include "QocBox.h"
#include "QocCylinder.h"
#include "QocInteractions.h"
#include "QocModel.h"
#include "QocPrimitiveTriangleDistance.h"
#include "QocSphere.h"
#include "math/lsTransform.h"

#include <float.h>
#include <math.h>

namespace {

bool anyEnabled(const CxRGHeightField_* g, int i0, int i1, int j0, int j1)
{
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i)
            if (!CxRGHeightFieldGetCellDisabled(g, i, j))
                return true;
    return false;
}

// One axis of the distance window: beside the grid the nearest column (row) alone.
bool distanceAxis(QoReal lo, QoReal hi, QoReal origin, QoReal length, QoReal inv, int tiles, int& a0, int& a1)
{
    if (tiles < 1 || isnan(lo) || isnan(hi))
        return false;
    if (origin > hi) {
        a0 = 0;
        a1 = 1;
        return true;
    }
    if (lo > origin + length) {
        a0 = tiles - 1;
        a1 = tiles;
        return true;
    }
    return CxRGHeightFieldWindowAxis(lo, hi, origin, length, inv, tiles, a0, a1);
}

// The search state of one distance call.
struct Search {
    const CxRGHeightField_* field;
    QocGeometryID primitive;
    const lsTransform* primitiveTM; // the primitive's world transform
    lsTransform fieldInPrimitive;   // rows: the field's frame in the primitive's
    lsTransform primitiveInField;
    QocDistanceResult* result;
    QoReal zRef; // field-frame z of the best point on the field

    // Triangle k of cell (i, j) against the primitive; true when it improves the result. The
    // scratch starts at the best lower bound, so the box and cylinder reject farther triangles
    // early; one triangle's distance is exact, so the upper bound follows the lower one.
    bool triangle(int i, int j, int k, const lsVec3 v[3])
    {
        QoReal* tri[3] = {const_cast<QoReal*>(v[0].ptr()), const_cast<QoReal*>(v[1].ptr()),
                          const_cast<QoReal*>(v[2].ptr())};
        QocDistanceResult scratch = *result;
        if (!primTriDist(primitive, tri, nullptr, fieldInPrimitive.m, scratch) ||
            !(scratch.distanceLB < result->distanceLB))
            return false;
        result->distanceLB = result->distanceUB = scratch.distanceLB;
        const lsVec3 p1 = primitiveTM->transform(lsVec3(scratch.point1)),
                     p2 = primitiveTM->transform(lsVec3(scratch.point2));
        for (int c = 0; c < 3; ++c) {
            result->point1[c] = p1[c];
            result->point2[c] = p2[c];
        }
        zRef = primitiveInField.transform(lsVec3(scratch.point2))[2];
        result->element1.tag = -1;
        result->element2.tag = 2 * (j * field->m_xNbTiles + i) + k;
        return true;
    }

    // Window 1: every enabled cell; once the lower bound is at or below min, the rest of the row
    // is skipped.
    void inner(const int w[4], QoReal min)
    {
        for (int j = w[2]; j < w[3]; ++j)
            for (int i = w[0]; i < w[1]; ++i) {
                if (CxRGHeightFieldGetCellDisabled(field, i, j))
                    continue;
                bool improved = false;
                for (int k = 0; k < 2; ++k) {
                    lsVec3 v[3];
                    CxRGHeightFieldGetTriangle(field, i, j, k, v);
                    improved = triangle(i, j, k, v) || improved;
                }
                if (improved && min >= result->distanceLB)
                    break;
            }
    }

    // Window 2 outside window 1: a cell di columns or dj rows away is tried only when one of a
    // triangle's vertices rises above zRef + max(di·dx, dj·dy).
    void outer(const int w1[4], const int w2[4])
    {
        const QoReal z0 = zRef;
        for (int j = w2[2]; j < w2[3]; ++j)
            for (int i = w2[0]; i < w2[1]; ++i) {
                const int di = i < w1[0] ? w1[0] - i : (i >= w1[1] ? i - w1[1] + 1 : 0);
                const int dj = j < w1[2] ? w1[2] - j : (j >= w1[3] ? j - w1[3] + 1 : 0);
                if ((di == 0 && dj == 0) || CxRGHeightFieldGetCellDisabled(field, i, j))
                    continue;
                const QoReal threshold = z0 + fmax(di * field->m_xIncrement, dj * field->m_yIncrement);
                for (int k = 0; k < 2; ++k) {
                    lsVec3 v[3];
                    CxRGHeightFieldGetTriangle(field, i, j, k, v);
                    if (v[0][2] > threshold || v[1][2] > threshold || v[2][2] > threshold)
                        triangle(i, j, k, v);
                }
            }
    }
};

// The coarse answer from model 1's bounding sphere when it lies farther above m_zMax than max.
bool coarse(QocModel* m1, const CxRGHeightField_* f, const lsTransform& fieldTM, QoReal max, QocDistanceResult* r)
{
    QoReal centre[3], radius;
    QocModelGetBSphere(m1, centre, &radius);
    const lsVec3 c = fieldTM.inverseTransform(lsVec3(centre));
    const QoReal gap = c[2] - radius - f->m_zMax;
    if (!(gap > max))
        return false;
    r->distanceLB = r->distanceUB = gap;
    const lsVec3 p1 = fieldTM.transform(lsVec3(c[0], c[1], c[2] - radius)),
                 p2 = fieldTM.transform(lsVec3(c[0], c[1], f->m_zMax));
    for (int k = 0; k < 3; ++k) {
        r->point1[k] = p1[k];
        r->point2[k] = p2[k];
    }
    return true;
}

} // namespace

bool primTriDist(QocGeometryID geometry, QoReal* const tri[3], const QoReal* normal, const QoVector4 tm[4],
                 QocDistanceResult& result)
{
    const QoI16 type = geometry->mID;
    if (type == QocBoxGetTypeId())
        return boxTriDist3(geometry, tri, normal, tm, result) != 0;
    if (type == QocSphereGetTypeId())
        return sphereTriDist3(geometry, tri, normal, tm, result) != 0;
    if (type == QocCylinderGetTypeId())
        return cylinderTriDist3(geometry, tri, normal, tm, result) != 0;
    result.distanceLB = DBL_MAX;
    result.distanceUB = -DBL_MAX;
    return false;
}

bool CxRGHeightFieldFindIndicesOfInterestForDistance(const CxRGHeightField_* g, const QoReal* bounds, int& ix0,
                                                     int& ix1, int& iy0, int& iy1)
{
    int a0, a1, b0, b1;
    if (!distanceAxis(bounds[0], bounds[1], g->m_x0, g->m_xLength, g->m_InvXIncrement, g->m_xNbTiles, a0, a1) ||
        !distanceAxis(bounds[2], bounds[3], g->m_y0, g->m_yLength, g->m_InvYIncrement, g->m_yNbTiles, b0, b1))
        return false;
    bool found = !g->m_cellsDisabledArray || anyEnabled(g, a0, a1, b0, b1);
    // Widen ring by ring, checking only the added columns and rows.
    while (!found) {
        const int n0 = a0 > 0 ? a0 - 1 : a0, n1 = a1 < g->m_xNbTiles ? a1 + 1 : a1;
        const int m0 = b0 > 0 ? b0 - 1 : b0, m1 = b1 < g->m_yNbTiles ? b1 + 1 : b1;
        if (n0 == a0 && n1 == a1 && m0 == b0 && m1 == b1)
            break;
        found = (n0 < a0 && anyEnabled(g, n0, n0 + 1, m0, m1)) || (n1 > a1 && anyEnabled(g, n1 - 1, n1, m0, m1)) ||
                (m0 < b0 && anyEnabled(g, n0, n1, m0, m0 + 1)) || (m1 > b1 && anyEnabled(g, n0, n1, m1 - 1, m1));
        a0 = n0;
        a1 = n1;
        b0 = m0;
        b1 = m1;
    }
    ix0 = a0;
    ix1 = a1;
    iy0 = b0;
    iy1 = b1;
    return found;
}

void QocPrimitiveRGHeightFieldApproximateDistance(QocModelPair* pair, QocDistanceRequest* request,
                                                  QocDistanceResult* result)
{
    QocModel* m1 = pair->model1;
    Search s;
    s.field = reinterpret_cast<const CxRGHeightField_*>(QocModelGetGeometry(pair->model2));
    s.primitive = QocModelGetGeometry(m1);
    s.primitiveTM = &lsTransformFrom(QocModelGetTransformPtr(m1));
    const lsTransform& fieldTM = lsTransformFrom(QocModelGetTransformPtr(pair->model2));
    s.fieldInPrimitive.thisIsFirstThenInverseSecond(fieldTM, *s.primitiveTM);
    s.primitiveInField.thisIsFirstThenInverseSecond(*s.primitiveTM, fieldTM);
    s.result = result;
    s.zRef = 0.0;

    QoReal bounds[4];
    QocGeometryGetXYAABB(s.primitive, s.primitiveInField.m, bounds);
    int w1[4];
    // False when every cell is disabled (or the bounds are broken): nothing below would be found.
    const bool found = CxRGHeightFieldFindIndicesOfInterestForDistance(s.field, bounds, w1[0], w1[1], w1[2], w1[3]);
    if (request->max < DBL_MAX && coarse(m1, s.field, fieldTM, request->max, result))
        return;
    result->distanceLB = DBL_MAX;
    result->distanceUB = -DBL_MAX;
    if (!found)
        return;
    s.inner(w1, request->min);

    const QoReal L = result->distanceLB;
    if (!(L > request->min) || L == DBL_MAX)
        return;
    const QoReal wider[4] = {bounds[0] - L, bounds[1] + L, bounds[2] - L, bounds[3] + L};
    int w2[4];
    if (CxRGHeightFieldFindIndicesOfInterestForDistance(s.field, wider, w2[0], w2[1], w2[2], w2[3]))
        s.outer(w1, w2);
}

void QocSphereRGHeightFieldRegisterDistance()
{
    QocInteractionTableRegisterApproximateDistanceFn(QocSphereGetTypeId(), CxRGHeightFieldGetTypeId(),
                                                     QocPrimitiveRGHeightFieldApproximateDistance);
}

void QocBoxRGHeightFieldRegisterDistance()
{
    QocInteractionTableRegisterApproximateDistanceFn(QocBoxGetTypeId(), CxRGHeightFieldGetTypeId(),
                                                     QocPrimitiveRGHeightFieldApproximateDistance);
}

void QocCylinderRGHeightFieldRegisterDistance()
{
    QocInteractionTableRegisterApproximateDistanceFn(QocCylinderGetTypeId(), CxRGHeightFieldGetTypeId(),
                                                     QocPrimitiveRGHeightFieldApproximateDistance);
}

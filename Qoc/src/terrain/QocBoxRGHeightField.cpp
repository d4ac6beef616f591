// A box (model 1) against a height field (model 2): the box's lowest point, when sunk below the
// surface, gives one contact straight up the field's axis; then every triangle of the cells under
// the box runs through the box-triangle kernel in the box's frame.

#include "terrain/QocRGHeightFieldContacts.h"

#include "QocBox.h"
#include "math/QocBoxTriangle.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocTriangleListLoop.h"

namespace {

// The box's lowest point along the field's z, when it lies below the surface within the
// thin-surface rule: a contact at the surface under it with the field's z axis as its normal.
bool deepPointContact(const qochf::PairFrames& f, QocContact& out)
{
    const lsVec3 down = f.primitiveTM->inverseTransformWithoutTranslate(-f.fieldTM->axis(2));
    lsVec3 lowest;
    QocBoxMaximumPointLocal(f.primitive, down.ptr(), lowest.ptr());
    const lsVec3 p = f.primitiveInField.transform(lowest);
    QoReal h;
    if (!CxRGHeightFieldGetHeightAtLocal(f.field, p[0], p[1], h) || !qochf::belowSurface(f.field, p[2] - h))
        return false;
    qocpair::writeContact(&out, f.fieldTM->transform(lsVec3(p[0], p[1], h)), f.fieldTM->axis(2), p[2] - h, 0x0201, 1,
                          -1, -1);
    return true;
}

} // namespace

bool collideAABBTri(const CxTriangleNE& tri, const QoReal h[3], QoReal tolerance, const lsTransform& boxTM,
                    QocIntersectResult* result)
{
    QocTriKernelOutput o;
    if (!OverlapOBBTri(o.sep, o.n, o.pn, o.pEnd, o.sEnd, o.dims, tolerance, h, tri, o.tEnd, kQocTriangleKernelRoom))
        return false;
    const lsVec3 nW = boxTM.transformWithoutTranslate(tri.mNormal);
    for (int a = 0; a < 3; ++a)
        result->normal[a] += nW[a];
    const int capacity = qochf::capacityOf(result);
    return qocprim::writeKernelPoints(o, boxTM, nW, tolerance, -1, tri.mIndex, result->contacts, result->contactCount,
                                      capacity) > 0;
}

bool BoxRGHeightFieldFn(QocIntersectResult* result, QocModel* model1, QocModel* model2, QoReal tolerance, void*)
{
    const qochf::PairFrames f(model1, model2);
    qochf::CellWindow w;
    if (!qochf::startPair(result, f, w))
        return false;
    const bool touchOnly = qochf::contactRoom(result) == 0;
    const int capacity = qochf::capacityOf(result);

    if (capacity > 0 || touchOnly) {
        QocContact deep;
        if (deepPointContact(f, deep)) {
            if (touchOnly)
                return true;
            result->contacts[0] = deep;
            f.fieldTM->axis(2).get(result->normal);
            result->contactCount = 1;
        }
    }

    const QoReal* h = QocBoxGetRadii(f.primitive);
    bool touched = false;
    qochf::forEachEnabledCell(f.field, w, [&](int i, int j) {
        for (int k = 0; k < 2 && result->contactCount < capacity; ++k) {
            lsVec3 q[3];
            CxTriangleNE tri;
            qochf::loadTriangle(f.field, i, j, k, &f.fieldInPrimitive, tri, q);
            if (collideAABBTri(tri, h, tolerance, *f.primitiveTM, result) && touchOnly) {
                touched = true;
                return false;
            }
        }
        return result->contactCount < capacity;
    });
    if (touched) {
        qocpair::clearCounts(result);
        return true;
    }
    qochf::checkBuffer(gQocBoxRGHeightFieldContactBufferSize, result->contactCount, capacity, "BoxHeightField");
    qochf::normaliseResultNormal(result);
    return result->contactCount != 0;
}

int QocBoxRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result)
{
    return qochf::runOnScratch(p, result, gQocBoxRGHeightFieldContactBufferSize, BoxRGHeightFieldFn);
}

QoBool QocBoxRGHeightFieldRegisterInteraction()
{
    return qocpair::registerPair(QocBoxGetTypeId(), CxRGHeightFieldGetTypeId(), QocBoxRGHeightFieldIntersect, nullptr);
}

// A capsule (model 1) against a height field (model 2): the bottoms of its two end spheres, when
// sunk below the surface, give end contacts; then the triangles whose planes cross the capsule's
// box run through the capsule-triangle kernel in world coordinates. Triangle contacts
// deeper than the deepest end are raised to it, since the ends measure the depth straight down.

#include "terrain/QocRGHeightFieldContacts.h"

#include <math.h>

#include "QocCapsule.h"
#include "math/QocTriangleContacts.h"
#include "primitives/QocPairSupport.h"

namespace {

// Whether the plane of tri (world coordinates) passes through the capsule's box, of half extents
// (r, r, hh + r) about its axes; P is a vertex of the triangle. The box reaches over the end
// spheres: a capsule standing on a slope touches it with an end sphere only, where the end's
// straight-down test does not reach yet.
bool planeCrossesBox(const CxTriangleNE& tri, const lsVec3& P, const lsTransform& tm, QoReal r, QoReal hh)
{
    const lsVec3& n = tri.mNormal;
    return fabs(n.dot(P - tm.t())) <
           fabs(n.dot(tm.axis(2))) * (hh + r) + fabs(n.dot(tm.axis(0))) * r + fabs(n.dot(tm.axis(1))) * r;
}

} // namespace

bool CapsuleRGHeightFieldFn(QocIntersectResult* result, QocModel* model1, QocModel* model2, QoReal tolerance, void*)
{
    const qochf::PairFrames f(model1, model2);
    qochf::CellWindow w;
    if (!qochf::startPair(result, f, w))
        return false;
    const QoReal r = QocCapsuleGetRadius(f.primitive), hh = QocCapsuleGetHalfLength(f.primitive);
    const int capacity = qochf::capacityOf(result);
    const bool touchOnly = qochf::contactRoom(result) == 0;

    // The end spheres' bottoms: the first end (+ half length) carries element 1, the second −1.
    const lsVec3 centre = f.primitiveInField.t(), axis = f.primitiveInField.axis(2);
    QoReal criticalDepth = 0.0;
    bool anyEnd = false;
    for (int e = 0; e < 2; ++e) {
        const lsVec3 bottom = centre + axis * (e == 0 ? hh : -hh) - lsVec3(0.0, 0.0, r);
        QocContact end;
        if (!qochf::endContact(f, bottom, e == 0 ? 1 : -1, end))
            continue;
        if (capacity == 0 || touchOnly) {
            qocpair::clearCounts(result);
            return true;
        }
        if (result->contactCount < capacity)
            result->contacts[result->contactCount++] = end;
        if (!anyEnd || end.separation < criticalDepth)
            criticalDepth = end.separation;
        anyEnd = true;
    }

    const lsTransform& tm = *f.primitiveTM;
    qochf::forEachEnabledCell(f.field, w, [&](int i, int j) {
        for (int k = 0; k < 2 && result->contactCount < capacity; ++k) {
            lsVec3 q[3];
            CxTriangleNE tri;
            qochf::loadTriangle(f.field, i, j, k, f.fieldTM, tri, q);
            // Vertex (i + 1, j): the second of the lower triangle, the first of the upper.
            if (planeCrossesBox(tri, q[k == 0 ? 1 : 0], tm, r, hh))
                CapsuleCxTriangleNEIntersect(result, tri, r, hh, tm, tolerance, 0.0);
        }
        return result->contactCount < capacity;
    });
    qochf::checkBuffer(gQocCapsuleRGHeightFieldContactBufferSize, result->contactCount, capacity, "CapsuleHeightField");
    if (result->contactCount == 0)
        return false;
    if (anyEnd)
        for (int c = 0; c < result->contactCount; ++c)
            if (result->contacts[c].separation < criticalDepth)
                result->contacts[c].separation = criticalDepth;
    qochf::normaliseResultNormal(result);
    QocContactSimplifyResult(result);
    return true;
}

int QocCapsuleRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result)
{
    return qochf::runOnScratch(p, result, gQocCapsuleRGHeightFieldContactBufferSize, CapsuleRGHeightFieldFn);
}

QoBool QocCapsuleRGHeightFieldRegisterInteraction()
{
    return qocpair::registerPair(QocCapsuleGetTypeId(), CxRGHeightFieldGetTypeId(), QocCapsuleRGHeightFieldIntersect,
                                 nullptr);
}

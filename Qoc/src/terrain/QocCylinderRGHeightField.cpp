// A cylinder (model 1) against a height field (model 2): the triangles whose planes cross the
// cylinder's box run through the cylinder-triangle kernel in the cylinder's frame. The lowest
// points of its two end faces, when sunk below the surface, stand in for the triangle contacts
// only where the kernel finds none (a cylinder sunk past a cell's triangles).

#include "terrain/QocRGHeightFieldContacts.h"

#include <math.h>

#include "QocCylinder.h"
#include "math/QocBoxTriangle.h"
#include "math/QocCylinderTriangle.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocPrimitiveShared.h"
#include "primitives/QocTriangleListLoop.h"

namespace {

// Axes closer to the field's z than this cosine keep the end-face centres as end points.
const QoReal kUprightCos = 0.99;

// The two end points in the field's frame: the face centres, or for a tilted axis the rim point
// of each face lowest along the field's z.
void endPoints(const qochf::PairFrames& f, QoReal r, lsVec3 ends[2])
{
    QocCylinderGetEndCenters(f.primitive, f.primitiveInField.m, ends[0].ptr(), ends[1].ptr());
    const lsVec3 a = f.primitiveInField.axis(2);
    if (!(fabs(a[2]) < kUprightCos))
        return;
    const lsVec3 down = qochf::unitOrZero(lsVec3(0.0, 0.0, 1.0) - a * a[2]) * r;
    ends[0] -= down;
    ends[1] -= down;
}

// The triangle cells under the cylinder, in its frame, into buffer[count..room).
struct CylinderCells {
    const qochf::PairFrames& f;
    const QocCylinder* cyl;
    QoReal eps;
    QocContact* buffer;
    int room;
    int count = 0;

    // Whether the plane of tri passes through the cylinder's box (r, r, hh) about its origin.
    bool planeCrossesBox(const CxTriangleNE& tri) const
    {
        const lsVec3& n = tri.mNormal;
        return fabs(n.dot(tri.v(0))) < fabs(n[2]) * cyl->mRz + fabs(n[0]) * cyl->mR + fabs(n[1]) * cyl->mR;
    }
    void triangle(int i, int j, int k, QocIntersectResult* result)
    {
        lsVec3 q[3];
        CxTriangleNE tri;
        qochf::loadTriangle(f.field, i, j, k, &f.fieldInPrimitive, tri, q);
        if (!planeCrossesBox(tri))
            return;
        QocTriKernelOutput o;
        if (!OverlapCylTri(o.sep, o.n, o.pn, o.pEnd, o.dims, eps, cyl->mR, cyl->mRz, tri,
                           cyl->mMaxEdgeCosForEdgeContact, cyl->mCullContactAtFlatEdge, o.sEnd, o.tEnd,
                           kQocTriangleKernelRoom))
            return;
        const lsVec3 nW = f.primitiveTM->transformWithoutTranslate(o.n);
        qocprim::writeKernelPoints(o, *f.primitiveTM, nW, HUGE_VAL, -1, tri.mIndex, buffer, count, room);
        for (int a = 0; a < 3; ++a)
            result->normal[a] += nW[a];
    }
};

} // namespace

int QocCylinderRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result)
{
    const int size = qochf::readBufferSize(gQocCylinderRGHeightFieldContactBufferSize);
    const qochf::PairFrames f(p->model1, p->model2);
    qochf::CellWindow w;
    if (!qochf::startPair(result, f, w))
        return 0;
    const QocCylinder* cyl = reinterpret_cast<const QocCylinder*>(f.primitive);
    const bool touchOnly = QocPairContactRoom(p, result) == 0;

    lsVec3 ends[2];
    endPoints(f, cyl->mR, ends);
    QocContact endContacts[2];
    int endCount = 0;
    for (int e = 0; e < 2; ++e) {
        if (!qochf::endContact(f, ends[e], -1, endContacts[endCount]))
            continue;
        if (result->contactMaxCount == 0 || touchOnly)
            return 1;
        ++endCount;
    }

    int room = 0;
    QocContact* buffer = qocprim::listContactBuffer(size, room);
    // The kernel runs with a thousandth of the pair's tolerance, as on a triangle list.
    CylinderCells cells{f, cyl, QocPairContactTolerance(p) / 1000.0, buffer, room};
    qochf::forEachEnabledCell(f.field, w, [&](int i, int j) {
        for (int k = 0; k < 2 && cells.count < room; ++k)
            cells.triangle(i, j, k, result);
        return cells.count < room;
    });
    int count = cells.count;
    if (count == 0 && endCount == 0)
        return 0;
    if (count == 0) {
        // The end contacts stand in, the last one first; the first one made gives the normal.
        for (int e = endCount - 1; e >= 0 && count < room; --e)
            buffer[count++] = endContacts[e];
        for (int a = 0; a < 3; ++a)
            result->normal[a] = endContacts[0].normal[a];
    }
    if (room > 0)
        qochf::checkBuffer(gQocCylinderRGHeightFieldContactBufferSize, count, room, "CylinderHeightField");
    if (touchOnly) {
        qocpair::clearCounts(result);
        return 1;
    }
    count = count > 0 ? QocContactSimplify(result->normal, buffer, count, result) : 0;
    qochf::normaliseResultNormal(result);
    return count > 0 ? 1 : 0;
}

QoBool QocCylinderRGHeightFieldRegisterInteraction()
{
    return qocpair::registerPair(QocCylinderGetTypeId(), CxRGHeightFieldGetTypeId(), QocCylinderRGHeightFieldIntersect,
                                 nullptr);
}

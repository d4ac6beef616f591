#include "math/QocPyramid.h"

#include "QocModel.h"
#include "QocModelPair.h"
#include "QocTriangleList.h"
#include "math/lsTransform.h"

void QocPyramidGetEnds(const QocPyramid* p, QoReal ends[4][3])
{
    const QoReal corner[4][2] = {{p->xmin, p->ymin}, {p->xmax, p->ymin}, {p->xmax, p->ymax}, {p->xmin, p->ymax}};
    for (int i = 0; i < 4; ++i) {
        ends[i][0] = corner[i][0];
        ends[i][1] = corner[i][1];
        ends[i][2] = p->zmax;
    }
}

int QocPyramidTriangleListIntersect(const QocPyramid* p, QocModel* model, QocTriangleList* list)
{
    QocTriangleList* L = list ? list : reinterpret_cast<QocTriangleList*>(QocModelGetGeometry(model));
    L->triangleCount = 0;

    // M maps pyramid points into the list's frame: the pyramid's frame, then the inverse of the model's.
    lsTransform M;
    M.thisIsFirstThenInverseSecond(lsTransformFrom(p->tm), lsTransformFrom(QocModelGetTransformPtr(model)));

    QoReal endsArray[4][3];
    QocPyramidGetEnds(p, endsArray);
    lsVec3 ends[4];
    lsVec3 low = M.t(), high = M.t();
    for (int i = 0; i < 4; ++i) {
        ends[i] = lsVec3(endsArray[i]);
        const lsVec3 q = M.transform(ends[i]);
        for (int k = 0; k < 3; ++k) {
            if (q[k] < low[k])
                low[k] = q[k];
            if (q[k] > high[k])
                high[k] = q[k];
        }
    }

    QocModelPair pair = {};
    pair.model2 = model;
    if (!L->triangleListAABBGenerator || !L->triangleListAABBGenerator(&pair, low.ptr(), high.ptr(), L)) {
        return 0;
    }
    const int n = L->triangleCount < L->triangleMaxCount ? L->triangleCount : L->triangleMaxCount;

    // The side planes pass through the apex; with xmax > xmin, ymax > ymin and zmax > 0 their
    // normals point inwards. A zero normal (a degenerate pyramid) is left zero: every vertex passes it.
    // Dot products do not change under a rotation, so instead of taking every triangle into the
    // pyramid's frame, the apex and the plane normals are taken into the list's frame once:
    // (R·n)·(R·(v − a)) = n·(v − a) with a the apex there.
    const lsVec3 apex = M.t();
    lsVec3 side[4];
    for (int k = 0; k < 4; ++k) {
        lsVec3 normal = ends[k].cross(ends[(k + 1) % 4]);
        normal.normalize();
        side[k] = M.transformWithoutTranslate(normal);
    }

    // Kept triangles move to the front in order; kept never passes i, so nothing is overwritten
    // before it is read.
    int kept = 0;
    QocUserTriangle* triangles = L->triangleList;
    for (int i = 0; i < n; ++i) {
        const QocUserTriangle& t = triangles[i];
        const lsVec3 normal(t.normal);
        // Facing the apex: normal·v < 0 at every vertex, in vertex order; most triangles that
        // fail, fail at the first, so the others are only read when needed.
        const lsVec3 v0 = lsVec3(t.vertices[0]) - apex;
        if (!(normal.dot(v0) < 0.0))
            continue;
        const lsVec3 v1 = lsVec3(t.vertices[1]) - apex;
        if (!(normal.dot(v1) < 0.0))
            continue;
        const lsVec3 v2 = lsVec3(t.vertices[2]) - apex;
        if (!(normal.dot(v2) < 0.0))
            continue;
        bool inside = true;
        for (int k = 0; k < 4 && inside; ++k) {
            inside = side[k].dot(v0) >= 0.0 || side[k].dot(v1) >= 0.0 || side[k].dot(v2) >= 0.0;
        }
        if (inside) {
            if (kept != i) {
                triangles[kept] = t;
            }
            ++kept;
        }
    }
    L->triangleCount = kept;
    return kept > 0 ? 1 : 0;
}

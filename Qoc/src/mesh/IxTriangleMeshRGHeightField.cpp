// The mesh against a height field: the cells under the mesh's box, each enabled one as its two
// triangles brought into the mesh's frame, descend the mesh's tree as a triangle list's do.
// A contact carries the mesh triangle and the field triangle 2·(j·T + i) + k of cell (i, j),
// T the cells along x, k 0 for the lower triangle and 1 for the upper.

#include "QocInteractions.h"
#include "QocRGHeightField.h"
#include "QocTriangleMesh.h"
#include "frame/QocPairRules.h"
#include "mesh/IxTriangleMeshPrimitives.h"
#include "mesh/IxTriangleMeshTriList.h"
#include "primitives/QocPairSupport.h"
#include "terrain/CxRGHeightField.h"

namespace {

// The walk over the cell window, with what every triangle shares.
struct FieldWalk {
    QocIntersectResult* result;
    const CxRGHeightField_* field;
    const CxTriangleMesh* mesh;
    const BVNode* root;
    lsTransform fieldInMesh;
    lsReal tolerance;
    CullInfo cull;
    bool touchTest;

    bool full() const { return (uint64_t)result->contactCount >= result->contactMaxCount; }

    lsVec3 vertex(int i, int j) const
    {
        lsVec3 v;
        CxRGHeightFieldGetVertex(field, v, i, j);
        return fieldInMesh.transform(v);
    }

    // Triangle k of cell (i, j) on the copies q; 1 for a touch answered, -1 to stop, 0 to go on.
    int triangle(CxTriangleNE& tri, const lsVec3* q, int i, int j, int k)
    {
        if (k == 0)
            tri.SetVertices(&q[0], &q[1], &q[2]);
        else
            tri.SetVertices(&q[1], &q[3], &q[2]);
        tri.ComputeAll();
        tri.SetIndex(2 * (j * field->m_xNbTiles + i) + k);
        QoReal s[3], c[3];
        CxRGHeightFieldGetSinCos(field, i, j, k, s, c);
        tri.SetEdgeAngles(lsVec3(c), lsVec3(s));
        if (!IxTriangleFinite(tri))
            return 0;
        IxBVNodeTriangle(result, &tri, mesh, root, tolerance, &cull);
        if (result->contactCount <= 0)
            return 0;
        if (touchTest) {
            qocpair::clearCounts(result);
            return 1;
        }
        return full() ? -1 : 0;
    }

    // The cell's two triangles, the upper reusing the lower's second and third vertex.
    int cell(int i, int j)
    {
        if (CxRGHeightFieldGetCellDisabled(field, i, j))
            return 0;
        lsVec3 q[4] = {vertex(i, j), vertex(i + 1, j), vertex(i, j + 1), lsVec3()};
        CxTriangleNE tri;
        tri.flatten();
        const int lower = triangle(tri, q, i, j, 0);
        if (lower != 0)
            return lower;
        q[3] = vertex(i + 1, j + 1);
        return triangle(tri, q, i, j, 1);
    }

    // 1 when a touch test was answered.
    int run(int ix0, int ix1, int iy0, int iy1)
    {
        for (int j = iy0; j < iy1; ++j) {
            if (full())
                return 0;
            for (int i = ix0; i < ix1; ++i) {
                const int r = cell(i, j);
                if (r > 0)
                    return 1;
                if (r < 0 || full())
                    return 0;
            }
        }
        return 0;
    }
};

} // namespace

int QocTriangleMeshRGHeightFieldIntersect(QocModelPair* p, QocIntersectResult* result)
{
    for (int k = 0; k < 3; ++k)
        result->normal[k] = 0.0;
    qocpair::clearCounts(result);
    const CxTriangleMesh* mesh = IxMeshOf(p->model1);
    const BVNode* root = IxMeshRoot(mesh);
    const CxRGHeightField_* field = (const CxRGHeightField_*)QocModelGetGeometry(p->model2);
    if (!root || !field)
        return 0;
    const lsTransform& meshTM = IxMeshModelFrame(p->model1);
    const lsTransform& fieldTM = IxMeshModelFrame(p->model2);
    QoMatrix4 meshInField;
    lsTransformFrom(meshInField).thisIsFirstThenInverseSecond(meshTM, fieldTM);
    QoReal lo[3], hi[3], bounds[6];
    QocGeometryGetAABB(QocModelGetGeometry(p->model1), meshInField, lo, hi, bounds);
    int ix0, ix1, iy0, iy1;
    if (!CxRGHeightFieldFindIndicesOfInterest(field, bounds, ix0, ix1, iy0, iy1))
        return 0;

    FieldWalk walk;
    walk.result = result;
    walk.field = field;
    walk.mesh = mesh;
    walk.root = root;
    walk.fieldInMesh.thisIsFirstThenInverseSecond(fieldTM, meshTM);
    walk.tolerance = QocPairContactTolerance(p);
    walk.cull = IxMeshCullInfo(mesh);
    walk.touchTest = QocPairContactRoom(p, result) == 0;
    {
        IxTouchBuffer lent(result, walk.touchTest);
        if (walk.run(ix0, ix1, iy0, iy1))
            return 1;
    }
    return IxFinishTriangleContacts(result, meshTM);
}

int QocTriangleMeshRGHeightFieldRegisterInteraction()
{
    return qocpair::registerPair(QocTriangleMeshGetTypeId(), QocRGHeightFieldGetTypeId(),
                                 QocTriangleMeshRGHeightFieldIntersect, nullptr);
}

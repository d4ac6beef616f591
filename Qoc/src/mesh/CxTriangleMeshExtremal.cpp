/*
 * Finds the vertices that lie furthest along and against an axis by comparing dot products. The
 * searches share one accumulator that writes straight into the caller's outputs, and they differ
 * in which corners they visit. Each reads a first corner before its loop, so the list or mesh must
 * hold at least one triangle. The axis need not have unit length, but the projections scale with
 * it.
 */
#include "mesh/CxTriangleMesh.h"

// The extremal-vertex searches: the first visited corner starts both extremes, and only a
// strictly larger or smaller projection replaces one, so the earliest of equal vertices stays.

namespace {

// Holds the caller's output pointers and a reference to the axis, so it must not outlive the
// search that creates it.
struct Extremes {
    lsVec3** vMax;
    lsVec3** vMin;
    lsReal* projMax;
    lsReal* projMin;
    const lsVec3& axis;

    // Must run before visit, which compares against the values stored here.
    void start(lsVec3* v)
    {
        *vMax = *vMin = v;
        *projMax = *projMin = v->dot(axis);
    }
    void visit(lsVec3* v)
    {
        const lsReal p = v->dot(axis);
        if (*projMin > p) {
            *projMin = p;
            *vMin = v;
        }
        if (p > *projMax) {
            *projMax = p;
            *vMax = v;
        }
    }
};

} // namespace

void ComputeExtremalVertices(const CxTriangleMesh* mesh, const int* triList, int numTris, const lsVec3& axis,
                             lsVec3** vMax, lsVec3** vMin, lsReal* projMax, lsReal* projMin)
{
    Extremes e{vMax, vMin, projMax, projMin, axis};
    const CxHalfEdge* he = mesh->m_triangleArray;
    e.start(he[3 * triList[0]].vertex);
    for (int i = 0; i < numTris; ++i) {
        const CxHalfEdge* t = he + 3 * triList[i];
        e.visit(t[0].vertex);
        e.visit(t[1].vertex);
        e.visit(t[2].vertex);
    }
}

void ComputeExtremalVerticesEntireMesh(const CxTriangleMesh* mesh, const lsVec3& axis, lsVec3** vMax, lsVec3** vMin,
                                       lsReal* projMax, lsReal* projMin)
{
    Extremes e{vMax, vMin, projMax, projMin, axis};
    const CxHalfEdge* he = mesh->m_triangleArray;
    e.start(he[0].vertex);
    for (int k = 0; k < 3 * mesh->m_triangleCount; ++k)
        e.visit(he[k].vertex);
}

void ComputeSampledExtremalVerticesEntireMesh(const CxTriangleMesh* mesh, const lsVec3& axis, lsVec3** vMax,
                                              lsVec3** vMin, lsReal* projMax, lsReal* projMin)
{
    Extremes e{vMax, vMin, projMax, projMin, axis};
    const CxHalfEdge* he = mesh->m_triangleArray;
    e.start(he[0].vertex);
    int corner = 0;
    // Triangles 0, 2, 4 and 6 contribute half edges 0, 7, 14 and 18. Rotating the corner spreads
    // the sample, but the true extremes can be missed.
    for (int t = 0; t < mesh->m_triangleCount; t += 2) {
        e.visit(he[3 * t + corner].vertex);
        corner = corner == 2 ? 0 : corner + 1;
    }
}

void ComputeExtremalVerticesOneTime(const CxTriangleMesh* mesh, const int* triList, int numTris, const lsVec3& axis,
                                    lsVec3** vMax, lsVec3** vMin, lsReal* projMax, lsReal* projMin,
                                    const unsigned* vertexIndexByTriangle, unsigned* alreadyTestedVertices,
                                    unsigned alreadyTestedVerticesCounter)
{
    Extremes e{vMax, vMin, projMax, projMin, axis};
    const CxHalfEdge* he = mesh->m_triangleArray;
    // Does not mark the corner, so if every listed vertex is already marked, this one remains the
    // result.
    e.start(he[3 * triList[0]].vertex);
    for (int i = 0; i < numTris; ++i) {
        const int base = 3 * triList[i];
        for (int k = 0; k < 3; ++k) {
            // The index table has one entry per half edge, and corners with the same entry share a
            // mark. Passing a fresh counter value starts a new search without clearing the marks.
            unsigned& mark = alreadyTestedVertices[vertexIndexByTriangle[base + k]];
            if (mark == alreadyTestedVerticesCounter)
                continue;
            mark = alreadyTestedVerticesCounter;
            e.visit(he[base + k].vertex);
        }
    }
}

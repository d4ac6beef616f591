/*
 * Finds the point of a body farthest along a local direction. A polyhedron is searched by walking
 * its vertex adjacency, and the result points into its own vertex array; a cylinder's point is
 * computed into storage the caller supplies. Both come back as position pointers, so GJK handles
 * them alike.
 */
#include "convex/CxGjkSupport.h"

#include "QocCylinder.h"

CnvPolyhedronVertex* support_hill_climbing(CnvPolyhedronVertex* start, QoReal* value, const lsVec3* dir)
{
    CnvPolyhedronVertex* current = start;
    const CnvPolyhedronVertex* from = nullptr;
    QoReal best = lsVec3(current->position).dot(*dir);
    for (;;) {
        CnvPolyhedronVertex* candidate = nullptr;
        for (int i = 0; i < current->edgeEnds.n; ++i) {
            CnvPolyhedronVertex* next = current->edgeEnds.head[i];
            // The walk only moves to a higher projection, so the vertex just left cannot win.
            if (next == from)
                continue;
            const QoReal projection = lsVec3(next->position).dot(*dir);
            // Raising best inside the scan picks the steepest neighbour: from 1, neighbours at 3,
            // 2 and 5 lead to 5. The strict test also guarantees that the walk ends.
            if (projection > best) {
                best = projection;
                candidate = next;
            }
        }
        if (!candidate)
            break;
        from = current;
        current = candidate;
    }
    *value = best;
    return current;
}

namespace {

lsVec3* climb(CnvPolyhedron* poly, lsVec3* hint, QoReal* value, const lsVec3* dir)
{
    CnvPolyhedronVertex* start = hint ? reinterpret_cast<CnvPolyhedronVertex*>(hint) : poly->vertices.head;
    // A vertex starts with its position, so the vertex is also its position's address.
    return reinterpret_cast<lsVec3*>(support_hill_climbing(start, value, dir));
}

// The cylinder's maximum point along dir written into out.
lsVec3* cylinderSupport(CnvPolyhedron* cylinder, lsVec3* out, QoReal* value, const lsVec3* dir)
{
    QocCylinderMaximumPointLocal(reinterpret_cast<QocGeometryID>(cylinder), dir->ptr(), out->ptr());
    *value = out->dot(*dir);
    return out;
}

} // namespace

lsVec3* support_function(CnvPolyhedron* poly, GjkLocalCoords* lc, lsVec3* hint, QoReal* value, const lsVec3* dir)
{
    if (!lc)
        return climb(poly, hint, value, dir);
    int slot = 0;
    // Stops at slot 3 without testing its flag; GjkLoop asks for support with at most three points
    // held, so one slot is free.
    while (slot < 3 && lc->slotUsed[slot])
        ++slot;
    return cylinderSupport(poly, &lc->vertex[slot], value, dir);
}

lsVec3* support_function2(CnvPolyhedron* poly, GjkLocalCoords* lc, lsVec3* hint, QoReal* value, const lsVec3* dir)
{
    return lc ? cylinderSupport(poly, hint, value, dir) : climb(poly, hint, value, dir);
}

CnvPolyhedronVertex* NextVertexInRing(CnvPolyhedron*, CnvPolyhedronVertex* v, CnvPolyhedronVertex* from, int direction)
{
    if (!v)
        return from;
    const int n = v->edgeEnds.n;
    if (n == 0)
        return from;
    int at = n;
    for (int i = 0; i < n; ++i)
        if (v->edgeEnds.head[i] == from) {
            at = i;
            break;
        }
    // Adding n − 1 steps back without a negative remainder: with n = 4, index 0 gives 3.
    const int next = direction == 1 ? (at + 1) % n : (at + n - 1) % n;
    return v->edgeEnds.head[next];
}

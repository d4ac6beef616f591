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
            if (next == from)
                continue;
            const QoReal projection = lsVec3(next->position).dot(*dir);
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

lsVec3* support_function(CnvPolyhedron* poly, GjkLocalCoords* lc, lsVec3* hint, QoReal* value, const lsVec3* dir)
{
    if (!lc) {
        CnvPolyhedronVertex* start = hint ? reinterpret_cast<CnvPolyhedronVertex*>(hint) : poly->vertices.head;
        // A vertex starts with its position, so the vertex is also its position's address.
        return reinterpret_cast<lsVec3*>(support_hill_climbing(start, value, dir));
    }
    int slot = 0;
    while (slot < 3 && lc->slotUsed[slot])
        ++slot;
    lsVec3* out = &lc->vertex[slot];
    QocCylinderMaximumPointLocal(reinterpret_cast<QocGeometryID>(poly), dir->ptr(), out->ptr());
    *value = out->dot(*dir);
    return out;
}

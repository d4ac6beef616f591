#ifndef CX_GJK_SUPPORT_H
#define CX_GJK_SUPPORT_H

// Support points of the polyhedron GJK: hill climbing over a polyhedron's vertex adjacency, or
// the exact maximum point of a cylinder kept in local-coordinate slots.

#include "CnvPolyhedron.h"
#include "QoTypes.h"
#include "math/lsVec3.h"

/// Storage for the support points of a body without vertices (the cylinder), local frame.
struct GjkLocalCoords {
    bool slotUsed[4];
    lsVec3 vertex[4];
};

/// The vertex of largest projection on dir reached by climbing from start; value receives that
/// projection. A neighbour is taken only when strictly better, so ties never move.
CnvPolyhedronVertex* support_hill_climbing(CnvPolyhedronVertex* start, QoReal* value, const lsVec3* dir);

/// The support point along dir (local frame). Without lc: hill climbing on poly from hint, or
/// from the first vertex when hint is null. With lc, poly is the cylinder's geometry record and
/// its maximum point goes into the first slot of lc not in use (the slot is not marked).
lsVec3* support_function(CnvPolyhedron* poly, GjkLocalCoords* lc, lsVec3* hint, QoReal* value, const lsVec3* dir);

/// As support_function, except that with lc the maximum point is written into *hint, which is returned.
lsVec3* support_function2(CnvPolyhedron* poly, GjkLocalCoords* lc, lsVec3* hint, QoReal* value, const lsVec3* dir);

/// The neighbour of v after from (direction 1) or before it (any other direction) in v's edge
/// ends, wrapping around; from itself for a null v (or a v without neighbours). When from is not
/// a neighbour the search position is the end of the list, index n: after it comes index
/// (n + 1) mod n, before it index n − 1.
CnvPolyhedronVertex* NextVertexInRing(CnvPolyhedron* poly, CnvPolyhedronVertex* v, CnvPolyhedronVertex* from,
                                      int direction);

#endif

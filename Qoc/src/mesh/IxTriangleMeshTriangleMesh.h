#ifndef IX_TRIANGLE_MESH_TRIANGLE_MESH_H
#define IX_TRIANGLE_MESH_TRIANGLE_MESH_H

// Mesh-mesh contacts: the culling that admits each new triangle-pair contact into a result
// without exceeding its allowed number.

#include "QocContact.h"
#include "math/lsReal.h"

/// The culling thresholds, filled on the caller's stack.
struct CullInfo {
    int numContactsReq;        ///< number of contacts to keep
    lsReal cullDistanceSquare; ///< a new contact closer than this (squared) to one merges into it
    lsReal cullCosAngle;       ///< merged normals whose dot product is at least this count as equal
};

/// Admits the contact written at slot contactCount (below the result's contactMaxCount): merges
/// it into the first contact nearer than the merge distance, appends it while fewer than
/// maxCount are held, and otherwise merges the closest pair of all of them, the new contact
/// taking the merged-away slot. Returns 1 when a pair was merged at the limit, else 0. A
/// maxCount below 1 counts as 1.
int CullContacts(QocIntersectResult* result, CullInfo* cull, int maxCount);

#endif

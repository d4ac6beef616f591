#ifndef QOC_CONVEX_MESH_H
#define QOC_CONVEX_MESH_H

#include "QocExport.h"
QOC_API_BEGIN

/// The convex-mesh geometry (type id 9, "Convex"): a convex polyhedron grown by a fatness
/// radius. Pairs that involve it run under one shared lock in threaded collision, since the
/// convex code keeps shared scratch.

#include "QoTypes.h"

/// The convex mesh's type id, -1 until the type is registered.
extern QoI16 gCxConvexTypeId;

/// gCxConvexTypeId as an int: 9 once registered, -1 before.
int QocConvexMeshGetTypeId();

QOC_API_END

#endif

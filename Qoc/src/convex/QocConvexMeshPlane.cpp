#include "QocConvexMesh.h"

// The convex mesh against the plane and its ray function are not in the library yet: these
// registrars store nothing.

int QocConvexMeshPlaneRegisterInteraction() { return 1; }
int QocConvexMeshLineSegmentRegisterInteraction() { return 1; }

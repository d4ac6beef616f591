#include "QocConvexMesh.h"
#include "convex/QocConvexMeshPrimitives.h"

// The convex pair tests that build contacts are not in the library yet: the registrars store
// nothing, so these pairs fall back to whatever the table holds, and the convex-convex test
// reports no contact.

CnvPolyhedron* CnvBox1 = nullptr;
CnvPolyhedron* CnvBox2 = nullptr;

int QocConvexMeshConvexMeshIntersect(QocModelPair*, QocIntersectResult*) { return 0; }

int QocBoxConvexMeshRegisterInteraction() { return 1; }
int QocSphereConvexMeshRegisterInteraction() { return 1; }
int QocCylinderConvexMeshRegisterInteraction() { return 1; }

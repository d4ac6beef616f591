#include "QocTriangleMesh.h"

// The mesh geometry has not landed: each registration keeps its place in the collision
// layer's start and registers nothing for now.

void QocTriangleMeshRegisterType() {}

void QocTriangleMeshConvexMeshRegisterInteraction() {}
void QocTriangleMeshTriangleMeshRegisterInteraction() {}
void QocTriangleMeshPrimitivesRegisterInteractions() {}
void QocTriangleMeshTriangleListRegisterInteraction() {}
void QocTriangleMeshRGHeightFieldRegisterInteraction() {}
void QocTriangleMeshCapsuleRegisterInteraction() {}

void QocTriangleMeshPrimitiveRegisterApproximateDistance() {}
void QocTriangleMeshPrimitiveRegisterDistance() {}
void QocTriangleMeshTriangleMeshRegisterApproximateDistance() {}
void QocTriangleMeshTriangleMeshRegisterDistance() {}

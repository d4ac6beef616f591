#ifndef QOC_TRIANGLE_MESH_H
#define QOC_TRIANGLE_MESH_H

#include "QocExport.h"
QOC_API_BEGIN

/// The triangle-mesh geometry (type 10) and its pair tests and distance functions. The mesh
/// geometry itself is not built yet: its registrations are called by the collision layer's
/// start in their fixed place and register nothing until the mesh lands.

/// Registers the triangle-mesh type; nothing yet.
void QocTriangleMeshRegisterType();

/// Register the mesh's pair tests against convex meshes, meshes, primitives, triangle lists,
/// height fields and capsules; nothing yet.
void QocTriangleMeshConvexMeshRegisterInteraction();
void QocTriangleMeshTriangleMeshRegisterInteraction();
void QocTriangleMeshPrimitivesRegisterInteractions();
void QocTriangleMeshTriangleListRegisterInteraction();
void QocTriangleMeshRGHeightFieldRegisterInteraction();
void QocTriangleMeshCapsuleRegisterInteraction();

/// Register the mesh's distance functions against primitives and meshes; nothing yet.
void QocTriangleMeshPrimitiveRegisterApproximateDistance();
void QocTriangleMeshPrimitiveRegisterDistance();
void QocTriangleMeshTriangleMeshRegisterApproximateDistance();
void QocTriangleMeshTriangleMeshRegisterDistance();

QOC_API_END

#endif

#ifndef BK_FLUID_INTERACTION_FORCES_H
#define BK_FLUID_INTERACTION_FORCES_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The fluid force functions by shape kind, the defaults that a collision geometry chooses
/// for its shape. Each reads the geometry's fluid-interaction data, applies the fluid's
/// forces to the geometry's part and answers true when it applied any. The composite's
/// applies each child's force when that child has fluid interaction on. The formulas come
/// with the fluid-interaction subsystem: for now every function applies nothing and
/// answers false.

#include "Bk/BkCollisionGeometry.h"

namespace Bk {

bool BkAddSphereFluidInteractionForce(BkCollisionGeometry* geometry, const BkFluidState* fluid);
bool BkAddCylinderFluidInteractionForce(BkCollisionGeometry* geometry, const BkFluidState* fluid);
bool BkAddCapsuleFluidInteractionForce(BkCollisionGeometry* geometry, const BkFluidState* fluid);
bool BkAddBoxFluidInteractionForce(BkCollisionGeometry* geometry, const BkFluidState* fluid);
bool BkAddTriangleMeshDataFluidInteractionForce(BkCollisionGeometry* geometry, const BkFluidState* fluid);
bool BkAddConvexMeshFluidInteractionForce(BkCollisionGeometry* geometry, const BkFluidState* fluid);
bool BkAddCompositeFluidInteractionForce(BkCollisionGeometry* geometry, const BkFluidState* fluid);
/// The force function of a cable segment's capsule.
bool BkAddCableSegmentFluidInteractionForce(BkCollisionGeometry* geometry, const BkFluidState* fluid);

} // namespace Bk

BK_API_END

#endif

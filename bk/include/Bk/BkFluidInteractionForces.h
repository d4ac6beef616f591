#ifndef BK_FLUID_INTERACTION_FORCES_H
#define BK_FLUID_INTERACTION_FORCES_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The fluid force functions by shape kind, the defaults that a collision geometry chooses
/// for its shape. Each reads the geometry's fluid-interaction data, applies the fluid's
/// buoyancy, drag, lift and added-mass forces to the merge root of the geometry's part and
/// answers true when it found the geometry in the fluid. The composite's applies each
/// child's force when that child has fluid interaction on, and always answers true. The
/// cylinder-side, box-without-added-mass and planar-mesh functions are chosen by the host.
///
/// The box's added mass reads the part's filtered acceleration of earlier steps: the step's
/// feedback factor is 0.9 − 0.1·(CA − 1)·ρV/m, so a box lighter than about 1/(19·(CA − 1))
/// of the fluid it displaces oscillates with a growing amplitude.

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
bool BkAddCylinderSideFluidInteractionForce(BkCollisionGeometry* geometry, const BkFluidState* fluid);
bool BkAddBoxFluidInteractionForceNoAddedMass(BkCollisionGeometry* geometry, const BkFluidState* fluid);
bool BkAddTriangleMeshFluidInteractionForcePlanar(BkCollisionGeometry* geometry, const BkFluidState* fluid);
bool BkAddCableSegmentFluidInteractionForce(BkCollisionGeometry* geometry, const BkFluidState* fluid);

} // namespace Bk

BK_API_END

#endif

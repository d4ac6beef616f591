#include "Bk/BkFluidInteractionForces.h"

namespace Bk {

// Each function is a distinct definition, so the geometry's choice of default can be told
// apart by the function's address.

bool BkAddSphereFluidInteractionForce(BkCollisionGeometry*, const BkFluidState*) { return false; }

bool BkAddCylinderFluidInteractionForce(BkCollisionGeometry*, const BkFluidState*) { return false; }

bool BkAddCapsuleFluidInteractionForce(BkCollisionGeometry*, const BkFluidState*) { return false; }

bool BkAddBoxFluidInteractionForce(BkCollisionGeometry*, const BkFluidState*) { return false; }

bool BkAddTriangleMeshDataFluidInteractionForce(BkCollisionGeometry*, const BkFluidState*) { return false; }

bool BkAddConvexMeshFluidInteractionForce(BkCollisionGeometry*, const BkFluidState*) { return false; }

bool BkAddCompositeFluidInteractionForce(BkCollisionGeometry*, const BkFluidState*) { return false; }

bool BkAddCableSegmentFluidInteractionForce(BkCollisionGeometry*, const BkFluidState*) { return false; }

} // namespace Bk

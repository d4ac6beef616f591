#ifndef QODS_SERVICES_H
#define QODS_SERVICES_H

// What the solver asks of the object layer above it: the frame's thread pool and the
// registry of constraint-solver factories. QodsServices.cpp alone includes the object
// layer's class headers.

namespace Bk {
class BkThreadPool;
}
class constraint_solver;

/// The current frame's thread pool; null without a frame.
Bk::BkThreadPool* QodsFrameThreadPool();

/// Makes one solver of every registered factory into slots[id] (id: the factory's
/// registration id); a factory whose id is slotCount or more is left out with a warning.
void QodsCreateRegisteredSolvers(constraint_solver** slots, int slotCount);

/// Tells the factory that made the solver (if one did) that it is gone.
void QodsForgetSolver(constraint_solver* solver);

#endif

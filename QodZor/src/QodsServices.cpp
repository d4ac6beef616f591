#include "QodsServices.h"

#include "Bk/BkConstraintSolverFactory.h"
#include "Bk/BkConstraintSolverFactoryImpl.h"
#include "Bk/BkConstraintSolverRegistry.h"
#include "Bk/BkFrame.h"
#include "QoMessage.h"
#include "constraint_solver.h"

namespace {

// The two solver kinds every frame holds, made at load time in this order: registering
// fixes the standard solver's id at 0 and the iterative one's at 1.
Bk::BkConstraintSolverFactoryImpl<std_constraint_solver> sStandardFactory("std_constraint_solver");
Bk::BkConstraintSolverFactoryImpl<itr_constraint_solver> sIterativeFactory("itr_constraint_solver");

} // namespace

Bk::BkThreadPool* QodsFrameThreadPool()
{
    Bk::BkFrame* frame = Bk::BkFrame::currentInstance();
    return frame ? frame->getThreadPool() : nullptr;
}

void QodsCreateRegisteredSolvers(constraint_solver** slots, int slotCount)
{
    Bk::BkConstraintSolverRegistry& registry = Bk::BkConstraintSolverRegistry::instance();
    // A copy: a factory's create() must not disturb the walk.
    const Bk::BkConstraintSolverRegistry::FactoryList factories = registry.getFactories();
    for (Bk::BkConstraintSolverFactory* factory : factories) {
        if (!factory) {
            continue;
        }
        const unsigned int id = registry.getId(factory->getName().c_str());
        // Ids grow with every registration; one past the slots would be written
        // beyond the table.
        if (id >= (unsigned int)slotCount) {
            QoWarning(12,
                      "QodsFrameCreate: constraint solver \"%s\" has id %u, beyond the %d slots of a frame; "
                      "it is left out.\n",
                      factory->getName().c_str(), id, slotCount);
            continue;
        }
        slots[id] = factory->create();
    }
}

void QodsForgetSolver(constraint_solver* solver)
{
    Bk::BkConstraintSolverFactory* creator = Bk::BkConstraintSolverFactory::findFactoryCreatorOf(solver);
    if (creator) {
        creator->onConstraintSolverDestroyed(solver);
    }
}

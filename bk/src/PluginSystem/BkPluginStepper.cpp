/*
 * Wraps a plug-in's IStepper as a stepper of the frame. Each step callback from the base class is
 * forwarded unchanged to the wrapped instance, which the wrapper owns and deletes. The priority is
 * read from the instance once, at construction, so the instance must not be null.
 */
#include "BkPluginSystem/BkPluginStepper.h"

#include "BkPluginSystem/IStepper.h"

namespace BkPluginSystem {

BkPluginStepper::BkPluginStepper(IStepper* instance) : Bk::BkStepperBase(instance->getPriority()), mInstance(instance)
{}

BkPluginStepper::~BkPluginStepper()
{
    // An observer may unregister itself while it is told, so walk a copy.
    const Bk::SortedVector<Observer*> observers(mObservers);
    for (Observer* observer : observers) {
        observer->aboutToBeDestroyed(this);
    }
    // Deleted last, so the instance still exists while the observers are told.
    delete mInstance;
}

void BkPluginStepper::preUpdateImpl() { mInstance->preUpdate(); }
void BkPluginStepper::detectCollisionsImpl(Bk::BkReal dt) { mInstance->detectCollisions(dt); }
void BkPluginStepper::advanceKinematicsImpl(Bk::BkReal dt) { mInstance->advanceKinematics(dt); }
void BkPluginStepper::solveDynamicsImpl(Bk::BkReal dt) { mInstance->solveDynamics(dt); }
void BkPluginStepper::revertDynamicsImpl() { mInstance->revertDynamics(); }
void BkPluginStepper::advanceDynamicsImpl(Bk::BkReal dt) { mInstance->advanceDynamics(dt); }
void BkPluginStepper::postUpdateImpl() { mInstance->postUpdate(); }

} // namespace BkPluginSystem

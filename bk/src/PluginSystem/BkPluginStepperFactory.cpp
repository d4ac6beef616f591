#include "BkPluginSystem/BkPluginStepperFactory.h"

#include "BkPluginSystem/BkPluginStepperFactoryRegistry.h"

#include "Bk/BkFrame.h"

namespace BkPluginSystem {

BkPluginStepperFactory::~BkPluginStepperFactory()
{
    // A factory destroyed while registered leaves the registry, so that no later frame
    // calls into it. Membership is tested first: unregisterFactory tells of every call.
    // The registry may be gone already at process exit, before a factory with static storage.
    BkPluginStepperFactoryRegistry* registry = BkPluginStepperFactoryRegistry::sLive;
    if (registry && registry->mFactories.count(this) != 0) {
        registry->unregisterFactory(this);
    }
    destroyAllInstances();
}

void BkPluginStepperFactory::addInstanceToBkFrame()
{
    Bk::BkFrame* frame = Bk::BkFrame::currentInstance();
    if (!frame) {
        return;
    }
    BkPluginStepper* stepper = create();
    if (!stepper) {
        return;
    }
    mInstances.insert(stepper);
    stepper->registerObserver(this);
    frame->addStepper(stepper);
}

void BkPluginStepperFactory::removeInstancesFromBkFrame()
{
    Bk::BkFrame* frame = Bk::BkFrame::currentInstance();
    if (!frame) {
        return;
    }
    for (BkPluginStepper* stepper : mInstances) {
        frame->removeStepper(stepper);
    }
}

void BkPluginStepperFactory::destroyAllInstances()
{
    removeInstancesFromBkFrame();
    // Each deletion calls back aboutToBeDestroyed, which erases from mInstances.
    const InstanceSet instances(mInstances);
    for (BkPluginStepper* stepper : instances) {
        delete stepper;
    }
}

void BkPluginStepperFactory::aboutToBeDestroyed(BkPluginStepper* stepper) { mInstances.erase(stepper); }

} // namespace BkPluginSystem

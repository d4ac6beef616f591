#include "BkPluginSystem/BkPluginStepperFactory.h"

#include "Bk/BkFrame.h"

namespace BkPluginSystem {

BkPluginStepperFactory::~BkPluginStepperFactory() { destroyAllInstances(); }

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

/*
 * Keeps the set of registered stepper factories and ties membership to the current frame:
 * registering a factory adds a stepper of its making, unregistering takes its steppers out again.
 * A null factory is ignored throughout.
 */
#include "BkPluginSystem/BkPluginStepperFactoryRegistry.h"

#include "BkPluginSystem/BkPluginStepperFactory.h"

#include "Bk/BkMessage.h"

namespace BkPluginSystem {

BkPluginStepperFactoryRegistry* BkPluginStepperFactoryRegistry::sLive = nullptr;

BkPluginStepperFactoryRegistry& BkPluginStepperFactoryRegistry::instance()
{
    static BkPluginStepperFactoryRegistry registry;
    return registry;
}

void BkPluginStepperFactoryRegistry::registerFactory(BkPluginStepperFactory* factory)
{
    if (!factory) {
        return;
    }
    Bk::BkInfo(0, "Registered stepper factory: %s\n", factory->getName());
    mFactories.insert(factory);
    // Without a current frame this adds nothing; addToBkFrame can make up for it later.
    factory->addInstanceToBkFrame();
}

void BkPluginStepperFactoryRegistry::unregisterFactory(BkPluginStepperFactory* factory)
{
    if (!factory) {
        return;
    }
    Bk::BkInfo(0, "Unregistered stepper factory: %s\n", factory->getName());
    mFactories.erase(factory);
    // The steppers only leave the frame here; the factory keeps them until destroyAllInstances.
    factory->removeInstancesFromBkFrame();
}

void addToBkFrame(const BkPluginStepperFactorySet& factories)
{
    for (BkPluginStepperFactory* factory : factories) {
        if (factory) {
            factory->addInstanceToBkFrame();
        }
    }
}

} // namespace BkPluginSystem

#ifndef BK_PLUGIN_SYSTEM_BK_PLUGIN_STEPPER_FACTORY_REGISTRY_H
#define BK_PLUGIN_SYSTEM_BK_PLUGIN_STEPPER_FACTORY_REGISTRY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkStdAllocator.h"

#include <functional>
#include <set>

namespace BkPluginSystem {

class BkPluginStepperFactory;

/// Factories ordered by address.
typedef std::set<BkPluginStepperFactory*, std::less<BkPluginStepperFactory*>,
                 Bk::BkStdAllocator<BkPluginStepperFactory*>>
    BkPluginStepperFactorySet;

/// The process-wide registry of plug-in stepper factories. A factory registered
/// while a frame exists adds one stepper to it at once, and every new frame asks
/// every registered factory for one stepper. The registry borrows its factories
/// and never deletes one; the library itself registers none. No lock: use it on
/// the host's thread, outside a step (only its first construction is thread-safe).
class BkPluginStepperFactoryRegistry {
public:
    /// The registry, made on the first call and destroyed at process exit.
    static BkPluginStepperFactoryRegistry& instance();

    /// Null is ignored. Otherwise tells "Registered stepper factory: %s\n", keeps
    /// the factory (once), and lets it add one stepper to the current frame.
    void registerFactory(BkPluginStepperFactory* factory);
    /// Null is ignored. Otherwise tells "Unregistered stepper factory: %s\n",
    /// forgets the factory and takes its steppers out of the frame, alive.
    void unregisterFactory(BkPluginStepperFactory* factory);
    /// A copy of the registered factories.
    BkPluginStepperFactorySet getRegisteredFactories() const { return mFactories; }

private:
    friend class BkPluginStepperFactory;

    BkPluginStepperFactoryRegistry() { sLive = this; }
    /// Marks the registry gone, so that a factory destroyed later at process exit leaves it alone.
    ~BkPluginStepperFactoryRegistry() { sLive = nullptr; }
    BkPluginStepperFactoryRegistry(const BkPluginStepperFactoryRegistry&) = delete;
    BkPluginStepperFactoryRegistry& operator=(const BkPluginStepperFactoryRegistry&) = delete;

    BkPluginStepperFactorySet mFactories;
    /// The registry while it exists, null before its first use and after its destruction.
    static BkPluginStepperFactoryRegistry* sLive;
};

/// Lets every non-null factory, in set order, add one stepper to the current frame.
void addToBkFrame(const BkPluginStepperFactorySet& factories);

} // namespace BkPluginSystem

BK_API_END

#endif

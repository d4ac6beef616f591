#ifndef BK_PLUGIN_SYSTEM_BK_PLUGIN_STEPPER_H
#define BK_PLUGIN_SYSTEM_BK_PLUGIN_STEPPER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkStepperBase.h"
#include "Bk/SortedVector.h"

namespace BkPluginSystem {

class IStepper;

/// A frame stepper that forwards each phase to a plug-in's IStepper, which it
/// owns. Its observers hear of its destruction; it does not remove itself from
/// the frame, so whoever deletes it removes it first.
class BkPluginStepper : public Bk::BkStepperBase {
public:
    /// Hears that a plug-in stepper is about to be destroyed.
    class Observer {
    public:
        virtual void aboutToBeDestroyed(BkPluginStepper* stepper) = 0;
        virtual ~Observer() {}
    };

    /// Takes the stepper's priority from the instance, which must not be null, and owns it.
    explicit BkPluginStepper(IStepper* instance);
    /// Tells every observer, in the order of their addresses, then deletes the instance.
    ~BkPluginStepper() override;
    const char* getClassName() const override { return "BkPluginStepper"; }

    void registerObserver(Observer* observer) { mObservers.insert(observer); }
    void unregisterObserver(Observer* observer) { mObservers.erase(observer); }

protected:
    void preUpdateImpl() override;
    void detectCollisionsImpl(Bk::BkReal dt) override;
    void advanceKinematicsImpl(Bk::BkReal dt) override;
    void solveDynamicsImpl(Bk::BkReal dt) override;
    void revertDynamicsImpl() override;
    void advanceDynamicsImpl(Bk::BkReal dt) override;
    void postUpdateImpl() override;

private:
    IStepper* mInstance;
    Bk::SortedVector<Observer*> mObservers;
};

} // namespace BkPluginSystem

BK_API_END

#endif

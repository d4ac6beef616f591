#ifndef BK_PLUGIN_SYSTEM_BK_PLUGIN_STEPPER_FACTORY_H
#define BK_PLUGIN_SYSTEM_BK_PLUGIN_STEPPER_FACTORY_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "BkPluginSystem/BkPluginStepper.h"

#include "Bk/BkStdString.h"
#include "Bk/SortedVector.h"

#include <string>

namespace BkPluginSystem {

/// A named maker of plug-in steppers. It adds one stepper to the current frame
/// each time it is asked, and keeps the steppers it made that still exist: the
/// frame deletes them when it is released (the factory hears of it), or the
/// factory deletes them itself when it is destroyed. A factory destroyed while
/// registered leaves the registry first.
class BkPluginStepperFactory : private BkPluginStepper::Observer {
public:
    typedef Bk::SortedVector<BkPluginStepper*> InstanceSet;

    explicit BkPluginStepperFactory(const std::string& name) : mName(name.c_str()) {}
    /// Leaves the registry when registered, then removes its steppers from the frame
    /// and deletes them.
    ~BkPluginStepperFactory() override;

    /// A new stepper, or null.
    virtual BkPluginStepper* create() = 0;

    const char* getName() const { return mName.c_str(); }
    /// With a frame: makes one stepper and adds it to the frame, which owns it from
    /// then on. Without a frame nothing is made.
    void addInstanceToBkFrame();
    /// Takes the steppers made by this factory out of the frame; they stay alive and known.
    void removeInstancesFromBkFrame();
    /// The steppers made by this factory that still exist.
    InstanceSet getInstances() const { return mInstances; }
    /// Takes the steppers out of the frame and deletes them.
    void destroyAllInstances();

    virtual void dummy30() {}
    virtual void dummy29() {}
    virtual void dummy28() {}
    virtual void dummy27() {}
    virtual void dummy26() {}
    virtual void dummy25() {}
    virtual void dummy24() {}
    virtual void dummy23() {}
    virtual void dummy22() {}
    virtual void dummy21() {}
    virtual void dummy20() {}
    virtual void dummy19() {}
    virtual void dummy18() {}
    virtual void dummy17() {}
    virtual void dummy16() {}
    virtual void dummy15() {}
    virtual void dummy14() {}
    virtual void dummy13() {}
    virtual void dummy12() {}
    virtual void dummy11() {}
    virtual void dummy10() {}
    virtual void dummy09() {}
    virtual void dummy08() {}
    virtual void dummy07() {}
    virtual void dummy06() {}
    virtual void dummy05() {}
    virtual void dummy04() {}
    virtual void dummy03() {}
    virtual void dummy02() {}
    virtual void dummy01() {}

private:
    /// A stepper of this factory is going: forget it.
    void aboutToBeDestroyed(BkPluginStepper* stepper) override;

    Bk::BkStdString mName;
    InstanceSet mInstances;
};

} // namespace BkPluginSystem

BK_API_END

#endif

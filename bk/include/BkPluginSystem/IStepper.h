#ifndef BK_PLUGIN_SYSTEM_ISTEPPER_H
#define BK_PLUGIN_SYSTEM_ISTEPPER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkMemoryObject.h"
#include "Bk/BkReal.h"

namespace BkPluginSystem {

/// The small interface through which a plug-in (or the host) adds work to every
/// frame step without deriving from the library's stepper classes. Its
/// operations mirror the frame's step phases and do nothing by default; the 29
/// reserved operations keep the interface's layout for plug-ins built against
/// it, which override only the phases.
class IStepper : public Bk::BkMemoryObject {
public:
    /// Priority 5, the universe's, unless another is given; lower runs first.
    IStepper() : mPriority(5) {}
    explicit IStepper(int priority) : mPriority(priority) {}
    virtual ~IStepper() {}

    virtual void preUpdate() {}
    virtual void detectCollisions(Bk::BkReal) {}
    virtual void advanceKinematics(Bk::BkReal) {}
    virtual void solveDynamics(Bk::BkReal) {}
    virtual void revertDynamics() {}
    virtual void advanceDynamics(Bk::BkReal) {}
    virtual void postUpdate() {}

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

    int getPriority() const { return mPriority; }

protected:
    int mPriority;
};

} // namespace BkPluginSystem

BK_API_END

#endif

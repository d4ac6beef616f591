#ifndef BK_DYNAMICS_EXTENSION_H
#define BK_DYNAMICS_EXTENSION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A host object stepped with a universe: the universe calls its hooks before the step,
/// before collision detection, during the step and after it. An extension belongs to at most
/// one universe. This form carries the universe and the hooks, which do nothing by default;
/// factories, containers and states come with the extension framework.

#include "Bk/BkBaseUserData.h"

namespace Bk {

class BkUniverse;

class BkDynamicsExtension : public BkBaseUserData {
public:
    BkDynamicsExtension() : mUniverse(nullptr) {}
    /// Leaves its universe.
    ~BkDynamicsExtension() override;

    const char* getClassName() const override { return "BkDynamicsExtension"; }

    /// Before collision detection, with the universe not stepping.
    virtual void preStep() {}
    /// After the collision rules, before the broad phase.
    virtual void preCollision() {}
    /// After contact generation and the update subscribers, while the universe steps.
    virtual void step() {}
    /// After integration, with the universe not stepping.
    virtual void postStep() {}
    /// Called after the universe changed, with the old and the new one.
    virtual void onUniverseChanged(BkUniverse* oldUniverse, BkUniverse* newUniverse)
    {
        (void)oldUniverse;
        (void)newUniverse;
    }

    BkUniverse* getUniverse() const { return mUniverse; }
    /// Called by the universe when it takes or releases the extension: nothing when unchanged,
    /// otherwise the field changes, then onUniverseChanged.
    void setUniverse(BkUniverse* universe);

private:
    BkUniverse* mUniverse; ///< the universe that holds the extension, or null
};

} // namespace Bk

BK_API_END

#endif

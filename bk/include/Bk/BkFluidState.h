#ifndef BK_FLUID_STATE_H
#define BK_FLUID_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkReal.h"

namespace Bk {

class BkUniverse;

/// The state of one fluid that a universe's fluid interaction applies. This form carries the
/// universe it belongs to and its default density; the fluid's volume and flow come with the
/// fluid-interaction subsystem.
class BkFluidState {
public:
    /// A fluid of the given default density (kg/m³), in no universe.
    explicit BkFluidState(BkReal defaultDensity = 1000) : mUniverse(nullptr), mDefaultDensity(defaultDensity) {}
    virtual ~BkFluidState() {}

    BkReal getDefaultDensity() const { return mDefaultDensity; }

    /// The universe the state belongs to, or null; written by the universe's addFluidState
    /// and removeFluidState.
    BkUniverse* getUniverse() const { return mUniverse; }
    void setUniverse(BkUniverse* universe) { mUniverse = universe; }

private:
    BkUniverse* mUniverse;  ///< the universe it belongs to, or null
    BkReal mDefaultDensity; ///< the fluid's density where nothing else is given
};

} // namespace Bk

BK_API_END

#endif

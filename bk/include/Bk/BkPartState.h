#ifndef BK_PART_STATE_H
#define BK_PART_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <vector>

#include "Bk/BkPart.h"
#include "Bk/BkPointer.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

namespace Bk {

class BkCollisionGeometryState;

/// The snapshot of one part: its collision geometries' states, its body's transform and
/// velocities, its desired control type, frozen flag and whether it was awake. It refers to
/// its part through a pointer that becomes null when the part is destroyed.
class BkPartState {
public:
    BkPartState();
    /// Deletes the geometry states.
    virtual ~BkPartState();

    /// Restores the state on its part; nothing once that part is gone.
    void restore();

    BkPointer<BkPart> mInstance;                                 ///< the part the state was taken from
    std::vector<BkCollisionGeometryState*> mCollisionGeometries; ///< one per geometry of the part; owned
    BkTransform mTransform;                                      ///< the body's transform
    BkVector3 mLinearVelocity;                                   ///< the body's linear velocity
    BkVector3 mAngularVelocity;                                  ///< the body's angular velocity
    BkPart::EntityControlTypeEnum mControl;                      ///< the desired control type
    bool mFrozen;                                                ///< the frozen flag
    bool mDynamicsAwake;                                         ///< whether the part was dynamic and awake

private:
    BkPartState(const BkPartState&);
    BkPartState& operator=(const BkPartState&);
};

} // namespace Bk

BK_API_END

#endif

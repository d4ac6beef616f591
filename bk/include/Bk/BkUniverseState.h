#ifndef BK_UNIVERSE_STATE_H
#define BK_UNIVERSE_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include <stddef.h>

#include <vector>

#include "Bk/BkPointer.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkVector3.h"

namespace Bk {

class BkAssemblyState;
class BkAttachmentState;
class BkCollisionGeometryState;
class BkConstraintState;
class BkDynamicsExtensionState;
class BkPartState;
class BkUniverse;

/// The snapshot of a universe: the states of its collision geometries, parts, constraints,
/// assemblies, attachments and extensions, its gravity and the maximum contact counts of its
/// pair requests. It restores into the universe it was taken from only, and does nothing
/// once that universe is gone.
class BkUniverseState {
public:
    BkUniverseState();
    /// Deletes every object state it holds.
    virtual ~BkUniverseState();
    BkUniverseState(const BkUniverseState&) = delete;
    BkUniverseState& operator=(const BkUniverseState&) = delete;

    /// Restores the state on its universe; nothing once that universe is gone.
    void restore();

    BkPointer<BkUniverse> mInstance;                             ///< the universe the state was taken from
    std::vector<BkCollisionGeometryState*> mCollisionGeometries; ///< owned
    std::vector<BkPartState*> mParts;                            ///< owned
    std::vector<BkConstraintState*> mConstraints;                ///< owned
    std::vector<BkAssemblyState*> mAssemblies;                   ///< owned
    std::vector<BkAttachmentState*> mAttachments;                ///< owned
    std::vector<BkDynamicsExtensionState*> mExtensions;          ///< owned
    BkVector3 mGravity;                                          ///< the world's gravity
    size_t mPartPartContactCount;     ///< maximum contacts of the part-with-part request (0, 0)
    size_t mPartSensorContactCount;   ///< maximum contacts of the sensor-with-part request
    size_t mSensorSensorContactCount; ///< maximum contacts of the sensor-with-sensor request
    bool mAutoSleep;                  ///< kept for the host; taking and restoring leave it alone
    /// Whether the contacts regenerated after a restore call the intersect subscribers.
    bool mEnableIntersectSubscribersOnRestore;
};

} // namespace Bk

BK_API_END

#endif

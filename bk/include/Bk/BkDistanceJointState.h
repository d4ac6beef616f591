#ifndef BK_DISTANCE_JOINT_STATE_H
#define BK_DISTANCE_JOINT_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The distance joint's saved state: the base's and the distance.

// The base state holds its parts through pointers that need the complete part.
#include "Bk/BkPart.h"
#include "Bk/BkConstraintState.h"

namespace Bk {

class BkDistanceJointState : public BkConstraintState {
public:
    BkDistanceJointState() : mDistance(0) {}
    ~BkDistanceJointState() override;

    BkReal mDistance; ///< largest distance between the points
};

} // namespace Bk

BK_API_END

#endif

#ifndef BK_RPRO_STATE_H
#define BK_RPRO_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The relative position and orientation constraint's saved state: the base's and the target
/// relative quaternion (w, x, y, z); an all-zero quaternion restores no target.

// The base state holds its parts through pointers that need the complete part.
#include "Bk/BkPart.h"
#include "Bk/BkConstraintState.h"

namespace Bk {

class BkRPROState : public BkConstraintState {
public:
    BkRPROState() : mQuaternion{0, 0, 0, 0} {}
    ~BkRPROState() override;

    BkReal mQuaternion[4]; ///< target relative orientation
};

} // namespace Bk

BK_API_END

#endif

#ifndef BK_CONTACT_GEAR_STATE_H
#define BK_CONTACT_GEAR_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The contact gear's saved state: the base's and the tooth offset.

// The base state holds its parts through pointers that need the complete part.
#include "Bk/BkPart.h"
#include "Bk/BkConstraintState.h"

namespace Bk {

class BkContactGearState : public BkConstraintState {
public:
    BkContactGearState() : mOffsetPosition(0) {}
    ~BkContactGearState() override;

    BkReal mOffsetPosition; ///< tooth offset along the meshing direction
};

} // namespace Bk

BK_API_END

#endif

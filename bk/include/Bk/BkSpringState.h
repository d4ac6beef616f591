#ifndef BK_SPRING_STATE_H
#define BK_SPRING_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The spring's saved state: the base's and the natural length; stiffness and damping are not saved.

// The base state holds its parts through pointers that need the complete part.
#include "Bk/BkPart.h"
#include "Bk/BkConstraintState.h"

namespace Bk {

class BkSpringState : public BkConstraintState {
public:
    BkSpringState() : mNaturalLength(0) {}
    ~BkSpringState() override;

    BkReal mNaturalLength; ///< length at rest
};

} // namespace Bk

BK_API_END

#endif

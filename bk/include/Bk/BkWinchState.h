#ifndef BK_WINCH_STATE_H
#define BK_WINCH_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The winch's saved state: the base's and the five values of the line and the drum, restored in this order.

// The base state holds its parts through pointers that need the complete part.
#include "Bk/BkPart.h"
#include "Bk/BkConstraintState.h"

namespace Bk {

class BkWinchState : public BkConstraintState {
public:
    BkWinchState()
        : mDistance(0), mFirstPartReferencePosition(0), mDifferentialReferencePosition(0), mDifferential(0),
          mPositionOffsetMeanLifetime(0)
    {}
    ~BkWinchState() override;

    BkReal mDistance;                      ///< line length
    BkReal mFirstPartReferencePosition;    ///< drum reference position
    BkReal mDifferentialReferencePosition; ///< drum coordinate offset
    BkReal mDifferential;                  ///< drum rate offset
    BkReal mPositionOffsetMeanLifetime;    ///< time over which a positional error is corrected
};

} // namespace Bk

BK_API_END

#endif

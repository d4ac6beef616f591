#ifndef BK_SUM_DISTANCE_STATE_H
#define BK_SUM_DISTANCE_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The sum distance's saved state: the base's and the target distance.

// The base state holds its parts through pointers that need the complete part.
#include "Bk/BkPart.h"
#include "Bk/BkConstraintState.h"

namespace Bk {

class BkSumDistanceState : public BkConstraintState {
public:
    BkSumDistanceState() : mDistance(0) {}
    ~BkSumDistanceState() override;

    BkReal mDistance; ///< target length of the chain
};

} // namespace Bk

BK_API_END

#endif

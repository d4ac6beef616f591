#ifndef BK_DOUBLE_WINCH_STATE_H
#define BK_DOUBLE_WINCH_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The double winch's saved state: the base's and the line length.

// The base state holds its parts through pointers that need the complete part.
#include "Bk/BkPart.h"
#include "Bk/BkConstraintState.h"

namespace Bk {

class BkDoubleWinchState : public BkConstraintState {
public:
    BkDoubleWinchState() : mLineLength(0) {}
    ~BkDoubleWinchState() override;

    BkReal mLineLength; ///< rest length of the whole line
};

} // namespace Bk

BK_API_END

#endif

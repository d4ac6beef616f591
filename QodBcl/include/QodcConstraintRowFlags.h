#ifndef QODC_CONSTRAINT_ROW_FLAGS_H
#define QODC_CONSTRAINT_ROW_FLAGS_H

#include "QodcExport.h"
QODC_API_BEGIN

/// Bits of a row's flags, written by the row builders into the row store.

/// Row flag bits.
enum QodcConstraintRowFlags {
    kQodcLinear = 2,     ///< the row acts along a line (translational)
    kQodcAngular = 4,    ///< the row acts about an axis (rotational)
    kQodcPosition = 8,   ///< the row carries a position error (phi, xgamma)
    kQodcVelocity = 16,  ///< the row is a pure velocity row
    kQodcControlled = 32 ///< softness and bounds were set by a limit, lock, motor, spring or friction
                         ///< factor and keep them over the step-wide defaults
};

QODC_API_END

#endif

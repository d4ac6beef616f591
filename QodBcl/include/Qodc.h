#ifndef QODC_H
#define QODC_H

/// The constraint-row builders.

#include "Qod.h"
#include "QodcBuilderFrame.h"
#include "QodcConstraintRowFlags.h"
#include "QodcContactBuilder.h"
#include "QodcCouplingBuilders.h"
#include "QodcEndConstraint.h"
#include "QodcJointBuilders.h"
#include "QodcRowFactors.h"
#include "QodcRowPrimitives.h"
#include "QodcWinchBuilders.h"

#endif

#ifndef QODS_H
#define QODS_H

/// The constraint solver.

#include "Qo.h"
#include "LCPBoxData.h"
#include "LCPMatrix.h"
#include "LCPSolver.h"
#include "QoMemoryHandler.h"
#include "QoMemoryPool.h"
#include "QodsBody.h"
#include "QodsConstraintFrames.h"
#include "QodsConstraints.h"
#include "QodsFrame.h"
#include "QodsInputRowFactors.h"
#include "QodsParameters.h"
#include "WorldStepper.h"
#include "bvbCholRRT.h"
#include "constraint_solver.h"
#include "qoreal_vector.h"
#include "smv_boxed_keller.h"
#include "smv_matrix.h"
#include "vbChol.h"

#endif

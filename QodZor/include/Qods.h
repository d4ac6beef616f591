#ifndef QODS_H
#define QODS_H

/// The constraint solver: parameters, scratch memory, row store, solver bodies, matrices and the LCP solver.

#include "Qo.h"
#include "QodsParameters.h"
#include "QoMemoryHandler.h"
#include "QoMemoryPool.h"
#include "QodsInputRowFactors.h"
#include "QodsConstraints.h"
#include "QodsBody.h"
#include "qoreal_vector.h"
#include "LCPMatrix.h"
#include "vbChol.h"
#include "bvbCholRRT.h"
#include "smv_matrix.h"
#include "smv_boxed_keller.h"
#include "LCPBoxData.h"
#include "LCPSolver.h"

#endif

#ifndef QODS_H
#define QODS_H

/// The constraint solver: parameters, scratch memory, row store and solver bodies.

#include "Qo.h"
#include "QodsParameters.h"
#include "QoMemoryHandler.h"
#include "QoMemoryPool.h"
#include "QodsInputRowFactors.h"
#include "QodsConstraints.h"
#include "QodsBody.h"

#endif

#ifndef QO_H
#define QO_H

/// The base library.

#include "QoASEObject.h"
#include "QoArray.h"
#include "QoChunk.h"
#include "QoColor.h"
#include "QoFile.h"
#include "QoHash.h"
#include "QoMath.h"
#include "QoMathFn.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QoPool.h"
#include "QoThread.h"
#include "QoTypes.h"
#include "ZelAssocArray.h"

#endif

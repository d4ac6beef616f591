#ifndef QO_H
#define QO_H

/// The base library: types, memory table, messages, pools, scratch containers, math and threads.

#include "QoTypes.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QoPool.h"
#include "QoChunk.h"
#include "QoArray.h"
#include "QoHash.h"
#include "ZelAssocArray.h"
#include "QoMath.h"
#include "QoMathFn.h"
#include "QoThread.h"
#include "QoColor.h"
#include "QoFile.h"
#include "QoASEObject.h"

#endif

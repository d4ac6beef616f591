#ifndef QO_H
#define QO_H

/// The base library: types, the memory table, messages, pools and scratch containers.

#include "QoTypes.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QoPool.h"
#include "QoChunk.h"
#include "QoArray.h"
#include "QoHash.h"
#include "ZelAssocArray.h"

#endif

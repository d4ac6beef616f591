#ifndef BK_H
#define BK_H

/// The object layer.

#include "Bk/BkMemory.h"
#include "Bk/BkMemoryPool.h"
#include "Bk/BkMessage.h"

#endif

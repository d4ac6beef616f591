#ifndef BK_H
#define BK_H

/// The object layer.

#include "Bk/BkMemory.h"
#include "Bk/BkMemoryPool.h"
#include "Bk/BkMessage.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector2.h"
#include "Bk/BkVector3.h"
#include "Bk/BkVector6.h"
#include "Bk/BkQuaternion.h"
#include "Bk/BkTransform.h"
#include "Bk/BkEulerAngles.h"
#include "Bk/BkBoundingBox.h"
#include "Bk/BkBoundingSphere.h"
#include "Bk/BkArray.h"
#include "Bk/SortedVector.h"
#include "Bk/BkFixedArray.h"
#include "Bk/BkSymmetricTable.h"
#include "Bk/BkString.h"
#include "Bk/BkStringUtils.h"
#include "Bk/BkNameValidation.h"
#include "Bk/BkThread.h"
#include "Bk/BkMutexScopedLock.h"
#include "Bk/BkSemaphore.h"
#include "Bk/BkIThread.h"
#include "Bk/BkSmartThread.h"
#include "Bk/BkTimer.h"
#include "Bk/BkThreadPool.h"
#include "BkFilesystem/File.h"
#include "BkFilesystem/Directory.h"
#include "BkFilesystem/Operations.h"

#endif

#ifndef BK_REAL3_H
#define BK_REAL3_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkReal.h"

namespace Bk {

/// Three reals: a point or a vector as a plain array.
typedef BkReal BkReal3[3];

} // namespace Bk

BK_API_END

#endif

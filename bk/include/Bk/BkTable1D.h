#ifndef BK_TABLE_1D_H
#define BK_TABLE_1D_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkReal.h"

#include <stdint.h>

namespace Bk {

/// A one-dimensional table of values against ascending keys: the rolling-resistance
/// coefficient against speed. Its arrays come from BkMemory.
class BkTable1D {
public:
    BkTable1D() : size(0) {}
    virtual ~BkTable1D() {}

    /// Count 0 and both arrays emptied; their capacity is kept.
    virtual void clear();
    /// Count n and copies of inX[0..n-1] and inY[0..n-1]. The keys must ascend; nothing checks it.
    /// A negative n empties the table.
    virtual void set(int n, const BkReal* inX, const BkReal* inY);

    /// The value at key v: the first value below the first key, the last value at or
    /// above the last key, linear interpolation between the two keys around v otherwise.
    /// An empty table gives 0.
    BkReal lookup(BkReal v) const;

    BkArray<BkReal> x; ///< the keys (speeds)
    BkArray<BkReal> y; ///< the values (coefficients)
    int32_t size;      ///< the entry count
};

} // namespace Bk

BK_API_END

#endif

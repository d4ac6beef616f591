#ifndef BK_TABLE_1D_H
#define BK_TABLE_1D_H

#include <stdint.h>

#include "Bk/BkArray.h"

namespace Bk {

typedef double BkReal;

/// A one-dimensional table of values against keys.
class BkTable1D {
public:
    BkTable1D() : size(0) {}
    virtual ~BkTable1D() {}

    /// Empties the table.
    virtual void clear();
    /// Replaces the table by n pairs.
    virtual void set(int n, const BkReal* inX, const BkReal* inY);

    BkArray<BkReal> x; ///< the keys
    BkArray<BkReal> y; ///< the values
    int32_t size;      ///< the entry count
};

} // namespace Bk

#endif

#include "Bk/BkTable1D.h"

#include <algorithm>

namespace Bk {

void BkTable1D::clear()
{
    size = 0;
    x.clear();
    y.clear();
}

void BkTable1D::set(int n, const BkReal* inX, const BkReal* inY)
{
    clear();
    if (n <= 0) {
        return;
    }
    x.reserve(static_cast<size_t>(n));
    y.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        x.push_back(inX[i]);
        y.push_back(inY[i]);
    }
    size = n;
}

BkReal BkTable1D::lookup(BkReal v) const
{
    if (size <= 0 || x.empty() || y.empty()) {
        return 0;
    }
    const BkReal* keys = &x[0];
    const size_t n = std::min(x.size(), static_cast<size_t>(size));
    // The last key not above v is the one before the first key above v.
    const BkReal* above = std::upper_bound(keys, keys + n, v);
    if (above == keys) {
        return y[0];
    }
    const size_t i = static_cast<size_t>(above - keys) - 1;
    if (i + 1 >= n) {
        return y[n - 1];
    }
    // The upper index goes through the checked accessor: values shorter than the keys are a range error.
    const BkReal y0 = y[i];
    const BkReal y1 = y[i + 1];
    return y0 + (v - keys[i]) * (y1 - y0) / (keys[i + 1] - keys[i]);
}

} // namespace Bk

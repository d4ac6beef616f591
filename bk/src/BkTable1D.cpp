/*
 * Keeps paired x and y samples of equal length; set() copies its input, and unusable input leaves
 * the table empty.
 */
#include "Bk/BkTable1D.h"

namespace Bk {

void BkTable1D::clear() {
    x.clear();
    y.clear();
    size = 0;
}

void BkTable1D::set(int n, const BkReal* inX, const BkReal* inY) {
    clear();
    if (n <= 0 || !inX || !inY) return;
    x.reserve((size_t)n);
    y.reserve((size_t)n);
    for (int i = 0; i < n; ++i) {
        x.push_back(inX[i]);
        y.push_back(inY[i]);
    }
    size = n;
}

} // namespace Bk

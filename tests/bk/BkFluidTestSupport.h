#ifndef BK_FLUID_TEST_SUPPORT_H
#define BK_FLUID_TEST_SUPPORT_H

#include "Bk/BkFluidState.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace Bk {

/// A host fluid with a flat surface at height mLevel along its up vector, counting level queries.
class FlatFluid : public BkFluidState {
public:
    explicit FlatFluid(BkReal density = 1000, BkReal level = 0) : mLevel(level), mLevelQueries(0)
    {
        setDefaultDensity(density);
    }
    BkReal getLevel(const double*) const override
    {
        ++mLevelQueries;
        return mLevel;
    }
    void getMinMaxLevel(const double*, const double*, double* minLevel, double* maxLevel) const override
    {
        *minLevel = mLevel;
        *maxLevel = mLevel;
    }

    BkReal mLevel;
    mutable std::atomic<int> mLevelQueries;
};

} // namespace Bk

#endif

#include "Bk/BkBoundingBox.h"

#include "Bk/BkBoundingSphere.h"
#include "Bk/BkTransform.h"

#include <math.h>

namespace Bk {

void BkBoundingBox::expandBy(const BkBoundingSphere& sh)
{
    const BkVector3 r(sh.mRadius, sh.mRadius, sh.mRadius);
    mMin.setMin(sh.mCenter - r);
    mMax.setMax(sh.mCenter + r);
}

namespace {

// The box centred at c with half sizes e_j = Σ_i |R[i][j]|·h_i (or |R[j][i]| for the
// inverse): the tightest axis-aligned box around the rotated one.
void setFromCenterAndRotatedHalfSize(BkBoundingBox& box, const BkVector3& c, const BkTransform& tm, const BkVector3& h,
                                     bool transpose)
{
    BkVector3 e;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            e[j] += fabs(transpose ? tm.m[j][i] : tm.m[i][j]) * h[i];
        }
    }
    box.mMin = c - e;
    box.mMax = c + e;
}

} // namespace

void BkBoundingBox::transform(const BkTransform& tm)
{
    const BkVector3 h = getBBSize() * 0.5;
    setFromCenterAndRotatedHalfSize(*this, tm.transform((mMin + mMax) * 0.5), tm, h, false);
}

void BkBoundingBox::inverseTransform(const BkTransform& tm)
{
    const BkVector3 h = getBBSize() * 0.5;
    setFromCenterAndRotatedHalfSize(*this, tm.inverseTransform((mMin + mMax) * 0.5), tm, h, true);
}

} // namespace Bk

#include "Bk/BSpline.h"

#include "Bk/BkMessage.h"

namespace Bk {

namespace {
// The two input checks report these line numbers whatever edits this file sees,
// so that their messages stay the same for hosts that match them.
const unsigned int kControlPointCountLine = 68;
const unsigned int kWantedPointCountLine = 69;
} // namespace

void CreateBSpline(const BkArray<BkVector3>& controlPoints, unsigned int wantedPoints, BkArray<BkVector3>& outPoints)
{
    outPoints.clear();
    const int n = static_cast<int>(controlPoints.size());
    if (n < 3) {
        BkAssertImplementation(__FILE__, kControlPointCountLine, false,
                               "The number of control point [%d] must be at least equal to 3\n", n);
        return;
    }
    if (wantedPoints <= static_cast<unsigned int>(n)) {
        BkAssertImplementation(__FILE__, kWantedPointCountLine, false,
                               "The number of wanted point in the spline [%d] must be bigger than the number of "
                               "control points [%d]\n",
                               static_cast<int>(wantedPoints), n);
        return;
    }
    int lod = static_cast<int>(wantedPoints / static_cast<unsigned int>(n + 1));
    if (lod < 2) {
        BkWarning(0, "The b-spline lod [%d] is out of range [2, infinity[. The value was reset to 2\n", lod);
        lod = 2;
    }
    outPoints.reserve(static_cast<size_t>((n + 1) * lod));
    for (int s = 0; s <= n; ++s) {
        // Clamping the indexes repeats the end points, which pulls the curve
        // onto the first and last control points.
        const BkVector3* p[4];
        for (int k = 0; k < 4; ++k) {
            int index = s - 2 + k;
            index = index < 0 ? 0 : index > n - 1 ? n - 1 : index;
            p[k] = &controlPoints[static_cast<size_t>(index)];
        }
        for (int j = 0; j < lod; ++j) {
            const BkReal t = static_cast<BkReal>(j) / static_cast<BkReal>(lod);
            const BkReal t2 = t * t;
            const BkReal t3 = t2 * t;
            const BkReal u = 1.0 - t;
            const BkReal b0 = u * u * u / 6.0;
            const BkReal b1 = (3.0 * t3 - 6.0 * t2 + 4.0) / 6.0;
            const BkReal b2 = (-3.0 * t3 + 3.0 * t2 + 3.0 * t + 1.0) / 6.0;
            const BkReal b3 = t3 / 6.0;
            outPoints.push_back(*p[0] * b0 + *p[1] * b1 + *p[2] * b2 + *p[3] * b3);
        }
    }
}

} // namespace Bk

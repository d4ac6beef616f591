#ifndef BK_BEZIER_H
#define BK_BEZIER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// Rational Bézier curves: evaluation of a point, and the length error of a
/// rational quadratic segment as a function of one of its weights (F_k), so that
/// a root search can find the weight that gives a wanted length.

#include "Bk/BkReal.h"
#include "Bk/BkStdAllocator.h"
#include "Bk/BkVector3.h"

#include <stddef.h>
#include <vector>

namespace Bk {
namespace Bezier {

/// The point at t of the rational Bézier curve of control points P and weights w:
/// P[0] for t below epsilon, the last point for t above 1 - epsilon. Needs one
/// weight per point and a non-zero weighted sum; gives the zero vector when P is
/// empty or the weights do not match.
BkVector3 RationalBezier(BkReal t, const std::vector<BkVector3>& P, const std::vector<BkReal>& w, BkReal epsilon);

/// The length error of a rational quadratic segment (the first three points and
/// weights) whose weight idx is varied: after k subdivisions at the middle, the
/// length of the control polygon minus the wanted length l plus 0.25^k.
class F_k {
public:
    typedef std::vector<BkVector3, BkStdAllocator<BkVector3>> Points;
    typedef std::vector<BkReal, BkStdAllocator<BkReal>> Weights;

    F_k(unsigned int k, BkReal l, const std::vector<BkVector3>& pts, const std::vector<BkReal>& weights, size_t idx);

    /// The length error when weight idx is W; NaN when fewer than three points or
    /// weights were given or idx is not one of them.
    BkReal operator()(BkReal W) const;

    /// One subdivision step of the weights of a chain of quadratic segments.
    Weights w_k(unsigned int k, const Weights& w) const;
    /// One subdivision step of the points, computed with the weights W before the step.
    Points P_k(unsigned int k, const Weights& W, const Points& P) const;
    /// The length of the polygon through P (0 for one point).
    BkReal L_k(const Points& P) const;
    /// L - 0.25^k.
    BkReal l_k(unsigned int k, BkReal L) const;

private:
    Points mCtrlPts;
    Weights mWeights;
    BkReal mLenght;
    size_t mIdx;
    unsigned int mK;
};

} // namespace Bezier
} // namespace Bk

BK_API_END

#endif

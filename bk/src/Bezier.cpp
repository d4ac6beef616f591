/*
 * Evaluates rational Bezier curves and measures how the length of a quadratic one depends on a
 * single weight. RationalBezier stands alone. F_k is a function object: its call operator puts a
 * trial weight into a copied three-entry chain, refines points and weights together through P_k
 * and w_k, and returns the length from L_k less the target from l_k, so a zero result marks the
 * wanted weight.
 */
#include "Bk/Bezier.h"

#include <math.h>

namespace Bk {
namespace Bezier {

BkVector3 RationalBezier(BkReal t, const std::vector<BkVector3>& P, const std::vector<BkReal>& w, BkReal epsilon)
{
    if (P.empty() || w.size() < P.size()) {
        return BkVector3();
    }
    // Both ends return the control point itself, so rounding cannot shift them; with a
    // non-negative epsilon a t outside 0..1 is clamped to the nearer end.
    if (t < epsilon) {
        return P.front();
    }
    if (t > 1.0 - epsilon) {
        return P.back();
    }
    const size_t d = P.size() - 1;
    BkVector3 sum;
    BkReal weightSum = 0.0;
    BkReal binomial = 1.0; // C(d, i), updated as i grows
    for (size_t i = 0; i <= d; ++i) {
        const BkReal basis = binomial * pow(t, static_cast<BkReal>(i)) * pow(1.0 - t, static_cast<BkReal>(d - i));
        sum += P[i] * (w[i] * basis);
        weightSum += w[i] * basis;
        // For d = 3 the values run 1, 3, 3, 1; the update after the last term gives 0 and is not
        // used.
        binomial = binomial * static_cast<BkReal>(d - i) / static_cast<BkReal>(i + 1);
    }
    return sum / weightSum;
}

F_k::F_k(unsigned int k, BkReal l, const std::vector<BkVector3>& pts, const std::vector<BkReal>& weights, size_t idx)
    : mCtrlPts(pts.begin(), pts.end()), mWeights(weights.begin(), weights.end()), mLenght(l), mIdx(idx), mK(k)
{}

F_k::Weights F_k::w_k(unsigned int, const Weights& w) const
{
    // Each segment s uses entries 2s..2s+2; splitting it at its middle in
    // homogeneous form gives five entries at 4s..4s+4, shared at the ends.
    const size_t segments = w.size() >= 3 ? (w.size() - 1) / 2 : 0;
    // Weights 1, 2, 1 become 1, 1.5, 1.5, 1.5, 1. With no segment the result is one default entry.
    Weights out(4 * segments + 1);
    for (size_t s = 0; s < segments; ++s) {
        const BkReal w0 = w[2 * s], w1 = w[2 * s + 1], w2 = w[2 * s + 2];
        BkReal* o = &out[4 * s];
        o[0] = w0;
        o[1] = (w0 + w1) / 2.0;
        o[2] = (w0 + 2.0 * w1 + w2) / 4.0;
        o[3] = (w1 + w2) / 2.0;
        o[4] = w2;
    }
    return out;
}

F_k::Points F_k::P_k(unsigned int, const Weights& W, const Points& P) const
{
    const size_t count = P.size() < W.size() ? P.size() : W.size();
    const size_t segments = count >= 3 ? (count - 1) / 2 : 0;
    Points out(4 * segments + 1);
    for (size_t s = 0; s < segments; ++s) {
        const BkReal w0 = W[2 * s], w1 = W[2 * s + 1], w2 = W[2 * s + 2];
        const BkVector3& p0 = P[2 * s];
        const BkVector3& p1 = P[2 * s + 1];
        const BkVector3& p2 = P[2 * s + 2];
        BkVector3* o = &out[4 * s];
        o[0] = p0;
        o[1] = (p0 * w0 + p1 * w1) / (w0 + w1);
        // The weighted sum is divided by its total weight to get back from homogeneous form, so W
        // must hold the weights from before the split.
        o[2] = (p0 * w0 + p1 * (2.0 * w1) + p2 * w2) / (w0 + 2.0 * w1 + w2);
        o[3] = (p1 * w1 + p2 * w2) / (w1 + w2);
        o[4] = p2;
    }
    return out;
}

BkReal F_k::L_k(const Points& P) const
{
    BkReal length = 0.0;
    for (size_t i = 1; i < P.size(); ++i) {
        length += P[i].distance(P[i - 1]);
    }
    return length;
}

// The target lies below L by 0.25 to the power k: by 1 for k = 0, by 0.0625 for k = 2.
BkReal F_k::l_k(unsigned int k, BkReal L) const { return L - pow(0.25, static_cast<BkReal>(k)); }

BkReal F_k::operator()(BkReal W) const
{
    if (mCtrlPts.size() < 3 || mWeights.size() < 3 || mIdx >= 3) {
        // A zero here would read as a match.
        return NAN;
    }
    // Only the first segment counts: trimming to three entries keeps every
    // subdivision step on one quadratic chain.
    Weights weights(mWeights.begin(), mWeights.begin() + 3);
    Points points(mCtrlPts.begin(), mCtrlPts.begin() + 3);
    weights[mIdx] = W;
    for (unsigned int j = 0; j < mK; ++j) {
        // P_k needs the unsplit weights, so it runs before w_k replaces them. The entries grow
        // from 3 to 5, then 9.
        Points nextPoints = P_k(j, weights, points);
        weights = w_k(j, weights);
        points.swap(nextPoints);
    }
    return L_k(points) - l_k(mK, mLenght);
}

} // namespace Bezier
} // namespace Bk

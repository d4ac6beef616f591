/*
 * Derives the bounds of friction rows from the normal forces in a solution vector x, and rescales
 * bounds in general. The first three functions walk the rows once, skip those without a reference,
 * find the force through normalForce and return how many rows they handled. Two of them rewrite
 * lo, hi and index for a further solve, while the clipping one changes x itself. An infinite bound
 * is the exact value DBL_MAX or its negative, tested by equality.
 */
#include "LCPBoxData.h"

#include "QoMessage.h"

#include <float.h>
#include <math.h>

namespace {

const unsigned int kNoReference = 0xFFFFFFFFu;

// The normal force of row i: the row lies ref[i] rows back, counted modulo 2^32. A
// reference that leaves the partition's rows has no force to read and counts as 0.
QoReal normalForce(int n, const QoReal* x, const unsigned int* ref, int i)
{
    // With i = 5, a ref of 2 reads x[3], while 7 wraps to 4294967294 and fails the one comparison
    // below.
    const unsigned int row = (unsigned int)i - ref[i];
    return row < (unsigned int)n ? x[row] : 0;
}

} // namespace

int scale_box_lcp_data(int n, const QoReal* x, QoReal* lo, QoReal* hi, const unsigned int* ref, const QoReal* mu,
                       const QoReal* coh, int* index)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (ref[i] == kNoReference) {
            continue;
        }
        QoReal N = normalForce(n, x, ref, i);
        QoReal m = mu[i];
        QoReal c = coh[i];
        if (!isfinite(N)) {
            QoWarning(12, "Overriding a normal force that was infinite.\n");
            N = 0;
        }
        if (!isfinite(m)) {
            QoWarning(12, "Overriding an friction coefficient that was infinite\n");
            m = 0;
        }
        if (!isfinite(c)) {
            QoWarning(12, "Overriding a cohesion coefficient that was infinite\n");
            c = 0;
        }
        index[i] = 0;
        // N = -10, m = 0.5 and c = 2 give the box [-7, 7]; an overridden N leaves cohesion alone,
        // [-2, 2].
        hi[i] = m * fabs(N) + c;
        lo[i] = -hi[i];
        ++count;
    }
    return count;
}

int desperate_box_lcp_data(int n, const QoReal* x, QoReal* lo, QoReal* hi, const unsigned int* ref, const QoReal* mu,
                           int* index)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (ref[i] == kNoReference) {
            continue;
        }
        const QoReal N = normalForce(n, x, ref, i);
        index[i] = 0;
        if (fabs(N) > 0.1) {
            lo[i] = -DBL_MAX;
            // A non-zero force of at most 0.1 with non-zero mu matches neither branch: the row
            // keeps its bounds but is still counted.
            hi[i] = DBL_MAX;
        } else if (N == 0 || mu[i] == 0) {
            lo[i] = 0;
            hi[i] = 0;
        }
        ++count;
    }
    return count;
}

int clip_box_lcp_data(int n, QoReal* x, QoReal*, QoReal*, const unsigned int* ref, const QoReal* mu, int*)
{
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (ref[i] == kNoReference || mu[i] == DBL_MAX) {
            continue;
        }
        // Rows are clipped in place in increasing order, so a normal row further up contributes
        // its already clipped value.
        const QoReal bound = mu[i] * normalForce(n, x, ref, i);
        if (x[i] < -bound) {
            x[i] = -bound;
        } else if (x[i] > bound) {
            x[i] = bound;
        }
        ++count;
    }
    return count;
}

void scale_bounds(int n, QoReal* lo, QoReal* hi, QoReal s)
{
    for (int i = 0; i < n; ++i) {
        // Scaling DBL_MAX would break the equality tests that mark a side as unbounded.
        if (lo[i] != -DBL_MAX) {
            lo[i] *= s;
        }
        if (hi[i] != DBL_MAX) {
            hi[i] *= s;
        }
    }
}

void scale_position_bounds(int n, const QoReal* lo, const QoReal* hi, QoReal* lo_out, QoReal* hi_out)
{
    for (int i = 0; i < n; ++i) {
        // One infinite side is enough to keep both bounds; only a box finite on both sides is
        // opened completely.
        if (lo[i] == -DBL_MAX || hi[i] == DBL_MAX) {
            lo_out[i] = lo[i];
            hi_out[i] = hi[i];
        } else {
            lo_out[i] = -DBL_MAX;
            hi_out[i] = DBL_MAX;
        }
    }
}

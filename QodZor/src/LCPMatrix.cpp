#include "LCPMatrix.h"

#include "QoRealPair.h"
#include "QodsConstraints.h"

#include <float.h>

#include <string.h>

QoReal LCPMatrix::setElement(int, int, QoReal) { return 0; }

int LCPMatrixInverseStride(int n)
{
    int stride = (n + 11) / 12 * 12;
    if (stride % 16 != 0) {
        stride = (stride + 15) / 16 * 16;
    }
    return stride;
}

void LCPMatrixRebuildSofter(LCPMatrix* A, void* rows, QoReal share)
{
    const QodsConstraints* c = static_cast<const QodsConstraints*>(rows);
    A->flags &= ~(lcp_matrix_factorized | lcp_matrix_sparse_maps_cleared);
    A->calcJinvMJT(rows);
    for (int i = 0; i < A->n; ++i) {
        if (c->lower[i] != -DBL_MAX || c->upper[i] != DBL_MAX) {
            A->setElement(i, i, A->getElement(i, i) * (1 + share));
        }
    }
    A->factorize();
}

size_t LCPMatrixInverseBytes(int ild)
{
    size_t bytes = (size_t)ild * (size_t)ild * sizeof(QoReal);
    return (bytes + 63) / 64 * 64 + 64;
}

namespace {

// Sums of products in four running sums, two pairs: the products are independent, so the
// additions overlap instead of waiting on each other.
inline QoReal dotProduct(const QoReal* x, const QoReal* y, int n)
{
    QoRealPair s01 = {0, 0}, s23 = {0, 0};
    int a = 0;
    for (; a + 4 <= n; a += 4) {
        s01 += qoRealPairLoad(x + a) * qoRealPairLoad(y + a);
        s23 += qoRealPairLoad(x + a + 2) * qoRealPairLoad(y + a + 2);
    }
    for (; a < n; ++a) {
        s01[0] += x[a] * y[a];
    }
    return (s01[0] + s01[1]) + (s23[0] + s23[1]);
}

// The sums of products of one row x with four rows y0..y3 over their first n entries, a
// pair of running sums a row: each pair of x is loaded once for the four.
inline void dotProducts4(const QoReal* x, const QoReal* y0, const QoReal* y1, const QoReal* y2, const QoReal* y3, int n,
                         QoReal* out)
{
    QoRealPair s0 = {0, 0}, s1 = {0, 0}, s2 = {0, 0}, s3 = {0, 0};
    int e = 0;
    for (; e + 2 <= n; e += 2) {
        const QoRealPair xe = qoRealPairLoad(x + e);
        s0 += xe * qoRealPairLoad(y0 + e);
        s1 += xe * qoRealPairLoad(y1 + e);
        s2 += xe * qoRealPairLoad(y2 + e);
        s3 += xe * qoRealPairLoad(y3 + e);
    }
    if (e < n) {
        s0[0] += x[e] * y0[e];
        s1[0] += x[e] * y1[e];
        s2[0] += x[e] * y2[e];
        s3[0] += x[e] * y3[e];
    }
    out[0] = s0[0] + s0[1];
    out[1] = s1[0] + s1[1];
    out[2] = s2[0] + s2[1];
    out[3] = s3[0] + s3[1];
}

// Finishes row i of a row-wise LDL^T whose rows above are final and whose entries before
// `from` already hold u = D l: the rest of u, u[a] = m[i][a] - sum_{b<a} L[a][b] u[b], then
// l = u / D and the pivot m[i][i] - l.u.
inline void finishFactorRow(QoReal* m, int stride, int i, int from)
{
    QoReal* row = m + (size_t)i * stride;
    for (int a = from; a < i; ++a) {
        row[a] -= dotProduct(m + (size_t)a * stride, row, a);
    }
    QoReal d = row[i];
    for (int a = 0; a < i; ++a) {
        const QoReal l = row[a] / m[(size_t)a * stride + a];
        d -= l * row[a];
        row[a] = l;
    }
    row[i] = d;
}

// Rows from ... k - 1 of a row-wise LDL^T whose rows above are final, each formed as an
// appended one from the final rows above it: its sums run along contiguous rows of L and of
// the row itself. Four rows are formed together over the rows above the four, so that each of
// those rows is read once for the four, and then finish among themselves in order.
void factorRowsFrom(QoReal* m, int from, int k, int stride)
{
    int i = from > 1 ? from : 1;
    for (; i + 4 <= k; i += 4) {
        QoReal* r0 = m + (size_t)i * stride;
        QoReal* r1 = r0 + stride;
        QoReal* r2 = r1 + stride;
        QoReal* r3 = r2 + stride;
        for (int a = 0; a < i; ++a) {
            QoReal sums[4];
            dotProducts4(m + (size_t)a * stride, r0, r1, r2, r3, a, sums);
            r0[a] -= sums[0];
            r1[a] -= sums[1];
            r2[a] -= sums[2];
            r3[a] -= sums[3];
        }
        for (int q = 0; q < 4; ++q) {
            finishFactorRow(m, stride, i + q, i);
        }
    }
    for (; i < k; ++i) {
        finishFactorRow(m, stride, i, 0);
    }
}

} // namespace

void LCPMatrixFactorDenseStrided(QoReal* m, int k, int stride) { factorRowsFrom(m, 1, k, stride); }

void LCPMatrixFactorDense(QoReal* m, int k) { LCPMatrixFactorDenseStrided(m, k, k); }

void LCPMatrixSolveDenseStrided(const QoReal* m, QoReal* q, int k, int stride, QoReal* y)
{
    for (int i = 0; i < k; ++i) {
        y[i] = q[i] - dotProduct(m + (size_t)i * stride, y, i);
    }
    for (int i = 0; i < k; ++i) {
        y[i] /= m[(size_t)i * stride + i];
    }
    // L^T q = y by rows of L: once q[i] is final, row i's entries take it out of the
    // rows above, in order along the row.
    for (int i = k - 1; i >= 0; --i) {
        const QoReal qi = y[i];
        q[i] = qi;
        const QoReal* rowi = m + (size_t)i * stride;
        for (int a = 0; a < i; ++a) {
            y[a] -= rowi[a] * qi;
        }
    }
}

void LCPMatrixSolveDense(const QoReal* m, QoReal* q, int k, QoReal* y) { LCPMatrixSolveDenseStrided(m, q, k, k, y); }

// With M = L D L^T, a new row l and pivot d of [M c; c^T diag] solve L D l = c and
// d = diag - l^T D l; the rows appended together form theirs as the factorisation does.
bool LCPMatrixDenseAppend(QoReal* m, int from, int k, int stride, QoReal* scratch)
{
    for (int i = from; i < k; ++i) {
        scratch[i - from] = m[(size_t)i * stride + i];
    }
    factorRowsFrom(m, from, k, stride);
    // Most of a diagonal entry cancelled: the pivot is round-off, and a factorisation from
    // scratch is the better answer.
    for (int i = from; i < k; ++i) {
        if (!(m[(size_t)i * stride + i] > kLCPMatrixSafePivot * scratch[i - from])) {
            return false;
        }
    }
    return true;
}

// Removing row and column p leaves the rows above p as they are; the rows below
// carry L33 D3 L33^T + d_p l l^T with l their column p, a rank-one update with a
// positive weight, done row by row: row i needs the multipliers of the rows above it.
bool LCPMatrixDenseRemove(QoReal* m, int k, int stride, int p, QoReal* scratch)
{
    QoReal* weight = scratch; // the update's running weight before row j
    QoReal* pj = scratch + k; // the update vector's entry at row j
    QoReal alpha = m[(size_t)p * stride + p];
    for (int i = p + 1; i < k; ++i) {
        QoReal* rowi = m + (size_t)i * stride;
        QoReal w = rowi[p];
        for (int j = p + 1; j < i; ++j) {
            w -= pj[j] * rowi[j];
            rowi[j] += weight[j] * w;
        }
        const QoReal d = rowi[i];
        const QoReal dbar = d + alpha * w * w;
        if (!(d > 0) || !(dbar > 0)) {
            return false;
        }
        pj[i] = w;
        weight[i] = w * alpha / dbar;
        alpha = d * alpha / dbar;
        rowi[i] = dbar;
    }
    // Close the gap: row i moves to i - 1 without its entry p.
    for (int i = p + 1; i < k; ++i) {
        QoReal* to = m + (size_t)(i - 1) * stride;
        const QoReal* from = m + (size_t)i * stride;
        memmove(to, from, (size_t)p * sizeof(QoReal));
        memmove(to + p, from + p + 1, (size_t)(i - p) * sizeof(QoReal));
    }
    return true;
}

#include "LCPMatrix.h"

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

size_t LCPMatrixInverseBytes(int ild)
{
    size_t bytes = (size_t)ild * (size_t)ild * sizeof(QoReal);
    return (bytes + 63) / 64 * 64 + 64;
}

namespace {

// Sums of products in four running sums: the products are independent, so the
// additions overlap instead of waiting on each other. d, when given, scales term a by
// d[a * dstride] (the diagonal of a stored factor).
inline QoReal dotProduct(const QoReal* x, const QoReal* y, int n, const QoReal* d = nullptr, int dstride = 0)
{
    QoReal s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int a = 0;
    if (d == nullptr) {
        for (; a + 4 <= n; a += 4) {
            s0 += x[a] * y[a];
            s1 += x[a + 1] * y[a + 1];
            s2 += x[a + 2] * y[a + 2];
            s3 += x[a + 3] * y[a + 3];
        }
        for (; a < n; ++a) {
            s0 += x[a] * y[a];
        }
    } else {
        for (; a + 4 <= n; a += 4) {
            s0 += x[a] * y[a] * d[(size_t)a * dstride];
            s1 += x[a + 1] * y[a + 1] * d[(size_t)(a + 1) * dstride];
            s2 += x[a + 2] * y[a + 2] * d[(size_t)(a + 2) * dstride];
            s3 += x[a + 3] * y[a + 3] * d[(size_t)(a + 3) * dstride];
        }
        for (; a < n; ++a) {
            s0 += x[a] * y[a] * d[(size_t)a * dstride];
        }
    }
    return (s0 + s1) + (s2 + s3);
}

} // namespace

// Column-wise LDL^T: column j of L needs the finished columns left of it, and
// D[j+1] is completed as soon as column j is, so the next column can divide by it.
void LCPMatrixFactorDenseStrided(QoReal* m, int k, int stride)
{
    if (k < 2) {
        return;
    }
    for (int j = 0; j < k - 1; ++j) {
        const QoReal* rowj = m + (size_t)j * stride;
        for (int i = j + 1; i < k; ++i) {
            QoReal* rowi = m + (size_t)i * stride;
            rowi[j] = (rowi[j] - dotProduct(rowj, rowi, j, m, stride + 1)) / rowj[j];
        }
        QoReal* next = m + (size_t)(j + 1) * stride;
        next[j + 1] -= dotProduct(next, next, j + 1, m, stride + 1);
    }
}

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

// With M = L D L^T, the new row l and pivot d of [M c; c^T diag] solve L D l = c and
// d = diag - l^T D l. Row k is used as scratch for u = D l before it receives l.
bool LCPMatrixDenseAppend(QoReal* m, int k, int stride, const QoReal* c, QoReal diag)
{
    QoReal* row = m + (size_t)k * stride;
    QoReal d = diag;
    for (int a = 0; a < k; ++a) {
        row[a] = c[a] - dotProduct(m + (size_t)a * stride, row, a);
    }
    for (int a = 0; a < k; ++a) {
        const QoReal l = row[a] / m[(size_t)a * stride + a];
        d -= l * row[a];
        row[a] = l;
    }
    // Most of diag cancelled: the pivot is round-off, and a factorisation from scratch
    // is the better answer.
    if (!(d > kLCPMatrixSafePivot * diag)) {
        return false;
    }
    row[k] = d;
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

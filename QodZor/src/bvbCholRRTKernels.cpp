#include "bvbCholRRT.h"

#include "QoRealPair.h"

#include <math.h>
#include <string.h>

// Tiles are 4 x 4 row-major blocks of 16 values. Every loop below has a fixed trip
// count of four so that the compiler keeps each tile row in two pairs of doubles.

namespace {

const QoReal kPivotGuard = 1e-14;

inline QoReal* tile(QoReal* G, int ldg, int I, int J) { return G + ((size_t)I * (size_t)ldg + (size_t)J) * 16; }

// acc += A B^T over 4 x 4 tiles, entry (r, c) the dot product of row r of A with row c of B.
// acc[r][c] holds that entry's sums over the even and the odd columns as a pair, added
// together once the last tile is in.
inline void addProductTransposed(QoRealPair (*acc)[4], const QoReal* a, const QoReal* b)
{
    for (int r = 0; r < 4; ++r) {
        const QoRealPair a01 = qoRealPairLoad(a + 4 * r), a23 = qoRealPairLoad(a + 4 * r + 2);
        for (int c = 0; c < 4; ++c) {
            acc[r][c] += a01 * qoRealPairLoad(b + 4 * c) + a23 * qoRealPairLoad(b + 4 * c + 2);
        }
    }
}

// T = T L^-T, column by column, with L the factor of a diagonal tile and d its reciprocals.
inline void solveRightTransposed(QoReal* t, const QoReal* l, const QoReal* d)
{
    for (int r = 0; r < 4; ++r) {
        QoReal* row = t + r * 4;
        row[0] *= d[0];
        row[1] = (row[1] - row[0] * l[4]) * d[1];
        row[2] = (row[2] - row[0] * l[8] - row[1] * l[9]) * d[2];
        row[3] = (row[3] - row[0] * l[12] - row[1] * l[13] - row[2] * l[14]) * d[3];
    }
}

// 4 x 4 Cholesky of the lower triangle in place. Pivots are taken by absolute value,
// so a matrix that lost definiteness by rounding still factorises; the guard in the
// reciprocal keeps a zero pivot finite.
inline void choleskyTile(QoReal* t, QoReal* d)
{
    t[0] = sqrt(fabs(t[0]));
    d[0] = 1 / (t[0] + kPivotGuard);
    t[4] *= d[0];
    t[8] *= d[0];
    t[12] *= d[0];
    t[5] = sqrt(fabs(t[5] - t[4] * t[4]));
    d[1] = 1 / (t[5] + kPivotGuard);
    t[9] = (t[9] - t[4] * t[8]) * d[1];
    t[13] = (t[13] - t[12] * t[4]) * d[1];
    t[10] = sqrt(fabs(t[10] - t[8] * t[8] - t[9] * t[9]));
    d[2] = 1 / (t[10] + kPivotGuard);
    t[14] = (t[14] - t[12] * t[8] - t[13] * t[9]) * d[2];
    t[15] = sqrt(fabs(t[15] - t[12] * t[12] - t[13] * t[13] - t[14] * t[14]));
    d[3] = 1 / (t[15] + kPivotGuard);
}

// y = L^-1 v for a diagonal tile.
inline void forwardTile(const QoReal* l, const QoReal* d, const QoReal* v, QoReal* y)
{
    y[0] = v[0] * d[0];
    y[1] = (v[1] - l[4] * y[0]) * d[1];
    y[2] = (v[2] - l[8] * y[0] - l[9] * y[1]) * d[2];
    y[3] = (v[3] - l[12] * y[0] - l[13] * y[1] - l[14] * y[2]) * d[3];
}

// x = L^-T v for a diagonal tile.
inline void backwardTile(const QoReal* l, const QoReal* d, const QoReal* v, QoReal* x)
{
    x[3] = v[3] * d[3];
    x[2] = (v[2] - l[14] * x[3]) * d[2];
    x[1] = (v[1] - l[9] * x[2] - l[13] * x[3]) * d[1];
    x[0] = (v[0] - l[4] * x[1] - l[8] * x[2] - l[12] * x[3]) * d[0];
}

// v = L^T v for a diagonal tile (lower triangle only).
inline void lowerTransposedTimes(const QoReal* l, QoReal* v)
{
    const QoReal a = v[0], b = v[1], c = v[2], e = v[3];
    v[0] = l[0] * a + l[4] * b + l[8] * c + l[12] * e;
    v[1] = l[5] * b + l[9] * c + l[13] * e;
    v[2] = l[10] * c + l[14] * e;
    v[3] = l[15] * e;
}

// v = L v for a diagonal tile (lower triangle only).
inline void lowerTimes(const QoReal* l, QoReal* v)
{
    const QoReal a = v[0], b = v[1], c = v[2], e = v[3];
    v[0] = l[0] * a;
    v[1] = l[4] * a + l[5] * b;
    v[2] = l[8] * a + l[9] * b + l[10] * c;
    v[3] = l[12] * a + l[13] * b + l[14] * c + l[15] * e;
}

} // namespace

// Row-oriented in tiles: tile row I needs only the finished tile rows above it, and
// within the row each tile needs the tiles left of it, so the envelope is never left.
void kernel_bvb_inl_rrt_factorize(QoReal* G, int ldg, int n_bk, QoReal* inv_d, int* min_col)
{
    for (int I = 0; I < n_bk; ++I) {
        const int m = min_col[I];
        for (int J = m; J <= I; ++J) {
            QoReal* t = tile(G, ldg, I, J);
            const int k0 = min_col[J] > m ? min_col[J] : m;
            if (k0 < J) {
                QoRealPair acc[4][4] = {};
                for (int K = k0; K < J; ++K) {
                    addProductTransposed(acc, tile(G, ldg, I, K), tile(G, ldg, J, K));
                }
                for (int r = 0; r < 4; ++r) {
                    for (int c = 0; c < 4; ++c) {
                        t[4 * r + c] -= acc[r][c][0] + acc[r][c][1];
                    }
                }
            }
            if (J < I) {
                solveRightTransposed(t, tile(G, ldg, J, J), inv_d + 4 * J);
            } else {
                choleskyTile(t, inv_d + 4 * I);
            }
        }
    }
}

namespace {

// The sums T x over the tiles of one tile row for V vectors (V is 1 or 2), tile k at
// row + 16 k and vector v's entries at x[v] + 4 k: each row r of the result runs in a pair,
// its even columns in the first half and its odd ones in the second, added together at the end.
template <int V> inline void rowTimesVectors(const QoReal* row, int tiles, const QoReal* const* x, QoReal (*s)[4])
{
    QoRealPair acc[V][4] = {};
    for (int k = 0; k < tiles; ++k, row += 16) {
        for (int v = 0; v < V; ++v) {
            const QoReal* xk = x[v] + 4 * k;
            const QoRealPair x01 = qoRealPairLoad(xk), x23 = qoRealPairLoad(xk + 2);
            for (int r = 0; r < 4; ++r) {
                acc[v][r] += qoRealPairLoad(row + 4 * r) * x01 + qoRealPairLoad(row + 4 * r + 2) * x23;
            }
        }
    }
    for (int v = 0; v < V; ++v) {
        for (int r = 0; r < 4; ++r) {
            s[v][r] = acc[v][r][0] + acc[v][r][1];
        }
    }
}

// y += the tiles of one tile row (tile k at row + 16 k) times x (entries 4 k on).
inline void rowPlusTimes(const QoReal* row, int tiles, const QoReal* x, QoReal* y)
{
    if (tiles <= 0) {
        return;
    }
    QoReal s[1][4];
    rowTimesVectors<1>(row, tiles, &x, s);
    for (int r = 0; r < 4; ++r) {
        y[r] += s[0][r];
    }
}

// One tile row I of a substitution for R vectors stride values apart (R is 1 or 2): each
// vector's x_I minus the tiles K0 .. K1 - 1 of row I times its x_K, then the diagonal tile's
// own substitution.
template <int R, class Diagonal>
inline void substituteTileRow(QoReal* G, int ldg, int I, int K0, int K1, QoReal* x, size_t stride, Diagonal diagonal)
{
    QoReal s[R][4] = {};
    if (K1 > K0) {
        const QoReal* xv[R];
        for (int v = 0; v < R; ++v) {
            xv[v] = x + v * stride + 4 * K0;
        }
        rowTimesVectors<R>(tile(G, ldg, I, K0), K1 - K0, xv, s);
    }
    for (int v = 0; v < R; ++v) {
        QoReal* xi = x + v * stride + 4 * I;
        const QoReal in[4] = {xi[0] - s[v][0], xi[1] - s[v][1], xi[2] - s[v][2], xi[3] - s[v][3]};
        diagonal(in, xi);
    }
}

// One tile row I of the forward (L y = x) or the backward (L^T x = y) substitution for R
// vectors stride values apart; the backward pass reads the transposed tiles above the
// diagonal.
template <int R, bool Forward>
inline void substituteRow(QoReal* G, int ldg, int I, const QoReal* inv_d, const int* min_col, const int* max_col,
                          QoReal* x, size_t stride)
{
    const QoReal* l = tile(G, ldg, I, I);
    const QoReal* d = inv_d + 4 * I;
    if (Forward) {
        substituteTileRow<R>(G, ldg, I, min_col[I], I, x, stride,
                             [l, d](const QoReal* in, QoReal* out) { forwardTile(l, d, in, out); });
    } else {
        substituteTileRow<R>(G, ldg, I, I + 1, max_col[I] + 1, x, stride,
                             [l, d](const QoReal* in, QoReal* out) { backwardTile(l, d, in, out); });
    }
}

// Tile row I of one substitution for the count vectors of a panel, two side by side (as many
// as the registers hold the running sums of): each tile is read once for the two, and their
// substitutions, each a chain of dependent steps, interleave. The row's tiles stay in cache
// from one pair to the next.
template <bool Forward>
void substitutePanelRow(QoReal* G, int ldg, int I, const QoReal* inv_d, const int* min_col, const int* max_col,
                        QoReal* x, int count, size_t stride)
{
    for (; count >= 2; count -= 2, x += 2 * stride) {
        substituteRow<2, Forward>(G, ldg, I, inv_d, min_col, max_col, x, stride);
    }
    if (count == 1) {
        substituteRow<1, Forward>(G, ldg, I, inv_d, min_col, max_col, x, stride);
    }
}

// L L^T x = b for count right-hand sides stride values apart, tile row by tile row over all
// of them: a factor larger than the cache is read from memory once for the panel, not once
// per pair. Each vector's operations, and so its result, are those of its own substitution.
// Leading zeros of x stay zeros of y, so the forward pass starts at tile row first, the
// first that can hold anything else.
void solvePanel(QoReal* G, int ldg, int n_bk, const QoReal* inv_d, const int* min_col, const int* max_col, QoReal* x,
                int count, size_t stride, int first)
{
    for (int I = first > 0 ? first : 0; I < n_bk; ++I) {
        substitutePanelRow<true>(G, ldg, I, inv_d, min_col, max_col, x, count, stride);
    }
    for (int I = n_bk - 1; I >= 0; --I) {
        substitutePanelRow<false>(G, ldg, I, inv_d, min_col, max_col, x, count, stride);
    }
}

} // namespace

void kernel_bvb_inl_rrt_solve(QoReal* G, int ldg, int n_bk, QoReal* inv_d, int* min_col, int* max_col, QoReal* x,
                              int first)
{
    solvePanel(G, ldg, n_bk, inv_d, min_col, max_col, x, 1, 0, first);
}

void kernel_bvb_inl_rrt_solve_many(QoReal* G, int ldg, int n_bk, QoReal* inv_d, int* min_col, int* max_col, QoReal* x,
                                   int count, size_t stride, int first)
{
    // A panel of vectors stays in the second-level cache while the factor streams past it.
    const int kPanel = 32;
    for (; count > 0; count -= kPanel, x += kPanel * stride) {
        solvePanel(G, ldg, n_bk, inv_d, min_col, max_col, x, count < kPanel ? count : kPanel, stride, first);
    }
}

void kernel_bvb_inl_rrt_multiply(QoReal* G, int ldg, int n_bk, int n_padded, int* min_col, int* max_col,
                                 const QoReal* x, QoReal* y)
{
    memmove(y, x, (size_t)n_padded * sizeof(QoReal));
    // z = L^T x: in increasing order the tiles after I still hold x.
    for (int I = 0; I < n_bk; ++I) {
        QoReal* yi = y + 4 * I;
        lowerTransposedTimes(tile(G, ldg, I, I), yi);
        rowPlusTimes(tile(G, ldg, I, I + 1), max_col[I] - I, y + 4 * (I + 1), yi);
    }
    // L z: in decreasing order the tiles before I still hold z.
    for (int I = n_bk - 1; I >= 0; --I) {
        QoReal* yi = y + 4 * I;
        lowerTimes(tile(G, ldg, I, I), yi);
        rowPlusTimes(tile(G, ldg, I, min_col[I]), I - min_col[I], y + 4 * min_col[I], yi);
    }
}

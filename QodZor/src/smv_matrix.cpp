/*
 * Holds a small dense symmetric system in arrays of fixed size, factors it and solves it. M keeps
 * the full matrix and G receives the factor, so multiply still works on the original matrix after
 * factorize. The calls run in the order allocate, then setElement or calcJinvMJT, then factorize,
 * then solve or solveUnit. Rows are packed without padding, because allocate sets lda to the row
 * count.
 */
#include "smv_matrix.h"

#include "LCPMatrixInternal.h"
#include "QoMessage.h"

#include <string.h>

void smv_matrix::allocate(int size)
{
    // The arrays are fixed; a larger block would write past them.
    if (size > kMaxRows || size < 0) {
        QoFatalError(1, "smv_matrix::allocate: %d rows exceed the %d rows of a small matrix\n", size, kMaxRows);
        size = 0;
    }
    n = lda = ild = size;
    inverse = inv;
    column_solved = cs;
    solver_error = 0;
    LCPMatrix::solver_error = 0;
    memset(M, 0, (size_t)size * size * sizeof(QoReal));
    memset(cs, 0, (size_t)size * sizeof(unsigned int));
    flags = lcp_matrix_allocated;
}

void smv_matrix::destroy() { flags = lcp_matrix_empty; }

// Clears cs once per allocation: allocate assigns flags afresh, and the bit set here turns later
// calls into no-ops.
void smv_matrix::reset_sparse_maps()
{
    if (flags & lcp_matrix_sparse_maps_cleared) {
        return;
    }
    memset(cs, 0, (size_t)n * sizeof(unsigned int));
    flags |= lcp_matrix_sparse_maps_cleared;
}

QoReal smv_matrix::setElement(int i, int j, QoReal x)
{
    M[i * lda + j] = x;
    M[j * lda + i] = x;
    return x;
}

// Reads the upper triangle, so code that fills only the lower one must mirror it before this is
// called.
QoReal smv_matrix::getElement(int i, int j)
{
    const int r = i < j ? i : j;
    const int c = i < j ? j : i;
    return M[r * lda + c];
}

QoReal smv_matrix::getElementFactor(int i, int j)
{
    const int r = i > j ? i : j;
    const int c = i > j ? j : i;
    return G[r * lda + c];
}

QoReal smv_matrix::getDiagInv(int i) { return G[i * lda + i]; }

namespace {

void mirrorLowerToUpper(QoReal* m, int n)
{
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            m[i * n + j] = m[j * n + i];
        }
    }
}

} // namespace

void smv_matrix::calcJinvMJT(void* info, int ct_ix)
{
    const QodsConstraints* c = static_cast<const QodsConstraints*>(info);
    const int b0 = c->constraint_first_block[ct_ix];
    const int r0 = c->g_block_first_row[b0];
    // A block larger than the matrix is cut to n rows, so the walk stays inside M.
    const int rows = c->g_block_size[b0] < n ? c->g_block_size[b0] : n;
    for (int i = 0; i < n; ++i) {
        // The epsilons are indexed over all rows of the system, M from zero: with r0 = 12, row 0
        // of M takes xepsilon[12]. Off-diagonal entries are only added to below, so they must
        // start at zero, as allocate leaves them.
        M[i * lda + i] = c->xepsilon[r0 + i];
    }
    QoReal* m = M;
    const int stride = lda;
    lcp_assembly::walkConstraint(c, ct_ix, rows, [m, stride](int a, int e, QoReal v) { m[a * stride + e] += v; });
    mirrorLowerToUpper(M, n);
}

void smv_matrix::calcJinvMJT(void* info)
{
    const QodsConstraints* c = static_cast<const QodsConstraints*>(info);
    reset_sparse_maps();
    for (int i = 0; i < n; ++i) {
        M[i * lda + i] = c->xepsilon[i];
    }
    QoReal* m = M;
    const int stride = lda;
    lcp_assembly::walkBlocks(
        c, [](int, int, int) {},
        [m, stride](int r, int col, QoReal v) {
            // Rows past the end of this matrix are dropped, since M has no place for them.
            if (r < stride) {
                m[r * stride + col] += v;
            }
        });
    mirrorLowerToUpper(M, n);
}

void smv_matrix::factorize()
{
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= i; ++j) {
            G[i * lda + j] = M[i * lda + j];
        }
    }
    LCPMatrixFactorDense(G, n);
}

void smv_matrix::multiply(const QoReal* X, QoReal* B)
{
    for (int i = 0; i < n; ++i) {
        QoReal s = 0;
        for (int j = 0; j < n; ++j) {
            s += M[i * lda + j] * X[j];
        }
        B[i] = s;
    }
}

// Solves in place for right-hand sides that lie ild values apart. A count of 0 or 1 means one
// vector, which solveUnit relies on.
void smv_matrix::solve(QoReal* B, int m)
{
    for (int v = 0; v < (m > 1 ? m : 1); ++v) {
        solve_dense(G, B + (size_t)v * ild, n);
    }
}

void smv_matrix::solveUnit(QoReal* B, int j)
{
    memset(B, 0, (size_t)n * sizeof(QoReal));
    B[j] = 1;
    solve(B, 0);
}

void smv_matrix::factor_dense(QoReal* Q, int m) { LCPMatrixFactorDense(Q, m); }

void smv_matrix::solve_dense(QoReal* Q, QoReal* x, int m)
{
    // The scratch vector is fixed, so m must not exceed kMaxRows.
    QoReal y[kMaxRows];
    LCPMatrixSolveDense(Q, x, m, y);
}

const char* smv_matrix::get_name() const { return "dense, small matrix using home grown lapack"; }

void smv_matrix::getDenseRep(QoReal* out)
{
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            out[i * n + j] = getElement(i, j);
        }
    }
}

QoReal smv_matrix::getEpsilon() { return 0; }

void smv_matrix::patch_diagonal_elements() {}

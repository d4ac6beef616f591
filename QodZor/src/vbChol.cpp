/*
 * Solves symmetric systems by a Cholesky factorization that skips the leading zeros of each row. G
 * holds the lower triangle row by row, and min_col gives the first column in use in a row;
 * anything before it counts as zero and may be stale memory. factorize overwrites G with the
 * factor L and puts the reciprocals of its diagonal in Diag, which the substitutions need. So the
 * order is allocate, fill through setElement or calcJinvMJT, factorize, then solve.
 */
#include "vbChol.h"

#include "LCPMatrixInternal.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

using lcp_assembly::giveBack;
using lcp_assembly::takeAligned;

// Replacement of a pivot that is not positive: 1e-12 as a single-precision value.
const QoReal kPivotFloor = (QoReal)1e-12f;

} // namespace

void vbChol::allocate(int size)
{
    // Rows are rounded up to a multiple of four: size 6 gives 2 blocks and a row stride of 8.
    // Loops over the system still stop at n, while offsets into G use m_padded.
    m_blocks = (size + 3) / 4;
    m_padded = 4 * m_blocks;
    m_size = n = size;
    solver_error = 0;
    LCPMatrix::solver_error = 0;
    ild = LCPMatrixInverseStride(size);
    const size_t padded = (size_t)m_padded;
    G = takeAligned<QoReal>(memory_handler, padded * padded, "G");
    Diag = takeAligned<QoReal>(memory_handler, padded + 2, "Diag");
    x0 = takeAligned<QoReal>(memory_handler, padded + 2, "x0");
    min_col = takeAligned<unsigned int>(memory_handler, padded, "min_col");
    inverse = static_cast<QoReal*>(memory_handler->create_aligned(LCPMatrixInverseBytes(ild), 16, "solveresultscache"));
    column_solved = takeAligned<unsigned int>(memory_handler, padded, "column_solved");
    flags = lcp_matrix_allocated;
}

void vbChol::destroy()
{
    giveBack(memory_handler, G);
    giveBack(memory_handler, inverse);
    giveBack(memory_handler, column_solved);
    giveBack(memory_handler, Diag);
    giveBack(memory_handler, x0);
    giveBack(memory_handler, min_col);
    flags = lcp_matrix_empty;
}

// Shrinks each row to its diagonal entry, set to zero. The rest of G is not cleared, because
// min_col hides it until a row is widened. The flag keeps a repeated call from wiping values
// already stored.
void vbChol::reset_sparse_maps()
{
    if (flags & lcp_matrix_sparse_maps_cleared) {
        return;
    }
    memset(column_solved, 0, (size_t)m_padded * sizeof(unsigned int));
    for (int i = 0; i < n; ++i) {
        min_col[i] = (unsigned int)i;
        G[(size_t)i * m_padded + i] = 0;
    }
    flags |= lcp_matrix_sparse_maps_cleared;
}

QoReal vbChol::setElement(int i, int j, QoReal v)
{
    if (!(flags & lcp_matrix_sparse_maps_cleared)) {
        reset_sparse_maps();
    }
    const int r = i > j ? i : j;
    const int c = i > j ? j : i;
    QoReal* row = G + (size_t)r * m_padded;
    // Widening a row must zero the gap, which becomes visible once min_col moves. If row 5 starts
    // at column 5 and column 2 is set, columns 3 and 4 are zeroed and min_col[5] becomes 2.
    if ((unsigned int)c < min_col[r]) {
        for (unsigned int k = (unsigned int)c + 1; k < min_col[r]; ++k) {
            row[k] = 0;
        }
        min_col[r] = (unsigned int)c;
    }
    row[c] = v;
    return v;
}

QoReal vbChol::getElement(int i, int j)
{
    // Before the first reset min_col has no meaning yet, so the matrix reads as zero.
    if (!(flags & lcp_matrix_sparse_maps_cleared)) {
        return 0;
    }
    const int r = i > j ? i : j;
    const int c = i > j ? j : i;
    if ((unsigned int)c < min_col[r]) {
        return 0;
    }
    return G[(size_t)r * m_padded + c];
}

// The factor replaces the matrix in G, so the same lookup serves both; after factorize, getElement
// returns entries of L too.
QoReal vbChol::getElementFactor(int i, int j) { return getElement(i, j); }

void vbChol::calcJinvMJT(void* rows)
{
    const QodsConstraints* c = static_cast<const QodsConstraints*>(rows);
    reset_sparse_maps();
    for (int i = 0; i < n; ++i) {
        QoReal* row = G + (size_t)i * m_padded;
        // Up to six entries from the diagonal on are zeroed, fewer at the end of the padded row,
        // so that values added just right of the diagonal do not land on stale memory.
        const int span = m_padded - i < 6 ? m_padded - i : 6;
        memset(row + i, 0, (size_t)span * sizeof(QoReal));
        row[i] = c->xepsilon[i];
        min_col[i] = (unsigned int)i;
    }
    const int stride = m_padded;
    QoReal* g = G;
    unsigned int* first = min_col;
    lcp_assembly::walkBlocks(
        c,
        [g, stride, first](int r0, int nb, int c0) {
            for (int r = r0; r < r0 + nb; ++r) {
                // Stretches the rows of a block back to its first column. It has to precede the
                // block's values, which are added to what is there. A row starting at column 6
                // that meets a block at column 0 gets columns 0 to 5 zeroed, including any gap
                // between blocks.
                if (first[r] > (unsigned int)c0) {
                    QoReal* row = g + (size_t)r * stride;
                    memset(row + c0, 0, (first[r] - (unsigned int)c0) * sizeof(QoReal));
                    first[r] = (unsigned int)c0;
                }
            }
        },
        [g, stride](int r, int col, QoReal v) { g[(size_t)r * stride + col] += v; });
}

// Builds the matrix of a single constraint as a dense one: G is cleared whole and each row starts
// at column 0, so no widening is needed.
void vbChol::calcJinvMJT(void* rows, int k)
{
    const QodsConstraints* c = static_cast<const QodsConstraints*>(rows);
    memset(G, 0, (size_t)m_padded * m_padded * sizeof(QoReal));
    memset(min_col, 0, (size_t)m_padded * sizeof(unsigned int));
    const int r0 = c->g_block_first_row[c->constraint_first_block[k]];
    for (int i = 0; i < n; ++i) {
        G[(size_t)i * m_padded + i] = c->xepsilon[r0 + i];
    }
    const int stride = m_padded;
    QoReal* g = G;
    lcp_assembly::walkConstraint(c, k, n, [g, stride](int a, int e, QoReal v) { g[(size_t)a * stride + e] += v; });
    // Marks min_col as valid; otherwise getElement would return zero and setElement would reset
    // the rows just built.
    flags |= lcp_matrix_sparse_maps_cleared;
}

// Works row by row, using the finished rows above. For the matrix 4, 2 / 2, 5, row 0 gives L = 2
// and Diag = 0.5; row 1 gives 2 * 0.5 = 1, then sqrt(5 - 1) = 2. A second call returns at once, as
// G already holds L, until allocate assigns the flags anew.
void vbChol::factorize()
{
    if (flags & lcp_matrix_factorized) {
        return;
    }
    for (int i = 0; i < m_size; ++i) {
        QoReal* rowi = G + (size_t)i * m_padded;
        const unsigned int mi = min_col[i];
        Diag[i] = 0;
        for (int j = (int)mi; j <= i; ++j) {
            const QoReal* rowj = G + (size_t)j * m_padded;
            // Products before the later of the two starting columns have a zero factor, so the sum
            // skips them, and also never reads the stale entries there.
            const int k0 = (int)(mi > min_col[j] ? mi : min_col[j]);
            QoReal s = rowi[j];
            for (int k = k0; k < j; ++k) {
                s -= rowi[k] * rowj[k];
            }
            if (j < i) {
                rowi[j] = s * Diag[j];
            } else {
                // A NaN pivot is kept so that a broken row shows in the result.
                const QoReal p = (s > 0 || s != s) ? s : kPivotFloor;
                // A pivot of zero or less becomes 1e-12, which gives a diagonal near 1e-6 and a
                // reciprocal near 1e6 instead of a division by zero.
                rowi[i] = sqrt(p);
                Diag[i] = 1 / rowi[i];
            }
        }
    }
    flags |= lcp_matrix_factorized;
}

void vbChol::fw_substitution(QoReal* x, int)
{
    // Row 0 has no earlier terms and is handled outside the loop, so the system needs at least one
    // row.
    x[0] *= Diag[0];
    for (int i = 1; i < m_size; ++i) {
        const QoReal* row = G + (size_t)i * m_padded;
        QoReal s = x[i];
        for (int k = (int)min_col[i]; k < i; ++k) {
            s -= row[k] * x[k];
        }
        x[i] = s * Diag[i];
    }
}

// Column-oriented: once x[i] is final, its contribution leaves every earlier row at once,
// which walks L row by row as it is stored.
void vbChol::bk_substitution(QoReal* x, int)
{
    for (int i = m_size - 1; i >= 1; --i) {
        const QoReal* row = G + (size_t)i * m_padded;
        const QoReal xi = x[i] * Diag[i];
        x[i] = xi;
        for (int k = (int)min_col[i]; k < i; ++k) {
            x[k] -= row[k] * xi;
        }
    }
    x[0] *= Diag[0];
}

// Solves L y = x, then L^T x = y, in place. With L = 2, 0 / 1, 2 and the input 8, 12, the forward
// pass gives 4, 4 and the backward pass 1, 2.
void vbChol::solve(QoReal* x, int nrhs)
{
    for (int v = 0; v < (nrhs > 1 ? nrhs : 1); ++v) {
        fw_substitution(x + (size_t)v * ild, 1);
        bk_substitution(x + (size_t)v * ild, 1);
    }
}

void vbChol::solveUnit(QoReal* col, int j)
{
    // Clears the padded length, so col needs room for m_padded values, not just n.
    memset(col, 0, (size_t)m_padded * sizeof(QoReal));
    col[j] = 1;
    solve(col, 1);
}

// Computes y = L^T x by adding scaled rows of L, hence the clearing first. x and y must not
// overlap.
void vbChol::multiply_gt(const QoReal* x, QoReal* y)
{
    memset(y, 0, (size_t)m_size * sizeof(QoReal));
    for (int i = 0; i < m_size; ++i) {
        const QoReal* row = G + (size_t)i * m_padded;
        const QoReal xi = x[i];
        for (int k = (int)min_col[i]; k <= i; ++k) {
            y[k] += xi * row[k];
        }
    }
}

void vbChol::multiply_g(const QoReal* x, QoReal* y)
{
    for (int i = 0; i < m_size; ++i) {
        const QoReal* row = G + (size_t)i * m_padded;
        QoReal s = 0;
        for (int k = (int)min_col[i]; k <= i; ++k) {
            s += row[k] * x[k];
        }
        y[i] = s;
    }
}

// Multiplies by the original matrix as L (L^T x), so it needs the factor in G. The intermediate
// sits in x0, the scratch vector that solve_dense also uses; y may be the same array as x.
void vbChol::multiply(const QoReal* x, QoReal* y)
{
    multiply_gt(x, x0);
    multiply_g(x0, y);
}

void vbChol::factor_dense(QoReal* m, int k) { LCPMatrixFactorDense(m, k); }

void vbChol::solve_dense(QoReal* m, QoReal* q, int k) { LCPMatrixSolveDense(m, q, k, x0); }

QoReal vbChol::getDiagInv(int i) { return G[(size_t)i * m_padded + i]; }

const char* vbChol::get_name() const { return "variable bandwith cholesky"; }

void vbChol::getDenseRep(QoReal* out)
{
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            out[(size_t)i * n + j] = getElement(i, j);
        }
    }
}

void vbChol::patch_diagonal_elements() {}

void print_matrix(vbChol* m)
{
    for (int i = 0; i < m->n; ++i) {
        for (int j = 0; j < m->n; ++j) {
            fprintf(stderr, "%1.4e ", m->getElement(i, j));
        }
        fprintf(stderr, "\n");
    }
}

// Rows lie six values apart whatever ncols is, so ncols should not exceed 6.
void print_6x6(const QoReal* rows, int nrows, int ncols)
{
    for (int r = 0; r < nrows; ++r) {
        for (int c = 0; c < ncols; ++c) {
            fprintf(stderr, " %6.3f ", rows[6 * r + c]);
        }
        fprintf(stderr, "\n");
    }
    fprintf(stderr, "\n");
}

void print_jblock(const QoReal* block, int row, int, int count)
{
    const QoReal* group = block + (row / 4) * 24;
    for (int r = 0; r < count; ++r) {
        // Four rows are interleaved, so the values of one row lie four apart. Row 5 starts at 48 +
        // 1 and reads offsets 49, 53, 57, 61, 65 and 69 of group.
        const QoReal* p = group + (r / 4) * 48 + r % 4;
        for (int v = 0; v < 6; ++v) {
            fprintf(stderr, " %6.3f ", p[4 * v]);
        }
        fprintf(stderr, "\n");
    }
    fprintf(stderr, "\n");
}

#include "bvbCholRRT.h"

#include "LCPMatrixInternal.h"

#include <string.h>

namespace {

using lcp_assembly::giveBack;
using lcp_assembly::takeAligned;

inline const QoReal* tileAt(const QoReal* G, int ldg, int I, int J)
{
    // Tiles lie row by row, 16 values each: with ldg = 3, tile (1, 2) starts at (1 * 3 + 2) * 16 =
    // 80.
    return G + ((size_t)I * (size_t)ldg + (size_t)J) * 16;
}

inline QoReal* tileAt(QoReal* G, int ldg, int I, int J) { return G + ((size_t)I * (size_t)ldg + (size_t)J) * 16; }

// Clears tiles J0 to J1 - 1 of tile row I; an empty range does nothing.
void zeroTiles(QoReal* G, int ldg, int I, int J0, int J1)
{
    if (J1 > J0) {
        memset(tileAt(G, ldg, I, J0), 0, (size_t)(J1 - J0) * 16 * sizeof(QoReal));
    }
}

} // namespace

void bvbCholRRT::allocate(int size)
{
    // bk has to be 4, because tileAt and the kernels work with fixed tiles of 16 values.
    bk_sz = bk * bk;
    // Rounds up to whole tiles: size 10 gives n_bk = 3 and n_padded = 12.
    n_bk = (size + bk - 1) / bk;
    n = size;
    ldg = n_bk;
    n_padded = bk * n_bk;
    solver_error = 0;
    LCPMatrix::solver_error = 0;
    ild = LCPMatrixInverseStride(n_padded);
    const size_t padded = (size_t)n_padded;
    G = takeAligned<QoReal>(memory_handler, padded * padded, "G");
    inv_d = takeAligned<QoReal>(memory_handler, padded, "inv_d");
    min_col = takeAligned<int>(memory_handler, (size_t)n_bk, "min_col");
    max_col = takeAligned<int>(memory_handler, (size_t)n_bk, "max_col");
    x0 = takeAligned<QoReal>(memory_handler, padded, "x0");
    inverse = static_cast<QoReal*>(memory_handler->create_aligned(LCPMatrixInverseBytes(ild), 16, "inverse"));
    column_solved = takeAligned<unsigned int>(memory_handler, padded, "column_solved");
    order = takeAligned<int>(memory_handler, padded, "order");
    place = takeAligned<int>(memory_handler, padded, "place");
    ordered = 0;
    // Dropping the other flags marks the envelope as not yet valid, so getElement returns 0 and
    // the first setElement resets the maps.
    flags = lcp_matrix_allocated;
}

void bvbCholRRT::destroy()
{
    giveBack(memory_handler, column_solved);
    giveBack(memory_handler, G);
    giveBack(memory_handler, inv_d);
    giveBack(memory_handler, x0);
    giveBack(memory_handler, min_col);
    giveBack(memory_handler, max_col);
    giveBack(memory_handler, inverse);
    giveBack(memory_handler, order);
    giveBack(memory_handler, place);
    ordered = 0;
    flags = lcp_matrix_empty;
}

// Shrinks the envelope to the diagonal tiles and zeroes only those, which avoids clearing all of
// G. While the flag stays set, further calls return at once and keep the values already written.
void bvbCholRRT::reset_sparse_maps()
{
    if (flags & lcp_matrix_sparse_maps_cleared) {
        return;
    }
    memset(column_solved, 0, (size_t)n_padded * sizeof(unsigned int));
    for (int I = 0; I < n_bk; ++I) {
        min_col[I] = max_col[I] = I;
        memset(tileAt(G, ldg, I, I), 0, 16 * sizeof(QoReal));
    }
    patch_diagonal_elements();
    ordered = 0;
    flags |= lcp_matrix_sparse_maps_cleared;
}

void bvbCholRRT::patch_diagonal_elements()
{
    if (n_bk == 0) {
        return;
    }
    QoReal* last = tileAt(G, ldg, n_bk - 1, n_bk - 1);
    // Puts 1 on the diagonal of the padding rows so that they factor as an identity. With n = 10
    // and n_padded = 12, r runs over 2 and 3; when n is a multiple of 4 it starts at 4 and nothing
    // is written.
    for (int r = n - (n_padded - 4); r < 4; ++r) {
        last[r * 4 + r] = 1;
    }
}

// Either triangle may be addressed, as the larger index becomes the row. Indices are positions in
// G, without the mapping through place that getElement applies, so this suits a matrix not yet
// reordered.
QoReal bvbCholRRT::setElement(int i, int j, QoReal v)
{
    // The envelope must be valid before it is read; a fresh allocation has none yet.
    if (!(flags & lcp_matrix_sparse_maps_cleared)) {
        reset_sparse_maps();
    }
    const int r = i > j ? i : j;
    const int c = i > j ? j : i;
    const int I = r / 4;
    const int J = c / 4;
    if (J < min_col[I]) {
        if (v == 0) {
            return 0;
        }
        // A zero outside the envelope needs no storage. A non-zero value widens it: writing (9, 2)
        // when row 2 starts at tile 2 clears tiles 0 and 1, then sets min_col[2] to 0.
        zeroTiles(G, ldg, I, J, min_col[I]);
        min_col[I] = J;
    }
    *entry(r, c) = v;
    return v;
}

QoReal bvbCholRRT::getElement(int i, int j)
{
    if (!(flags & lcp_matrix_sparse_maps_cleared)) {
        return 0;
    }
    if (ordered) {
        i = place[i];
        j = place[j];
    }
    const int r = i > j ? i : j;
    const int c = i > j ? j : i;
    // Tiles before the envelope may never have been cleared, so they must not be read.
    if (c / 4 < min_col[r / 4]) {
        return 0;
    }
    return *entry(r, c);
}

// The factor overwrites the matrix in G, so after factorize the same lookup yields entries of L.
QoReal bvbCholRRT::getElementFactor(int i, int j) { return getElement(i, j); }

QoReal bvbCholRRT::getDiagInv(int i)
{
    const int p = ordered ? place[i] : i;
    return *entry(p, p);
}

void bvbCholRRT::calcJinvMJT(void* rows)
{
    const QodsConstraints* c = static_cast<const QodsConstraints*>(rows);
    reset_sparse_maps();
    // The diagonal is assigned, not added to, so this must precede walkBlocks, which accumulates
    // the products on top of xepsilon.
    for (int i = 0; i < n_padded; ++i) {
        *entry(i, i) = i < n ? c->xepsilon[i] : 1;
    }
    QoReal* g = G;
    const int stride = ldg;
    int* first = min_col;
    lcp_assembly::walkBlocks(
        c,
        [g, stride, first](int r0, int nb, int c0) {
            const int C = c0 / 4;
            // A block may straddle tile rows: r0 = 6 with nb = 3 covers rows 6 to 8, so tile rows
            // 1 and 2 are widened. This has to happen before entries are added, since new tiles
            // hold leftover values.
            for (int I = r0 / 4; I <= (r0 + nb - 1) / 4; ++I) {
                if (C < first[I]) {
                    zeroTiles(g, stride, I, C, first[I]);
                    first[I] = C;
                }
            }
        },
        [this](int r, int col, QoReal v) { *entry(r, col) += v; });
}

void bvbCholRRT::factorize()
{
    if (!(flags & lcp_matrix_factorized)) {
        // Reordering has to come before the kernel, which overwrites the entries with the factor.
        ordered = lcp_assembly::orderForFactor(this) ? 1 : 0;
        kernel_bvb_inl_rrt_factorize(G, ldg, n_bk, inv_d, min_col);
        flags |= lcp_matrix_factorized;
    }
    copy_transpose_factor();
}

// Mirrors L into the tiles above the diagonal, so that backward substitution and multiply can read
// L^T along tile rows.
void bvbCholRRT::copy_transpose_factor()
{
    for (int I = 1; I < n_bk; ++I) {
        for (int J = min_col[I]; J < I; ++J) {
            if (max_col[J] < I) {
                // The kernels read row J without gaps up to max_col[J], so skipped tiles must be
                // zero. If row 1 starts at tile 1 and row 2 at tile 0, then for I = 2 tile (0, 1)
                // is cleared before (0, 2) is filled.
                zeroTiles(G, ldg, J, max_col[J] + 1, I);
                max_col[J] = I;
            }
            const QoReal* lower = tileAt(G, ldg, I, J);
            QoReal* upper = tileAt(G, ldg, J, I);
            for (int r = 0; r < 4; ++r) {
                for (int col = 0; col < 4; ++col) {
                    upper[r * 4 + col] = lower[col * 4 + r];
                }
            }
        }
    }
}

// Moves entry i to slot place[i]: with place = {2, 0, 1, 3}, {a, b, c, d} becomes {b, c, a, d}. It
// goes through the member buffer x0, so x must not be x0 and calls on one matrix must not overlap.
void bvbCholRRT::toFactorOrder(QoReal* x) const
{
    for (int i = 0; i < n_padded; ++i) {
        x0[place[i]] = x[i];
    }
    memcpy(x, x0, (size_t)n_padded * sizeof(QoReal));
}

void bvbCholRRT::fromFactorOrder(QoReal* x) const
{
    for (int i = 0; i < n_padded; ++i) {
        x0[i] = x[place[i]];
    }
    memcpy(x, x0, (size_t)n_padded * sizeof(QoReal));
}

// Computes L L^T x from the factor, so factorize must have run. The input is permuted into x0 to
// leave x unchanged.
void bvbCholRRT::multiply(const QoReal* x, QoReal* y)
{
    if (!ordered) {
        kernel_bvb_inl_rrt_multiply(G, ldg, n_bk, n_padded, min_col, max_col, x, y);
        return;
    }
    for (int i = 0; i < n_padded; ++i) {
        x0[place[i]] = x[i];
    }
    kernel_bvb_inl_rrt_multiply(G, ldg, n_bk, n_padded, min_col, max_col, x0, y);
    // x0 is free again once the kernel has written y, so it can serve as the buffer here.
    fromFactorOrder(y);
}

// Overwrites x with the solution. Several vectors lie ild values apart, and any nrhs below 2 is
// treated as one vector.
void bvbCholRRT::solve(QoReal* x, int nrhs)
{
    if (nrhs <= 1) {
        if (ordered) {
            toFactorOrder(x);
        }
        kernel_bvb_inl_rrt_solve(G, ldg, n_bk, inv_d, min_col, max_col, x, 0);
        if (ordered) {
            fromFactorOrder(x);
        }
        return;
    }
    if (ordered) {
        for (int v = 0; v < nrhs; ++v) {
            toFactorOrder(x + (size_t)v * ild);
        }
    }
    // Several vectors, typically unit columns: the tiles before the first non-zero
    // entry of any of them are skipped.
    int first = n_bk;
    // The scan follows the permutation because that moves the zeros. For unit entries at 9 and 14,
    // the first vector gives tile 2 and the second stops at entry 8, leaving first = 2. If all are
    // zero, first stays n_bk and the forward pass has no rows to do.
    for (int v = 0; v < nrhs && first > 0; ++v) {
        const QoReal* xv = x + (size_t)v * ild;
        int i = 0;
        while (i < bk * first && xv[i] == 0) {
            ++i;
        }
        first = i / bk < first ? i / bk : first;
    }
    kernel_bvb_inl_rrt_solve_many(G, ldg, n_bk, inv_d, min_col, max_col, x, nrhs, (size_t)ild, first);
    if (ordered) {
        for (int v = 0; v < nrhs; ++v) {
            fromFactorOrder(x + (size_t)v * ild);
        }
    }
}

void bvbCholRRT::solveUnit(QoReal* col, int j)
{
    memset(col, 0, (size_t)n_padded * sizeof(QoReal));
    const int p = ordered ? place[j] : j;
    col[p] = 1;
    // The vector is zero before p, so the forward pass can start at its tile: p = 9 starts at tile
    // row 2.
    kernel_bvb_inl_rrt_solve(G, ldg, n_bk, inv_d, min_col, max_col, col, p / bk);
    if (ordered) {
        fromFactorOrder(col);
    }
}

void bvbCholRRT::factor_dense(QoReal* m, int k) { LCPMatrixFactorDense(m, k); }

void bvbCholRRT::solve_dense(QoReal* m, QoReal* q, int k) { LCPMatrixSolveDense(m, q, k, x0); }

const char* bvbCholRRT::get_name() const { return "block vb chol with tiling using inline functs"; }

// Copies the entries of A at the listed rows and columns into out, ready to be factored. The list
// must be ascending and holds positions in A->G, which must still contain the matrix and not its
// factor.
void lcp_assembly::gatherPrincipal(const bvbCholRRT* A, const int* rows, int m, int* next, QoMemoryHandler* mem,
                                   bvbCholRRT* out)
{
    out->memory_handler = mem;
    out->bk = 4;
    out->bk_sz = 16;
    out->n = m;
    out->n_bk = (m + 3) / 4;
    out->n_padded = 4 * out->n_bk;
    out->ldg = out->n_bk;
    out->solver_error = 0;
    out->LCPMatrix::solver_error = 0;
    const size_t big = (size_t)A->n_padded;
    out->G = takeAligned<QoReal>(mem, big * big, "reduced G");
    out->inv_d = takeAligned<QoReal>(mem, big, "reduced inv_d");
    out->x0 = takeAligned<QoReal>(mem, big, "reduced x0");
    out->min_col = takeAligned<int>(mem, (size_t)A->n_bk, "reduced min_col");
    out->max_col = takeAligned<int>(mem, (size_t)A->n_bk, "reduced max_col");
    out->ild = LCPMatrixInverseStride(out->n_padded);
    // inverse and column_solved are borrowed from A, so the memset below clears A's marks too, and
    // only one of the two matrices may give these blocks back.
    out->inverse = A->inverse;
    out->column_solved = A->column_solved;
    out->order = takeAligned<int>(mem, big, "reduced order");
    out->place = takeAligned<int>(mem, big, "reduced place");
    out->ordered = 0;
    memset(out->column_solved, 0, (size_t)out->n_padded * sizeof(unsigned int));
    // next[c]: the position among rows of the first listed row at or after row c of A.
    for (int c = A->n - 1, a = m; c >= 0; --c) {
        if (a > 0 && rows[a - 1] == c) {
            --a;
        }
        // Rows {1, 4, 5} out of six give next = {0, 0, 1, 1, 1, 2}; positions after the last
        // listed row get m.
        next[c] = a;
    }
    for (int I = 0; I < out->n_bk; ++I) {
        const int i0 = 4 * I;
        const int i1 = i0 + 4 < m ? i0 + 4 : m;
        int C = I;
        for (int i = i0; i < i1; ++i) {
            // Translates the start of A's envelope into a tile of out; the smallest start among
            // the tile's rows wins. If A's row starts at column 4 and next[4] = 2, the tile is 2 /
            // 4 = 0.
            const int first = next[4 * A->min_col[rows[i] / 4]] / 4;
            C = first < C ? first : C;
        }
        out->min_col[I] = C;
        out->max_col[I] = I;
        memset(tileAt(out->G, out->ldg, I, C), 0, (size_t)(I + 1 - C) * 16 * sizeof(QoReal));
        for (int i = i0; i < i1; ++i) {
            const int p = rows[i];
            const QoReal* from = tileAt(A->G, A->ldg, p / 4, 0) + (p % 4) * 4;
            QoReal* to = tileAt(out->G, out->ldg, I, 0) + (i % 4) * 4;
            // Starting at next keeps q inside A's envelope, so no uncleared tile of A is read.
            // Entries between C and this start keep the zeros set above.
            for (int j = next[4 * A->min_col[p / 4]]; j <= i; ++j) {
                const int q = rows[j];
                to[(j / 4) * 16 + j % 4] = from[(q / 4) * 16 + q % 4];
            }
        }
        // The extra rows of the last tile: diagonal 1, no coupling.
        for (int i = i1; i < i0 + 4; ++i) {
            tileAt(out->G, out->ldg, I, I)[(i % 4) * 5] = 1;
        }
    }
    out->flags = lcp_matrix_allocated | lcp_matrix_sparse_maps_cleared;
}

// Computes y = A x from the entries before factorization, in the order of G. y is cleared first
// and then accumulated, so it must not overlap x.
void lcp_assembly::multiplyEntries(const bvbCholRRT* A, const QoReal* x, QoReal* y)
{
    memset(y, 0, (size_t)A->n_padded * sizeof(QoReal));
    for (int I = 0; I < A->n_bk; ++I) {
        const QoReal* xi = x + 4 * I;
        QoReal* yi = y + 4 * I;
        for (int J = A->min_col[I]; J < I; ++J) {
            const QoReal* t = tileAt(A->G, A->ldg, I, J);
            const QoReal* xj = x + 4 * J;
            QoReal* yj = y + 4 * J;
            for (int r = 0; r < 4; ++r) {
                // Each stored tile serves twice: as it is for row I, and transposed for row J,
                // whose mirror tile is not read.
                yi[r] += t[4 * r] * xj[0] + t[4 * r + 1] * xj[1] + t[4 * r + 2] * xj[2] + t[4 * r + 3] * xj[3];
                for (int c = 0; c < 4; ++c) {
                    yj[c] += t[4 * r + c] * xi[r];
                }
            }
        }
        // The diagonal tile holds its lower triangle only.
        const QoReal* d = tileAt(A->G, A->ldg, I, I);
        for (int r = 0; r < 4; ++r) {
            yi[r] += d[5 * r] * xi[r];
            for (int c = 0; c < r; ++c) {
                yi[r] += d[4 * r + c] * xi[c];
                yi[c] += d[4 * r + c] * xi[r];
            }
        }
    }
}

// Writes n x n values row by row without the padding; after factorize these are the entries of L,
// mirrored across the diagonal.
void bvbCholRRT::getDenseRep(QoReal* out)
{
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            out[(size_t)i * n + j] = getElement(i, j);
        }
    }
}

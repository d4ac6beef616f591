#ifndef LCP_MATRIX_INTERNAL_H
#define LCP_MATRIX_INTERNAL_H

// Helpers shared by the partition matrices: their scratch arrays and the walk of a
// row store's Jacobian blocks that builds the lower triangle of A = J M^-1 J^T.
// Internal to the library.

#include "QoMemoryHandler.h"
#include "QodsConstraints.h"

class bvbCholRRT;

namespace lcp_assembly {

// An array of count values from the handler, 16-byte aligned, its byte count rounded
// up to a multiple of 16.
template <class T> T* takeAligned(QoMemoryHandler* mem, size_t count, const char* name)
{
    return static_cast<T*>(mem->create_aligned((count * sizeof(T) + 15) / 16 * 16, 16, name));
}

template <class T> void giveBack(QoMemoryHandler* mem, T*& p)
{
    if (p != nullptr) {
        mem->destroy_aligned(p);
        p = nullptr;
    }
}

inline const QoReal* blockRows(QodsGBlock block) { return reinterpret_cast<const QoReal*>(block); }

inline QoReal dot6(const QoReal* a, const QoReal* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] + a[4] * b[4] + a[5] * b[5];
}

// Entry (r, c) of A, c <= r, sums G M^-1 row r times G row c over every body the two
// rows' constraints share. Each body's blocks are chained in block order, which is also
// row order, so the blocks k <= b of b's body are exactly the constraints at or above b
// that share it. widen(r0, nb, c0) is called once per block b with the first row of the
// body's earliest constraint, before any entry of b's rows is added; add(r, c, v) adds
// v to entry (r, c). Only entries on or left of the diagonal are produced.
template <class Widen, class Add> void walkBlocks(const QodsConstraints* c, Widen widen, Add add)
{
    for (int b = 0; b < c->n_g_blocks; ++b) {
        int k = c->g_blocks_heads[c->g_bodies_idx[b]];
        if (k == -1 || k > b) {
            continue;
        }
        const int r0 = c->g_block_first_row[b];
        const int nb = c->g_block_size[b];
        const QoReal* gm = blockRows(c->GM[b]);
        widen(r0, nb, c->g_block_first_row[k]);
        for (; k != -1 && k <= b; k = c->g_blocks_next[k]) {
            const int c0 = c->g_block_first_row[k];
            const int nk = c->g_block_size[k];
            const QoReal* g = blockRows(c->G[k]);
            for (int a = 0; a < nb; ++a) {
                const int row = r0 + a;
                for (int e = 0; e < nk && c0 + e <= row; ++e) {
                    add(row, c0 + e, dot6(gm + 6 * a, g + 6 * e));
                }
            }
        }
    }
}

// The dense diagonal block of constraint k alone (rows relative to its first row):
// add(a, e, v) for e <= a over every block of the constraint.
template <class Add> void walkConstraint(const QodsConstraints* c, int k, int n, Add add)
{
    const int b0 = c->constraint_first_block[k];
    for (int b = b0; b < b0 + c->constraint_n_blocks[k]; ++b) {
        const QoReal* gm = blockRows(c->GM[b]);
        const QoReal* g = blockRows(c->G[b]);
        for (int a = 0; a < n; ++a) {
            for (int e = 0; e <= a; ++e) {
                add(a, e, dot6(gm + 6 * a, g + 6 * e));
            }
        }
    }
}

// Makes out the principal submatrix of A on the m rows listed (increasing, 1 <= m <= A's
// n), read from A's tiles, which must still hold A itself (not yet factorised); its
// tile rows keep A's envelope restricted to those rows. out's tiles and vectors come
// from mem, sized for A so that what a solve borrows depends on A's size alone; out is
// in its rows' own order until factorised; it
// shares A's inverse-column cache and clears its counters. next is scratch of A's n
// ints. out needs no destroy: its memory goes back with mem.
void gatherPrincipal(const bvbCholRRT* A, const int* rows, int m, int* next, QoMemoryHandler* mem, bvbCholRRT* out);

// y = A x over A's n_padded values, read from the lower triangle of A's tiles, which must
// hold A itself (built, not factorised); for an A renumbered by orderForFactor, x and y
// are at the rows' places.
void multiplyEntries(const bvbCholRRT* A, const QoReal* x, QoReal* y);

// Renumbers A's rows (built, not yet factorised) by reverse Cuthill-McKee when that shrinks
// its envelope by a worthwhile share, rebuilding its tiles in the new order; sets A's order
// and place and returns true then, leaves A as it is and returns false otherwise. Uses
// A's inverse cache, inv_d and max_col as scratch (max_col is left at the diagonal).
bool orderForFactor(bvbCholRRT* A);

// Whether orderForFactor renumbers at all (on by default). The tests turn it off to
// compare the factor in the rows' own order.
void setFactorOrdering(bool on);

} // namespace lcp_assembly

#endif

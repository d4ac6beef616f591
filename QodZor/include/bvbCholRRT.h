#ifndef BVB_CHOL_RRT_H
#define BVB_CHOL_RRT_H

#include "QodsExport.h"
QODS_API_BEGIN

/// Block variable-bandwidth Cholesky with 4 x 4 tiles: linear solver 1, the default
/// partition matrix. The lower triangle is kept in tiles, the envelope is recorded per
/// tile row, and factorisation, triangular solves and products run tile by tile. After
/// factorising, the transposes of the off-diagonal factor tiles are copied above the
/// diagonal so both substitutions read tiles row by row. Rows n ... n_padded - 1 fill
/// the last tile: diagonal 1, no coupling, so their solution components stay 0.
/// Operations need n >= 1.

#include "LCPMatrix.h"

class bvbCholRRT : public LCPMatrix {
public:
    int ldg = 0;             ///< tiles per tile row of G (= n_bk)
    int solver_error = 0;    ///< cleared by allocate
    int bk = 4;              ///< tile size; the kernels are written for 4
    int bk_sz = 16;          ///< values per tile
    int n_bk = 0;            ///< tile rows, ceil(n / 4)
    int n_padded = 0;        ///< 4 * n_bk
    QoReal* G = nullptr;     ///< n_bk x n_bk tiles; tile (I, J) at (I * ldg + J) * 16, entry (r, c) at r * 4 + c
    QoReal* inv_d = nullptr; ///< after factorisation, 1 / (L[i][i] + 1e-14)
    QoReal* x0 = nullptr;    ///< scratch of solve_dense
    int* min_col = nullptr;  ///< first tile column stored in each tile row
    int* max_col = nullptr;  ///< after factorisation, last transposed tile column stored above the diagonal
    int* order = nullptr;    ///< when ordered: the row of A at each position of the factor
    int* place = nullptr;    ///< when ordered: the position in the factor of each row of A
    int ordered = 0;         ///< non-zero when factorize renumbered the rows to shrink the envelope

    void allocate(int n) override;
    void destroy() override;
    void reset_sparse_maps() override;
    /// Stores v at (max(i,j), min(i,j)), widening the tile row's envelope when needed;
    /// a zero outside the envelope stores nothing, so zeros never widen it.
    QoReal setElement(int i, int j, QoReal v) override;
    /// 0 for tiles left of the tile row's envelope.
    QoReal getElement(int i, int j) override;
    QoReal getElementFactor(int i, int j) override;
    /// Builds A from a QodsConstraints row store (GM must be filled).
    void calcJinvMJT(void* rows) override;
    /// Tiled Cholesky (pivots taken by absolute value) when not yet factorised, first
    /// renumbering the rows inside the factor when that shrinks the envelope (solves and
    /// products undo it), then, every time, the transposed copy of the factor above the
    /// diagonal. Entries read after factorising are the factor's at the rows' places.
    void factorize() override;
    /// y = L L^T x over n_padded values.
    void multiply(const QoReal* x, QoReal* y) override;
    /// x = A^-1 x over n_padded values; nrhs is ignored.
    void solve(QoReal* x, int nrhs) override;
    void solveUnit(QoReal* col, int j) override;
    void factor_dense(QoReal* m, int k) override;
    /// Uses x0 as the intermediate vector; k must not exceed n_padded.
    void solve_dense(QoReal* m, QoReal* q, int k) override;
    QoReal getDiagInv(int i) override;
    const char* get_name() const override;

    /// Sets the diagonal of the extra rows of the last tile to 1.
    void patch_diagonal_elements();
    /// Copies each off-diagonal factor tile, transposed, above the diagonal and widens max_col.
    void copy_transpose_factor();
    /// out[i * n + j] = getElement(i, j) for all i, j.
    void getDenseRep(QoReal* out);

private:
    /// x over n_padded values moved into the factor's row order, and back (x0 is the scratch).
    void toFactorOrder(QoReal* x) const;
    void fromFactorOrder(QoReal* x) const;
    /// Storage of matrix entry (r, c).
    QoReal* entry(int r, int c) const
    {
        return G + ((size_t)(r / 4) * (size_t)ldg + (size_t)(c / 4)) * 16 + (r % 4) * 4 + (c % 4);
    }
};

/// In-place tiled Cholesky of the tile rows' envelopes; inv_d receives 1 / (L[i][i] + 1e-14).
void kernel_bvb_inl_rrt_factorize(QoReal* G, int ldg, int n_bk, QoReal* inv_d, int* min_col);
/// y = L L^T x over n_padded values, reading the lower tiles and the transposed upper tiles.
void kernel_bvb_inl_rrt_multiply(QoReal* G, int ldg, int n_bk, int n_padded, int* min_col, int* max_col,
                                 const QoReal* x, QoReal* y);
/// x = (L L^T)^-1 x in place. The entries of x before tile row first must be zero:
/// the forward substitution starts there (0 for a general right-hand side).
void kernel_bvb_inl_rrt_solve(QoReal* G, int ldg, int n_bk, QoReal* inv_d, int* min_col, int* max_col, QoReal* x,
                              int first);
/// kernel_bvb_inl_rrt_solve on count vectors stride values apart, several at a time.
void kernel_bvb_inl_rrt_solve_many(QoReal* G, int ldg, int n_bk, QoReal* inv_d, int* min_col, int* max_col, QoReal* x,
                                   int count, size_t stride, int first);

QODS_API_END

#endif

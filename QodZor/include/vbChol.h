#ifndef VB_CHOL_H
#define VB_CHOL_H

#include "QodsExport.h"
QODS_API_BEGIN

/// Variable-bandwidth (envelope) Cholesky: linear solver 0, "variable bandwith cholesky".
/// The lower triangle of A is stored row by row in a dense padded square, each row
/// significant from its own first stored column min_col[i] to the diagonal, and is
/// factorised in place into A = L L^T. Operations need n >= 1.

#include "LCPMatrix.h"

class vbChol : public LCPMatrix {
public:
    int m_size = 0;                  ///< n
    int solver_error = 0;            ///< cleared by allocate
    int m_padded = 0;                ///< n rounded up to a multiple of 4
    int m_blocks = 0;                ///< m_padded / 4
    QoReal* Diag = nullptr;          ///< after factorisation, 1 / L[i][i]
    QoReal* G = nullptr;             ///< m_padded x m_padded, row stride m_padded: A, then L
    QoReal* x0 = nullptr;            ///< scratch vector of multiply and solve_dense
    unsigned int* min_col = nullptr; ///< first stored column of each row, min_col[i] <= i

    void allocate(int n) override;
    void destroy() override;
    void reset_sparse_maps() override;
    /// Stores v at the lower entry (max(i,j), min(i,j)), widening that row's envelope
    /// (the newly covered entries become 0). Resets the sparsity map first when needed.
    QoReal setElement(int i, int j, QoReal v) override;
    /// 0 left of the row's envelope (and before anything was stored).
    QoReal getElement(int i, int j) override;
    /// Same storage as getElement.
    QoReal getElementFactor(int i, int j) override;
    /// Builds A from a QodsConstraints row store (GM must be filled).
    void calcJinvMJT(void* rows) override;
    /// Row-oriented Cholesky in the envelope; a pivot that is not positive becomes
    /// 1e-12 (single precision). Does nothing once factorised.
    void factorize() override;
    /// y = L (L^T x).
    void multiply(const QoReal* x, QoReal* y) override;
    /// x = A^-1 x; nrhs is ignored.
    void solve(QoReal* x, int nrhs) override;
    void solveUnit(QoReal* col, int j) override;
    void factor_dense(QoReal* m, int k) override;
    /// Uses x0 as the intermediate vector; k must not exceed m_padded + 2.
    void solve_dense(QoReal* m, QoReal* q, int k) override;
    /// G[i][i].
    QoReal getDiagInv(int i) override;
    const char* get_name() const override;

    /// In place x = L^-1 x.
    void fw_substitution(QoReal* x, int nrhs);
    /// In place x = L^-T x.
    void bk_substitution(QoReal* x, int nrhs);
    /// y = L x.
    void multiply_g(const QoReal* x, QoReal* y);
    /// y = L^T x.
    void multiply_gt(const QoReal* x, QoReal* y);
    /// out[i * n + j] = getElement(i, j) for all i, j.
    void getDenseRep(QoReal* out);
    /// Builds the dense matrix of constraint k alone.
    void calcJinvMJT(void* rows, int k);
    /// Does nothing.
    void patch_diagonal_elements();
};

/// Debugging printers, to the standard error stream.
/// Every getElement(i, j) with "%1.4e ", a newline after each row.
void print_matrix(vbChol* m);
/// The first ncols values of nrows rows of six values each.
void print_6x6(const QoReal* rows, int nrows, int ncols);
/// count rows of six values four apart from a block whose rows are interleaved in groups of four.
void print_jblock(const QoReal* block, int row, int col, int count);

QODS_API_END

#endif

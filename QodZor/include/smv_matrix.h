#ifndef SMV_MATRIX_H
#define SMV_MATRIX_H

#include "QodsExport.h"
QODS_API_BEGIN

/// Small dense partition matrix of at most 16 rows: the diagonal block of one constraint,
/// solved by the iterative constraint solver. Both triangles are stored inside the
/// object together with a dense LDL^T factor; it takes no other memory.

#include "LCPMatrix.h"

class smv_matrix : public LCPMatrix {
public:
    /// Largest block the object holds.
    static const int kMaxRows = 16;

    int lda = 0;          ///< row stride of M and G, equal to n
    int solver_error = 0; ///< cleared by allocate
    QoReal M[256];        ///< the matrix, n x n row-major, both triangles
    QoReal G[256];        ///< LDL^T factor: L below the diagonal, D on it
    QoReal inv[256];      ///< storage of the inverse-column cache (inverse points here, ild = n)
    unsigned int cs[16];  ///< storage of the inverse-column counters (column_solved points here)

    /// Sizes for size rows (at most 16) and zeroes M; a larger size is reported as a
    /// fatal error and leaves an empty matrix.
    void allocate(int size) override;
    void destroy() override;
    void reset_sparse_maps() override;
    /// Stores x at M[i][j] and M[j][i]; returns x.
    QoReal setElement(int i, int j, QoReal x) override;
    /// M[min(i, j)][max(i, j)].
    QoReal getElement(int i, int j) override;
    /// G[max(i, j)][min(i, j)]: L below the diagonal, D on it.
    QoReal getElementFactor(int i, int j) override;
    /// The whole partition of a QodsConstraints row store (at most 16 rows), both triangles.
    void calcJinvMJT(void* info) override;
    /// The diagonal block of constraint ct_ix alone; M must be zero beforehand (as allocate leaves it).
    void calcJinvMJT(void* info, int ct_ix);
    /// Copies the lower triangle into G and factorises it with LDL^T.
    void factorize() override;
    /// B = M X over full rows.
    void multiply(const QoReal* X, QoReal* B) override;
    /// B = A^-1 B from the factor; m is not read.
    void solve(QoReal* B, int m) override;
    void solveUnit(QoReal* B, int j) override;
    void factor_dense(QoReal* Q, int m) override;
    /// m must not exceed 16.
    void solve_dense(QoReal* Q, QoReal* x, int m) override;
    /// G[i][i] = D[i].
    QoReal getDiagInv(int i) override;
    const char* get_name() const override;

    /// out[i * n + j] = getElement(i, j).
    void getDenseRep(QoReal* out);
    /// Returns 0.
    QoReal getEpsilon();
    /// Does nothing.
    void patch_diagonal_elements();
};

QODS_API_END

#endif

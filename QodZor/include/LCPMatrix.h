#ifndef LCP_MATRIX_H
#define LCP_MATRIX_H

#include "QodsExport.h"
QODS_API_BEGIN

/// The partition matrix interface. Every solver partition works on one symmetric
/// positive definite matrix A = J M^-1 J^T + diag(epsilon). The LCP functions, the
/// constraint solvers and the stepper models build it from a row store, factorise it,
/// solve and multiply with it and read single columns of its inverse through this
/// interface. Implementations: vbChol (envelope Cholesky), bvbCholRRT (tiled envelope
/// Cholesky, the default) and smv_matrix (small dense block).

#include "QoTypes.h"

class QoMemoryHandler;

/// Bits of LCPMatrix::flags.
enum lcp_matrix_state {
    lcp_matrix_empty = 0,                ///< constructed or destroyed
    lcp_matrix_allocated = 2,            ///< arrays taken for n rows
    lcp_matrix_factorized = 4,           ///< factor computed; factorize does nothing more
    lcp_matrix_sparse_maps_cleared = 16, ///< envelope and inverse-column counters reset
};

/// Abstract partition matrix. The owner sets memory_handler, then calls allocate(rows),
/// calcJinvMJT(row store) and factorize() before any solve or product. There is no
/// virtual destructor: the owner calls destroy() and releases the object itself.
class LCPMatrix {
public:
    int n = 0;                                 ///< order of the matrix
    unsigned int* column_solved = nullptr;     ///< use counter of each cached inverse column; 0 = not computed
    QoReal* inverse = nullptr;                 ///< cache of columns of A^-1; column j starts at ild * j
    int ild = 0;                               ///< column stride of inverse
    int solver_error = 0;                      ///< error indicator, 0 after construction
    QoMemoryHandler* memory_handler = nullptr; ///< source of every array of the matrix
    int flags = lcp_matrix_empty;              ///< bit set of lcp_matrix_state

    /// Sizes the matrix for n rows and takes every array from memory_handler; flags becomes 2.
    virtual void allocate(int n) = 0;
    /// Returns every array to memory_handler and nulls it; flags becomes 0.
    virtual void destroy() = 0;
    /// When bit 16 is clear: clears the inverse-column counters and the sparsity map, sets bit 16.
    virtual void reset_sparse_maps() = 0;
    /// Stores A[i][j] = A[j][i] = v and returns v; this base version stores nothing and returns 0.
    virtual QoReal setElement(int i, int j, QoReal v);
    /// Symmetric read of the stored entry; 0 outside the stored pattern.
    virtual QoReal getElement(int i, int j) = 0;
    /// Read of the factor's entry.
    virtual QoReal getElementFactor(int i, int j) = 0;
    /// Builds A from a QodsConstraints row store.
    virtual void calcJinvMJT(void* rows) = 0;
    /// Factorises A in place.
    virtual void factorize() = 0;
    /// y = A x, computed from the factor.
    virtual void multiply(const QoReal* x, QoReal* y) = 0;
    /// Overwrites x with A^-1 x; with nrhs above 1, each of the nrhs vectors at x, ild
    /// values apart (the layout of the inverse cache).
    virtual void solve(QoReal* x, int nrhs) = 0;
    /// Fills col with column j of A^-1; col holds the padded row count.
    virtual void solveUnit(QoReal* col, int j) = 0;
    /// In-place LDL^T factorisation of a separate dense k x k matrix (row stride k).
    virtual void factor_dense(QoReal* m, int k) = 0;
    /// Overwrites q with the solution of (L D L^T) y = q for a matrix from factor_dense.
    virtual void solve_dense(QoReal* m, QoReal* q, int k) = 0;
    /// The diagonal entry of the stored factor at row i.
    virtual QoReal getDiagInv(int i) = 0;
    /// The implementation's name.
    virtual const char* get_name() const = 0;
};

/// Column stride of the inverse cache for n rows: n rounded up to a multiple of 12,
/// then to a multiple of 16 when it is not one already (5 -> 16, 13 -> 32, 48 -> 48).
int LCPMatrixInverseStride(int n);

/// Builds A anew from the row store (a QodsConstraints) with the diagonal entry of every
/// row that has a force bound grown by share of itself, factorises it and clears its
/// inverse-column cache. A must be allocated for the store's rows, as for its first build.
void LCPMatrixRebuildSofter(LCPMatrix* A, void* rows, QoReal share);

/// Bytes of the inverse cache for a stride ild: ild^2 reals rounded up to 64 bytes, plus 64.
size_t LCPMatrixInverseBytes(int ild);

/// Dense LDL^T of a k x k row-major matrix in place, without pivoting: afterwards
/// m[i][j] (i > j) holds L and m[i][i] holds D. Nothing for k < 2.
void LCPMatrixFactorDense(QoReal* m, int k);

/// Solves (L D L^T) y = q for a matrix from LCPMatrixFactorDense; q receives y.
/// y_scratch holds k values.
void LCPMatrixSolveDense(const QoReal* m, QoReal* q, int k, QoReal* y_scratch);

/// LCPMatrixFactorDense and LCPMatrixSolveDense on a k x k matrix stored with row
/// stride stride >= k.
void LCPMatrixFactorDenseStrided(QoReal* m, int k, int stride);
void LCPMatrixSolveDenseStrided(const QoReal* m, QoReal* q, int k, int stride, QoReal* y_scratch);

/// Smallest share of a new diagonal entry that LCPMatrixDenseAppend accepts as pivot.
const QoReal kLCPMatrixSafePivot = 1e-8;

/// Extends the LDL^T factor (stride stride) of the first from rows of a k x k matrix to all
/// k rows: rows from ... k - 1 hold the matrix's rows up to their diagonal and become rows of
/// the factor, formed together in one pass over the rows above them. Returns false when a new
/// pivot keeps less than kLCPMatrixSafePivot of its diagonal entry; rows from ... k - 1 are
/// then undefined and the factor of the first from rows is unchanged. scratch holds k - from
/// values.
bool LCPMatrixDenseAppend(QoReal* m, int from, int k, int stride, QoReal* scratch);

/// Deletes row and column p from the LDL^T factor (stride stride) of a k x k matrix,
/// leaving the factor of the k - 1 remaining rows in their order. scratch holds 2 k
/// values. Returns false when a pivot is not positive: the factor is then undefined.
bool LCPMatrixDenseRemove(QoReal* m, int k, int stride, int p, QoReal* scratch);

QODS_API_END

#endif

#include "LCPSolver.h"
#include "LCPSolverInternal.h"

#include "LCPBoxData.h"
#include "LCPMatrix.h"
#include "LCPMatrixInternal.h"
#include "bvbCholRRT.h"
#include "QoMemoryPool.h"
#include "QoMessage.h"
#include "QodsParameters.h"

#include <algorithm>
#include <math.h>
#include <new>
#include <string.h>

namespace {

using lcp_assembly::takeAligned;

const unsigned int kKeyPresent = 0xFFFFFFFFu;
const int kDiscardedAndZero = discard | set_zero;

// The scratch pool of one solve: the caller's, or one without a chunk, which serves
// every request from the heap and frees it all when the solve ends.
class ScratchPool {
public:
    explicit ScratchPool(QoMemoryPool* pool) : mPool(pool)
    {
        if (mPool == nullptr) {
            mPool = new (mStorage) QoMemoryPool();
            mOwned = true;
        }
    }
    ~ScratchPool()
    {
        if (mOwned) {
            mPool->~QoMemoryPool();
        }
    }
    ScratchPool(const ScratchPool&) = delete;
    ScratchPool& operator=(const ScratchPool&) = delete;
    QoMemoryPool* get() const { return mPool; }

private:
    alignas(QoMemoryPool) unsigned char mStorage[sizeof(QoMemoryPool)];
    QoMemoryPool* mPool;
    bool mOwned = false;
};

int padded4(int n) { return (n + 3) / 4 * 4; }

unsigned int indexSetHash(const int* index, int n)
{
    return (unsigned int)jenkins_hash__(reinterpret_cast<const unsigned char*>(index), (uint64_t)n * sizeof(int), 0);
}

// The state a row moves to after an iterate x with residual w: it stays at a bound only
// while its w has the right sign within the tolerance, and a row that violates a bound
// moves to it.
int nextState(int state, QoReal x, QoReal w, QoReal lo, QoReal hi, QoReal tol)
{
    const int v = (x < lo - tol ? tight_lower : 0) + (x > hi + tol ? tight_upper : 0);
    if (state == tight_upper && w < tol) {
        return v + tight_upper;
    }
    if (state == tight_lower && w > -tol) {
        return v + tight_lower;
    }
    return v;
}

// An unconverged iterate still goes on as the partition's forces: its tight rows sit
// on their targets, and its free rows are moved into their boxes, so that no force
// leaves its bounds (a nearly singular matrix can put them orders of magnitude out).
// tight lists the iterate's t tight rows in row order.
void projectFreeRows(QoReal* x, const QoReal* lo, const QoReal* hi, const int* tight, int t, int n)
{
    int a = 0;
    for (int i = 0; i < n; ++i) {
        if (a < t && tight[a] == i) {
            ++a;
        } else if (x[i] < lo[i]) {
            x[i] = lo[i];
        } else if (x[i] > hi[i]) {
            x[i] = hi[i];
        }
    }
}

// How far an iterate is from solving the box LCP: the largest residual of a free row, or
// of a row at a bound whose residual has the wrong sign, or the distance by which a row
// leaves its box. Rows excluded from the test count for nothing. w is A x.
QoReal complementarityError(const QoReal* x, const QoReal* w, const QoReal* b, const QoReal* lo, const QoReal* hi,
                            const int* index, int n)
{
    QoReal error = 0;
    for (int i = 0; i < n; ++i) {
        if (index[i] & discard) {
            continue;
        }
        const QoReal r = w[i] - b[i];
        QoReal e;
        if (x[i] <= lo[i]) {
            e = fmax(lo[i] - x[i], -r);
        } else if (x[i] >= hi[i]) {
            e = fmax(x[i] - hi[i], r);
        } else {
            e = fabs(r);
        }
        // A NaN makes the error NaN, which no comparison prefers.
        error = e > error || e != e ? e : error;
    }
    return error;
}

// Work that the sweeps of an unconverged solve may spend, in multiply-adds: a hundred
// sweeps up to some two hundred rows, fewer beyond, never under ten.
const double kSweepWork = 4e6;

// v moved into [lo, hi]; a NaN goes to lo.
inline QoReal intoBox(QoReal v, QoReal lo, QoReal hi)
{
    const QoReal m = v > lo ? v : lo;
    return m < hi ? m : hi;
}

// b minus the product of row and y over m values, m a multiple of 4, in eight running
// sums: a sweep's rows are short.
inline QoReal rowResidual(QoReal b, const QoReal* row, const QoReal* y, int m)
{
    QoReal s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int j = 0;
    for (; j + 8 <= m; j += 8) {
        for (int e = 0; e < 8; ++e) {
            s[e] += row[j + e] * y[j + e];
        }
    }
    if (j < m) {
        for (int e = 0; e < 4; ++e) {
            s[e] += row[j + e] * y[j + e];
        }
    }
    return b - (((s[0] + s[4]) + (s[1] + s[5])) + ((s[2] + s[6]) + (s[3] + s[7])));
}

// y = A x over padded vectors: from A's factor, or, for a tiled A used before its
// factorisation, from its entries, which a renumbered A holds at its rows' places.
struct Product {
    LCPMatrix* A;
    const bvbCholRRT* entries; // A itself when its tiles hold its entries, else null
    QoReal* scratch;           // with entries in a new order: 2 n_padded values

    void operator()(const QoReal* x, QoReal* y) const
    {
        if (entries == nullptr) {
            A->multiply(x, y);
        } else if (!entries->ordered) {
            lcp_assembly::multiplyEntries(entries, x, y);
        } else {
            const int np = entries->n_padded;
            const int* place = entries->place;
            QoReal* xp = scratch;
            QoReal* yp = scratch + np;
            for (int i = 0; i < np; ++i) {
                xp[place[i]] = x[i];
            }
            lcp_assembly::multiplyEntries(entries, xp, yp);
            for (int i = 0; i < np; ++i) {
                y[i] = yp[place[i]];
            }
        }
    }
};

// An unconverged pivoting solve can stop on an index set whose iterate is far from any
// solution: a nearly singular A (a body held by more rows than it has degrees of
// freedom, as a jointed link with joint friction resting on a contact) puts its free rows
// orders of magnitude out. Projected Gauss-Seidel sweeps from x = 0 close in on the
// solution of a symmetric positive definite problem from any start, without the pivots'
// jumps; their result replaces the iterate when it is closer to complementarity (or the
// iterate is not finite). A's columns are
// copied into a (padded n by padded n values, the padding zeroed), y, w and the
// reciprocals of A's diagonal d are padded vectors; x is the projected iterate, index its
// states, both updated when the sweeps win. Rows excluded from the test take no part:
// their columns are not copied and their y stays 0. A row's sums run over the groups of
// four entries from its first non-zero one to its last, which span records (two values a
// row): the rows of a sparse A are mostly zeros. The number of sweeps follows workRows,
// the rows of the whole problem when A is a principal submatrix of it, so that both
// solves sweep alike.
void sweepUnconverged(const Product& multiply, const QoReal* b, const QoReal* lo, const QoReal* hi, int* index,
                      QoReal* x, QoReal* a, QoReal* y, QoReal* w, QoReal* d, int* span, int workRows)
{
    const int n = multiply.A->n;
    const int np = padded4(n);
    multiply(x, w);
    const QoReal iterateError = complementarityError(x, w, b, lo, hi, index, n);
    if (iterateError == 0) {
        return;
    }
    memset(y, 0, (size_t)np * sizeof(QoReal));
    for (int j = 0; j < n; ++j) {
        if (index[j] & discard) {
            continue;
        }
        QoReal* column = a + (size_t)np * j;
        y[j] = 1;
        multiply(y, column);
        y[j] = 0;
        for (int i = n; i < np; ++i) {
            column[i] = 0;
        }
        d[j] = column[j] > 0 ? 1 / column[j] : 0;
        int first = 0;
        while (first < j && column[first] == 0) {
            ++first;
        }
        int last = n - 1;
        while (last > j && column[last] == 0) {
            --last;
        }
        span[2 * j] = first / 4 * 4;
        span[2 * j + 1] = padded4(last + 1) - first / 4 * 4;
    }
    for (int i = 0; i < n; ++i) {
        y[i] = (index[i] & discard) ? 0 : intoBox(0.0, lo[i], hi[i]);
    }
    const double work = (double)workRows * workRows;
    const int sweeps = work * 10 > kSweepWork ? 10 : work * 100 < kSweepWork ? 100 : (int)(kSweepWork / work);
    // The force a row moves to is written only after the next row's sum, which reads the
    // old force and adds the move as one more term: a row then waits on that one product,
    // not on the whole sum through the row before it.
    int pending = -1;
    QoReal pendingValue = 0;
    for (int s = 0; s < sweeps; ++s) {
        for (int i = 0; i < n; ++i) {
            if ((index[i] & discard) || d[i] == 0) {
                continue;
            }
            if (pending == i) {
                y[i] = pendingValue;
                pending = -1;
            }
            // A is symmetric: column i is row i.
            const QoReal* row = a + (size_t)np * i;
            const int from = span[2 * i];
            QoReal r = rowResidual(b[i], row + from, y + from, span[2 * i + 1]);
            if (pending >= 0) {
                r -= row[pending] * (pendingValue - y[pending]);
                y[pending] = pendingValue;
            }
            pending = i;
            pendingValue = intoBox(y[i] + r * d[i], lo[i], hi[i]);
        }
    }
    if (pending >= 0) {
        y[pending] = pendingValue;
    }
    multiply(y, w);
    const QoReal sweepError = complementarityError(y, w, b, lo, hi, index, n);
    if (!(sweepError < iterateError) && !(sweepError == sweepError && iterateError != iterateError)) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        x[i] = y[i];
        if (!(index[i] & discard)) {
            index[i] = y[i] <= lo[i] ? tight_lower : y[i] >= hi[i] ? tight_upper : free_variable;
        }
    }
}

// The target of a tight row j minus the unconstrained solution: what its w must make up.
inline QoReal tightTarget(int j, const int* index, const QoReal* lo, const QoReal* hi, const QoReal* z0)
{
    const int s = index[j];
    return ((s & tight_lower) ? lo[j] : (s & tight_upper) ? hi[j] : 0) - z0[j];
}

// One iterate with the principal submatrix mjj of A^-1 on the t tight rows factorised
// anew: qjj becomes the w of the tight rows, and x = z0 + A^-1[:, T] w_T puts them on
// target.
void refactorizedIterate(LCPMatrix* A, const QoReal* z0, const QoReal* lo, const QoReal* hi, const int* index,
                         const int* tight, int t, QoReal* mjj, QoReal* qjj, QoReal* xs)
{
    const int np = padded4(A->n);
    for (int a = 0; a < t; ++a) {
        const int j = tight[a];
        const QoReal* column = A->inverse + (size_t)A->ild * j;
        for (int e = 0; e < t; ++e) {
            mjj[(size_t)a * t + e] = column[tight[e]];
        }
        qjj[a] = tightTarget(j, index, lo, hi, z0);
    }
    A->factor_dense(mjj, t);
    A->solve_dense(mjj, qjj, t);
    memcpy(xs, z0, (size_t)np * sizeof(QoReal));
    for (int a = 0; a < t; ++a) {
        const QoReal* column = A->inverse + (size_t)A->ild * tight[a];
        const QoReal wa = qjj[a];
        for (int i = 0; i < A->n; ++i) {
            xs[i] += wa * column[i];
        }
    }
}

// The cache of columns of A^-1. Columns a solve has not met yet are solved several
// at a time in a scratch block and copied into their places: one pass over the
// factor serves them all. A tiled factor that renumbered its rows gets them in the
// order of its own rows, so that each group's leading zeros, which the substitutions
// skip, stay as many as in the rows' own order.
class InverseColumns {
public:
    InverseColumns(LCPMatrix* A, QoMemoryPool* pool) : mA(A)
    {
        mBlock = takeAligned<QoReal>(pool, (size_t)kWidth * A->ild, "column block");
        mMissing = takeAligned<int>(pool, (size_t)padded4(A->n), "missing columns");
        const bvbCholRRT* tiled = dynamic_cast<const bvbCholRRT*>(A);
        mPlace = tiled != nullptr && tiled->ordered ? tiled->place : nullptr;
    }

    // Makes sure the columns of the rows listed are cached, counting each use.
    void solveMissing(const int* rows, int count)
    {
        int missing = 0;
        for (int a = 0; a < count; ++a) {
            const int j = rows[a];
            if (mA->column_solved[j]++ == 0) {
                mMissing[missing++] = j;
            }
        }
        if (mPlace != nullptr) {
            const int* place = mPlace;
            std::sort(mMissing, mMissing + missing, [place](int a, int b) { return place[a] < place[b]; });
        }
        for (int a = 0; a < missing; a += kWidth) {
            solve(mMissing + a, missing - a < kWidth ? missing - a : kWidth);
        }
    }

private:
    static const int kWidth = 32;

    void solve(const int* rows, int count)
    {
        const size_t ild = (size_t)mA->ild;
        const size_t np = (size_t)padded4(mA->n);
        if (count == 1) {
            mA->solveUnit(mA->inverse + ild * rows[0], rows[0]);
            return;
        }
        for (int v = 0; v < count; ++v) {
            memset(mBlock + v * ild, 0, np * sizeof(QoReal));
            mBlock[v * ild + rows[v]] = 1;
        }
        mA->solve(mBlock, count);
        for (int v = 0; v < count; ++v) {
            memcpy(mA->inverse + ild * rows[v], mBlock + v * ild, np * sizeof(QoReal));
        }
    }

    LCPMatrix* mA;
    QoReal* mBlock;    // kWidth vectors, ild apart
    int* mMissing;     // the rows whose columns are to be solved
    const int* mPlace; // a renumbering factor's place of each row, or null
};

// The LDL^T factor of the principal submatrix of A^-1 on the tight rows, kept from
// iteration to iteration: a row that joins the tight set is appended, a row that
// leaves is deleted, each in O(t^2) where a new factorisation costs O(t^3). The
// factor's rows are in the order the rows joined; the solution does not depend on it.
// It is factorised anew when that is cheaper or when an update meets a pivot that
// round-off has eaten.
class TightFactor {
public:
    TightFactor(LCPMatrix* A, QoReal* storage, int stride, QoMemoryPool* pool) : mA(A), mF(storage), mStride(stride)
    {
        mOrder = takeAligned<int>(pool, (size_t)stride, "factor order");
        mSlot = takeAligned<int>(pool, (size_t)stride, "factor slot");
        mWork = takeAligned<QoReal>(pool, 2 * (size_t)stride, "factor work");
        for (int i = 0; i < stride; ++i) {
            mSlot[i] = -1;
        }
    }

    // Makes the factor that of the t rows in tight (row order), whose columns of A^-1
    // are cached.
    void update(const int* tight, int t)
    {
        int changes = 0;
        for (int a = 0; a < t; ++a) {
            changes += mSlot[tight[a]] < 0;
        }
        changes += mSize - (t - changes);
        if (!mValid || 2 * changes > t) {
            rebuild(tight, t);
            return;
        }
        if (changes == 0) {
            return;
        }
        // Rows that left, from the last position down so the earlier ones stay put; a
        // row is in T exactly when it appears in tight, which is sorted.
        for (int a = mSize - 1; a >= 0; --a) {
            if (!contains(tight, t, mOrder[a])) {
                if (!LCPMatrixDenseRemove(mF, mSize, mStride, a, mWork)) {
                    rebuild(tight, t);
                    return;
                }
                mSlot[mOrder[a]] = -1;
                for (int e = a + 1; e < mSize; ++e) {
                    mOrder[e - 1] = mOrder[e];
                    mSlot[mOrder[e - 1]] = e - 1;
                }
                --mSize;
            }
        }
        // Rows that joined, appended together; a pivot that round-off has eaten calls for a
        // factorisation from scratch.
        const int from = mSize;
        for (int a = 0; a < t; ++a) {
            const int j = tight[a];
            if (mSlot[j] >= 0) {
                continue;
            }
            const QoReal* column = mA->inverse + (size_t)mA->ild * j;
            QoReal* row = mF + (size_t)mSize * mStride;
            for (int e = 0; e < mSize; ++e) {
                row[e] = column[mOrder[e]];
            }
            row[mSize] = column[j];
            mOrder[mSize] = j;
            mSlot[j] = mSize++;
        }
        if (!LCPMatrixDenseAppend(mF, from, mSize, mStride, mWork)) {
            rebuild(tight, t);
        }
    }

    // The iterate of the current tight set: q receives the w of the tight rows (in the
    // factor's order) and x = A^-1 (b + w_T), which equals z0 + A^-1[:, T] w_T with one
    // solve with A in place of t columns.
    void iterate(const QoReal* b, const QoReal* z0, const QoReal* lo, const QoReal* hi, const int* index, QoReal* q,
                 QoReal* xs)
    {
        const int n = mA->n;
        const int np = padded4(n);
        if (mSize == 0) {
            memcpy(xs, z0, (size_t)np * sizeof(QoReal));
            return;
        }
        for (int a = 0; a < mSize; ++a) {
            q[a] = tightTarget(mOrder[a], index, lo, hi, z0);
        }
        LCPMatrixSolveDenseStrided(mF, q, mSize, mStride, mWork);
        for (int i = 0; i < np; ++i) {
            xs[i] = i < n ? b[i] : 0;
        }
        for (int a = 0; a < mSize; ++a) {
            xs[mOrder[a]] += q[a];
        }
        mA->solve(xs, 1);
    }

private:
    static bool contains(const int* sorted, int t, int row)
    {
        int lo = 0, hi = t;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (sorted[mid] < row) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        return lo < t && sorted[lo] == row;
    }

    void rebuild(const int* tight, int t)
    {
        for (int a = 0; a < mSize; ++a) {
            mSlot[mOrder[a]] = -1;
        }
        for (int a = 0; a < t; ++a) {
            const int j = tight[a];
            const QoReal* column = mA->inverse + (size_t)mA->ild * j;
            QoReal* row = mF + (size_t)a * mStride;
            for (int e = 0; e <= a; ++e) {
                row[e] = column[tight[e]];
            }
            mOrder[a] = j;
            mSlot[j] = a;
        }
        mSize = t;
        LCPMatrixFactorDenseStrided(mF, t, mStride);
        mValid = true;
    }

    LCPMatrix* mA;
    QoReal* mF; // the factor, row stride mStride: L below the diagonal, D on it
    int mStride;
    int* mOrder;   // the factor's rows, as rows of A
    int* mSlot;    // per row of A: its position in the factor, -1 when not in it
    QoReal* mWork; // 2 mStride values of scratch
    int mSize = 0;
    bool mValid = false;
};

// Factorises a tiled matrix in the order its tiles hold, without a search for another.
void factorizeInItsOrder(bvbCholRRT* A)
{
    kernel_bvb_inl_rrt_factorize(A->G, A->ldg, A->n_bk, A->inv_d, A->min_col);
    A->flags |= lcp_matrix_factorized;
    A->copy_transpose_factor();
}

// The iterate of a tight set from the free rows' block of A: the tight rows sit on
// their targets and the free rows F solve A_FF x_F = b_F - A_FT x_T, with the block
// gathered from A's tiles and factorised anew at each iterate. It needs no column of
// A^-1: on a large sparse A the factor of the free block costs far less than the tight
// rows' columns, each a pair of substitutions through the whole factor. A must be tiled,
// built and not factorised, its tiles possibly renumbered (ordered, the entries at the
// rows' places): the free block then keeps that order, which serves any subset of the
// rows, and needs no search of its own.
class FreeBlockIterate {
public:
    FreeBlockIterate(bvbCholRRT* A, QoMemoryPool* pool) : mA(A), mPool(pool)
    {
        const size_t np = (size_t)A->n_padded;
        mFree = takeAligned<int>(pool, np, "free rows");
        mNext = takeAligned<int>(pool, np, "free block rows");
        mTight = takeAligned<QoReal>(pool, 2 * np, "tight forces");
    }

    // xs receives the iterate of the index set, in A's rows' own order.
    void iterate(const QoReal* b, const QoReal* lo, const QoReal* hi, const int* index, QoReal* xs)
    {
        const int n = mA->n;
        const int np = mA->n_padded;
        const int* order = mA->ordered ? mA->order : nullptr;
        // At factor positions: the tight rows' targets, and the free positions in increasing order.
        QoReal* target = mTight;
        QoReal* product = mTight + np;
        int m = 0;
        for (int p = 0; p < np; ++p) {
            const int i = order != nullptr ? order[p] : p;
            const int s = i < n ? index[i] : set_zero;
            if (s == free_variable) {
                mFree[m++] = p;
            }
            target[p] = (s & tight_lower) ? lo[i] : (s & tight_upper) ? hi[i] : 0;
            if (i < n) {
                xs[i] = target[p];
            }
        }
        for (int i = n; i < np; ++i) {
            xs[i] = 0;
        }
        if (m == 0) {
            return;
        }
        // The tight rows' share of the free rows' products: A x_T, read on F.
        if (m < n) {
            lcp_assembly::multiplyEntries(mA, target, product);
        } else {
            memset(product, 0, (size_t)np * sizeof(QoReal));
        }
        mPool->push();
        bvbCholRRT block;
        lcp_assembly::gatherPrincipal(mA, mFree, m, mNext, mPool, &block);
        factorizeInItsOrder(&block);
        QoReal* y = takeAligned<QoReal>(mPool, (size_t)np, "free block rhs");
        for (int a = 0; a < block.n_padded; ++a) {
            if (a < m) {
                const int p = mFree[a];
                y[a] = b[order != nullptr ? order[p] : p] - product[p];
            } else {
                y[a] = 0;
            }
        }
        block.solve(y, 1);
        for (int a = 0; a < m; ++a) {
            const int p = mFree[a];
            xs[order != nullptr ? order[p] : p] = y[a];
        }
        mPool->pop();
    }

private:
    bvbCholRRT* mA;
    QoMemoryPool* mPool;
    int* mFree;     // the free rows' positions in A's tiles, increasing
    int* mNext;     // scratch of the gathering
    QoReal* mTight; // the tight rows' targets and A times them, at tile positions
};

bool gUnconstrainedShortcut = true;

// Whether the first iteration of a solve whose rows all start free converges: its
// iterate is the unconstrained solution z0 = A^-1 b, and a full pass of the state update
// changes nothing exactly when no row of z0 leaves its box (the residuals only count
// for rows at a bound). A partition without bounded rows always ends here, without the
// hash table, the dense factor and the product with A of the general iteration.
bool firstIterateConverges(const QoReal* z0, const QoReal* lo, const QoReal* hi, const int* index, int n, QoReal tol)
{
    for (int i = 0; i < n; ++i) {
        // The state update's own test, so that a NaN stays free as it does there.
        if (index[i] != free_variable || z0[i] < lo[i] - tol || z0[i] > hi[i] + tol) {
            return false;
        }
    }
    return true;
}

} // namespace

void lcp_set_unconstrained_shortcut(bool on) { gUnconstrainedShortcut = on; }

void lcp_simple_hash_tbl::reset() { n = 0; }

unsigned int lcp_simple_hash_tbl::insert(unsigned int key)
{
    for (size_t i = 0; i < n; ++i) {
        if (keys[i] == key) {
            return kKeyPresent;
        }
    }
    if (n + 1 >= sz) {
        QoFatalError(12, "lcp_simple_hash_table: error in size: current item: %d size = %d\n", (int)n, (int)sz);
        return key;
    }
    keys[n++] = key;
    return key;
}

int cycle_detect_lcp_solver(LCPMatrix* A, QoReal* x, QoReal* b, QoReal* lo, QoReal* hi, int* index,
                            QodsLCPSolverParameters* params, QoMemoryPool* memory_pool, void* user)
{
    return cycle_detect_lcp_solver_factored(A, x, b, lo, hi, index, params, memory_pool, user, lcp_factor_free_block);
}

namespace {

// The index array the cycle detection hashes: the solve's own, or, for a solve on a
// principal submatrix, the whole problem's with the solve's states written into it at
// their rows, so that the hashes, and with them the repeats found, are the whole
// problem's.
struct IndexSetView {
    int* whole = nullptr;
    const int* rows = nullptr;
    int n = 0;

    unsigned int hash(const int* index, int m) const
    {
        if (rows == nullptr) {
            return indexSetHash(index, m);
        }
        for (int a = 0; a < m; ++a) {
            whole[rows[a]] = index[a];
        }
        return indexSetHash(whole, n);
    }
};

// The switching between block and single pivots after each unconverged iteration, with
// the record of the index sets visited.
struct PivotSchedule {
    lcp_simple_hash_tbl table;
    const IndexSetView* view;
    bool detectCycles;
    pivot_mode mode = block_pivot;
    bool cycleFlag = false;
    int cycleCount = 0;

    // After iteration k changed index: false when the solve ends, with cycled set when
    // it ends on an index set that recurred in single-pivot mode.
    bool next(const int* index, int m, int k, const QodsLCPSolverParameters* params, bool* cycled)
    {
        const bool flagBefore = cycleFlag;
        if (detectCycles) {
            const unsigned int h = view->hash(index, m);
            if (table.insert(h) == kKeyPresent && h != kKeyPresent) {
                if (mode == single_pivot) {
                    *cycled = true;
                    return false;
                }
                table.reset();
                mode = single_pivot;
                cycleFlag = true;
                ++cycleCount;
            }
        }
        if (k + 1 >= params->max_iterations) {
            return false;
        }
        if (flagBefore) {
            ++cycleCount;
        }
        if (cycleCount > 5) {
            table.reset();
            cycleFlag = false;
            cycleCount = 0;
            mode = block_pivot;
        }
        if (k > params->max_block_iterations) {
            mode = single_pivot;
        }
        return true;
    }
};

// The rows of T sit exactly on their targets; then w = A x - b, 0 on discarded rows.
void residualOnTarget(const Product& multiply, const QoReal* b, const QoReal* lo, const QoReal* hi, const int* index,
                      const int* tight, int t, QoReal* xs, QoReal* w)
{
    for (int a = 0; a < t; ++a) {
        const int j = tight[a];
        const int s = index[j];
        if (s & tight_lower) {
            xs[j] = lo[j];
        } else if (s & tight_upper) {
            xs[j] = hi[j];
        } else if (s & set_zero) {
            xs[j] = 0;
        }
    }
    multiply(xs, w);
    for (int i = 0; i < multiply.A->n; ++i) {
        w[i] = (index[i] & discard) ? 0 : w[i] - b[i];
    }
}

// The state update of one iteration; whether any row changed.
bool updateStates(const QoReal* xs, const QoReal* w, const QoReal* lo, const QoReal* hi, int* index, int n, QoReal tol,
                  pivot_mode mode)
{
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        if (index[i] & discard) {
            continue;
        }
        const int state = nextState(index[i], xs[i], w[i], lo[i], hi[i], tol);
        if (state != index[i]) {
            index[i] = state;
            changed = true;
            if (mode == single_pivot) {
                break;
            }
        }
    }
    return changed;
}

// The pivoting on A from the index set given (its rows fixed at an empty box already
// marked): A is factorised, or, in lcp_factor_free_block mode, a tiled A built and not
// factorised. view is what the cycle detection hashes, workRows the rows by which the
// sweeps of an unconverged solve are counted.
int pivotingSolve(LCPMatrix* A, QoReal* x, const QoReal* b, const QoReal* lo, const QoReal* hi, int* index,
                  QodsLCPSolverParameters* params, QoMemoryPool* pool, lcp_factor_mode factorMode,
                  const IndexSetView& view, int workRows)
{
    const int n = A->n;
    const int np = padded4(n);
    const QoReal tol = params->tolerance;
    const int maxIterations = params->max_iterations;
    const bool freeBlock = factorMode == lcp_factor_free_block;

    pool->push();
    const bvbCholRRT* entries = freeBlock ? static_cast<const bvbCholRRT*>(A) : nullptr;
    const Product multiply = {A, entries,
                              entries != nullptr && entries->ordered
                                  ? takeAligned<QoReal>(pool, 2 * (size_t)entries->n_padded, "product scratch")
                                  : nullptr};
    QoReal* z0 = takeAligned<QoReal>(pool, (size_t)np, "z0");
    FreeBlockIterate* freeRows = nullptr;
    // Whether z0 = A^-1 b is the first iterate, which then need not be computed again.
    bool firstReady = false;
    if (freeBlock) {
        freeRows = new (takeAligned<FreeBlockIterate>(pool, 1, "free block"))
            FreeBlockIterate(static_cast<bvbCholRRT*>(A), pool);
        // z0 is the first iterate of a solve whose rows all start free, and is read by
        // nothing else in this mode.
        firstReady = std::all_of(index, index + n, [](int s) { return s == free_variable; });
        if (firstReady) {
            freeRows->iterate(b, lo, hi, index, z0);
        } else {
            memset(z0, 0, (size_t)np * sizeof(QoReal));
        }
    } else {
        for (int i = 0; i < np; ++i) {
            z0[i] = i < n ? b[i] : 0;
        }
        A->solve(z0, 1);
    }
    if (maxIterations > 0 && gUnconstrainedShortcut && firstIterateConverges(z0, lo, hi, index, n, tol)) {
        memcpy(x, z0, (size_t)n * sizeof(QoReal));
        pool->pop();
        // The first iteration converged; it counts as a cap reached when it is all the cap allows.
        return maxIterations > 1 ? 1 : -maxIterations;
    }

    PivotSchedule schedule = {{pool, 0, 0, nullptr}, &view, params->cycle_detection != 0};
    if (maxIterations >= 0) {
        schedule.table.sz = (size_t)maxIterations + 2;
        schedule.table.keys = takeAligned<unsigned int>(pool, schedule.table.sz, "hash keys");
    }
    QoReal* w =
        static_cast<QoReal*>(pool->create_aligned_zeroed(((size_t)np * sizeof(QoReal) + 15) / 16 * 16, 16, "w"));
    // The matrices solve and multiply over padded vectors, so the iterate lives in a
    // padded array and reaches x only at the end: x need hold no more than n values.
    QoReal* xs = takeAligned<QoReal>(pool, (size_t)np, "x");
    memcpy(xs, z0, (size_t)np * sizeof(QoReal));

    int result = 0;
    if (maxIterations < 0) {
        QoFatalError(12, "lcp_simple_hash_table: error in size: current item: %d size = %d\n", 0, maxIterations + 2);
    } else if (maxIterations > 0) {
        QoReal* qjj = takeAligned<QoReal>(pool, (size_t)np, "qjj");
        // The sweeps' scratch is taken whether or not they run, so that what a solve borrows
        // depends on its size alone and the pool, grown once to it, never runs short when a
        // later solve of the same size ends unconverged.
        QoReal* sweep = takeAligned<QoReal>(pool, 2 * (size_t)np, "sweeps");
        int* span = takeAligned<int>(pool, 2 * (size_t)np, "sweep spans");
        QoReal* mjj = takeAligned<QoReal>(pool, (size_t)np * np, "mjj");
        int* tight = takeAligned<int>(pool, (size_t)np, "tight");
        TightFactor factor(A, mjj, np, pool);
        InverseColumns columns(A, pool);
        if (schedule.detectCycles) {
            schedule.table.insert(view.hash(index, n));
        }
        bool converged = false;
        bool cycled = false;
        int k = 0;
        int t = 0;
        for (;; ++k) {
            t = 0;
            for (int i = 0; i < n; ++i) {
                if (index[i] != free_variable) {
                    tight[t++] = i;
                }
            }
            if (freeBlock) {
                if (k > 0 || !firstReady) {
                    freeRows->iterate(b, lo, hi, index, xs);
                }
            } else if (factorMode == lcp_factor_refactorize) {
                // The columns of A^-1 on the tight rows are solved once per matrix build and cached.
                columns.solveMissing(tight, t);
                refactorizedIterate(A, z0, lo, hi, index, tight, t, mjj, qjj, xs);
            } else {
                columns.solveMissing(tight, t);
                factor.update(tight, t);
                factor.iterate(b, z0, lo, hi, index, qjj, xs);
            }
            residualOnTarget(multiply, b, lo, hi, index, tight, t, xs, w);
            // A converged iterate is the answer whatever index sets came before it.
            converged = !updateStates(xs, w, lo, hi, index, n, tol, schedule.mode);
            if (converged || !schedule.next(index, n, k, params, &cycled)) {
                break;
            }
        }
        A->solver_error = converged ? 0 : 1;
        if (!converged) {
            projectFreeRows(xs, lo, hi, tight, t, n);
            sweepUnconverged(multiply, b, lo, hi, index, xs, mjj, sweep, w, sweep + np, span, workRows);
        }
        if (cycled) {
            result = 1 - k;
        } else if (converged && k + 1 < maxIterations) {
            result = k + 1;
        } else {
            result = -maxIterations;
        }
    }
    memcpy(x, xs, (size_t)n * sizeof(QoReal));
    pool->pop();
    return result;
}

// The solve with the rows that are not fixed at an empty box, on the principal submatrix
// of A over them, gathered from A's tiles before A is factorised: a fixed row is tight at
// 0 with its w taken as 0 in every iteration, so it only takes a column of A^-1 and a
// place in the tight factor without ever changing. The fixed rows receive x = 0 and keep
// their index; A stays unfactorised. In lcp_factor_free_block mode the submatrix is
// renumbered for a small envelope and kept unfactorised.
int reducedSolve(bvbCholRRT* A, QoReal* x, const QoReal* b, const QoReal* lo, const QoReal* hi, int* index,
                 QodsLCPSolverParameters* params, QoMemoryPool* pool, lcp_factor_mode factorMode)
{
    const int n = A->n;
    pool->push();
    int* rows = takeAligned<int>(pool, (size_t)n, "kept rows");
    int m = 0;
    for (int i = 0; i < n; ++i) {
        x[i] = 0;
        if (index[i] != kDiscardedAndZero) {
            rows[m++] = i;
        }
    }
    if (m == 0) {
        // Every row is fixed: the first iteration converges on x = 0.
        pool->pop();
        return params->max_iterations > 1 ? 1 : -params->max_iterations;
    }
    int* next = takeAligned<int>(pool, (size_t)n, "reduced rows");
    bvbCholRRT R;
    lcp_assembly::gatherPrincipal(A, rows, m, next, pool, &R);
    if (factorMode == lcp_factor_free_block) {
        // The free blocks pay where the submatrix is large and sparse, which is where a
        // renumbering shrinks its envelope; every free block is then gathered in the
        // order found here. Elsewhere the tight rows' columns of A^-1, solved once and
        // kept, cost less than a factor at every iteration.
        R.ordered = lcp_assembly::orderForFactor(&R) ? 1 : 0;
        if (!R.ordered) {
            factorMode = lcp_factor_update;
            factorizeInItsOrder(&R);
        }
    } else {
        R.factorize();
    }
    QoReal* data = takeAligned<QoReal>(pool, 4 * (size_t)m, "reduced data");
    QoReal *bR = data, *loR = data + m, *hiR = data + 2 * m, *xR = data + 3 * m;
    int* indexR = next;
    for (int a = 0; a < m; ++a) {
        const int i = rows[a];
        bR[a] = b[i];
        loR[a] = lo[i];
        hiR[a] = hi[i];
        indexR[a] = index[i];
    }
    IndexSetView view;
    view.whole = index;
    view.rows = rows;
    view.n = n;
    const int result = pivotingSolve(&R, xR, bR, loR, hiR, indexR, params, pool, factorMode, view, n);
    for (int a = 0; a < m; ++a) {
        x[rows[a]] = xR[a];
        index[rows[a]] = indexR[a];
    }
    A->LCPMatrix::solver_error = R.LCPMatrix::solver_error;
    // R used A's inverse cache, whose columns are not A's.
    memset(A->column_solved, 0, (size_t)A->n_padded * sizeof(unsigned int));
    pool->pop();
    return result;
}

} // namespace

int cycle_detect_lcp_solver_factored(LCPMatrix* A, QoReal* x, QoReal* b, QoReal* lo, QoReal* hi, int* index,
                                     QodsLCPSolverParameters* params, QoMemoryPool* memory_pool, void*,
                                     lcp_factor_mode factorMode)
{
    ScratchPool scratch(memory_pool);
    QoMemoryPool* pool = scratch.get();
    const int n = A->n;
    const QoReal tol = params->tolerance;
    // Whether this solve converged, read by the standard constraint solver, which re-solves
    // a softer problem when it did not; every return but an unconverged one leaves 0.
    A->solver_error = 0;

    if (!params->warm_start) {
        for (int i = 0; i < n; ++i) {
            index[i] = free_variable;
        }
    }
    int fixed = 0;
    for (int i = 0; i < n; ++i) {
        if (fabs(lo[i]) < tol && fabs(hi[i]) < tol) {
            index[i] = kDiscardedAndZero;
        }
        fixed += index[i] == kDiscardedAndZero;
    }
    // A matrix not yet factorised is factorised here, unless the solve can work on the
    // rows not fixed at an empty box alone. Without such rows a copy of A would only
    // double the scratch (a jointed chain's whole matrix); A's own factor serves.
    if (!(A->flags & lcp_matrix_factorized)) {
        bvbCholRRT* tiled = dynamic_cast<bvbCholRRT*>(A);
        if (tiled != nullptr && params->max_iterations > 0 && fixed > 0) {
            return reducedSolve(tiled, x, b, lo, hi, index, params, pool, factorMode);
        }
        A->factorize();
    }
    if (factorMode == lcp_factor_free_block) {
        factorMode = lcp_factor_update;
    }
    return pivotingSolve(A, x, b, lo, hi, index, params, pool, factorMode, IndexSetView(), n);
}

int solve_lcp_system(LCPMatrix* A, QodsConstraints* c, QodsParameters* p, lcp_solver_function lcp)
{
    ScratchPool scratch(p->memory_pool_handler);
    QoMemoryPool* pool = scratch.get();
    QodsLCPSolverParameters* params = &p->lcp_parameters;
    const int n = A->n;
    QoReal* lambda = c->lambda;
    int it = lcp(A, lambda, c->rhs, c->lower, c->upper, c->index_set, params, pool, nullptr);

    if (c->use_scaled_box_friction) {
        // Friction boxes follow the normal forces of the last solve; re-solve from the
        // last index set until the forces settle.
        QoReal e = 1 + params->scaled_box_tolerance;
        QoReal* z = takeAligned<QoReal>(pool, (size_t)n, "z");
        memcpy(z, lambda, (size_t)n * sizeof(QoReal));
        int k = 0;
        while (k < params->max_scaled_box_iterations && e > params->scaled_box_tolerance) {
            params->warm_start = 1;
            scale_box_lcp_data(n, lambda, c->lower, c->upper, c->reference_normal, c->friction_coefficient,
                               c->soil_cohesion_coefficient, c->index_set);
            it += lcp(A, lambda, c->rhs, c->lower, c->upper, c->index_set, params, pool, nullptr);
            QoReal change = 0;
            QoReal size = 0;
            for (int i = 0; i < n; ++i) {
                change += (lambda[i] - z[i]) * (lambda[i] - z[i]);
                size += z[i] * z[i];
            }
            e = sqrt(change) / (sqrt(size) + 1e-14);
            memcpy(z, lambda, (size_t)n * sizeof(QoReal));
            ++k;
        }
        c->scaled_box_iterations = k;
        c->scaled_box_error = e;
        pool->destroy_aligned(z);
    }
    for (int i = 0; i < n; ++i) {
        if (!isfinite(lambda[i])) {
            lambda[i] = 0;
        }
    }
    c->lcp_iteration_count += it;
    return it;
}

namespace {

// lookup2's mix on 64-bit words: the right shifts bring in the bits above bit 31.
inline void lookup2Mix(uint64_t& a, uint64_t& b, uint64_t& c)
{
    a -= b;
    a -= c;
    a ^= (c >> 13);
    b -= c;
    b -= a;
    b ^= (a << 8);
    c -= a;
    c -= b;
    c ^= (b >> 13);
    a -= b;
    a -= c;
    a ^= (c >> 12);
    b -= c;
    b -= a;
    b ^= (a << 16);
    c -= a;
    c -= b;
    c ^= (b >> 5);
    a -= b;
    a -= c;
    a ^= (c >> 3);
    b -= c;
    b -= a;
    b ^= (a << 10);
    c -= a;
    c -= b;
    c ^= (b >> 15);
}

} // namespace

uint64_t jenkins_hash__(const unsigned char* k, uint64_t length, uint64_t initval)
{
    uint64_t a = 0x9e3779b9u;
    uint64_t b = 0x9e3779b9u;
    uint64_t c = initval;
    uint64_t len = length;
    const auto word = [](const unsigned char* p) {
        return (uint64_t)p[0] + ((uint64_t)p[1] << 8) + ((uint64_t)p[2] << 16) + ((uint64_t)p[3] << 24);
    };
    while (len >= 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        lookup2Mix(a, b, c);
        k += 12;
        len -= 12;
    }
    c += length;
    switch (len) {
    case 11: c += (uint64_t)k[10] << 24; [[fallthrough]];
    case 10: c += (uint64_t)k[9] << 16; [[fallthrough]];
    case 9: c += (uint64_t)k[8] << 8; [[fallthrough]];
    case 8: b += (uint64_t)k[7] << 24; [[fallthrough]];
    case 7: b += (uint64_t)k[6] << 16; [[fallthrough]];
    case 6: b += (uint64_t)k[5] << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += (uint64_t)k[3] << 24; [[fallthrough]];
    case 3: a += (uint64_t)k[2] << 16; [[fallthrough]];
    case 2: a += (uint64_t)k[1] << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    default: break;
    }
    lookup2Mix(a, b, c);
    return c;
}

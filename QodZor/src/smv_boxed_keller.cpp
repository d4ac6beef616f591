#include "smv_boxed_keller.h"

#include "QoMessage.h"
#include "smv_matrix.h"

#include <float.h>
#include <math.h>
#include <string.h>

smv_mlcp::smv_mlcp()
    : n(0), M(nullptr), q(nullptr), l(nullptr), u(nullptr), z(nullptr), w(nullptr), index(idx0), is_solved(0),
      is_dirty(0)
{}

smv_mlcp::smv_mlcp(int N, QoReal* _M, QoReal* _q, QoReal* _l, QoReal* _u, QoReal* _z, QoReal* _w, int* _idx)
    : n(N), M(_M), q(_q), l(_l), u(_u), z(_z), w(_w), index(idx0), is_solved(0), is_dirty(0)
{
    reset(_idx);
}

int smv_mlcp::reset(int N, QoReal* _M, QoReal* _q, QoReal* _l, QoReal* _u, QoReal* _z, QoReal* _w, int* _idx)
{
    n = N;
    M = _M;
    q = _q;
    l = _l;
    u = _u;
    z = _z;
    w = _w;
    return reset(_idx);
}

int smv_mlcp::reset(int* _idx)
{
    memset(idx0, 0, (size_t)n * sizeof(int));
    index = _idx != nullptr ? _idx : idx0;
    return 0;
}

int smv_mlcp::reset_indices()
{
    for (int i = 0; i < n; ++i) {
        if (l[i] <= -10000 && u[i] >= 10000) {
            index[i] = free_variable;
        } else if (l[i] <= -10000) {
            index[i] = tight_upper;
        } else {
            index[i] = tight_lower;
        }
    }
    return 0;
}

smv_boxed_keller_solver::smv_boxed_keller_solver(smv_mlcp* _mlcp, int)
    : get_errors(false), n(_mlcp->n), tolerance(1e-12), FSZ(0), TSZ(0), TLSZ(0), TUSZ(0), pivot(0), t(-1), t0(-1),
      t1(-1), t2(-1), t3(-1), s(-1), r(-1), r2(-1), r3(-1), mss(0), errsSZ(0), iterations(0), done(0), mlcp(_mlcp)
{}

namespace {

// The problem size: N when it is fixed at compile time, which lets the compiler unroll
// and keep the basis' stride constant, else the run-time n.
template <int N> inline int rows(int n) { return N > 0 ? N : n; }

} // namespace

// The steps of a solve are inlined into it, so that each size's solve is one loop nest
// the compiler can schedule whole.
#define BK_KELLER_INLINE inline __attribute__((always_inline))

// Replaces basis column p by a: with x = B a, the product-form update divides row p by
// x[p] and removes x[i] times the new row p from every other row.
template <int N> BK_KELLER_INLINE void smv_boxed_keller_solver::exchange(const double* a, int p)
{
    const int m = rows<N>(n);
    for (int i = 0; i < m; ++i) {
        double sum = 0;
        for (int j = 0; j < m; ++j) {
            sum += B[i * m + j] * a[j];
        }
        x[i] = sum;
    }
    const double d = 1 / x[p];
    double* rowp = B + p * m;
    for (int i = 0; i < m; ++i) {
        if (i == p) {
            continue;
        }
        const double f = x[i] * d;
        double* rowi = B + i * m;
        for (int j = 0; j < m; ++j) {
            rowi[j] -= f * rowp[j];
        }
    }
    for (int j = 0; j < m; ++j) {
        rowp[j] *= d;
    }
}

// z_p becomes basic: its column of the tableau w - M z = q is -M[:, p].
template <int N> BK_KELLER_INLINE void smv_boxed_keller_solver::zExchange(int p)
{
    const int m = rows<N>(n);
    for (int i = 0; i < m; ++i) {
        y[i] = -mlcp->M[i * m + p];
    }
    exchange<N>(y, p);
}

// w_p becomes basic again: its column is e_p.
template <int N> BK_KELLER_INLINE void smv_boxed_keller_solver::wExchange(int p)
{
    const int m = rows<N>(n);
    for (int i = 0; i < m; ++i) {
        y[i] = i == p ? 1 : 0;
    }
    exchange<N>(y, p);
}

template <int N> BK_KELLER_INLINE void smv_boxed_keller_solver::splitRows()
{
    const int m = rows<N>(n);
    FSZ = TSZ = TLSZ = TUSZ = 0;
    const int* index = mlcp->index;
    for (int i = 0; i < m; ++i) {
        if (index[i] == free_variable) {
            F[FSZ++] = i;
        } else {
            T[TSZ++] = i;
            if (index[i] == tight_lower) {
                TL[TLSZ++] = i;
            } else {
                TU[TUSZ++] = i;
            }
        }
    }
}

// The nonbasic z sit at their bounds; the basic values solve the basis against q + M z.
template <int N> BK_KELLER_INLINE void smv_boxed_keller_solver::basicValues()
{
    const int m = rows<N>(n);
    double zn[16];
    for (int i = 0; i < m; ++i) {
        zn[i] = 0;
    }
    for (int a = 0; a < TLSZ; ++a) {
        zn[TL[a]] = mlcp->l[TL[a]];
    }
    for (int a = 0; a < TUSZ; ++a) {
        zn[TU[a]] = mlcp->u[TU[a]];
    }
    const QoReal* M = mlcp->M;
    for (int i = 0; i < m; ++i) {
        double sum = mlcp->q[i];
        for (int j = 0; j < m; ++j) {
            sum += M[i * m + j] * zn[j];
        }
        x[i] = sum;
    }
    for (int i = 0; i < m; ++i) {
        double sum = 0;
        for (int j = 0; j < m; ++j) {
            sum += B[i * m + j] * x[j];
        }
        q1[i] = sum;
    }
}

// Rows with equal bounds are fixed: their w may have any sign.
BK_KELLER_INLINE double smv_boxed_keller_solver::violation() const
{
    double e = 0;
    for (int a = 0; a < TLSZ; ++a) {
        const int i = TL[a];
        if (q1[i] < 0 && mlcp->l[i] != mlcp->u[i]) {
            e += q1[i] * q1[i];
        }
    }
    for (int a = 0; a < TUSZ; ++a) {
        const int i = TU[a];
        if (q1[i] > 0 && mlcp->l[i] != mlcp->u[i]) {
            e += q1[i] * q1[i];
        }
    }
    return sqrt(e);
}

// Steps are signed changes of z_s: the driving variable moves in the given direction and
// the first event of smallest magnitude wins (w_s reaches 0, z_s its other bound, a free
// z its lower or its upper bound, in that order on ties). Returns false on a ray.
template <int N> BK_KELLER_INLINE bool smv_boxed_keller_solver::ratioTest(int direction)
{
    const int m = rows<N>(n);
    const QoReal* M = mlcp->M;
    const QoReal* l = mlcp->l;
    const QoReal* u = mlcp->u;
    for (int i = 0; i < m; ++i) {
        double sum = 0;
        for (int j = 0; j < m; ++j) {
            sum += B[i * m + j] * M[j * m + s];
        }
        v[i] = sum;
    }
    mss = M[s * m + s];
    for (int a = 0; a < FSZ; ++a) {
        mss += M[s * m + F[a]] * v[F[a]];
    }
    const QoReal none = direction * DBL_MAX;
    t0 = mss > 0 ? -q1[s] / mss : none;
    t1 = direction * (u[s] - l[s]);
    t2 = t3 = none;
    r2 = r3 = -1;
    for (int a = 0; a < FSZ; ++a) {
        const int f = F[a];
        const double rate = direction * v[f];
        if (rate < 0) {
            const QoReal step = (l[f] - q1[f]) / v[f];
            if (direction * step < direction * t2) {
                t2 = step;
                r2 = f;
            }
        } else if (rate > 0) {
            const QoReal step = (u[f] - q1[f]) / v[f];
            if (direction * step < direction * t3) {
                t3 = step;
                r3 = f;
            }
        }
    }
    const QoReal candidates[4] = {t0, t1, t2, t3};
    int best = 0;
    for (int c = 1; c < 4; ++c) {
        if (direction * candidates[c] < direction * candidates[best]) {
            best = c;
        }
    }
    t = candidates[best];
    pivot = direction * (best + 1);
    return !(fabs(t) >= DBL_MAX) && t == t;
}

int smv_boxed_keller_solver::solve() { return solveSized<0>(true); }

template <int N> int smv_boxed_keller_solver::solveSized(bool record)
{
    const int m = rows<N>(n);
    int* index = mlcp->index;
    const QoReal* l = mlcp->l;
    const QoReal* u = mlcp->u;
    for (int i = 0; i < m * m; ++i) {
        B[i] = 0;
    }
    for (int i = 0; i < m; ++i) {
        B[i * m + i] = 1;
    }
    done = pivot = iterations = errsSZ = 0;
    for (int i = 0; i < m; ++i) {
        if (l[i] <= -DBL_MAX && u[i] >= DBL_MAX) {
            index[i] = free_variable;
        } else if (l[i] <= -DBL_MAX) {
            index[i] = tight_upper;
        } else {
            index[i] = tight_lower;
        }
    }
    splitRows<N>();
    for (int a = 0; a < FSZ; ++a) {
        zExchange<N>(F[a]);
    }
    basicValues<N>();

    bool repeat = false;
    int direction = 1;
    while (!done && (repeat || iterations <= 14)) {
        if (!repeat) {
            // The most violated bound variable drives; fixed rows never do.
            int lowRow = -1;
            int highRow = -1;
            for (int a = 0; a < TLSZ; ++a) {
                const int i = TL[a];
                if (l[i] != u[i] && q1[i] < 0 && (lowRow < 0 || q1[i] < q1[lowRow])) {
                    lowRow = i;
                }
            }
            for (int a = 0; a < TUSZ; ++a) {
                const int i = TU[a];
                if (l[i] != u[i] && q1[i] > 0 && (highRow < 0 || q1[i] > q1[highRow])) {
                    highRow = i;
                }
            }
            if (lowRow < 0 && highRow < 0) {
                done = 1;
                break;
            }
            if (highRow < 0 || (lowRow >= 0 && -q1[lowRow] >= q1[highRow])) {
                s = lowRow;
                direction = 1;
            } else {
                s = highRow;
                direction = -1;
            }
        }
        if (!ratioTest<N>(direction)) {
            // Only a singular or indefinite block (redundant rows without softness)
            // leaves the driving variable unbounded. That comes from the scene, not
            // from a fault of the program, so it is a warning: a fatal error would end
            // the host. The current basic solution is returned as the block's forces.
            QoWarning(1, "Internal solver error: smv_boxed_keller: terminating on a ray\n");
            done = 1;
            break;
        }
        r = -1;
        switch (pivot * direction) {
        case 1:
            index[s] = free_variable;
            zExchange<N>(s);
            break;
        case 2:
            wExchange<N>(s);
            index[s] = direction > 0 ? tight_upper : tight_lower;
            break;
        case 3:
            r = r2;
            wExchange<N>(r);
            index[r] = tight_lower;
            break;
        default:
            r = r3;
            wExchange<N>(r);
            index[r] = tight_upper;
            break;
        }
        splitRows<N>();
        basicValues<N>();
        ++iterations;
        const double e = violation();
        done = e < tolerance;
        if (record && errsSZ < 32) {
            errs[errsSZ] = e > 2.220446049250313e-16 ? e : 2.220446049250313e-16;
            memcpy(indicies[errsSZ], index, (size_t)m * sizeof(int));
            ++errsSZ;
        }
        repeat = r >= 0;
    }

    QoReal* z = mlcp->z;
    QoReal* w = mlcp->w;
    for (int i = 0; i < m; ++i) {
        z[i] = 0;
        w[i] = 0;
    }
    for (int a = 0; a < TLSZ; ++a) {
        z[TL[a]] = l[TL[a]];
    }
    for (int a = 0; a < TUSZ; ++a) {
        z[TU[a]] = u[TU[a]];
    }
    for (int a = 0; a < FSZ; ++a) {
        z[F[a]] = q1[F[a]];
    }
    for (int a = 0; a < TSZ; ++a) {
        w[T[a]] = q1[T[a]];
    }
    return 0;
}

namespace {

// The block's solve with its size fixed at compile time, one instance per size.
typedef int (smv_boxed_keller_solver::*SizedSolve)(bool);
template <int... Ns> struct SizedSolves {
    static constexpr SizedSolve table[sizeof...(Ns)] = {&smv_boxed_keller_solver::solveSized<Ns>...};
};
template <int... Ns> constexpr SizedSolve SizedSolves<Ns...>::table[sizeof...(Ns)];
typedef SizedSolves<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16> BySize;

} // namespace

namespace {

// Solves A x = b for the k x k row-major matrix A (K = k when fixed at compile time, 0:
// the run-time k, at most Max) by an LDL^T factor made in place; x holds b on entry.
// False when a pivot is not safely positive against its diagonal, as a (nearly)
// singular block gives.
template <int K, int Max> BK_KELLER_INLINE bool solveDefinite(double* A, double* x, int k)
{
    const int m = K > 0 ? K : (k < Max ? k : Max);
    for (int a = 0; a < m; ++a) {
        double* ra = A + a * m;
        for (int c = 0; c < a; ++c) {
            const double* rc = A + c * m;
            double sum = ra[c];
            for (int j = 0; j < c; ++j) {
                sum -= ra[j] * rc[j];
            }
            ra[c] = sum;
        }
        double d = ra[a];
        for (int j = 0; j < a; ++j) {
            const double lj = ra[j] / A[j * m + j];
            d -= lj * ra[j];
            ra[j] = lj;
        }
        if (!(d > 1e-10 * ra[a])) {
            return false;
        }
        ra[a] = d;
    }
    for (int a = 0; a < m; ++a) {
        for (int j = 0; j < a; ++j) {
            x[a] -= A[a * m + j] * x[j];
        }
    }
    for (int a = m - 1; a >= 0; --a) {
        x[a] /= A[a * m + a];
        for (int j = a + 1; j < m; ++j) {
            x[a] -= A[j * m + a] * x[j];
        }
    }
    return true;
}

// The block's unconstrained solution on its rows that are not held at equal bounds, the
// held rows fixed at their bound. For a definite block the boxed problem's solution is
// that point whenever it lies strictly inside every open box: each such row is free with
// w = 0, and the pivoting would end on the same index set. Returns false, leaving z and
// index untouched, when the block is not safely definite or a row lands on or outside its
// box; the caller then pivots.
template <int N>
bool solveInsideTheBox(const smv_matrix& m, QoReal* z, const QoReal* q0, const QoReal* l, const QoReal* u,
                       int* index_set)
{
    const int n = rows<N>(m.n);
    int open[smv_matrix::kMaxRows];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (l[i] != u[i]) {
            open[k++] = i;
        }
    }
    // A = M on the open rows, x = q0 - M_held z_held there.
    double A[smv_matrix::kMaxRows * smv_matrix::kMaxRows];
    double x[smv_matrix::kMaxRows];
    for (int a = 0; a < k; ++a) {
        const QoReal* row = m.M + open[a] * n;
        double sum = q0[open[a]];
        for (int j = 0; j < n && k < n; ++j) {
            if (l[j] == u[j]) {
                sum -= row[j] * l[j];
            }
        }
        x[a] = sum;
        for (int c = 0; c < k; ++c) {
            A[a * k + c] = row[open[c]];
        }
    }
    constexpr int most = N > 0 ? N : smv_matrix::kMaxRows;
    if (!(k == n ? solveDefinite<N, most>(A, x, k) : solveDefinite<0, most>(A, x, k))) {
        return false;
    }
    for (int a = 0; a < k; ++a) {
        if (!(x[a] > l[open[a]] && x[a] < u[open[a]])) {
            return false;
        }
    }
    // Held rows sit at their bound with the pivoting's lower-bound state.
    for (int i = 0; i < n; ++i) {
        if (l[i] == u[i]) {
            z[i] = l[i];
            if (index_set) {
                index_set[i] = tight_lower;
            }
        }
    }
    for (int a = 0; a < k; ++a) {
        z[open[a]] = x[a];
        if (index_set) {
            index_set[open[a]] = free_variable;
        }
    }
    return true;
}

typedef bool (*InsideSolve)(const smv_matrix&, QoReal*, const QoReal*, const QoReal*, const QoReal*, int*);
template <int... Ns> struct InsideSolves {
    static constexpr InsideSolve table[sizeof...(Ns)] = {&solveInsideTheBox<Ns>...};
};
template <int... Ns> constexpr InsideSolve InsideSolves<Ns...>::table[sizeof...(Ns)];
typedef InsideSolves<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16> InsideBySize;

} // namespace

int smv_boxed_keller_pivoting(LCPMatrix* M, QoReal* z, QoReal* q0, QoReal* l, QoReal* u, int* index_set,
                              QodsLCPSolverParameters*, QoMemoryPool*, void*)
{
    smv_matrix* m = static_cast<smv_matrix*>(M);
    const int n = m->n;
    QoReal q[smv_matrix::kMaxRows];
    QoReal w[smv_matrix::kMaxRows];
    for (int i = 0; i < n; ++i) {
        q[i] = -q0[i];
    }
    smv_mlcp problem(n, m->M, q, l, u, z, w, index_set);
    smv_boxed_keller_solver solver(&problem, 0);
    // Nothing reads the step records of a block solve.
    return (solver.*BySize::table[n >= 1 && n <= 16 ? n : 0])(false);
}

int smv_boxed_keller(LCPMatrix* M, QoReal* z, QoReal* q0, QoReal* l, QoReal* u, int* index_set,
                     QodsLCPSolverParameters* pars, QoMemoryPool* pool, void* user)
{
    const smv_matrix* m = static_cast<smv_matrix*>(M);
    if (m->n >= 1 && m->n <= smv_matrix::kMaxRows && InsideBySize::table[m->n](*m, z, q0, l, u, index_set)) {
        return 0;
    }
    return smv_boxed_keller_pivoting(M, z, q0, l, u, index_set, pars, pool, user);
}

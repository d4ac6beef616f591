#include "constraint_solver.h"

#include "LCPBoxData.h"
#include "LCPMatrixInternal.h"
#include "QoMemoryPool.h"
#include "QodsConstraints.h"
#include "QodsParameters.h"
#include "smv_boxed_keller.h"
#include "smv_matrix.h"

#include <float.h>
#include <math.h>
#include <new>
#include <string.h>

namespace {

const unsigned int kNoReference = 0xFFFFFFFFu;

// The six Jacobian components against a body vector of 8 reals (linear 0-2, angular 4-6).
inline QoReal rowTimesBodyVector(const QoReal* row, const QoReal* v)
{
    return row[0] * v[0] + row[1] * v[1] + row[2] * v[2] + row[3] * v[4] + row[4] * v[5] + row[5] * v[6];
}

// The residual term of one row: zero exactly when the row's force and its
// complementarity slack w satisfy the box.
inline QoReal boxResidual(QoReal lo, QoReal hi, QoReal lambda, QoReal w)
{
    const bool noLower = lo <= -DBL_MAX;
    const bool noUpper = hi >= DBL_MAX;
    if (noLower && noUpper) {
        return w;
    }
    if (noUpper) {
        return fmin(lambda - lo, w);
    }
    if (noLower) {
        return fmax(lambda - hi, w);
    }
    return fmax(lambda - hi, fmin(lambda - lo, w));
}

// Adds sign times a block's force and torque to a body vector; the fourth reals stay as they are.
inline void addBodyVector(QoReal* to, const QoReal* from, QoReal sign)
{
    for (int i = 0; i < 3; ++i) {
        to[i] += sign * from[i];
        to[4 + i] += sign * from[4 + i];
    }
}

} // namespace

void itr_constraint_solver::setup(int n_, LCPMatrix* m_, QodsConstraints* c_, QodsParameters* p_, lcp_solver_function,
                                  QodsBody** b_, int nb_, void* user)
{
    constraint_solver::setup(n_, m_, c_, p_, smv_boxed_keller, b_, nb_, user);
    nc = c->n_constraints;
    QoMemoryPool* pool = p->memory_pool_handler;
    Fb = static_cast<QoReal*>(
        pool->create_aligned_zeroed((size_t)(nb > 0 ? nb : 0) * 8 * sizeof(QoReal), 16, "body force"));
    w = lcp_assembly::takeAligned<QoReal>(pool, (size_t)(n > 0 ? n : 0), "w");
    Fr = lcp_assembly::takeAligned<QoReal>(pool, (size_t)(nb > 0 ? nb : 0) * 8, "residual body force");
    M = lcp_assembly::takeAligned<smv_matrix>(pool, (size_t)(nc > 0 ? nc : 0), "block matrices");
    for (int k = 0; k < nc; ++k) {
        smv_matrix* block = new (M + k) smv_matrix();
        block->flags = 0;
        block->memory_handler = pool;
        block->allocate(c->g_block_size[c->constraint_first_block[k]]);
        block->calcJinvMJT(c, k);
    }
}

int itr_constraint_solver::solve()
{
    QodsLCPSolverParameters* lp = &p->lcp_parameters;
    const QoReal tol = lp->it_ct_solver_tol;
    const int maxit = lp->it_ct_solver_max_it;
    lp->warm_start = 0;
    QoReal prev = 1.0;
    int s = 0;
    bool converged = false;
    do {
        int row0 = 0;
        for (int k = 0; k < nc; ++k) {
            const int b0 = c->constraint_first_block[k];
            const int blocks = c->constraint_n_blocks[k];
            const int r = c->g_block_size[b0];
            // A block the small matrix could not hold was reported when it was made.
            if (M[k].n == r && r > 0) {
                QoReal q[smv_matrix::kMaxRows];
                memcpy(q, c->rhs + row0, (size_t)r * sizeof(QoReal));
                // q = b_k - sum over the other constraints j on these bodies of A_kj lambda_j:
                // the body force without this constraint's share, through G_k M^-1.
                for (int g = b0; g < b0 + blocks; ++g) {
                    QoReal* F = Fb + 8 * c->g_bodies_idx[g];
                    addBodyVector(F, c->g_forces[g], -1);
                    for (int a = 0; a < r; ++a) {
                        q[a] -= rowTimesBodyVector(c->GM[g][a], F);
                    }
                }
                QoReal* x = c->lambda + row0;
                QoReal* lo = c->lower + row0;
                QoReal* hi = c->upper + row0;
                int* index = c->index_set + row0;
                lcp_solver(&M[k], x, q, lo, hi, index, lp, nullptr, nullptr);
                if (c->use_scaled_box_friction && r > 1 && c->reference_normal[row0 + 1] != kNoReference) {
                    solveScaled(M[k], r, row0, q);
                }
            }
            for (int g = b0; g < b0 + blocks; ++g) {
                QoReal* own = c->g_forces[g];
                memset(own, 0, sizeof(c->g_forces[0]));
                for (int a = 0; a < r; ++a) {
                    const QoReal* row = c->G[g][a];
                    const QoReal l = c->lambda[row0 + a];
                    for (int i = 0; i < 3; ++i) {
                        own[i] += l * row[i];
                        own[4 + i] += l * row[3 + i];
                    }
                }
                addBodyVector(Fb + 8 * c->g_bodies_idx[g], own, 1);
            }
            row0 += r;
        }
        lp->warm_start = 1;

        if (tol > 0) {
            const QoReal res = residual();
            converged = res < tol || fabs(res - prev) / prev < tol;
            prev = res;
        }
        ++s;
    } while (s <= maxit && !converged);
    lp->warm_start = 0;
    return 0;
}

// The block solved again with its friction boxes scaled from the normal forces just found.
// The block solver's result depends on the matrix, q and the bounds alone, so where the
// scaling leaves every bound as it was (a contact that carries nothing keeps its empty
// box), solving again would give the same forces and index set: they are kept instead.
void itr_constraint_solver::solveScaled(smv_matrix& block, int r, int row0, QoReal* q)
{
    QodsLCPSolverParameters* lp = &p->lcp_parameters;
    QoReal* x = c->lambda + row0;
    QoReal* lo = c->lower + row0;
    QoReal* hi = c->upper + row0;
    int* index = c->index_set + row0;
    QoReal lo0[smv_matrix::kMaxRows], hi0[smv_matrix::kMaxRows];
    int index0[smv_matrix::kMaxRows];
    memcpy(lo0, lo, (size_t)r * sizeof(QoReal));
    memcpy(hi0, hi, (size_t)r * sizeof(QoReal));
    memcpy(index0, index, (size_t)r * sizeof(int));
    scale_box_lcp_data(r, x, lo, hi, c->reference_normal + row0, c->friction_coefficient + row0,
                       c->soil_cohesion_coefficient + row0, index);
    if (lcp_solver == smv_boxed_keller && memcmp(lo0, lo, (size_t)r * sizeof(QoReal)) == 0 &&
        memcmp(hi0, hi, (size_t)r * sizeof(QoReal)) == 0) {
        memcpy(index, index0, (size_t)r * sizeof(int));
        return;
    }
    const int warm = lp->warm_start;
    lp->warm_start = 1;
    lcp_solver(&block, x, q, lo, hi, index, lp, nullptr, nullptr);
    lp->warm_start = warm;
}

QoReal itr_constraint_solver::residual()
{
    // A body's force is the same for every block it carries: summed once per body, in
    // the order of its chain of blocks, where a walk per block made the cost quadratic in
    // the body's degree.
    for (int body = 0; body < nb; ++body) {
        QoReal* F = Fr + 8 * body;
        memset(F, 0, 8 * sizeof(QoReal));
        for (int h = c->g_blocks_heads[body]; h >= 0; h = c->g_blocks_next[h]) {
            const QoReal* l = c->lambda + c->g_block_first_row[h];
            for (int a = 0; a < c->g_block_size[h]; ++a) {
                const QoReal* row = c->G[h][a];
                for (int i = 0; i < 3; ++i) {
                    F[i] += row[i] * l[a];
                    F[4 + i] += row[3 + i] * l[a];
                }
            }
        }
    }
    memset(w, 0, (size_t)n * sizeof(QoReal));
    int row0 = 0;
    for (int k = 0; k < nc; ++k) {
        const int b0 = c->constraint_first_block[k];
        const int r = c->g_block_size[b0];
        for (int g = b0; g < b0 + c->constraint_n_blocks[k]; ++g) {
            const QoReal* F = Fr + 8 * c->g_bodies_idx[g];
            for (int a = 0; a < r; ++a) {
                w[row0 + a] += rowTimesBodyVector(c->GM[g][a], F);
            }
        }
        row0 += r;
    }
    QoReal e2 = 0;
    for (int i = 0; i < n; ++i) {
        w[i] -= c->rhs[i];
        const QoReal t = boxResidual(c->lower[i], c->upper[i], c->lambda[i], w[i]);
        e2 += t * t;
    }
    return sqrt(e2);
}

void itr_constraint_solver::cleanup()
{
    // A solver that was never set up this step holds nothing.
    QoMemoryPool* pool = p ? p->memory_pool_handler : nullptr;
    if (!pool) {
        return;
    }
    pool->destroy_aligned(Fb);
    pool->destroy_aligned(w);
    pool->destroy_aligned(Fr);
    pool->destroy_aligned(M);
    Fb = nullptr;
    w = nullptr;
    Fr = nullptr;
    M = nullptr;
}

void IterativeCtSolverInit() {}

#ifndef QODS_CONSTRAINTS_H
#define QODS_CONSTRAINTS_H

#include "QodsExport.h"
QODS_API_BEGIN

/// The row store of one solver partition: the rows of all its constraints, the
/// sparse Jacobian kept as one block per (constraint, body) pair, each body's list
/// of blocks, and the per-block forces read back after the solve. Row builders
/// write their row values at the rows from n_constraint_rows on and then push the
/// constraint, which copies its Jacobian blocks; the stepper models use the
/// Jacobian products below. Every array but Jtype is 64-byte aligned.
///
/// Body vectors (force and torque, momenta, coupling force and torque) are read
/// and written in the body record as two 4-real vectors, linear then angular.

#include "QoMemoryAPI.h"
#include "QoTypes.h"
#include "QodsBody.h"
#include "ZelAssocArray.h"

#include <stdint.h>

class QoMemoryPool;
struct QodsInputRowFactors;

/// One Jacobian row: linear x, y, z, then angular x, y, z.
typedef QoReal QodsGRow[6];
/// The first Jacobian row of a block.
typedef QodsGRow* QodsGBlock;

/// Kind of a partition's row store.
enum QodsConstraintsType { kQodsConstraintsPrimary = 0, kQodsConstraintsSecondary = 1 };

/// Bits that QodsConstraintsGetForces or-s into a row's dynamic flags.
enum QodsConstraintForceLimit {
    kQodsConstraintForceLimitReachedUp = 3,  ///< the multiplier is at or above its upper bound
    kQodsConstraintForceLimitReachedDown = 5 ///< the multiplier is at or below its lower bound
};

struct QodsConstraints {
    QoReal* phi;                       ///< per row: constraint error
    QoReal* v0;                        ///< per row: target velocity
    QoReal* lower;                     ///< per row: lower force bound
    QoReal* upper;                     ///< per row: upper force bound
    QoReal* lambda;                    ///< per row: solution, the row's constraint force
    QoReal* xepsilon;                  ///< per row: softness added to the system diagonal
    QoReal* xgamma;                    ///< per row: stabilisation factor of the error
    int32_t* Jtype;                    ///< per constraint: kind tag
    int32_t* flags;                    ///< per row: flags written by the row builders
    int32_t lcp_iteration_count;       ///< LCP iterations of the last solve
    int32_t* index_set;                ///< per row: LCP index state
    int32_t use_scaled_box_friction;   ///< rows whose bounds follow a normal force; 0 turns the loop off
    uint32_t* reference_normal;        ///< per row: rows back to its normal row, 0xFFFFFFFF none
    QoReal* friction_coefficient;      ///< per row: friction coefficient of a scaled-box row
    QoReal* soil_cohesion_coefficient; ///< per row: cohesion term of such a row
    int32_t n_constraint_rows;         ///< rows used
    int32_t n_constraints;             ///< constraints pushed
    int32_t n_g_blocks;                ///< blocks used
    int32_t n_g_rows;                  ///< Jacobian rows used (sum over blocks of their rows)
    int32_t* g_block_size;             ///< per block: rows of the block
    int32_t* g_block_first_row;        ///< per block: first row of its constraint
    int32_t* constraint_first_block;   ///< per constraint: first block
    int32_t* constraint_n_blocks;      ///< per constraint: number of blocks
    int32_t* g_blocks_heads;           ///< per body: first block, -1 none
    int32_t* g_blocks_next;            ///< per block: next block of the same body, -1 end
    int32_t* g_blocks_tails;           ///< per body: last block, -1 none
    QodsBody** g_bodies;               ///< per block: its body
    int32_t* g_bodies_idx;             ///< per block: index of that body in the partition
    QoReal (*g_forces)[8];             ///< per block: force (x, y, z, 0) and torque (x, y, z, 0) on its body
    QodsGBlock* G;                     ///< per block: its Jacobian rows inside g_rows
    QodsGBlock* GM;                    ///< per block: its rows of G M^-1 inside gm_rows
    QodsGRow* g_rows;                  ///< Jacobian storage, 6 rows per row of capacity
    QodsGRow* gm_rows;                 ///< storage of G M^-1
    int32_t max_g_blocks;              ///< 6 x max_constraints
    int32_t max_g_rows;                ///< 6 x max_constraint_rows
    int32_t max_constraints;           ///< constraint capacity
    int32_t max_bodies;                ///< body capacity
    int32_t max_constraint_rows;       ///< row capacity, a multiple of 12
    int32_t n_bodies;                  ///< largest body index met while pushing
    QoReal* rhs;                       ///< per row: right-hand side of the row system
    int32_t scaled_box_iterations;     ///< passes of the scaled-box loop in the last solve
    QoReal scaled_box_error;           ///< its last relative change
    int32_t type;                      ///< QodsConstraintsType
    ZelAssocArray* indicies;           ///< sorted map from body pointer to body index in the partition
};

/// A zeroed store (no arrays, capacities 0) from mem's createZeroed; null on failure.
QodsConstraints* QodsConstraintsCreate(QoMemoryAPIStruct* mem);
/// Grows the constraint and body capacities, sets the row capacity to maxRows
/// rounded up to 12, clears the counts and reallocates every array (contents lost
/// except Jtype's).
void QodsConstraintsResize(QodsConstraints* c, int maxConstraints, int maxBodies, int maxRows, QoMemoryAPIStruct* mem);
/// As Resize with the capacities set to the arguments, every array (Jtype too)
/// zeroed from the scratch pool and nothing freed.
void QodsConstraintsNewResize(QodsConstraints* c, int maxConstraints, int maxBodies, int maxRows, QoMemoryPool* pool);
/// Frees the arrays made by Resize (the record stays, emptied); nothing when Jtype is null.
void QodsConstraintsDestroy(QodsConstraints* c, QoMemoryAPIStruct* mem);
/// Clears the counts and, for the given rows, constraints and bodies (cut to the
/// capacities), the rows, blocks and body lists; friction coefficients become NaN.
void QodsConstraintsReset(QodsConstraints* c, int nrows, int nConstraints, int nBodies);
/// Sets the body-to-index map used by the pushes.
void QodsConstraintsSetIndices(QodsConstraints* c, ZelAssocArray* a);
void QodsConstraintsSetType(QodsConstraints* c, int type);
int QodsConstraintsGetType(QodsConstraints* c);
/// Appends a constraint of n_rows rows with one block per non-null body slot,
/// copying the Jacobian blocks of f; a constraint without bodies is not counted.
/// A push beyond the capacities is a fatal error at level 3 and pushes nothing.
void QodsConstraintsPushConstraint(QodsConstraints* c, QodsInputRowFactors* f, QodsBody** b, int n_bodies, int n_rows,
                                   int tag, int group);
/// Reads constraint i back: the force and torque on each of the caller's body
/// slots, the multipliers (ended by 4294967295.0, so n + 1 entries), the errors,
/// and force-limit bits or-ed into dynamic_flags. An index out of range is a fatal
/// error at level 3.
void QodsConstraintsGetForces(QodsConstraints* c, int i, QodsBody** b, int n_bodies, QoVector4* F, QoVector4* T,
                              QoReal* lambda, QoReal* phi, int* dynamic_flags);
/// Jacobian rows stored (a 3-row constraint on two bodies counts 6).
int QodsConstraintsGetNumRows(QodsConstraints* c);
int QodsConstraintsGetLcpIterations(QodsConstraints* c);
int QodsConstraintsGetScaledBoxIterations(QodsConstraints* c);
QoReal QodsConstraintsGetScaledBoxError(QodsConstraints* c);
/// Hooks around the pushes; they do nothing.
void QodsConstraintsInitRowList(QodsConstraints* c);
void QodsConstraintsStartPartition(QodsConstraints* c);
void QodsConstraintsEndPartition(QodsConstraints* c);

/// GM = G M^-1 block by block, M^-1 taken from invM at each block's body index.
void jacobian_mass_mm(QodsConstraints* c, const MassMatrix* invM);
/// Y[r] = beta Y[r] + alpha sum over the row's blocks of (G row r . the body vector
/// at byte offset of the block's body). X is not read; G is c->G or c->GM.
void jacobian_with_body_vector_mv(QoReal alpha, QodsConstraints* c, QodsGBlock* G, const QoReal* X, int offset,
                                  QoReal beta, QoReal* Y, int incY);
/// The transpose: each body vector at byte offset becomes beta times itself (once
/// per body) plus alpha sum over its blocks' rows of X[r] (G row r). Y and incX are not read.
void jacobian_to_body_vector_mv(QoReal alpha, QodsConstraints* c, QodsGBlock* G, const QoReal* X, int incX, QoReal beta,
                                QoReal* Y, int offset);
/// Stores each block's G^T lambda in g_forces and adds alpha times it to its body's cf and ct.
void jacobian_get_forces(QodsConstraints* c, QoReal alpha);

QODS_API_END

#endif

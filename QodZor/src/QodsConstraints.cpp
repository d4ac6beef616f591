/*
 * Stores the constraint rows of one partition and multiplies with their Jacobian. A constraint is
 * a run of consecutive rows with one block of Jacobian rows per body it acts on; blocks are stored
 * in push order and also chained per body index. A store is created, given capacities by a resize,
 * then reset and filled by pushes. jacobian_mass_mm derives the mass-weighted rows, two
 * matrix-vector products move values between rows and body records, and jacobian_get_forces turns
 * the multipliers into the forces that QodsConstraintsGetForces reports.
 */
#include "QodsConstraints.h"

#include "QoMemoryPool.h"
#include "QoMessage.h"
#include "QodsInputRowFactors.h"

#include <string.h>

namespace {

const size_t kAlignment = 64;
const int kMaxBodiesPerConstraint = 6;
// Ends the multiplier list that QodsConstraintsGetForces writes, so that array needs one entry
// more than the constraint has rows.
const QoReal kLambdaListEnd = 4294967295.0;

// Rounds to the next multiple of 12: 1 gives 12, 12 stays 12, 13 gives 24. Zero and negative
// counts give 0.
int roundRowsUp(int rows) { return rows <= 0 ? 0 : (rows + 11) / 12 * 12; }

template <class F, class T> void visit(F& f, T*& array, int count)
{
    // The callback gets the pointer by reference as void*, and whatever it leaves there goes back
    // into the typed member.
    void* block = array;
    f(block, count > 0 ? static_cast<size_t>(count) * sizeof(T) : 0);
    array = static_cast<T*>(block);
}

// Visits every aligned array of the store with its byte size at the current
// capacities, so that allocation, pool allocation and release share one list.
template <class F> void forEachAlignedArray(QodsConstraints* c, F f)
{
    // Jtype is not in this list; it is allocated and freed on its own. Sizes come from the
    // capacities, so setCapacities must run before an allocating pass.
    const int rows = c->max_constraint_rows;
    visit(f, c->phi, rows);
    visit(f, c->v0, rows);
    visit(f, c->lower, rows);
    visit(f, c->upper, rows);
    visit(f, c->lambda, rows);
    visit(f, c->xepsilon, rows);
    visit(f, c->xgamma, rows);
    visit(f, c->reference_normal, rows);
    visit(f, c->friction_coefficient, rows);
    visit(f, c->soil_cohesion_coefficient, rows);
    visit(f, c->index_set, rows);
    visit(f, c->flags, rows);
    visit(f, c->rhs, rows);
    const int blocks = c->max_g_blocks;
    visit(f, c->g_block_size, blocks);
    visit(f, c->g_block_first_row, blocks);
    visit(f, c->g_blocks_next, blocks);
    visit(f, c->g_bodies, blocks);
    visit(f, c->g_bodies_idx, blocks);
    visit(f, c->g_forces, blocks);
    visit(f, c->G, blocks);
    visit(f, c->GM, blocks);
    visit(f, c->constraint_first_block, c->max_constraints);
    visit(f, c->constraint_n_blocks, c->max_constraints);
    visit(f, c->g_blocks_heads, c->max_bodies);
    visit(f, c->g_blocks_tails, c->max_bodies);
    visit(f, c->g_rows, c->max_g_rows);
    visit(f, c->gm_rows, c->max_g_rows);
}

// 0 stays 0 and 65 gives 128, so an empty array takes no space.
size_t roundToAlignment(size_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

// The arrays of a store made by QodsConstraintsResize share one block that starts with
// the first array present, so freeing that one frees them all.
void freeAlignedArrays(QodsConstraints* c, QoMemoryAPIStruct* mem)
{
    // Sizes are ignored, so this works after the capacities have changed. Empty arrays are null,
    // which is why the first non-null pointer is the start of the block. A store filled by
    // QodsConstraintsNewResize must not come here, as its arrays are separate pool allocations.
    void* first = nullptr;
    forEachAlignedArray(c, [&first](void*& block, size_t) {
        if (!first) {
            first = block;
        }
        block = nullptr;
    });
    if (first) {
        mem->destroyAligned(first);
    }
}

// One block for every array, each starting on a 64-byte boundary, in the order of
// forEachAlignedArray: the Jacobian rows come last, and since only their first rows
// are written in a step of few rows, the pages of the rest of their capacity are
// never touched and take no memory. False when the block cannot be had.
bool allocateAlignedArrays(QodsConstraints* c, QoMemoryAPIStruct* mem)
{
    size_t total = 0;
    // The first pass adds up the rounded sizes and the second hands out addresses with the same
    // rounding, so the capacities must not change in between. An array of 96 bytes takes 128.
    forEachAlignedArray(c, [&total](void*&, size_t bytes) { total += roundToAlignment(bytes); });
    char* block = total > 0 ? static_cast<char*>(mem->createAligned(total, kAlignment)) : nullptr;
    if (total > 0 && !block) {
        return false;
    }
    char* next = block;
    forEachAlignedArray(c, [&next](void*& array, size_t bytes) {
        array = bytes > 0 ? next : nullptr;
        next += roundToAlignment(bytes);
    });
    return true;
}

void clearCounts(QodsConstraints* c)
{
    c->use_scaled_box_friction = 0;
    c->n_constraint_rows = 0;
    c->n_constraints = 0;
    c->n_g_blocks = 0;
    c->n_g_rows = 0;
}

void setCapacities(QodsConstraints* c, int maxConstraints, int maxBodies, int maxRows)
{
    // Ten constraints with 20 rows give 24 rows, 60 blocks and 6 * 24 = 144 Jacobian rows, enough
    // for six bodies on each row.
    c->max_constraints = maxConstraints > 0 ? maxConstraints : 0;
    c->max_bodies = maxBodies > 0 ? maxBodies : 0;
    c->max_constraint_rows = roundRowsUp(maxRows);
    c->max_g_blocks = kMaxBodiesPerConstraint * c->max_constraints;
    c->max_g_rows = kMaxBodiesPerConstraint * c->max_constraint_rows;
}

int clampTo(int n, int capacity) { return n < capacity ? n : capacity; }

template <class T> void fill(T* array, int n, T value)
{
    for (int i = 0; i < n; ++i) {
        array[i] = value;
    }
}

inline const QoReal* bodyVector(const QodsBody* b, int offset)
{
    return reinterpret_cast<const QoReal*>(reinterpret_cast<const char*>(b) + offset);
}

inline QoReal* bodyVector(QodsBody* b, int offset)
{
    return reinterpret_cast<QoReal*>(reinterpret_cast<char*>(b) + offset);
}

// Linear part against x[0..2], angular part against x[4..6]: the layout of body vectors.
inline QoReal dotRowBodyVector(const QoReal* row, const QoReal* x)
{
    return row[0] * x[0] + row[1] * x[1] + row[2] * x[2] + row[3] * x[4] + row[4] * x[5] + row[5] * x[6];
}

// Whether an earlier block of the same body index list already names block g's body.
bool bodySeenBefore(const QodsConstraints* c, int g)
{
    // Several bodies may share one index list, because a push files a body the index map does not
    // know under 0. The pointers are compared for that reason. The walk ends at g, so the first
    // block of a body answers false.
    const QodsBody* body = c->g_bodies[g];
    for (int k = c->g_blocks_heads[c->g_bodies_idx[g]]; k >= 0 && k != g; k = c->g_blocks_next[k]) {
        if (c->g_bodies[k] == body) {
            return true;
        }
    }
    return false;
}

} // namespace

QodsConstraints* QodsConstraintsCreate(QoMemoryAPIStruct* mem)
{
    return static_cast<QodsConstraints*>(mem->createZeroed(sizeof(QodsConstraints)));
}

void QodsConstraintsResize(QodsConstraints* c, int maxConstraints, int maxBodies, int maxRows, QoMemoryAPIStruct* mem)
{
    // Constraint and body capacities only grow; the row capacity follows the request.
    setCapacities(c, maxConstraints > c->max_constraints ? maxConstraints : c->max_constraints,
                  maxBodies > c->max_bodies ? maxBodies : c->max_bodies, maxRows);
    clearCounts(c);

    bool failed = false;
    if (c->max_constraints > 0) {
        // On failure c->Jtype keeps its old pointer, and the error is handled below together with
        // that of the arrays.
        int32_t* jtype = static_cast<int32_t*>(mem->resize(c->Jtype, c->max_constraints * sizeof(int32_t)));
        if (jtype) {
            c->Jtype = jtype;
        } else {
            failed = true;
        }
    }

    if (c->xgamma) {
        freeAlignedArrays(c, mem);
    }
    if (c->max_constraints <= 0) {
        return;
    }
    if (!allocateAlignedArrays(c, mem)) {
        failed = true;
    }
    if (failed) {
        // A store with capacity 0 refuses every push instead of writing through null arrays.
        QoFatalError(3, "QodsConstraintsResize: cannot allocate a row store of %d constraints and %d rows\n",
                     c->max_constraints, c->max_constraint_rows);
        freeAlignedArrays(c, mem);
        setCapacities(c, 0, 0, 0);
    }
}

// Unlike in QodsConstraintsResize, the constraint and body capacities may also fall, and earlier
// arrays are not released. The memory belongs to the pool and lasts only as long as the pool keeps
// it. Arrays of size 0 come back null.
void QodsConstraintsNewResize(QodsConstraints* c, int maxConstraints, int maxBodies, int maxRows, QoMemoryPool* pool)
{
    setCapacities(c, maxConstraints, maxBodies, maxRows);
    clearCounts(c);
    if (c->max_constraints <= 0) {
        return;
    }
    c->Jtype = static_cast<int32_t*>(
        pool->create_aligned_zeroed(c->max_constraints * sizeof(int32_t), kAlignment, "zorConstraint"));
    forEachAlignedArray(c, [pool](void*& block, size_t bytes) {
        block = pool->create_aligned_zeroed(bytes, kAlignment, "zorConstraint");
    });
}

void QodsConstraintsDestroy(QodsConstraints* c, QoMemoryAPIStruct* mem)
{
    // A null Jtype marks a store that has no arrays or was already destroyed. The record c itself
    // is left to the caller.
    if (!c || !c->Jtype) {
        return;
    }
    mem->destroy(c->Jtype);
    c->Jtype = nullptr;
    freeAlignedArrays(c, mem);
    // Emptied, the record can be resized again or destroyed twice without harm.
    setCapacities(c, 0, 0, 0);
    clearCounts(c);
}

void QodsConstraintsReset(QodsConstraints* c, int nrows, int nConstraints, int nBodies)
{
    c->n_bodies = 0;
    c->scaled_box_iterations = 0;
    c->scaled_box_error = 0;
    c->lcp_iteration_count = 0;
    clearCounts(c);
    if (nConstraints < 1) {
        return;
    }
    // Counts beyond the capacities would clear memory past the arrays.
    nrows = clampTo(nrows, c->max_constraint_rows);
    nConstraints = clampTo(nConstraints, c->max_constraints);
    nBodies = clampTo(nBodies, c->max_bodies);

    if (nrows > 0) {
        const size_t realBytes = nrows * sizeof(QoReal);
        const size_t intBytes = nrows * sizeof(int32_t);
        memset(c->phi, 0, realBytes);
        memset(c->v0, 0, realBytes);
        memset(c->lower, 0, realBytes);
        memset(c->upper, 0, realBytes);
        memset(c->lambda, 0, realBytes);
        memset(c->xepsilon, 0, realBytes);
        memset(c->xgamma, 0, realBytes);
        memset(c->soil_cohesion_coefficient, 0, realBytes);
        memset(c->rhs, 0, realBytes);
        memset(c->index_set, 0, intBytes);
        memset(c->flags, 0, intBytes);
        fill(c->reference_normal, nrows, 0xFFFFFFFFu);
        // All-one bytes are a NaN: the coefficient is not set.
        memset(c->friction_coefficient, 0xFF, realBytes);
        // The Jacobian rows are not cleared: every push writes all rows of its blocks,
        // and nothing reads a row no push wrote. Clearing them cost a pass over cold
        // memory per partition and step, and kept the pages of the capacity resident.
    }

    // Six blocks per constraint is the most a push can make, so 3 constraints clear 18 blocks.
    const int blocks = clampTo(kMaxBodiesPerConstraint * nConstraints, c->max_g_blocks);
    memset(c->g_block_size, 0, blocks * sizeof(int32_t));
    memset(c->g_block_first_row, 0, blocks * sizeof(int32_t));
    memset(c->g_bodies, 0, blocks * sizeof(QodsBody*));
    memset(c->g_bodies_idx, 0, blocks * sizeof(int32_t));
    memset(c->G, 0, blocks * sizeof(QodsGBlock));
    memset(c->g_forces, 0, blocks * sizeof(c->g_forces[0]));
    // -1 ends a chain, since 0 is a valid block index.
    fill(c->g_blocks_next, blocks, -1);
    memset(c->constraint_first_block, 0, nConstraints * sizeof(int32_t));
    memset(c->constraint_n_blocks, 0, nConstraints * sizeof(int32_t));
    fill(c->g_blocks_heads, nBodies, -1);
    fill(c->g_blocks_tails, nBodies, -1);
}

void QodsConstraintsSetIndices(QodsConstraints* c, ZelAssocArray* a) { c->indicies = a; }

void QodsConstraintsSetType(QodsConstraints* c, int type) { c->type = type; }

int QodsConstraintsGetType(QodsConstraints* c) { return c->type; }

// All limits are tested before the first write, so a refused constraint leaves the store as it
// was. Of the row data only the Jacobian is copied; bounds, phi and the other row arrays keep
// their present values.
void QodsConstraintsPushConstraint(QodsConstraints* c, QodsInputRowFactors* f, QodsBody** b, int n_bodies, int n_rows,
                                   int tag, int /*group*/)
{
    if (n_rows < 1) {
        return;
    }
    // Null slots cost no block: three rows on slots A, null, B need 2 blocks and 6 Jacobian rows.
    int present = 0;
    for (int s = 0; s < n_bodies; ++s) {
        present += b[s] != nullptr;
    }
    // Bodies are filed by their index in the partition; one outside the body
    // capacity would corrupt the block lists just as an overfull store would.
    int index[kMaxBodiesPerConstraint] = {0};
    bool fits = c->n_constraints < c->max_constraints && n_bodies <= kMaxBodiesPerConstraint &&
                c->n_constraint_rows + n_rows <= c->max_constraint_rows && c->n_g_blocks + present <= c->max_g_blocks &&
                c->n_g_rows + present * n_rows <= c->max_g_rows;
    for (int s = 0; fits && s < n_bodies; ++s) {
        if (b[s]) {
            const int found = c->indicies ? ZelAssocArrayFind(c->indicies, b[s]) : -1;
            index[s] = found < 0 ? 0 : found;
            fits = index[s] < c->max_bodies;
        }
    }
    if (!fits) {
        QoFatalError(3, "QodsConstraintsPushConstraint: constraint %d of %d rows on %d bodies exceeds the row store\n",
                     c->n_constraints, n_rows, present);
        return;
    }

    const int row0 = c->n_constraint_rows;
    const int k = c->n_constraints;
    c->Jtype[k] = tag;
    int made = 0;
    for (int s = 0; s < n_bodies; ++s) {
        if (!b[s]) {
            continue;
        }
        const int g = c->n_g_blocks;
        if (made == 0) {
            c->constraint_first_block[k] = g;
        }
        const int idx = index[s];
        c->g_bodies[g] = b[s];
        c->g_bodies_idx[g] = idx;
        if (idx > c->n_bodies) {
            c->n_bodies = idx;
        }
        c->g_block_size[g] = n_rows;
        c->g_block_first_row[g] = row0;
        // G and GM start at the same offset in their stores, the same rule by which
        // jacobian_mass_mm finds its target rows.
        c->G[g] = c->g_rows + c->n_g_rows;
        c->GM[g] = c->gm_rows + c->n_g_rows;

        c->g_blocks_next[g] = -1;
        // Appends at the tail, so a chain runs in push order; bodySeenBefore needs this to meet
        // earlier blocks before g.
        if (c->g_blocks_heads[idx] < 0) {
            c->g_blocks_heads[idx] = g;
        } else {
            c->g_blocks_next[c->g_blocks_tails[idx]] = g;
        }
        c->g_blocks_tails[idx] = g;

        // f->G is indexed by slot s and the store by block g, and the two drift apart once a null
        // slot is skipped.
        memcpy(c->G[g], f->G[s], n_rows * sizeof(QodsGRow));
        ++c->n_g_blocks;
        c->n_g_rows += n_rows;
        ++made;
    }
    // A constraint with only null bodies takes neither a row nor a number, and the next push uses
    // k again.
    if (made > 0) {
        c->constraint_n_blocks[k] = made;
        ++c->n_constraints;
        c->n_constraint_rows += n_rows;
    }
}

// Body slots must come in the order they were pushed, since j moves on only at a match; null slots
// get zero force. An index out of range yields zero forces and an empty lambda list, with phi and
// dynamic_flags untouched.
void QodsConstraintsGetForces(QodsConstraints* c, int i, QodsBody** b, int n_bodies, QoVector4* F, QoVector4* T,
                              QoReal* lambda, QoReal* phi, int* dynamic_flags)
{
    const bool valid = i >= 0 && i < c->n_constraints;
    if (!valid) {
        QoFatalError(3, "QodsConstraintsGetForces: no constraint %d in a row store of %d\n", i, c->n_constraints);
    }
    const int g0 = valid ? c->constraint_first_block[i] : 0;
    const int blocks = valid ? c->constraint_n_blocks[i] : 0;
    // Slots are matched against the constraint's blocks in block order; the match
    // never runs into the next constraint's blocks.
    int j = 0;
    for (int s = 0; s < n_bodies; ++s) {
        if (j < blocks && b[s] == c->g_bodies[g0 + j]) {
            memcpy(F[s], c->g_forces[g0 + j], sizeof(QoVector4));
            memcpy(T[s], c->g_forces[g0 + j] + 4, sizeof(QoVector4));
            ++j;
        } else {
            memset(F[s], 0, sizeof(QoVector4));
            memset(T[s], 0, sizeof(QoVector4));
        }
    }
    if (!valid) {
        lambda[0] = kLambdaListEnd;
        return;
    }
    // The blocks of a constraint share one size and one first row, so the first block speaks for
    // all.
    const int n = c->g_block_size[g0];
    const int r0 = c->g_block_first_row[g0];
    for (int k = 0; k < n; ++k) {
        const QoReal l = c->lambda[r0 + k];
        // The flags are added with OR, so earlier bits stay. The upper limit is tested first: with
        // both bounds 0 and l = 0 only the upper flag is set.
        if (l >= c->upper[r0 + k]) {
            dynamic_flags[k] |= kQodsConstraintForceLimitReachedUp;
        } else if (c->lower[r0 + k] >= l) {
            dynamic_flags[k] |= kQodsConstraintForceLimitReachedDown;
        }
        lambda[k] = l;
        phi[k] = c->phi[r0 + k];
    }
    lambda[n > 0 ? n : 0] = kLambdaListEnd;
}

// Counts Jacobian rows per body: a constraint of 3 rows on two bodies adds 6.
int QodsConstraintsGetNumRows(QodsConstraints* c) { return c->n_g_rows; }

int QodsConstraintsGetLcpIterations(QodsConstraints* c) { return c->lcp_iteration_count; }

int QodsConstraintsGetScaledBoxIterations(QodsConstraints* c) { return c->scaled_box_iterations; }

QoReal QodsConstraintsGetScaledBoxError(QodsConstraints* c) { return c->scaled_box_error; }

void QodsConstraintsInitRowList(QodsConstraints*) {}

void QodsConstraintsStartPartition(QodsConstraints*) {}

void QodsConstraintsEndPartition(QodsConstraints*) {}

// invM must hold one record per body in the order of the partition's body indices. GM is a derived
// copy, so this must run again whenever G or invM changes.
void jacobian_mass_mm(QodsConstraints* c, const MassMatrix* invM)
{
    for (int g = 0; g < c->n_g_blocks; ++g) {
        const MassMatrix& m = invM[c->g_bodies_idx[g]];
        const QoReal* inertia[3] = {m.invI0, m.invI1, m.invI2};
        const QodsGBlock src = c->G[g];
        // Keeps the offset of the source block, so G[g] must still point into g_rows.
        const QodsGBlock dst = c->gm_rows + (src - c->g_rows);
        c->GM[g] = dst;
        for (int r = 0; r < c->g_block_size[g]; ++r) {
            const QoReal* a = src[r];
            QoReal* out = dst[r];
            out[0] = a[0] * m.invmass;
            out[1] = a[1] * m.invmass;
            out[2] = a[2] * m.invmass;
            // Row vector times the inverse inertia.
            for (int col = 0; col < 3; ++col) {
                out[3 + col] = a[3] * inertia[0][col] + a[4] * inertia[1][col] + a[5] * inertia[2][col];
            }
        }
    }
}

// Computes Y = alpha G x + beta Y, with x read from the body records at a byte offset; the X
// argument is unused. G may be c->G or c->GM, since both are indexed by block.
void jacobian_with_body_vector_mv(QoReal alpha, QodsConstraints* c, QodsGBlock* G, const QoReal* /*X*/, int offset,
                                  QoReal beta, QoReal* Y, int incY)
{
    for (int k = 0; k < c->n_constraints; ++k) {
        const int b0 = c->constraint_first_block[k];
        const int nb = c->constraint_n_blocks[k];
        const int r0 = c->g_block_first_row[b0];
        const int n = c->g_block_size[b0];
        for (int r = 0; r < n; ++r) {
            QoReal sum = 0;
            for (int g = b0; g < b0 + nb; ++g) {
                sum += dotRowBodyVector(G[g][r], bodyVector(c->g_bodies[g], offset));
            }
            // incY spaces the results: with incY 2, row 3 goes to Y[6].
            QoReal& y = Y[(r0 + r) * incY];
            // beta scales the output once, and 0 overwrites it (even a NaN).
            y = (beta == 0 ? 0 : beta * y) + alpha * sum;
        }
    }
}

// Adds the transposed product into the body records. Scaling by beta is a pass of its own because
// a body can have several blocks: scaled once per block, a value of 8 with beta 0.5 and two blocks
// would become 2 instead of 4. Bodies without a block keep their values.
void jacobian_to_body_vector_mv(QoReal alpha, QodsConstraints* c, QodsGBlock* G, const QoReal* X, int /*incX*/,
                                QoReal beta, QoReal* /*Y*/, int offset)
{
    if (beta != 1) {
        for (int g = 0; g < c->n_g_blocks; ++g) {
            if (bodySeenBefore(c, g)) {
                continue;
            }
            QoReal* y = bodyVector(c->g_bodies[g], offset);
            for (int i = 0; i < 7; ++i) {
                // Entry 3 lies between the linear and angular parts and is left as it is.
                if (i != 3) {
                    y[i] = beta == 0 ? 0 : beta * y[i];
                }
            }
        }
    }
    for (int g = 0; g < c->n_g_blocks; ++g) {
        QoReal* y = bodyVector(c->g_bodies[g], offset);
        const QoReal* x = X + c->g_block_first_row[g];
        for (int r = 0; r < c->g_block_size[g]; ++r) {
            const QoReal* row = G[g][r];
            const QoReal s = alpha * x[r];
            y[0] += s * row[0];
            y[1] += s * row[1];
            y[2] += s * row[2];
            y[4] += s * row[3];
            y[5] += s * row[4];
            y[6] += s * row[5];
        }
    }
}

// g_forces is rebuilt on each call and holds the transposed Jacobian times lambda without alpha,
// while cf and ct receive alpha times that on top of what they held. A second call with the same
// lambda therefore counts the forces twice in the bodies.
void jacobian_get_forces(QodsConstraints* c, QoReal alpha)
{
    for (int k = 0; k < c->n_constraints; ++k) {
        const int b0 = c->constraint_first_block[k];
        const QoReal* l = c->lambda + c->g_block_first_row[b0];
        for (int g = b0; g < b0 + c->constraint_n_blocks[k]; ++g) {
            QoReal* out = c->g_forces[g];
            memset(out, 0, sizeof(c->g_forces[0]));
            for (int r = 0; r < c->g_block_size[g]; ++r) {
                const QoReal* row = c->G[g][r];
                for (int i = 0; i < 3; ++i) {
                    out[i] += row[i] * l[r];
                    out[4 + i] += row[3 + i] * l[r];
                }
            }
            QodsBody* body = c->g_bodies[g];
            for (int i = 0; i < 3; ++i) {
                body->cf[i] += alpha * out[i];
                body->ct[i] += alpha * out[4 + i];
            }
        }
    }
}

/*
 * Checks the constraint store: its capacities, its block lists per body, the forces it reports and
 * its Jacobian products. The fixture resizes, indexes and resets a store, then push adds
 * constraints whose rows come from a shared cursor. Products are compared with sums over dense
 * rows rebuilt from the blocks, so the block layout and the arithmetic are tested together. Forces
 * must be computed from the multipliers before they are read back per constraint.
 */
#include "QodsConstraints.h"

#include "MessageCapture.h"
#include "QoMemoryAPI.h"
#include "QoMemoryPool.h"
#include "QodsInputRowFactors.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <vector>

namespace {

// Null also passes, since 0 is a multiple of 64, so callers that need a real array must check for
// null separately.
bool aligned64(const void* p) { return reinterpret_cast<uintptr_t>(p) % 64 == 0; }

// A store sized for a few constraints over four bodies indexed 0 to 3, and a row
// cursor with six blocks of sixteen rows whose entries are distinct per slot and row.
class QodsConstraintsTest : public ::testing::Test {
protected:
    static constexpr int kBodies = 4;
    QodsBody bodies[kBodies];
    ZelAssoc entries[kBodies];
    // The map points at entries, so filling and sorting entries in SetUp changes what the map
    // sees.
    ZelAssocArray map = {kBodies, entries};
    QodsConstraints* c = nullptr;
    QodsGRow scratch[6][16];
    QodsGBlock blocks[6];
    QodsInputRowFactors f;
    MessageCapture capture;

    void SetUp() override
    {
        memset(bodies, 0, sizeof bodies);
        for (int i = 0; i < kBodies; ++i) {
            entries[i] = {&bodies[i], i};
        }
        ZelAssocArraySort(&map);
        c = QodsConstraintsCreate(&QoMemoryAPI);
        // The 30 rows are rounded up to 36, which leaves room for the 32 rows reset below. Six
        // constraints allow 36 blocks.
        QodsConstraintsResize(c, 6, kBodies, 30, &QoMemoryAPI);
        QodsConstraintsSetIndices(c, &map);
        QodsConstraintsReset(c, 32, 6, kBodies);
        memset(&f, 0, sizeof f);
        for (int s = 0; s < 6; ++s) {
            blocks[s] = scratch[s];
            for (int r = 0; r < 16; ++r) {
                for (int e = 0; e < 6; ++e) {
                    // Slot, row and column each shift the argument: slot 1, row 2, column 1 gives
                    // sin(1 + 97 + 26 + 3) = sin(127). Rows copied from the wrong slot or position
                    // would therefore differ.
                    scratch[s][r][e] = sin(1.0 + s * 97 + r * 13 + e * 3.0);
                }
            }
        }
        f.G = blocks;
    }
    void TearDown() override
    {
        // This releases the arrays but not the struct, which needs its own destroy call
        // afterwards.
        QodsConstraintsDestroy(c, &QoMemoryAPI);
        QoMemoryAPI.destroy(c);
    }
    void push(std::vector<QodsBody*> b, int rows, int tag)
    {
        // b.size() counts slots, including null ones, so the row blocks stay matched to slot
        // positions.
        QodsConstraintsPushConstraint(c, &f, b.data(), static_cast<int>(b.size()), rows, tag, 0);
    }
    // The dense Jacobian row r (over all bodies, 6 columns each) of the store.
    std::vector<double> denseRow(int row) const
    {
        std::vector<double> out(6 * kBodies, 0.0);
        for (int g = 0; g < c->n_g_blocks; ++g) {
            // A block covers g_block_size rows from its first row. With first row 2 and size 3,
            // store row 3 is local row 1 and store row 5 is outside.
            const int local = row - c->g_block_first_row[g];
            if (local >= 0 && local < c->g_block_size[g]) {
                for (int e = 0; e < 6; ++e) {
                    // Adding rather than assigning keeps both contributions if two blocks of one
                    // row share a body index.
                    out[6 * c->g_bodies_idx[g] + e] += c->G[g][local][e];
                }
            }
        }
        return out;
    }
};

TEST_F(QodsConstraintsTest, ResizeRoundsRowsToTwelveAndKeepsOtherCapacities)
{
    struct Case {
        int rows, expected;
    } cases[] = {{1, 12}, {12, 12}, {25, 36}, {5, 12}};
    // A marker value that must survive the resizes below.
    c->Jtype[0] = 77;
    for (const Case& k : cases) {
        // Row capacity follows each request, down as well as up: 25 gives 36, then 5 gives 12.
        // Constraint and body capacities stay at 6 and 4 although 2 and 1 are requested.
        QodsConstraintsResize(c, 2, 1, k.rows, &QoMemoryAPI);
        EXPECT_EQ(c->max_constraint_rows, k.expected) << k.rows;
        EXPECT_EQ(c->max_constraints, 6) << "constraint capacity only grows";
        EXPECT_EQ(c->max_bodies, kBodies);
        EXPECT_EQ(c->max_g_blocks, 36);
        // Six Jacobian rows are reserved per constraint row, so 12 rows give 72 and 36 give 216.
        EXPECT_EQ(c->max_g_rows, 6 * k.expected);
        EXPECT_EQ(c->Jtype[0], 77) << "Jtype keeps its contents";
    }
    QodsConstraintsResize(c, 9, 7, 40, &QoMemoryAPI);
    EXPECT_EQ(c->max_constraints, 9);
    EXPECT_EQ(c->max_bodies, 7);
    const void* arrays[] = {c->phi,
                            c->v0,
                            c->lower,
                            c->upper,
                            c->lambda,
                            c->xepsilon,
                            c->xgamma,
                            c->flags,
                            c->index_set,
                            c->reference_normal,
                            c->friction_coefficient,
                            c->soil_cohesion_coefficient,
                            c->rhs,
                            c->g_block_size,
                            c->g_block_first_row,
                            c->constraint_first_block,
                            c->constraint_n_blocks,
                            c->g_blocks_heads,
                            c->g_blocks_next,
                            c->g_blocks_tails,
                            c->g_bodies,
                            c->g_bodies_idx,
                            c->g_forces,
                            c->G,
                            c->GM,
                            c->g_rows,
                            c->gm_rows};
    for (size_t i = 0; i < sizeof arrays / sizeof arrays[0]; ++i) {
        // Needed beside the alignment check, which null would pass.
        EXPECT_NE(arrays[i], nullptr) << i;
        EXPECT_TRUE(aligned64(arrays[i])) << i;
    }
}

TEST_F(QodsConstraintsTest, ResetMarksUnsetRowsAndEmptyLists)
{
    // Dirty values are written first, so the checks after the reset cannot pass on leftovers from
    // SetUp.
    c->reference_normal[3] = 1;
    c->friction_coefficient[3] = 0.5;
    c->phi[3] = 2;
    c->n_bodies = 3;
    QodsConstraintsReset(c, 8, 2, kBodies);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(c->reference_normal[r], 0xFFFFFFFFu) << r;
        // NaN compares unequal to itself, so an equality check could not detect this marker.
        EXPECT_TRUE(isnan(c->friction_coefficient[r])) << r;
        EXPECT_EQ(c->phi[r], 0.0) << r;
    }
    for (int i = 0; i < kBodies; ++i) {
        EXPECT_EQ(c->g_blocks_heads[i], -1);
        EXPECT_EQ(c->g_blocks_tails[i], -1);
    }
    // Two constraints have 2 * 6 = 12 block links, so index 11 is the last one the reset must
    // cover.
    EXPECT_EQ(c->g_blocks_next[11], -1);
    EXPECT_EQ(c->n_bodies, 0);
}

TEST_F(QodsConstraintsTest, PushMakesOneBlockPerBodyAndLinksEachBodysBlocks)
{
    // The null slot adds no block, so this constraint has one block for its two slots.
    push({&bodies[2], nullptr}, 2, 10);
    EXPECT_EQ(c->n_constraints, 1);
    EXPECT_EQ(c->n_g_blocks, 1);
    EXPECT_EQ(c->constraint_n_blocks[0], 1);
    EXPECT_EQ(c->g_bodies_idx[0], 2);
    EXPECT_EQ(c->n_bodies, 2);
    // The block holds slot 0's rows.
    EXPECT_EQ(memcmp(c->G[0], scratch[0], 2 * sizeof(QodsGRow)), 0);

    // The tag goes to index 1, but the count stays at 1, so the next push reuses that index and
    // replaces 11 with 12.
    push({nullptr, nullptr}, 3, 11);
    EXPECT_EQ(c->n_constraints, 1) << "a constraint without bodies is not counted";
    EXPECT_EQ(c->n_g_blocks, 1);
    EXPECT_EQ(c->n_constraint_rows, 2);
    EXPECT_EQ(c->Jtype[1], 11) << "but its tag is written";

    push({&bodies[1], &bodies[2]}, 3, 12);
    EXPECT_EQ(c->Jtype[1], 12);
    EXPECT_EQ(c->n_constraints, 2);
    EXPECT_EQ(c->constraint_first_block[1], 1);
    // Blocks 1 and 2 belong to the same constraint and both start at row 2, after the two rows of
    // the first constraint.
    EXPECT_EQ(c->g_block_first_row[2], 2);
    EXPECT_EQ(memcmp(c->G[2], scratch[1], 3 * sizeof(QodsGRow)), 0) << "slot 1's rows go to the second block";
    // Body 2 now has blocks 0 and 2. Its list runs from head 0 through next[0] = 2 to the end
    // marker -1, and the tail is where a further block would be linked.
    EXPECT_EQ(c->g_blocks_heads[2], 0);
    EXPECT_EQ(c->g_blocks_tails[2], 2);
    EXPECT_EQ(c->g_blocks_next[0], 2);
    EXPECT_EQ(c->g_blocks_next[2], -1);
    EXPECT_EQ(c->g_blocks_heads[1], 1);
    EXPECT_EQ(QodsConstraintsGetNumRows(c), 2 + 3 * 2) << "Jacobian rows: rows times bodies";
    EXPECT_EQ(c->n_constraint_rows, 5);

    // A body missing from the map is filed under index 0.
    QodsBody stranger;
    push({&stranger}, 1, 13);
    EXPECT_EQ(c->g_bodies_idx[3], 0);
    // Body 0 had no blocks before, so block 3 becomes the head of its list.
    EXPECT_EQ(c->g_blocks_heads[0], 3);
    EXPECT_TRUE(capture.fatals.empty());
}

TEST_F(QodsConstraintsTest, PushBeyondTheCapacityIsRefused)
{
    // Constraint and body capacities only grow, so a plain resize would keep 6 and 4. Releasing
    // the arrays first lets the small limits take effect.
    QodsConstraintsDestroy(c, &QoMemoryAPI);
    QodsConstraintsResize(c, 1, 2, 12, &QoMemoryAPI);
    QodsConstraintsReset(c, 12, 1, 2);
    push({&bodies[3]}, 2, 1); // index 3 is outside a body capacity of 2
    push({&bodies[0], &bodies[1]}, 13, 1);
    // Twelve rows fill the capacity exactly and are accepted, while 13 were refused. The push
    // after this one fails because the single constraint place is taken.
    push({&bodies[0], &bodies[1]}, 12, 1);
    push({&bodies[0]}, 1, 1);
    EXPECT_EQ(capture.fatals.size(), 3u);
    EXPECT_EQ(c->n_constraints, 1);
    EXPECT_EQ(c->n_constraint_rows, 12);
    // The accepted constraint has 12 rows for each of 2 bodies, 24 in all. Refused pushes leave
    // the counts alone.
    EXPECT_EQ(c->n_g_rows, 24);
}

TEST_F(QodsConstraintsTest, GetForcesMatchesSlotsInBlockOrderAndFlagsBounds)
{
    // The three constraints take rows 0, 1 to 3, and 4. The middle one owns blocks 1 and 2.
    push({&bodies[0]}, 1, 1);
    push({&bodies[1], &bodies[2]}, 3, 2);
    push({&bodies[3]}, 1, 3);
    const QoReal l[5] = {0.5, 1.0, -2.0, 0.25, 4.0};
    memcpy(c->lambda, l, sizeof l);
    for (int r = 0; r < 5; ++r) {
        c->lower[r] = -1;
        c->upper[r] = 1;
        c->phi[r] = 0.1 * r;
    }
    // Fills g_forces from lambda. The queries below copy those stored values, so this must come
    // first.
    jacobian_get_forces(c, 1.0);

    QoVector4 F[2], T[2];
    // One element longer than the three rows, because an end value of 4294967295.0 is written
    // after the last multiplier.
    QoReal lambda[4], phi[3];
    // The preset 64 shows that limit bits are added to the caller's flags without clearing them.
    int flags[3] = {64, 0, 0};
    // Blocks are matched in order, body 1 before body 2. Slot 0 asks for body 2 first and gets
    // zeros, then slot 1 matches body 1.
    QodsBody* reversed[2] = {&bodies[2], &bodies[1]};
    QodsConstraintsGetForces(c, 1, reversed, 2, F, T, lambda, phi, flags);
    EXPECT_EQ(F[0][0], 0.0);
    EXPECT_EQ(T[0][2], 0.0);
    EXPECT_EQ(memcmp(F[1], c->g_forces[1], sizeof(QoVector4)), 0) << "slot 1 gets body 1's force";
    // A stored block force has four reals of force followed by four of torque.
    EXPECT_EQ(memcmp(T[1], c->g_forces[1] + 4, sizeof(QoVector4)), 0);
    EXPECT_EQ(lambda[0], 1.0);
    EXPECT_EQ(lambda[2], 0.25);
    EXPECT_EQ(lambda[3], 4294967295.0);
    // Entry 1 of this constraint is store row 2, whose phi was set to 0.1 * 2.
    EXPECT_EQ(phi[1], 0.2);
    // Reaching a bound counts: 1.0 equals the upper bound 1. The next multiplier, -2, is below -1,
    // and 0.25 lies between the bounds, so it sets nothing.
    EXPECT_EQ(flags[0], 64 | kQodsConstraintForceLimitReachedUp) << "a multiplier at its upper bound";
    EXPECT_EQ(flags[1], kQodsConstraintForceLimitReachedDown) << "a multiplier below its lower bound";
    EXPECT_EQ(flags[2], 0);

    // A single-body constraint asked with two slots: the second slot must not pick
    // up the next constraint's block even when it names that block's body.
    QodsBody* two[2] = {&bodies[0], &bodies[1]};
    QodsConstraintsGetForces(c, 0, two, 2, F, T, lambda, phi, flags);
    EXPECT_EQ(memcmp(F[0], c->g_forces[0], sizeof(QoVector4)), 0);
    EXPECT_EQ(F[1][0], 0.0);
    EXPECT_EQ(F[1][1], 0.0);
    EXPECT_EQ(lambda[1], 4294967295.0);

    // Valid indices are 0 to 2. For index 3 the end value lands in lambda[0], as for a constraint
    // with no rows.
    QodsConstraintsGetForces(c, 3, two, 2, F, T, lambda, phi, flags);
    EXPECT_EQ(capture.fatals.size(), 1u) << "an index out of range is reported";
    EXPECT_EQ(lambda[0], 4294967295.0);
}

TEST_F(QodsConstraintsTest, JacobianProductsAreTheDenseProductsAndTheirTranspose)
{
    // Body 1 appears in two constraints, and the second has a null slot in the middle, so shared
    // bodies and skipped slots are both covered. The rows add up to 3 + 2 + 1 = 6.
    push({&bodies[0], &bodies[1]}, 3, 1);
    push({&bodies[1], nullptr, &bodies[3]}, 2, 2);
    push({&bodies[2]}, 1, 3);
    const int rows = c->n_constraint_rows;
    for (int i = 0; i < kBodies; ++i) {
        for (int e = 0; e < 3; ++e) {
            bodies[i].linearMomentum[e] = 0.3 * i - e;
            bodies[i].angularMomentum[e] = 1.0 + i * e;
        }
        bodies[i].linearMomentum[3] = bodies[i].angularMomentum[3] = 1e9; // spares are never read
    }
    // One offset serves both halves of the vector, so angularMomentum must directly follow
    // linearMomentum in QodsBody. The same holds for cf and ct below.
    const int offset = offsetof(QodsBody, linearMomentum);

    // Starting at 1 with beta 1 shows that the old value is kept: each result is 1 - 2 * (J v).
    std::vector<double> y(rows, 1.0);
    jacobian_with_body_vector_mv(-2.0, c, c->G, nullptr, offset, 1.0, y.data(), 1);
    for (int r = 0; r < rows; ++r) {
        const std::vector<double> J = denseRow(r);
        double expected = 0;
        for (int i = 0; i < kBodies; ++i) {
            for (int e = 0; e < 3; ++e) {
                expected +=
                    J[6 * i + e] * bodies[i].linearMomentum[e] + J[6 * i + 3 + e] * bodies[i].angularMomentum[e];
            }
        }
        EXPECT_NEAR(y[r], 1.0 - 2.0 * expected, 1e-12) << r;
    }

    // Transpose with beta 1 accumulates J^T x into the coupling force and torque.
    std::vector<double> x(rows);
    for (int r = 0; r < rows; ++r) {
        x[r] = 0.5 - r;
    }
    for (int i = 0; i < kBodies; ++i) {
        // Only cf[0] starts at 1, so the check below expects that extra 1 for e == 0 alone.
        bodies[i].cf[0] = 1;
    }
    const int cfOffset = offsetof(QodsBody, cf);
    jacobian_to_body_vector_mv(3.0, c, c->G, x.data(), 1, 1.0, nullptr, cfOffset);
    for (int i = 0; i < kBodies; ++i) {
        for (int e = 0; e < 3; ++e) {
            double lin = 0, ang = 0;
            for (int r = 0; r < rows; ++r) {
                lin += denseRow(r)[6 * i + e] * x[r];
                ang += denseRow(r)[6 * i + 3 + e] * x[r];
            }
            EXPECT_NEAR(bodies[i].cf[e], (e == 0 ? 1 : 0) + 3.0 * lin, 1e-12) << i << e;
            EXPECT_NEAR(bodies[i].ct[e], 3.0 * ang, 1e-12) << i << e;
        }
    }
    // beta scales each body vector once, even a body with several blocks (body 1).
    const QoReal before = bodies[1].cf[1];
    // With x at zero only the beta scaling remains. Body 1 owns two blocks, so scaling once per
    // block would leave 0.25 of the old value instead of 0.5.
    std::vector<double> zero(rows, 0.0);
    jacobian_to_body_vector_mv(1.0, c, c->G, zero.data(), 1, 0.5, nullptr, cfOffset);
    EXPECT_NEAR(bodies[1].cf[1], 0.5 * before, 1e-15);

    // Forces from the multipliers: g_forces holds J^T lambda per block, cf and ct get alpha times it.
    for (int i = 0; i < kBodies; ++i) {
        memset(bodies[i].cf, 0, sizeof(QoVector4));
        memset(bodies[i].ct, 0, sizeof(QoVector4));
    }
    memcpy(c->lambda, x.data(), rows * sizeof(QoReal));
    // Adds -J^T lambda to the cleared cf and ct. The product on the next line adds the same amount
    // with the opposite sign, so the sum must vanish.
    jacobian_get_forces(c, -1.0);
    jacobian_to_body_vector_mv(1.0, c, c->G, x.data(), 1, 1.0, nullptr, cfOffset);
    for (int i = 0; i < kBodies; ++i) {
        for (int e = 0; e < 3; ++e) {
            EXPECT_NEAR(bodies[i].cf[e], 0.0, 1e-12) << "get_forces(-1) undoes the transpose product";
            EXPECT_NEAR(bodies[i].ct[e], 0.0, 1e-12);
        }
    }
    double sumBlock1 = 0;
    for (int r = 0; r < 3; ++r) {
        // Block 1 belongs to the first constraint, which starts at row 0, so the local row also
        // indexes x.
        sumBlock1 += c->G[1][r][0] * x[r];
    }
    EXPECT_NEAR(c->g_forces[1][0], sumBlock1, 1e-12) << "stored forces are not scaled by alpha";
    EXPECT_EQ(c->g_forces[1][3], 0.0);
}

TEST_F(QodsConstraintsTest, MassProductUsesEachBlocksBodyMatrix)
{
    push({&bodies[0], &bodies[2]}, 2, 1);
    MassMatrix m[kBodies];
    // Only three reals of each matrix row are written below, so the rest of the struct must start
    // at zero.
    memset(m, 0, sizeof m);
    for (int i = 0; i < kBodies; ++i) {
        m[i].invmass = 1.0 / (i + 1);
        // A non-symmetric matrix shows that the row vector multiplies from the left.
        const QoReal rows[3][3] = {{1, 2, 0}, {0, 3, 0}, {0, 0, 4.0 + i}};
        memcpy(m[i].invI0, rows[0], sizeof rows[0]);
        memcpy(m[i].invI1, rows[1], sizeof rows[1]);
        memcpy(m[i].invI2, rows[2], sizeof rows[2]);
    }
    jacobian_mass_mm(c, m);
    for (int g = 0; g < 2; ++g) {
        const int b = c->g_bodies_idx[g];
        // Each GM block must sit at the same position in gm_rows as its G block has in g_rows.
        EXPECT_EQ(c->GM[g] - c->gm_rows, c->G[g] - c->g_rows);
        for (int r = 0; r < 2; ++r) {
            const QoReal* a = c->G[g][r];
            const QoReal* out = c->GM[g][r];
            for (int e = 0; e < 3; ++e) {
                EXPECT_DOUBLE_EQ(out[e], a[e] * m[b].invmass);
            }
            EXPECT_DOUBLE_EQ(out[3], a[3]);
            // Column 1 of the matrix is (2, 3, 0), which gives 2 * a[3] + 3 * a[4]. Multiplying
            // from the other side would put the 2 into out[3] instead. For body 2 the last factor
            // is 4 + 2 = 6.
            EXPECT_DOUBLE_EQ(out[4], 2 * a[3] + 3 * a[4]);
            EXPECT_DOUBLE_EQ(out[5], (4.0 + b) * a[5]);
        }
    }
}

TEST_F(QodsConstraintsTest, NewResizeTakesZeroedAlignedArraysFromTheScratchPool)
{
    alignas(64) static unsigned char chunk[1 << 16];
    // The nonzero fill means that zeros found later must have been written by the resize.
    memset(chunk, 0x5A, sizeof chunk);
    QoMemoryPool pool;
    pool.init(chunk, sizeof chunk);
    QodsConstraints* s = QodsConstraintsCreate(&QoMemoryAPI);
    // Thirteen rows round up to 24, which gives 24 * 6 = 144 Jacobian rows.
    QodsConstraintsNewResize(s, 3, 2, 13, &pool);
    EXPECT_EQ(s->max_constraints, 3);
    EXPECT_EQ(s->max_bodies, 2);
    EXPECT_EQ(s->max_constraint_rows, 24);
    EXPECT_EQ(s->max_g_rows, 144);
    const void* arrays[] = {s->Jtype, s->phi, s->rhs, s->g_forces, s->g_blocks_heads, s->g_rows, s->gm_rows};
    for (const void* a : arrays) {
        EXPECT_TRUE(a >= chunk && a < chunk + sizeof chunk);
        EXPECT_TRUE(aligned64(a));
    }
    // The last elements are checked, so clearing that stops short of the full capacity would show.
    EXPECT_EQ(s->phi[23], 0.0);
    EXPECT_EQ(s->gm_rows[143][5], 0.0);
    // Zero means that every array fitted in the chunk and none was borrowed from the heap.
    EXPECT_EQ(pool.heap_count, 0);
    QoMemoryAPI.destroy(s); // pool arrays are never freed by the store
}

} // namespace

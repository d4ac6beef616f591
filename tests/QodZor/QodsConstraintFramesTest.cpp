/*
 * Checks how a frame set turns world-partition arrays into steppers, and how its stores and
 * scratch sizes behave over repeated resizes. Each test builds its own Set, calls resize to choose
 * a slice, then reads the resulting steppers directly or through the getters. Steppers outlive a
 * resize, so pointers taken after one call are compared after the next.
 */
#include "QodsConstraintFrames.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// kb holds the addresses of the elements of bodies, so bodies must keep its 16 elements while a
// Set is in use. The destructor releases the frame set.
struct Set {
    QodsConstraintFrames* f = QodsConstraintFramesCreate(&QoMemoryAPI);
    std::vector<QodsBody> bodies = std::vector<QodsBody>(16);
    std::vector<QodsBody*> kb;
    Set()
    {
        for (QodsBody& b : bodies) {
            kb.push_back(&b);
        }
    }
    ~Set() { QodsConstraintFramesDestroy(f); }

    // World partitions p = 0.. with these counts; the slice takes refIndex[fstart .. fend).
    void resize(std::vector<int> nc, std::vector<int> nb, std::vector<int> rows, std::vector<int> idx,
                std::vector<int> ref, int fstart, int fend, int secondaries)
    {
        // The by-value vectors end with this call, while kb lives as long as the Set. That matters
        // because steppers keep a pointer into kb.
        QodsConstraintFramesResizeIfNeeded(f, fstart, fend, nc.data(), nb.data(), rows.data(), kb.data(), idx.data(),
                                           ref.data(), secondaries);
    }
};

TEST(QodsConstraintFrames, NewSetIsEmptyAndThreaded)
{
    Set s;
    EXPECT_EQ(QodsConstraintFramesGetThreaded(s.f), 1);
    // The setter returns the value it replaces, so 1 comes back here and the new 0 shows only in
    // the next read. The tolerance setter below works the same way.
    EXPECT_EQ(QodsConstraintFramesSetThreaded(s.f, 0), 1);
    EXPECT_EQ(QodsConstraintFramesGetThreaded(s.f), 0);
    EXPECT_EQ(QodsConstraintFramesGetCouplingTolerance(s.f), 0);
    EXPECT_EQ(QodsConstraintFramesSetCouplingTolerance(s.f, 0.5), 0);
    EXPECT_EQ(QodsConstraintFramesGetCouplingTolerance(s.f), 0.5);
    EXPECT_EQ(s.f->mCountPrimary, 0u);
    EXPECT_EQ(s.f->step, 0);
    EXPECT_EQ(s.f->thread_pool, nullptr);
    QodsConstraintFramesDestroy(nullptr);
}

TEST(QodsConstraintFrames, SliceListsPrimariesThenSecondaries)
{
    Set s;
    // The slice is world partitions 3, 1, 0 (in that order); the last is the secondary.
    s.resize({2, 1, 4, 5}, {3, 1, 2, 2}, {6, 0, 9, 15}, {0, 3, 4, 6}, {9, 3, 1, 0}, 1, 4, 1);
    // The range 1 to 4 of {9, 3, 1, 0} skips the 9 and leaves 3, 1, 0. With one secondary, 3 - 1 =
    // 2 are primary.
    ASSERT_EQ(s.f->mSteppers.size(), 3u);
    EXPECT_EQ(s.f->mCountPrimary, 2u);
    EXPECT_EQ(s.f->mCountSecondary, 1u);
    EXPECT_EQ(s.f->mSteppers[0], s.f->mStepperPrimary[0]);
    EXPECT_EQ(s.f->mSteppers[1], s.f->mStepperPrimary[1]);
    EXPECT_EQ(s.f->mSteppers[2], s.f->mStepperSecondary[0]);
    const int world[] = {3, 1, 0};
    // Each column is looked up by world index: world 3 has 2 bodies starting at kb index 6, 15
    // rows and 5 constraints.
    const int nb[] = {2, 1, 3}, idx[] = {6, 3, 0}, rows[] = {15, 0, 6}, nc[] = {5, 1, 2};
    for (int i = 0; i < 3; ++i) {
        StepperData* sd = s.f->mSteppers[i];
        EXPECT_EQ(sd->nb, nb[i]) << world[i];
        EXPECT_EQ(sd->b, s.kb.data() + idx[i]);
        // Capacities may exceed the request, hence the lower bounds. The scratch size below is
        // exact and uses the requested rows: 15 rows give 16 * 256 = 4096 bytes.
        EXPECT_GE(sd->c->max_constraint_rows, rows[i]);
        EXPECT_GE(sd->c->max_constraints, nc[i]);
        EXPECT_GE(sd->c->max_bodies, nb[i]);
        // At least 256 bytes a row and one row more, in the partition's own chunk.
        EXPECT_EQ(sd->kp.memory_pool_size, (uint64_t)(rows[i] + 1) * 256);
        EXPECT_EQ(sd->kp.memory_pool, sd->mc.memBaseAligned);
        EXPECT_EQ(sd->kp.zor_frame, sd->kf);
        EXPECT_EQ(QodsConstraintFramesGetFrame(s.f, i), sd->c);
        EXPECT_EQ(QodsConstraintFramesGetZorFrame(s.f, i), sd->kf);
        EXPECT_EQ(QodsConstraintFramesGetZorParameters(s.f, i), &sd->kp);
        EXPECT_EQ(QodsConstraintFramesGetMemoryPool(s.f, i), &sd->mc);
        EXPECT_EQ(sd->partitionIndex, -1);
    }
    // The stored limit is one more than the argument, so 0 coupling iterations still leave one
    // pass.
    QodsConstraintFramesSetFrameCouplingIterations(s.f, 1, 0);
    EXPECT_EQ(s.f->mSteppers[1]->max_iteration, 1);
    QodsConstraintFramesSetBodyArray(s.f, 1, s.kb.data() + 9, 4);
    EXPECT_EQ(s.f->mSteppers[1]->b, s.kb.data() + 9);
    EXPECT_EQ(s.f->mSteppers[1]->nb, 4);
}

TEST(QodsConstraintFrames, RowStoresGrowOnlyWhenShortAndScratchFollowsTheSpill)
{
    Set s;
    s.resize({4}, {3}, {24}, {0}, {0}, 0, 1, 0);
    StepperData* sd = s.f->mSteppers[0];
    QodsConstraints* c = sd->c;
    // An unchanged address after a smaller request shows that the array was not replaced.
    QoReal* phi = c->phi;
    const int rows = c->max_constraint_rows;

    // Smaller needs keep the arrays.
    s.resize({2}, {2}, {12}, {0}, {0}, 0, 1, 0);
    EXPECT_EQ(c->phi, phi);
    EXPECT_EQ(c->max_constraint_rows, rows);

    // What the last step borrowed from the heap is added to the next scratch size.
    // The scratch never shrinks below the last size either.
    EXPECT_EQ(sd->kp.memory_pool_size, (uint64_t)(25 * 256));
    // Stands in for a step that ran short. Twelve rows alone would need 13 * 256 = 3328 bytes, but
    // the next size builds on the previous 6400 and becomes 16400. The counter returns to 0 so
    // that the same shortage is not added twice.
    sd->kp.memory_pool_needed = 10000;
    s.resize({2}, {2}, {12}, {0}, {0}, 0, 1, 0);
    EXPECT_EQ(sd->kp.memory_pool_size, (uint64_t)(25 * 256 + 10000));
    EXPECT_EQ(sd->kp.memory_pool_needed, 0u);

    // One short capacity is enough to grow.
    s.resize({2}, {9}, {12}, {0}, {0}, 0, 1, 0);
    EXPECT_GE(c->max_bodies, 9);
}

TEST(QodsConstraintFrames, LaterSlicesReuseTheFirstPartitions)
{
    Set s;
    s.resize({1, 1, 1}, {1, 1, 1}, {3, 3, 3}, {0, 1, 2}, {0, 1, 2}, 0, 3, 0);
    StepperData* first = s.f->mSteppers[0];
    StepperData* third = s.f->mSteppers[2];
    // Marks the third stepper with 4 + 1 = 5, so its survival can be checked after the slice
    // shrinks to one partition.
    QodsConstraintFramesSetFrameCouplingIterations(s.f, 2, 4);
    s.resize({1}, {1}, {3}, {5}, {0}, 0, 1, 0);
    ASSERT_EQ(s.f->mSteppers.size(), 1u);
    EXPECT_EQ(s.f->mSteppers[0], first);
    EXPECT_EQ(s.f->mStepperPrimary.size(), 3u);
    EXPECT_EQ(s.f->mStepperPrimary[2], third);
    EXPECT_EQ(third->max_iteration, 5);
    // An empty slice clears the active list and the primary count.
    s.resize({}, {}, {}, {}, {}, 0, 0, 0);
    EXPECT_TRUE(s.f->mSteppers.empty());
    EXPECT_EQ(s.f->mCountPrimary, 0u);
}

TEST(QodsConstraintFrames, MemoryUsageLinePerPartition)
{
    Set s;
    s.resize({2, 3}, {1, 2}, {5, 13}, {0, 1}, {0, 1}, 0, 2, 0);
    MessageCapture capture;
    QodsConstraintFramesPrintMemoryUsage(s.f);
    ASSERT_EQ(capture.infos.size(), 2u);
    EXPECT_EQ(capture.infos[0].level, 0);
    // The expected text uses the store's capacities, because these can be larger than the 3
    // constraints, 2 bodies and 13 rows requested.
    const QodsConstraints* c = s.f->mSteppers[1]->c;
    EXPECT_EQ(capture.infos[1].text, "Frame 1: partCount=" + std::to_string(c->max_bodies) +
                                         ", constaintCount=" + std::to_string(c->max_constraints) +
                                         ", maxRows=" + std::to_string(c->max_constraint_rows) + "\n");
}

} // namespace

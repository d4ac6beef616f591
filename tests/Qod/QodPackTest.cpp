/*
 * Steps small worlds and checks what reaches the solver and what comes back: body forces, the
 * sizes and parameters of partitions, friction bounds, and the dealing of partitions to work
 * units. Most tests set up bodies and constraints through the public calls, run a step, then read
 * the world's partition output or the body and constraint records. The dealing test instead fills
 * the partition output by hand and calls QodPackDealWorkUnits directly. Each test creates and
 * destroys its own worlds.
 */
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <string>
#include <vector>

#include "Bk/BkFrame.h"
#include "MessageCapture.h"
#include "Qod/QodPendulumScene.h"
#include "Bk/BkUniverse.h"
#include "QodPack.h"
#include "QodPartitioner.h"
#include "QodcRowFactors.h"
#include "QodsConstraintFrames.h"
#include "QodWorld.h"

TEST(QodPack, AnImpulseActsAsAForceForOneStep)
{
    Bk::BkFrame::instance();
    QodWorld* w = QodWorldCreate(4, 4);
    QodBody* b = QodBodyCreate(w);
    QodBodySetMass(b, 2.0);
    QodBodyEnable(b);
    QodBodyAddImpulse(b, 1, 0, 0);
    QodWorldStep(w, 0.01);
    // The impulse is spread over the step: 1 / 0.01 = 100.
    EXPECT_DOUBLE_EQ(b->zorBody.force[0], 100.0);
    // The step uses up the impulse and clears both the flag and the stored vector, so the second
    // step below applies no force and the momentum stays at 1.
    EXPECT_EQ(b->impulseAdded, 0);
    EXPECT_DOUBLE_EQ(b->impulseLinear[0], 0.0);
    QodWorldIntegrate(w);
    double v[3];
    QodBodyGetLinearVelocity(b, v);
    // The momentum change equals the impulse.
    EXPECT_DOUBLE_EQ(2.0 * v[0], 1.0);
    QodWorldStep(w, 0.01);
    EXPECT_DOUBLE_EQ(b->zorBody.force[0], 0.0);
    QodWorldIntegrate(w);
    QodBodyGetLinearVelocity(b, v);
    EXPECT_DOUBLE_EQ(2.0 * v[0], 1.0);
    QodWorldDestroy(w);
}

TEST(QodPack, ThreadedRecordsAreDealtToUnitsBySize)
{
    struct Case {
        std::vector<int> bodies;
        std::vector<std::vector<int>> units; // records of the unit at each index
    };
    // A unit sits at the index of its first record, and the indexes its other records would have
    // taken stay empty. With sizes 7, 5 and 6, records 0 and 1 share unit 0, unit 1 is empty, and
    // record 2 is in unit 2.
    const std::vector<Case> cases = {
        {std::vector<int>(40, 1), {}},
        {{12, 3, 3, 8}, {{0}, {1, 2}, {}, {3}}},
        {{7, 5, 6}, {{0, 1}, {}, {2}}},
    };
    for (const Case& c : cases) {
        QodWorld* w = QodWorldCreate(4, 4);
        const int n = (int)c.bodies.size();
        // No step has run, so the partition output and the thread records are set up by hand for n
        // partitions.
        QodPartitionOutputResize(&w->partitionOutput, n, 0, 0, nullptr);
        w->thread_data = (QodWorldThreadData*)QoMemoryAPI_create(sizeof(QodWorldThreadData) * (size_t)n);
        w->max_thread_data = n;
        for (int i = 0; i < n; ++i) {
            w->partitionOutput.bodiesSize[i] = c.bodies[(size_t)i];
            // Partition i goes into record i, so the partitionID read back from a unit identifies
            // the record.
            w->thread_data[i] = {w, i, i};
        }
        std::vector<std::vector<int>> expected = c.units;
        // An empty list marks the case whose expectation is computed instead of written out.
        if (expected.empty()) {
            // 40 single bodies: 32 records in the unit at 0, the other 8 in the unit at 32.
            expected.assign(40, {});
            for (int i = 0; i < 40; ++i)
                expected[i < 32 ? 0 : 32].push_back(i);
        }
        // Fatal on failure, since the loop below dereferences partition_work_units.
        ASSERT_TRUE(QodPackDealWorkUnits(w, pre_process_partition, 0, n));
        for (int u = 0; u < n; ++u) {
            ProcessPartitionWorkUnit& unit = (*w->partition_work_units)[(size_t)u];
            std::vector<int> got;
            for (int i = 0; i < unit.getCount(); ++i)
                got.push_back(((QodWorldThreadData*)unit.td[i])->partitionID);
            EXPECT_EQ(got, expected[(size_t)u]) << "unit " << u << " of " << n;
            unit.init(pre_process_partition);
        }
        QodWorldDestroy(w);
    }
}

TEST(QodPack, ProportionalFrictionBoundsFollowTheLoad)
{
    Bk::BkFrame::instance();
    QodWorld* w = QodWorldCreate(4, 4);
    QodWorldSetGravity(w, 0, 0, -10);
    double pivot[3] = {0, 0, 0}, bob[3] = {0, 0, -1}, length = 0;
    QodBody* b = addPendulum(w, pivot, bob, &length);
    QodBaseConstraint* c = b->constraintList->constraint;
    // Records 0 and 3 get the same settings, so their bounds must come out equal after the step.
    for (int i : {0, 3}) {
        Bk::BkConstraintFriction& f = c->bclH.friction[i];
        f.setCoefficient(0.5);
        f.setPartReferenceIndex(0);
        f.setProportional(true);
        f.setEnabled(true);
    }
    // Making a friction record proportional also has to raise this flag in the constraint's
    // header.
    ASSERT_TRUE(c->bclH.hasProportionalFriction);
    stepWorld(w);
    // A bob hanging at rest is held by its weight, across the x axis of the frame.
    const double* F = c->head.resultForce[0];
    // The bob's weight under a gravity of 10 is 10, and the coefficient of 0.5 turns that load
    // into a friction bound of 5.
    EXPECT_NEAR(F[2], 10.0, 1e-6);
    EXPECT_NEAR(c->bclH.friction[0].getMaxForce(), 5.0, 1e-6);
    EXPECT_DOUBLE_EQ(c->bclH.friction[0].getMaxForce(), c->bclH.friction[3].getMaxForce());
    QodWorldDestroy(w);
}

namespace {
int sCalls = 0;
// Counts the call and reports zero rows, so a step can run it without adding anything to the
// system.
int countingRows(QodsConstraints*, void*, const QodcConstraintParameters*) { return ++sCalls, 0; }
} // namespace

TEST(QodPack, UserConstraintsThatCannotBeBuiltAreLeftOut)
{
    Bk::BkFrame::instance();
    QodWorld* w = QodWorldCreate(4, 4);
    QodBody* b = QodBodyCreate(w);
    QodBodyEnable(b);
    // One constraint has a builder but asks for 17 rows; the other asks for a valid single row but
    // has no builder. Each must be left out for its own reason.
    QodUserConstraint* tooMany = QodUserConstraintCreate(w);
    QodUserConstraint* noFunction = QodUserConstraintCreate(w);
    for (QodUserConstraint* u : {tooMany, noFunction})
        QodConstraintSetBodies((QodBaseConstraint*)u, b, nullptr);
    QodUserConstraintSetFunction(tooMany, countingRows);
    tooMany->bclUser.head.max_rows = 17;
    noFunction->bclUser.head.max_rows = 1;
    QodConstraintEnable((QodBaseConstraint*)tooMany);
    QodConstraintEnable((QodBaseConstraint*)noFunction);

    // The counter is shared by the whole file, so it is cleared before it is used.
    sCalls = 0;
    {
        // The capture ends with this block, so messages from the later step are not collected.
        MessageCapture capture;
        QodWorldStep(w, 0.01);
        EXPECT_NE(capture.text().find("17 rows"), std::string::npos) << capture.text();
    }
    EXPECT_EQ(sCalls, 0);
    // Neither constraint is counted in the partition, and no rows are reserved for them.
    EXPECT_EQ(w->partitionOutput.constraintsSize[0], 0);
    EXPECT_EQ(w->partitionOutput.maxConstraintsRows[0], 0);

    // Within the record's rows the builder is called.
    tooMany->bclUser.head.max_rows = 16;
    // Sixteen rows are accepted. The constraint without a builder is still enabled and still
    // skipped, so the count is exactly 1.
    QodWorldStep(w, 0.01);
    EXPECT_EQ(sCalls, 1);
    QodWorldDestroy(w);
}

namespace {
// Builds a single distance row for a user constraint. QodcBuilderFrameBegin has to come first, as
// it fills the frame and the cursor the row is written through; QodcEndConstraint closes the
// constraint with the number of rows written, and its result is passed on.
int oneRow(QodsConstraints* rows, void* header, const QodcConstraintParameters* params)
{
    QodcUserConstraint* u = (QodcUserConstraint*)header;
    QodcBuilderFrame f;
    QodcBuilderFrameBegin(&f, rows, &u->head, params);
    const int n = QodcSetDistanceConstraint(&f.cursor, f.G, 0, f.d01, f.p, 1.0, 1);
    return QodcEndConstraint(rows, &u->head, &f.cursor, n, params);
}
} // namespace

TEST(QodPack, SecondaryPartitionsTakeTheUniversesCouplingGroup)
{
    Bk::BkFrame::instance();
    for (bool withUniverse : {false, true}) {
        QodWorld* w = QodWorldCreate(4, 4);
        // Model 1 marks grouping 1, so the model read from the secondary partition tells which
        // grouping supplied its parameters.
        QodGroupingGet(w, 1)->k_params.stepper_model = (QodStepperModel)1;
        // Both groupings name 0 as their secondary, so the coupling uses grouping 0 unless the
        // universe says otherwise.
        for (int g = 0; g < 2; ++g)
            w->groupings[g]->secondaryid = 0;
        Bk::BkUniverse universe(2000, 10000, nullptr);
        universe.setGlobalCouplingSolverGroup(1);
        if (withUniverse)
            QodWorldSetUniverse(w, &universe);
        QodBody* a = QodBodyCreate(w);
        QodBody* b = QodBodyCreate(w);
        QodBodySetPosition(b, 1, 0, 0);
        // Puts the two bodies in different groups, so the constraint between them becomes a
        // coupling: two primary partitions and one secondary.
        QodBodySetUserGroup(b, 1);
        QodUserConstraint* u = QodUserConstraintCreate(w);
        QodConstraintSetBodies((QodBaseConstraint*)u, a, b);
        QodUserConstraintSetFunction(u, oneRow);
        u->bclUser.head.max_rows = 1;
        QodConstraintEnable((QodBaseConstraint*)u);
        QodBodyEnable(a);
        QodBodyEnable(b);
        QodWorldStepOne(w);
        ASSERT_EQ(w->partitionOutput.nPartitions, 3);
        // Primaries first, the secondary last in the slice.
        EXPECT_EQ(w->partitionOutput.partition_type[w->partitionOutput.refIndex[2]], kQodPartitionSecondary);
        // Slot 2 is the secondary partition. It takes grouping 1, the universe's choice, when
        // there is a universe, and grouping 0 otherwise.
        EXPECT_EQ(QodsConstraintFramesGetZorParameters(w->constraint_frames, 2)->stepper_model, withUniverse ? 1 : 0);
        // Destroyed while the universe it may refer to is still in scope.
        QodWorldDestroy(w);
    }
}

TEST(QodPack, SafeStepCutsThePartitionsStepToItsBodiesSafeTime)
{
    Bk::BkFrame::instance();
    struct Case {
        double safeTime, force;
    };
    // An impulse of 1 over the step used: a safe time of 0 keeps the full step of 0.01.
    for (Case c : {Case{0.005, 200.0}, Case{0.0, 100.0}, Case{0.02, 100.0}}) {
        QodWorld* w = QodWorldCreate(4, 4);
        QodBody* b = QodBodyCreate(w);
        QodBodyEnable(b);
        // Set before the step, as it switches on the use of the bodies' safe times.
        w->safe_step = 1;
        QodBodySetSafeTime(b, c.safeTime);
        QodBodyAddImpulse(b, 1, 0, 0);
        QodWorldStep(w, 0.01);
        EXPECT_DOUBLE_EQ(b->zorBody.force[0], c.force) << c.safeTime;
        QodWorldIntegrate(w);
        // Integration puts the safe time back to DBL_MAX, so a value holds for one step and has to
        // be given again for the next.
        EXPECT_EQ(QodBodyGetSafeTime(b), DBL_MAX);
        QodWorldDestroy(w);
    }
}

// Resting pendulums in user groups 0 (a soft grouping), 1 (a grouping with the world's
// defaults), 5 (past the groupings) and -1 (the default group): only the soft group's
// rod stretches, by the weight times its compliance; a group without a grouping is held
// by the world's own row parameters, not by those of grouping 0.
TEST(QodPack, BodiesOutsideTheGroupingsTakeTheWorldsRowParameters)
{
    Bk::BkFrame::instance();
    QodWorld* w = QodWorldCreate(8, 8);
    QodWorldSetGravity(w, 0, 0, -9.80665);
    QodWorldSetPartitionGroupingMode(w, kQodPartitionUserGrouping);
    const double h = QodWorldGetTimeStep(w), compliance = 1e-2;
    // Given a copy of the world's parameters, so that group 1 is expected to behave like the
    // groups without a grouping.
    QodGroupingGet(w, 1)->bcl_params = w->params.bcl_params;
    QodGrouping* soft = QodGroupingGet(w, 0);
    soft->bcl_params = w->params.bcl_params;
    // Starts from the world's parameters and changes only what this call sets, with a compliance
    // of 0.01.
    QodcSetCriticalConstraintParameters(&soft->bcl_params, compliance, compliance, h, 2.0);
    // Only groupings 0 and 1 exist, which is what puts group 5 past the end.
    ASSERT_EQ(w->n_groupings, 2);

    const int groups[4] = {0, 1, 5, -1};
    static double lengths[4];
    QodBody* bobs[4];
    for (int i = 0; i < 4; ++i) {
        const double pivot[3] = {3.0 * i, 0, 0}, bob[3] = {3.0 * i, 0, -1.0};
        bobs[i] = addPendulum(w, pivot, bob, &lengths[i]);
        QodBodySetUserGroup(bobs[i], groups[i]);
    }
    // Enough steps for the soft rod to settle, since the check below compares its resting stretch.
    for (int step = 0; step < 600; ++step)
        stepWorld(w);
    for (int i = 0; i < 4; ++i) {
        double p[3];
        QodBodyGetPosition(bobs[i], p);
        // The pivots are at z = 0, so -z is the distance the bob hangs below its pivot.
        const double stretch = -p[2] - lengths[i];
        if (groups[i] == 0) {
            // Weight times compliance is 9.80665 * 0.01, about 0.098, accepted within 5 percent.
            // The other rods must stay under 0.0001, so taking grouping 0's parameters by mistake
            // would show clearly.
            EXPECT_NEAR(stretch, 9.80665 * compliance, 0.05 * 9.80665 * compliance);
        } else {
            EXPECT_LT(fabs(stretch), 1e-4) << "group " << groups[i];
        }
        // The body keeps the group number it was given, even 5 or -1; the fallback does not
        // rewrite it.
        EXPECT_EQ(QodBodyGetUserGroup(bobs[i]), groups[i]);
    }
    QodWorldDestroy(w);
}

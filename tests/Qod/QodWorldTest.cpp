/*
 * Checks a world from creation to destruction: its defaults, how bodies and constraints enter and
 * leave its lists, how settings are stored and reset, how its room grows, and what calls do with a
 * null world. Most tests take a fresh world from TestWorld, act through the API, then compare the
 * getters with the raw fields behind them, so a change of field layout breaks them as surely as a
 * change of behaviour. Where a refusal is expected, a MessageCapture is set up before the calls
 * and its warnings are read afterwards. A test that calls QodWorldCreate itself also hands the
 * result to QodWorldDestroy.
 */
#include <gtest/gtest.h>

#include <float.h>
#include <limits.h>

#include <algorithm>
#include <random>
#include <vector>

#include "QodContact.h"
#include "QodJoints.h"
#include "QodTestSupport.h"
#include "CappedMemoryTable.h"
#include "MessageCapture.h"

namespace {

TEST(QodWorld, CreationSetsCapacitiesAndDefaults)
{
    TestWorld tw;
    QodWorld* w = tw.w;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(QodWorldGetMaxBodies(w), 16);
    EXPECT_EQ(QodWorldGetMaxConstraints(w), 16);
    EXPECT_EQ(QodWorldGetTimeStep(w), 1.0 / 60.0);
    QoVector3 g;
    QodWorldGetGravity(w, g);
    EXPECT_EQ(g[0], 0.0);
    EXPECT_EQ(g[2], 0.0);
    // The raw field is read here, and INT_MAX means that a fresh world puts no practical bound on
    // this count.
    EXPECT_EQ(w->maxZorFrames, INT_MAX);
    EXPECT_STREQ(w->toolkitVersionString, "6.1.2 (build 993)");
    EXPECT_STREQ(w->constraintPool.name, "world constraintPool");
    EXPECT_EQ(w->constraintPool.structSize, QodConstraintUnionSize);
    // Lower bounds are enough here: the partitioner may reserve more room than the world asked
    // for, and an exact match would tie the test to its growth policy.
    EXPECT_GE(w->partitionOutput.maxPartition, 10);
    EXPECT_GE(w->partitionOutput.maxBodies, 16);
    EXPECT_EQ(QodWorldGetPartitioner(w), QodPartitionerExp);
    EXPECT_EQ(QodWorldGetPartitionEndCallback(w), QodAutoDisableLastPartition);
    EXPECT_EQ(QodWorldGetAutoDisable(w), 1);
    // Row parameters: compliance 1e-10 with a critical damping of a five-step half life.
    EXPECT_EQ(QodWorldGetLinearCompliance(w), 1e-10);
    // Damping times compliance is a time, here five steps, which puts the damping near 8.3e8. The
    // step must be computed in float and then widened: 1.0f / 60.0f differs from the double 1.0 /
    // 60.0 by about 5e-8 of its value, which would shift the result by some 2.6e-7 and miss the
    // 1e-9 tolerance.
    EXPECT_NEAR(QodWorldGetAngularDamping(w) * 1e-10 / (double)(1.0f / 60.0f), 5.0, 1e-9);
}

TEST(QodWorld, InsertingABodyTwiceIsRefused)
{
    TestWorld a, b;
    // QodBodyCreate already puts the body into world a, so both inserts below come too late: one
    // meets the same world, the other a different one, and each has its own message.
    QodBody* body = QodBodyCreate(a.w);
    MessageCapture capture;
    QodWorldInsertBody(a.w, body);
    QodWorldInsertBody(b.w, body);
    // An ASSERT, since the lines below index the vector and must not run when a warning is absent.
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[0].text, "QodWorldInsertBody: Body already in world.\n");
    EXPECT_EQ(capture.warnings[0].level, 0);
    EXPECT_EQ(capture.warnings[1].text, "QodWorldInsertBody: Body already in a different world.\n");
    // A refused insert must leave both counts and the body's owner as they were. A second linking
    // would show up here as 2 in a or 1 in b.
    EXPECT_EQ(QodWorldGetTotalBodies(a.w), 1);
    EXPECT_EQ(QodWorldGetTotalBodies(b.w), 0);
    EXPECT_EQ(QodBodyGetWorld(body), a.w);
}

TEST(QodWorld, InsertingAnEnabledBodyLinksItIntoTheEnabledList)
{
    TestWorld tw, other;
    // The body borrows its memory from the other world's pool but belongs to no world yet. Pool
    // and membership are separate matters, so it can join tw and must still go back to the pool it
    // came from.
    QodBody* b = QodBodyCreateInPool(&other.w->bodyPool);
    QodBodyEnable(b); // outside any world: marked enabled, not listed
    EXPECT_EQ(QodBodyGetEnabledTime(b), 0);
    QodWorldInsertBody(tw.w, b);
    EXPECT_EQ(QodWorldGetEnabledBodies(tw.w), 1);
    // The insert reads the enabled mark set earlier and links the body into the second list too,
    // so no further enable call is needed.
    EXPECT_EQ(tw.w->enabledBodyHead, b);
    QodWorldRemoveBody(b);
    EXPECT_EQ(QodWorldGetEnabledBodies(tw.w), 0);
    EXPECT_EQ(QodWorldGetTotalBodies(tw.w), 0);
    // Removal clears the enabled mark as well as the links, so a later insert would bring the body
    // back disabled. The random test below models the same rule.
    EXPECT_FALSE(QodBodyIsEnabled(b));
    // This has to come before the end of the test, where the other world and its pool go away.
    QodBodyDestroyInPool(b, &other.w->bodyPool);
}

TEST(QodWorld, GravityWakesDisabledDynamicBodiesOnly)
{
    TestWorld tw;
    QodBody* dynamic = makeBody(tw.w, 0, 0, 0);
    QodBody* frozen = makeBody(tw.w, 1, 0, 0);
    QodBody* kinematic = makeBody(tw.w, 2, 0, 0);
    QodBodyFreeze(frozen);
    QodBodyMakeKinematic(kinematic);
    // Nothing above enables a body, so the one enabled body counted below was woken by this call.
    // Frozen and kinematic bodies do not respond to gravity and have to stay asleep.
    QodWorldSetGravity(tw.w, 0, 0, -9.80665);
    EXPECT_TRUE(QodBodyIsEnabled(dynamic));
    EXPECT_FALSE(QodBodyIsEnabled(frozen));
    EXPECT_FALSE(QodBodyIsEnabled(kinematic));
    EXPECT_EQ(QodWorldGetEnabledBodies(tw.w), 1);
    QoVector3 g;
    QodWorldGetGravity(tw.w, g);
    // Exact equality holds only if gravity is kept in double precision, as -9.80665 would change
    // on a trip through float.
    EXPECT_EQ(g[2], -9.80665);
}

// Bodies inserted, removed, enabled and disabled at random: the world's two intrusive lists
// always hold exactly what a plain reference says, with consistent back links and counts.
TEST(QodWorld, IntrusiveListsKeepTheirInvariants)
{
    TestWorld tw;
    // The fixed seed gives the same sequence of steps on every run, so the step number printed on
    // failure is enough to reach the same state again.
    std::mt19937 rng(12345);
    // More bodies than the 16 a TestWorld reports as its maximum, so the lists are also exercised
    // past that capacity.
    const int kBodies = 40;
    std::vector<QodBody*> bodies;
    for (int i = 0; i < kBodies; ++i)
        bodies.push_back(QodBodyCreateInPool(&tw.w->bodyPool));
    // The reference model. The enabled flag is tracked for bodies outside the world too, since a
    // mark made there takes effect at the next insert.
    std::vector<bool> inWorld(kBodies, false), enabled(kBodies, false);
    // The forward links are returned by reference so that the address of the link itself can be
    // taken, as is done for the heads passed further down. The back links are plain values.
    auto next = [](QodBody* b) -> QodBody*& { return b->next; };
    auto tome = [](QodBody* b) { return b->tome; };
    auto enext = [](QodBody* b) -> QodBody*& { return b->enabledNext; };
    auto etome = [](QodBody* b) { return b->enabledTome; };
    for (int step = 0; step < 5000; ++step) {
        int i = (int)(rng() % kBodies);
        QodBody* b = bodies[(size_t)i];
        switch (rng() % 4) {
        case 0:
            // Inserting a listed body would be refused with a warning, so the model skips it and
            // keeps the run quiet.
            if (!inWorld[(size_t)i]) {
                QodWorldInsertBody(tw.w, b);
                inWorld[(size_t)i] = true;
            }
            break;
        case 1:
            QodWorldRemoveBody(b); // a body outside any world is left as it is
            // The mark is dropped only when the body really was in the world. For example, a body
            // enabled outside, then removed without effect, then inserted must turn up in the
            // enabled list.
            if (inWorld[(size_t)i])
                enabled[(size_t)i] = false;
            inWorld[(size_t)i] = false;
            break;
        case 2:
            // Valid in and out of the world: a listed body joins the enabled list at once, while
            // one outside is just marked.
            QodBodyEnable(b);
            enabled[(size_t)i] = true;
            break;
        case 3:
            QodBodyDisable(b);
            enabled[(size_t)i] = false;
            break;
        }
        std::vector<QodBody*> all, awake, expectedAll, expectedAwake;
        for (QodBody* e = tw.w->bodyHead; e; e = e->next)
            all.push_back(e);
        for (QodBody* e = tw.w->enabledBodyHead; e; e = e->enabledNext)
            awake.push_back(e);
        for (int k = 0; k < kBodies; ++k) {
            if (inWorld[(size_t)k])
                expectedAll.push_back(bodies[(size_t)k]);
            // Both conditions are needed, because a body marked enabled outside the world is in
            // neither list.
            if (inWorld[(size_t)k] && enabled[(size_t)k])
                expectedAwake.push_back(bodies[(size_t)k]);
        }
        // The order within the lists is no part of what is checked, so both sides are sorted
        // before they are compared as sets.
        std::sort(all.begin(), all.end());
        std::sort(awake.begin(), awake.end());
        std::sort(expectedAll.begin(), expectedAll.end());
        std::sort(expectedAwake.begin(), expectedAwake.end());
        // ASSERT stops at the first step that differs. Later steps would run on a damaged list and
        // hide the cause.
        ASSERT_EQ(all, expectedAll) << "step " << step;
        ASSERT_EQ(awake, expectedAwake) << "step " << step;
        ASSERT_EQ(QodWorldGetTotalBodies(tw.w), (int)all.size());
        ASSERT_EQ(QodWorldGetEnabledBodies(tw.w), (int)awake.size());
        // The sorted comparison sees which bodies are listed but not how they are linked. This
        // walk checks that each back link agrees with the link that leads to the node, starting
        // from the head.
        ASSERT_TRUE(listLinksConsistent(tw.w->bodyHead, &tw.w->bodyHead, next, tome));
        ASSERT_TRUE(listLinksConsistent(tw.w->enabledBodyHead, &tw.w->enabledBodyHead, enext, etome));
    }
    // Each body leaves the lists before its memory returns to the pool, otherwise the lists would
    // still point into freed blocks. The removal does nothing for bodies already outside.
    for (QodBody* b : bodies) {
        QodWorldRemoveBody(b);
        QodBodyDestroyInPool(b, &tw.w->bodyPool);
    }
}

TEST(QodWorld, KinematicArrayMovesTheLastEntryIntoAFreedSlot)
{
    TestWorld tw;
    QodBaseConstraint* c[3];
    for (QodBaseConstraint*& r : c) {
        r = makeRecord(tw.w, QodcHINGE, 13);
        // Asking for the update is what puts the constraint on the array, so the three take the
        // indices 0, 1 and 2 in order of creation.
        QodConstraintSetNeedKinematicUpdate(r, 1);
    }
    EXPECT_EQ(tw.w->kineticConstraintHead->size(), 3u);
    EXPECT_EQ(c[2]->head.kinematicUpdateIndex, 2);
    QodWorldAddKinematicConstraint(tw.w, c[1]); // already listed: nothing
    EXPECT_EQ(tw.w->kineticConstraintHead->size(), 3u);
    // The array goes from c0, c1, c2 to c2, c1: the last entry fills slot 0 and its stored index
    // must change from 2 to 0 with it. A stale index would make a later removal take out the wrong
    // entry.
    QodWorldRemoveKinematicConstraint(c[0]);
    EXPECT_EQ(c[0]->head.kinematicUpdateIndex, -1);
    EXPECT_EQ(c[2]->head.kinematicUpdateIndex, 0);
    EXPECT_EQ((*tw.w->kineticConstraintHead)[0], c[2]);
    EXPECT_EQ(tw.w->kineticConstraintHead->size(), 2u);
    // Removing a constraint from the world also takes it off the array.
    QodWorldRemoveConstraint(c[1]);
    EXPECT_EQ(tw.w->kineticConstraintHead->size(), 1u);
    EXPECT_EQ(QodConstraintGetWorld(c[1]), nullptr);
    // The count covers c0 and c2. Taking c0 off the kinematic array did not take it out of the
    // world.
    EXPECT_EQ(QodWorldGetTotalConstraints(tw.w), 2);
}

TEST(QodWorld, StiffnessAndGainAreStoredAsInverses)
{
    TestWorld tw;
    QodWorld* w = tw.w;
    // DBL_MAX serves as infinite stiffness and must become exactly 0. A plain division would leave
    // a tiny nonzero value of about 5.6e-309.
    QodWorldSetLinearStiffness(w, DBL_MAX);
    EXPECT_EQ(QodWorldGetLinearCompliance(w), 0.0);
    EXPECT_EQ(QodWorldGetLinearStiffness(w), DBL_MAX);
    QodWorldSetAngularStiffness(w, 1e6);
    EXPECT_EQ(QodWorldGetAngularCompliance(w), 1e-6);
    QodWorldSetLinearKineticGain(w, 4);
    EXPECT_EQ(QodWorldGetLinearKineticGain(w), 4.0);
    // The same rule from the other side: a loss of 0 is stored and reads back as a gain of
    // DBL_MAX, with no division by zero.
    QodWorldSetAngularKineticLoss(w, 0);
    EXPECT_EQ(QodWorldGetAngularKineticGain(w), DBL_MAX);
}

TEST(QodWorld, ParametersAndReset)
{
    TestWorld tw;
    QodWorld* w = tw.w;
    // This setter returns the value now in force, while the next one returns the previous value,
    // 20. The two conventions are easy to mix up.
    EXPECT_EQ(QodWorldLCPSetMaxIterations(w, 50), 50);
    EXPECT_EQ(QodWorldLCPGetMaxIterations(w), 50);
    EXPECT_EQ(QodWorldSetCtIterativeSolverMaxIt(w, 7), 20);
    EXPECT_EQ(QodWorldGetCtIterativeSolverMaxIt(w), 7);
    QodWorldLCPSetH5DumpingDesc(w, "first");
    QodWorldLCPSetH5DumpingDesc(w, "second");
    EXPECT_STREQ(w->params.k_params.lcp_parameters.description, "second");
    EXPECT_EQ(QodWorldSetPartitionerCrossGroupingDepth(w, 3), 0);
    EXPECT_EQ(QodWorldGetPartitionerCrossGroupingDepht(w), 3);
    // Switching auto disable off also clears the partition end callback. The reset below has to
    // bring it back.
    QodWorldSetAutoDisable(w, 0);
    EXPECT_EQ(QodWorldGetPartitionEndCallback(w), nullptr);
    QodWorldSetGravity(w, 1, 2, 3);
    QodWorldSetTimeStep(w, 0.005);
    // The reset restores gravity, the iteration limit, the grouping depth and the callback to
    // their defaults but keeps the time step, so 0.005 survives while 50 iterations go back to 35.
    QodWorldReset(w);
    QoVector3 g;
    QodWorldGetGravity(w, g);
    EXPECT_EQ(g[1], 0.0);
    EXPECT_EQ(QodWorldGetTimeStep(w), 0.005);
    EXPECT_EQ(QodWorldLCPGetMaxIterations(w), 35);
    EXPECT_EQ(QodWorldGetPartitionerCrossGroupingDepht(w), 0);
    EXPECT_EQ(QodWorldGetPartitionEndCallback(w), QodAutoDisableLastPartition);
}

TEST(QodWorld, ValidatedSolverSettersKeepTheOldValueWhenRefused)
{
    TestWorld tw;
    QodWorld* w = tw.w;
    MessageCapture capture;
    // Accepted: stored, the previous value returned.
    EXPECT_EQ(QodWorldSetIntegrationModel(w, kQodsStepper), kQodStableStepper);
    EXPECT_EQ(QodWorldGetIntegrationModel(w), kQodsStepper);
    EXPECT_EQ(QodWorldSetLinearSolver(w, kQodVBCholeskySolver), kQodBVBRRTCholeskySolver);
    EXPECT_EQ(QodWorldGetLinearSolver(w), kQodVBCholeskySolver);
    EXPECT_TRUE(capture.warnings.empty());
    // Refused (no such model or factorisation): the old value stays and is still returned.
    EXPECT_EQ(QodWorldSetIntegrationModel(w, (QodStepperModel)7), kQodsStepper);
    EXPECT_EQ(QodWorldGetIntegrationModel(w), kQodsStepper);
    EXPECT_EQ(QodWorldSetLinearSolver(w, kQodDenseSolver), kQodVBCholeskySolver);
    EXPECT_EQ(QodWorldGetLinearSolver(w), kQodVBCholeskySolver);
    // One warning for each of the two refusals, so the getters called in between added none.
    EXPECT_EQ(capture.warnings.size(), 2u);
    // Options carry no index and are always kept.
    EXPECT_EQ(QodWorldSetStepperOptions(w, kQodStepperOneStageCollisions), kQodStepperDefaultOptions);
    EXPECT_EQ(QodWorldGetStepperOptions(w), kQodStepperOneStageCollisions);
}

TEST(QodWorld, ResizeGrowsToTheCounts)
{
    QodWorld* w = QodWorldCreate(1, 1);
    for (int i = 0; i < 5; ++i)
        QodBodyCreate(w);
    // Creating bodies beyond the capacity succeeds but leaves the stated maximum alone. It moves
    // from 1 to 5 only when the resize call runs.
    EXPECT_EQ(QodWorldGetMaxBodies(w), 1);
    QodWorldResizeIfNeeded(w);
    EXPECT_EQ(QodWorldGetMaxBodies(w), 5);
    EXPECT_GE(w->partitionOutput.maxBodies, 5);
    EXPECT_EQ(w->resize, 0);
    QodWorldResize(w, 2, 1); // nothing shrinks
    EXPECT_GE(w->partitionOutput.maxBodies, 5);
    QodWorldDestroy(w);
}

// Counts whose pools cannot be sized, or whose first blocks memory refuses, give no world.
TEST(QodWorld, CreationRefusesCountsThatCannotBeMet)
{
    // The first three rows ask for counts too large to be sized and need no memory cap. The last
    // is a moderate request held under a cap of 64u << 20, or 67108864, which leaves less than 7
    // for each of its ten million bodies.
    const struct {
        unsigned bodies, constraints;
        size_t memoryCap; // 0 for none
    } cases[] = {{1000000000u, 1000000000u, 0}, {1, UINT_MAX, 0}, {UINT_MAX, 1, 0}, {10000000u, 1, 64u << 20}};
    for (const auto& c : cases) {
        MessageCapture messages;
        CappedMemoryTable* cap = c.memoryCap ? new CappedMemoryTable(c.memoryCap) : nullptr;
        QodWorld* w = QodWorldCreate(c.bodies, c.constraints);
        // The cap is lifted as soon as creation returns, so the checks and the destroy call run
        // without it. Deleting a null pointer is harmless for the rows that have none.
        delete cap;
        EXPECT_EQ(w, nullptr) << c.bodies << " " << c.constraints;
        QodWorldDestroy(w);
        ASSERT_FALSE(messages.warnings.empty());
        // The last warning is the one examined, since lower layers may report their own failure
        // first. It must name the call and the refused body count.
        const std::string& text = messages.warnings.back().text;
        EXPECT_NE(text.find("QodWorldCreate"), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(c.bodies)), std::string::npos) << text;
    }
}

// A world made with no room grows as its header says: bodies and constraints are made.
TEST(QodWorld, AWorldWithNoRoomGrows)
{
    // With both counts zero, the very first body and the very first hinge already have to make
    // room for themselves.
    QodWorld* w = QodWorldCreate(0, 0);
    ASSERT_NE(w, nullptr);
    QodBody* bodies[5];
    for (QodBody*& b : bodies) {
        b = QodBodyCreate(w);
        ASSERT_NE(b, nullptr);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(QodHingeCreate(w), nullptr);
    QodWorldDestroy(w);
}

} // namespace

// The host's entry points on a world do nothing for a null one; creation in it gives
// nothing and the destroy functions take null.
TEST(QodWorld, EntryPointsTakeANullWorld)
{
    QodWorld* none = nullptr;
    QodWorldReset(none);
    QodWorldResize(none, 4, 4);
    QodWorldResetDynamics(none);
    QodWorldResetForces(none);
    QodWorldSetGravity(none, 0, 0, -1);
    // Recognisable starting values: the getter must leave the array untouched for a null world, so
    // the 3 is still there afterwards.
    QoReal g[3] = {1, 2, 3};
    QodWorldGetGravity(none, g);
    EXPECT_EQ(g[2], 3);
    QodWorldSetTimeStep(none, 0.01);
    EXPECT_EQ(QodWorldGetTimeStep(none), 0.0);
    QodWorldUpdateKinematicConstraint(none, 0.01);
    QodWorldStep(none, 0.01);
    QodWorldStepOne(none);
    QodWorldIntegrate(none);
    EXPECT_EQ(QodBodyCreate(none), nullptr);
    EXPECT_EQ(QodHingeCreate(none), nullptr);
    // Contacts are handed out as identifiers and not as pointers, so failure shows as the invalid
    // identifier where the other two give null.
    EXPECT_EQ(QodContactCreate(none), QodContactInvalidID);
    QodBodyDestroy(nullptr);
    QodConstraintDestroy(nullptr);
    QodWorldDestroy(nullptr);
}

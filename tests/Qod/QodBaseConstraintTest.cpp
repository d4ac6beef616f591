/*
 * Checks constraint records against a small world: how they are created, given bodies and frames,
 * relaxed, locked, reset and destroyed. Every test builds its own TestWorld, so lists and counters
 * start empty. makeRecord supplies a record of a chosen kind and row count; the tests change it
 * through the QodConstraint functions and read the result through getters as well as straight from
 * head, which holds the list and callback bookkeeping, and bclH, which holds the row data. Body
 * state matters too, because enabling links a record to its bodies and freezing a body changes the
 * pointers in the slots.
 */
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include "Bk/BkConstraint.h"
#include "QodCoupled.h"
#include "QodJoints.h"
#include "QodTestSupport.h"
#include "QodUserConstraint.h"
#include "QodcCouplingBuilders.h"
#include "MessageCapture.h"

namespace {

TEST(QodConstraint, PoolElementHoldsTheLargestKindRecord)
{
    EXPECT_EQ(QodConstraintUnionSize, getQodConstraintUnionSize());
    EXPECT_GE((size_t)QodConstraintUnionSize, sizeof(QodUserConstraint));
    EXPECT_GE((size_t)QodConstraintUnionSize, sizeof(QodContactGear));
    // The limit accessors find every kind's limits directly behind the row header.
    TestWorld tw;
    QodBaseConstraint* hinge = makeRecord(tw.w, QodcHINGE, 13, {kQodLimitTypeAngular});
    EXPECT_EQ(QodConstraintGetLimit(hinge), &((QodHinge*)hinge)->bclHinge.limit);
    // Six limits are requested and the last one is looked up, since a wrong element stride adds up
    // over five steps and shows most clearly there.
    QodBaseConstraint* user = makeRecord(tw.w, QodcUSER, 6, std::vector<QodLimitTypeEnum>(6, kQodLimitTypeLinear));
    EXPECT_EQ(QodConstraintGetIndexedLimit(user, 5), &((QodUserConstraint*)user)->bclUser.limit[5]);
}

TEST(QodConstraint, FreshRecordDefaults)
{
    TestWorld tw;
    QodBaseConstraint* c = makeRecord(tw.w, QodcBSJOINT, 9);
    EXPECT_EQ(c->bclH.n_bodies, 2);
    EXPECT_EQ(c->head.kinematicUpdateIndex, -1);
    EXPECT_EQ(c->head.updateKinematicFunction, QodConstraintUpdateKinematic);
    EXPECT_EQ(c->bclH.lambda[16], 4294967295.0);
    EXPECT_EQ(c->bclH.lower[3], -DBL_MAX);
    EXPECT_EQ(c->bclH.upper[15], DBL_MAX);
    for (int i = 0; i < 6; ++i) {
        const Bk::BkConstraintFriction& f = c->bclH.friction[i];
        EXPECT_FALSE(f.getEnabled());
        EXPECT_EQ(f.getStaticFrictionScale(), 1.0);
        EXPECT_EQ(f.getPartReferenceIndex(), 0);
    }
    EXPECT_FALSE(QodConstraintIsEnabled(c));
    EXPECT_EQ(QodWorldGetTotalConstraints(tw.w), 1);
}

TEST(QodConstraint, EnableNeedsABodyInSlotZeroOrOne)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    QodBaseConstraint* c = makeRecord(tw.w, QodcGEARRATIO, 1);
    // With four bodies slot 2 lies inside the used range, so the refusal below comes from slots 0
    // and 1 being empty and not from an index beyond n_bodies.
    c->bclH.n_bodies = 4;
    QodConstraintSetBody(c, 2, b);
    QodConstraintEnable(c);
    EXPECT_FALSE(QodConstraintIsEnabled(c));
    EXPECT_EQ(b->constraintList, nullptr);
    QodConstraintSetBody(c, 1, b);
    QodConstraintEnable(c);
    EXPECT_TRUE(QodConstraintIsEnabled(c));
    EXPECT_EQ(QodWorldGetEnabledConstraints(tw.w), 1);
    EXPECT_EQ(QodConstraintGetFirst(tw.w), c);
    // The body sits in two slots and gets one list node for each, so the list length counts slots,
    // not constraints. Code that walks the list must expect to meet the same constraint twice.
    int nodes = 0;
    for (QoCListNode* n = b->constraintList; n; n = n->next)
        ++nodes;
    EXPECT_EQ(nodes, 2); // slots 1 and 2
    QodConstraintDisable(c);
    EXPECT_EQ(b->constraintList, nullptr);
    EXPECT_EQ(QodWorldGetEnabledConstraints(tw.w), 0);
    EXPECT_EQ(c->head.cNode[1], nullptr);
}

TEST(QodConstraint, SettingABodyKeepsTheFrameInTheWorld)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 1, 0, 0, 0.5);
    QodBody* b = makeBody(tw.w, 0, 2, 0, -1.0);
    QodBodyEnable(a);
    QodBaseConstraint* c = makeRecord(tw.w, QodcBSJOINT, 9);
    QodConstraintSetBodies(c, a, nullptr);
    QodConstraintBodySetPosition(c, 0, 3, 4, 5);
    QodConstraintBodySetAxis(c, 0, 0, 0, 1);
    QodConstraintSetBody(c, 0, b); // a different body: the frame stays put in the world
    QoVector3 p, axis;
    QodConstraintBodyGetPosition(c, 0, p);
    QodConstraintBodyGetAxis(c, 0, axis);
    EXPECT_NEAR(p[0], 3, 1e-12);
    EXPECT_NEAR(p[1], 4, 1e-12);
    EXPECT_NEAR(p[2], 5, 1e-12);
    EXPECT_NEAR(axis[2], 1, 1e-12);
    // The same body again converts nothing but refreshes the solver pointers.
    QodConstraintEnable(c);
    // Keeps a bitwise copy of slot 0's frame. Converting to world and back could alter the last
    // digits, so memcmp shows that no conversion took place, which a tolerance could not.
    double stored[4][4];
    memcpy(stored, c->bclH.ref[0], sizeof(stored));
    QodBodyFreeze(b);
    QodConstraintSetBody(c, 0, b);
    EXPECT_EQ(memcmp(stored, c->bclH.ref[0], sizeof(stored)), 0);
    // A frozen body gives the slot no body and no velocity pointer, yet r still points at its
    // transform. Code reading a slot must therefore test b and velocity for null on their own and
    // not infer them from r.
    EXPECT_EQ(c->bclH.b[0], nullptr);
    EXPECT_EQ(c->bclH.velocity[0], nullptr);
    EXPECT_EQ(c->bclH.r[0], b->zorBody.tm);
    QodBodyUnFreeze(b);
    EXPECT_EQ(c->bclH.b[0], &b->zorBody);
}

TEST(QodConstraint, FrameAroundAnAxis)
{
    TestWorld tw;
    QodBaseConstraint* c = makeRecord(tw.w, QodcBSJOINT, 9);
    struct Case {
        double x, y, z;
        double expect[3][3];
    } cases[] = {
        {0, 0, 0, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        {0, 1, 0, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        {0, 0, 2, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
    };
    // Row 0 is the normalised axis and rows 1 and 2 complete a right-handed frame: for (0, 0, 2)
    // row 0 is (0, 0, 1), row 1 is (1, 0, 0) and their cross product (0, 1, 0) is row 2. A zero
    // axis falls back to x. No bodies are set, so both slots hold the same world frame.
    for (const Case& k : cases) {
        QodConstraintSetAxis(c, k.x, k.y, k.z);
        for (int slot = 0; slot < 2; ++slot)
            for (int row = 0; row < 3; ++row)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(c->bclH.ref[slot][row][j], k.expect[row][j], 1e-15)
                        << k.x << k.y << k.z << " slot " << slot << " row " << row;
    }
    // Within 1e-7 of unit length the axis is used as given.
    double s = sqrt(1 + 5e-8);
    // The length here is about 1 + 2.5e-8, inside the tolerance, and the exact comparison would
    // fail if the axis were divided by its length. Length 3 lies outside and comes back as exactly
    // 1.
    QodConstraintSetAxis(c, s, 0, 0);
    EXPECT_EQ(c->bclH.ref[0][0][0], s);
    QodConstraintSetAxis(c, 3, 0, 0);
    EXPECT_EQ(c->bclH.ref[0][0][0], 1.0);
}

TEST(QodConstraint, AxesStoredInTheBodyFrame)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 0, 0, 0, M_PI / 2);
    QodBaseConstraint* c = makeRecord(tw.w, QodcUNIVERSAL, 14);
    QodConstraintSetBodies(c, a, nullptr);
    QodConstraintSetAxes(c, 1, 0, 0, 0, 2, 0);
    QoVector3 p, s, rel, relS;
    QodConstraintGetAxes(c, p, s); // slot 1 is the world
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(s[1], 1.0);
    QodConstraintBodyGetAxesRel(c, 0, rel, relS);
    EXPECT_NEAR(rel[1], -1.0, 1e-12); // world x seen from a body turned a quarter about z
    QodConstraintBodyGetAxes(c, 0, p, s);
    EXPECT_NEAR(p[0], 1.0, 1e-12);
    EXPECT_NEAR(((QodUniversal*)c)->bclUniversal.axis1_dot_axis2, 0.0, 1e-15);
    // (1, 1, 0) is normalised before the product is taken: 1/√2 · 1 = sqrt(0.5), about 0.7071. The
    // stored product has to be refreshed by this call, or the 0 from the perpendicular pair above
    // would remain.
    QodConstraintSetAxes(c, 1, 1, 0, 1, 0, 0);
    EXPECT_NEAR(((QodUniversal*)c)->bclUniversal.axis1_dot_axis2, sqrt(0.5), 1e-12);
}

TEST(QodConstraint, RelaxationRefusesZeroStiffness)
{
    TestWorld tw;
    QodBaseConstraint* c = makeRecord(tw.w, QodcHINGE, 13);
    {
        MessageCapture capture;
        // Both entry points refuse zero and warn under their own name. The refusal covers the
        // whole call: the damping of 5 passed here is not stored either, as the getter below
        // shows.
        QodConstraintRelaxConstraint(c, 2, 0.0, 5, 6);
        QodConstraintSetRelaxConstraintStiffness(c, 2, 0.0);
        ASSERT_EQ(capture.warnings.size(), 2u);
        EXPECT_EQ(capture.warnings[0].text,
                  "QodConstraintRelaxConstraint: A constraint can't be relaxed with zero stiffness.\n");
        EXPECT_EQ(capture.warnings[1].text,
                  "QodConstraintSetRelaxConstraintStiffness: A constraint can't be relaxed with zero stiffness.\n");
    }
    EXPECT_FALSE(QodConstraintIsConstraintRelaxed(c, 2));
    EXPECT_EQ(QodConstraintGetRelaxConstraintDamping(c, 2), 0.0);
    QodConstraintRelaxConstraint(c, 2, DBL_MAX, 5, 6);
    EXPECT_TRUE(QodConstraintIsConstraintRelaxed(c, 2));
    // DBL_MAX stiffness is stored as compliance 0, yet the row still counts as relaxed and the
    // getter returns DBL_MAX. Relaxation is thus a state of its own and cannot be deduced from a
    // non-zero compliance.
    EXPECT_EQ(c->bclH.compliance[2], 0.0);
    double k, d, l;
    QodConstraintGetRelaxConstraint(c, 2, &k, &d, &l);
    EXPECT_EQ(k, DBL_MAX);
    EXPECT_EQ(d, 5.0);
    EXPECT_EQ(l, 6.0);
    QodConstraintSetRelaxConstraintStiffness(c, 2, 1000);
    EXPECT_EQ(QodConstraintGetRelaxConstraintStiffness(c, 2), 1000.0);
}

TEST(QodConstraint, LockingSwapsTheRowBuilder)
{
    TestWorld tw;
    struct NamedConstraint : Bk::BkConstraint {
        const char* getClassName() const override { return "NamedConstraint"; }
    } owner;
    owner.setName("diff");
    struct Case {
        int tag, maxRows;
        bool lockable;
    } cases[] = {{QodcHINGE, 13, true},
                 {QodcDIFFERENTIAL, 1, false},
                 {QodcUSER, 16, false},
                 {QodcMOTORJOINT, 2, false},
                 {QodcA2P3JOINT, 16, true},
                 {QodcSUMDISTANCE, 8, false},
                 {QodcGENERICCONSTRAINT, 13, false}};
    for (const Case& k : cases) {
        QodBaseConstraint* c = makeRecord(tw.w, k.tag, k.maxRows);
        c->head.mConstraint = &owner;
        QodcAddConstraintFn own = c->head.bclFunction;
        MessageCapture capture;
        EXPECT_EQ(QodConstraintLockConstraint(c), k.lockable ? 1 : 0) << k.tag;
        EXPECT_EQ(QodConstraintIsLockedConstraint(c), k.lockable) << k.tag;
        if (!k.lockable) {
            ASSERT_EQ(capture.warnings.size(), 1u);
            EXPECT_EQ(capture.warnings[0].text, "QodConstraintLockConstraint: diff not supported on this constraint\n");
            EXPECT_EQ(c->head.bclFunction, own);
        }
        QodConstraintUnlockConstraint(c);
        EXPECT_FALSE(QodConstraintIsLockedConstraint(c));
    }
    QodBaseConstraint* hinge = makeRecord(tw.w, QodcHINGE, 13);
    QodConstraintLockConstraint(hinge);
    EXPECT_EQ(hinge->head.bclFunction, QodcAddLockJoint);
    QodConstraintUnlockConstraint(hinge);
    EXPECT_EQ(hinge->head.bclFunction, QodcAddHinge);
    // A reset unlocks too.
    QodConstraintLockConstraint(hinge);
    BaseConstraintReset(hinge);
    EXPECT_EQ(hinge->head.bclFunction, QodcAddHinge);
    // A locked record of a kind that cannot be locked warns on unlock; its builder stays.
    QodBaseConstraint* sum = makeRecord(tw.w, QodcSUMDISTANCE, 1);
    // Written by hand because QodConstraintLockConstraint refuses this kind, so the state can't be
    // reached through it.
    sum->head.bclFunction = QodcAddLockJoint;
    MessageCapture capture;
    QodConstraintUnlockConstraint(sum);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text, "QodConstraintUnlockConstraint: '(unnamed)' constraint is not lockable.\n");
    EXPECT_EQ(sum->head.bclFunction, QodcAddLockJoint);
}

TEST(QodConstraint, StrongestBodyRules)
{
    TestWorld tw;
    QodGroupingGet(tw.w, 1)->strength = 5;
    QodBody* a = makeBody(tw.w, 0, 0, 0);
    QodBody* b = makeBody(tw.w, 1, 0, 0);
    QodBodySetUserGroup(a, 0);
    QodBodySetUserGroup(b, 0);
    QodBaseConstraint* c = makeRecord(tw.w, QodcBSJOINT, 9);
    QodConstraintSetBodies(c, a, b);
    EXPECT_EQ(QodConstraintFindStrongestBody(c), nullptr); // equal strengths
    QodBodySetUserGroup(b, 1);
    EXPECT_EQ(QodConstraintFindStrongestBody(c), b);
    QodBodyFreeze(a); // a body that is not dynamic wins whatever the strengths
    EXPECT_EQ(QodConstraintFindStrongestBody(c), a);
    QodBodyUnFreeze(a);
    // Acts like the frozen case, but for this constraint alone: a wins although b's group has
    // strength 5. QodConstraintUpdateStrongestBody leaves its result in bclH.strongestBody, where
    // Find hands it back as a return value.
    c->bclH.bodySeenAsKinematic = a;
    QodConstraintUpdateStrongestBody(c);
    EXPECT_EQ(c->bclH.strongestBody, a);
    c->bclH.bodySeenAsKinematic = nullptr;
    QodBodySetUserGroup(a, 7); // a group without a grouping counts as strength 0
    EXPECT_EQ(QodConstraintFindStrongestBody(c), b);
    QodConstraintSetBodies(c, nullptr, nullptr);
    EXPECT_EQ(QodConstraintFindStrongestBody(c), nullptr);
}

TEST(QodConstraint, EnableBodiesIfMovingWakesAllButTheStrongest)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 0, 0, 0);
    QodBody* b = makeBody(tw.w, 1, 0, 0);
    QodBaseConstraint* c = makeRecord(tw.w, QodcBSJOINT, 9);
    QodConstraintSetBodies(c, a, b);
    QodConstraintEnableBodiesIfMoving(c); // nobody moves
    EXPECT_FALSE(QodBodyIsEnabled(a));
    EXPECT_FALSE(QodBodyIsEnabled(b));
    // No velocity is set. An enabled body counts as moving while it is inside its alive window, so
    // enabling a is enough to have b woken.
    QodBodyEnable(a);
    QodConstraintEnableBodiesIfMoving(c);
    EXPECT_TRUE(QodBodyIsEnabled(b));
}

TEST(QodConstraint, ResetKeepsKindStateAndClearsUsedSlots)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 0, 0, 0);
    QodBaseConstraint* c = makeRecord(tw.w, QodcBSJOINT, 9);
    // Setting this on one friction entry also raises hasProportionalFriction on the record. The
    // reset clears the entry but not the record's flag, so afterwards the flag can be true with no
    // proportional entry left.
    c->bclH.friction[1].setProportional(true);
    EXPECT_TRUE(c->bclH.hasProportionalFriction);
    QodConstraintSetBodies(c, a, nullptr);
    QodConstraintBodySetPosition(c, 0, 1, 2, 3);
    c->bclH.ref[3][3][0] = 9.0; // an unused slot
    c->bclH.lambda[2] = 4.0;
    QodConstraintRelaxConstraint(c, 1, 10, 1, 1);
    BaseConstraintReset(c);
    EXPECT_TRUE(c->bclH.hasProportionalFriction);
    EXPECT_FALSE(c->bclH.friction[1].getProportional());
    EXPECT_EQ(c->bclH.n_bodies, 2);
    EXPECT_EQ(c->head.body[0], nullptr);
    EXPECT_EQ(c->bclH.ref[0][3][0], 0.0);
    EXPECT_EQ(c->bclH.ref[0][0][0], 1.0);
    // With n_bodies at 2 the reset goes over slots 0 and 1, so the 9.0 in slot 3 survives. A reset
    // promises no default values beyond n_bodies.
    EXPECT_EQ(c->bclH.ref[3][3][0], 9.0);
    EXPECT_EQ(c->bclH.lambda[2], 0.0);
    EXPECT_FALSE(QodConstraintIsConstraintRelaxed(c, 1));
}

TEST(QodConstraint, DestroyingTwiceDoesNothingTheSecondTime)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 0, 0, 0);
    QodBaseConstraint* c = makeRecord(tw.w, QodcBSJOINT, 9);
    QodConstraintSetBodies(c, a, nullptr);
    QodConstraintEnable(c);
    QodConstraintDestroy(c);
    EXPECT_EQ(a->constraintList, nullptr);
    EXPECT_EQ(QodWorldGetTotalConstraints(tw.w), 0);
    EXPECT_EQ(QodWorldGetEnabledConstraints(tw.w), 0);
    EXPECT_EQ(c->bclH.tag, -1);
    // Tag -1 marks the record as gone, and the repeated calls change nothing. If they counted
    // again, the total would drop from 0 to -1. Reading c here relies on the pool leaving the
    // element's memory in place.
    QodConstraintDestroy(c);
    QodConstraintDestroyInPool(c, &tw.w->constraintPool);
    EXPECT_EQ(QodWorldGetTotalConstraints(tw.w), 0);
    EXPECT_EQ(tw.w->constraintPool.totalElementCount, 0);
}

TEST(QodConstraint, NeedKinematicUpdateListsTheRecord)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 0, 0, 0);
    QodBaseConstraint* c = makeRecord(tw.w, QodcHINGE, 13);
    QodConstraintSetBodies(c, a, nullptr);
    // The record is listed at once, although it has not been enabled yet; the index is its
    // position in the world's list and -1 means not listed.
    QodConstraintSetNeedKinematicUpdate(c, 1);
    EXPECT_EQ(c->head.kinematicUpdateIndex, 0);
    QodConstraintDisable(c); // disabling takes it off
    EXPECT_EQ(c->head.kinematicUpdateIndex, -1);
    QodConstraintEnable(c); // enabling puts it back
    EXPECT_EQ(c->head.kinematicUpdateIndex, 0);
    QodConstraintSetNeedKinematicUpdate(c, 0);
    EXPECT_EQ(tw.w->kineticConstraintHead->size(), 0u);
}

TEST(QodConstraint, ResultReaders)
{
    TestWorld tw;
    QodBaseConstraint* c = makeRecord(tw.w, QodcHINGE, 13);
    struct Case {
        int flags, limit, override;
    } cases[] = {{0, 0, 0}, {3, 1, 0}, {5, -1, 0}, {24, 0, 1}, {40, 0, 1}, {32, 0, -1}, {16, 0, 1}};
    for (const Case& k : cases) {
        // Both readers decode the same word from different bits. 3 = 1 + 2 gives limit 1 and 5 = 1
        // + 4 gives limit -1, neither with an override. 32 alone gives override -1, but with 8
        // added (40) it gives 1, while 16 gives 1 with or without the 8.
        c->bclH.dynamic_flags[4] = k.flags;
        EXPECT_EQ(QodConstraintForceLimitReached(c, 4), k.limit) << k.flags;
        EXPECT_EQ(QodConstraintComplianceOverride(c, 4), k.override) << k.flags;
    }
}

} // namespace

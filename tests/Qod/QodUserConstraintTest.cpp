/*
 * Checks the records of two constraint kinds as their create functions leave them, and how each is
 * tied to code or data supplied from outside. A user record stores a row function and a data
 * pointer, which are read back through getters and through the base record. A generic record holds
 * a pointer to a Bk object and passes the kinematic update on to it.
 */
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include "Bk/BkGenericConstraint.h"
#include "MessageCapture.h"
#include "QodUserConstraint.h"
#include "QodWorld.h"

namespace {
// Only its address matters here: no test in this file steps the world.
int rows(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
} // namespace

TEST(QodUserConstraint, NewRecordHasNoFunctionAndAFreeMotorisedSixthCoordinate)
{
    QodWorld* w = QodWorldCreate(2, 2);
    QodUserConstraint* u = QodUserConstraintCreate(w);
    ASSERT_NE(u, nullptr);
    QodBaseConstraint* c = (QodBaseConstraint*)u;
    EXPECT_EQ(c->bclH.tag, QodcUSER);
    // Code that enables such a record sets max_rows itself first, as linkWithoutRows does with 1.
    EXPECT_EQ(c->bclH.max_rows, -1);
    EXPECT_EQ(QodUserConstraintGetFunction(u), nullptr);
    EXPECT_EQ(c->head.iNumLimits, 6);
    const QodcLimit& l = u->bclUser.limit[5];
    EXPECT_EQ(l.type, kQodLimitTypeAngular);
    EXPECT_EQ(l.coord, 2);
    EXPECT_EQ(l.currentLimitState, kQodLimitActive);
    EXPECT_EQ(l.motor_desired_vel, 20.0);
    EXPECT_EQ(l.limit[0].stop, -M_PI);
    EXPECT_EQ(l.limit[1].stop, M_PI);
    EXPECT_EQ(u->bclUser.limit[1].type, kQodLimitTypeLinear);
    EXPECT_EQ(u->bclUser.constraintState[5], kMotorized);
    EXPECT_EQ(u->bclUser.enumParameterType[5], kConstraintRot2);

    QodUserConstraintSetFunction(u, rows);
    EXPECT_EQ(QodUserConstraintGetFunction(u), rows);
    // The base record must hold the same pointer as the getter returns.
    EXPECT_EQ(c->head.bclFunction, rows);
    int data = 0;
    QodUserConstraintSetConstraintData(u, &data);
    EXPECT_EQ(QodUserConstraintGetConstraintData(u), &data);
    {
        // Captures messages during the lock call, which is expected to return 0 for this kind; the
        // braces end the capture right after it.
        MessageCapture quiet;
        EXPECT_EQ(QodConstraintLockConstraint(c), 0);
    }
    QodWorldDestroy(w);
}

namespace {
struct PlainGeneric : Bk::BkGenericConstraint {
    PlainGeneric() : Bk::BkGenericConstraint(2, 4) {}
    void update(ConstraintInternal*) override {}
};
// Sums the steps it is given, so the total shows both that a call arrived and with which h.
struct CountingGeneric : PlainGeneric {
    double total = 0;
    void updateKinematic(double h) override { total += h; }
};
} // namespace

TEST(QodGenericConstraint, RecordForwardsTheKinematicUpdateToItsObject)
{
    QodWorld* w = QodWorldCreate(2, 2);
    QodGenericConstraint* g = QodGenericConstraintCreate(w);
    ASSERT_NE(g, nullptr);
    QodBaseConstraint* c = (QodBaseConstraint*)g;
    EXPECT_EQ(c->bclH.tag, QodcGENERICCONSTRAINT);
    EXPECT_EQ(c->bclH.max_rows, 13);
    EXPECT_EQ(c->bclH.n_bodies, 6);
    EXPECT_EQ(c->head.iNumLimits, 0);
    EXPECT_EQ(QodWorldGetTotalConstraints(w), 1);
    // Without an object, and with one that does not override the update, nothing happens.
    QodGenericConstraintUpdateKinematic(c, 0.5);
    PlainGeneric plain;
    QodGenericConstraintSetBkPointer(g, &plain);
    QodGenericConstraintUpdateKinematic(c, 0.5);
    // Declared in the test body, so it outlives the world destroyed below and the record's pointer
    // to it stays valid until then.
    CountingGeneric counting;
    QodGenericConstraintSetBkPointer(g, &counting);
    // Called through the record's own function pointer, which shows that create installed it. The
    // total is 0.25 because the two earlier updates of 0.5 never reached this object.
    c->head.updateKinematicFunction(c, 0.25);
    EXPECT_EQ(counting.total, 0.25);
    QodWorldDestroy(w);
}

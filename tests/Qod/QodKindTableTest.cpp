/*
 * Takes every constraint kind through create, lock, unlock and reset, and checks that the record
 * still describes that kind whenever its rows should be its own. The KIND macro turns one line of
 * kKindCases into a KindCase holding the kind's functions and expected values, and expectOwnKind
 * compares a record with it. The loop also checks that kinds which cannot be locked refuse with a
 * warning and stay unchanged. Each constraint is destroyed at the end of its pass, so no two exist
 * at once.
 */
#include <gtest/gtest.h>

#include "QodContact.h"
#include "QodCoupled.h"
#include "QodJoints.h"
#include "QodRPROJoint.h"
#include "QodTestSupport.h"
#include "QodUserConstraint.h"
#include "QodWheels.h"
#include "QodcContactBuilder.h"
#include "QodcCouplingBuilders.h"
#include "QodcWinchBuilders.h"
#include "MessageCapture.h"

namespace {

// What each kind's own create function must give, written out here apart from the kind
// table, so that an entry of the table that describes another kind shows.
struct KindCase {
    const char* name;
    int tag;
    QodBaseConstraint* (*create)(QodWorld*);
    void (*reset)(QodBaseConstraint*);
    QodcAddConstraintFn builder;
    // Expected max_rows, n_bodies and iNumLimits. The user kind expects -1 rows, so rows has to
    // stay signed.
    int rows, bodies, limits;
    // Stated for each kind because the row count alone does not decide it: Contact is lockable
    // with 6 rows, while GenericConstraint is not with 13.
    bool lockable;
};

// Pastes Name into the Qod...Create and Qod...Reset function names. The lambdas capture nothing,
// so they convert to plain function pointers, and they hide that some kinds use their own pointer
// type instead of QodBaseConstraint. The decltype names the type Create returns, without calling
// it, and the reset argument is cast to that type.
#define KIND(Name, tag, builder, rows, bodies, limits, lockable)                                                       \
    {                                                                                                                  \
#Name,                                                                                                           \
     tag,                                                                                                             \
     [](QodWorld* w) { return (QodBaseConstraint*)Qod##Name##Create(w); },                                            \
     [](QodBaseConstraint* c) { Qod##Name##Reset(reinterpret_cast<decltype(Qod##Name##Create(nullptr))>(c)); },       \
     builder,                                                                                                         \
     rows,                                                                                                            \
     bodies,                                                                                                          \
     limits,                                                                                                          \
     lockable     \
    }

// The numbers after the builder are rows, bodies and limits: Hinge has 13 rows, 2 bodies and 1
// limit.
const KindCase kKindCases[] = {
    KIND(BSJoint, QodcBSJOINT, QodcAddBSJoint, 9, 2, 0, true),
    KIND(Hinge, QodcHINGE, QodcAddHinge, 13, 2, 1, true),
    KIND(Prismatic, QodcPRISMATIC, QodcAddPrismatic, 13, 2, 1, true),
    KIND(CarWheel2, QodcCARWHEEL2, QodcAddCarWheel2, 14, 2, 3, true),
    KIND(WheelConstraint, QodcWHEELCONSTRAINT, QodcAddWheelConstraint, 14, 2, 4, true),
    KIND(Contact, QodcCONTACT, QodcAddContact, 6, 2, 0, true),
    KIND(FixedPath, QodcFIXEDPATH, QodcAddFixedPath, 9, 2, 0, true),
    KIND(RPROJoint, QodcRPROJOINT, QodcAddRPROJoint, 12, 2, 0, true),
    KIND(Universal, QodcUNIVERSAL, QodcAddUniversal, 14, 2, 2, true),
    KIND(Homokinetic, QodcHOMOKINETIC, QodcAddHomokinetic, 10, 2, 0, true),
    KIND(Linear1, QodcLINEAR1, QodcAddLinear1, 7, 2, 0, true),
    KIND(Linear2, QodcLINEAR2, QodcAddLinear2, 8, 2, 0, true),
    KIND(Linear3, QodcLINEAR3, QodcAddLinear3, 10, 2, 0, true),
    KIND(Angular3, QodcANGULAR3, QodcAddAngular3, 9, 2, 0, true),
    KIND(Spring, QodcSPRING, QodcAddSpring, 7, 2, 1, true),
    KIND(ConeLimit, QodcCONELIMIT, QodcAddConeLimit, 7, 2, 0, true),
    // Kinds of at most five rows are not locked: the lock joint writes six.
    KIND(GearRatio, QodcGEARRATIO, QodcAddGearRatio, 1, 4, 0, false),
    KIND(ContactGear, QodcCONTACTGEAR, QodcAddContactGear, 1, 2, 0, false),
    KIND(ScrewJoint, QodcSCREWJOINT, QodcAddScrewJoint, 1, 4, 0, false),
    KIND(WinchJoint, QodcWINCHJOINT, QodcAddWinchJoint, 2, 4, 0, false),
    KIND(DoubleWinchJoint, QodcDOUBLEWINCHJOINT, QodcAddDoubleWinchJoint, 1, 2, 0, false),
    KIND(SumDistance, QodcSUMDISTANCE, QodcAddSumDistance, 1, 6, 0, false),
    KIND(Cylindrical, QodcCYLINDRICAL, QodcAddCylindrical, 14, 2, 2, true),
    KIND(Distance, QodcDISTANCE, QodcAddDistance, 7, 2, 0, true),
    KIND(DoubleHinge, QodcDOUBLEHINGE, QodcAddDoubleHinge, 8, 2, 3, true),
    KIND(DifferentialJoint, QodcDIFFERENTIAL, QodcAddDifferential, 1, 6, 0, false),
    KIND(CoupledDistance, QodcCOUPLEDDISTANCE, QodcAddCoupledDistance, 1, 3, 0, false),
    KIND(A1P3Joint, QodcA1P3JOINT, QodcAddA1P3Joint, 16, 2, 4, true),
    KIND(A2P3Joint, QodcA2P3JOINT, QodcAddA2P3Joint, 16, 2, 5, true),
    KIND(MotorJoint, QodcMOTORJOINT, QodcAddMotorJoint, 2, 2, 1, false),
    // The host installs the user kind's rows: it has none of its own.
    KIND(UserConstraint, QodcUSER, nullptr, -1, 2, 6, false),
    KIND(GenericConstraint, QodcGENERICCONSTRAINT, QodcAddGenericConstraint, 13, 6, 0, false),
};

#undef KIND

// A kind added to the enumeration stops the build until a line is added here. Only the number of
// cases is compared, so a tag listed twice in place of another would still compile.
static_assert(sizeof kKindCases / sizeof kKindCases[0] == QodcJointTypeCount, "a case for every kind");

// Uses EXPECT throughout, so one call reports every field that differs; the stage text tells which
// of the three calls failed.
void expectOwnKind(const QodBaseConstraint* c, const KindCase& k, const char* stage)
{
    EXPECT_EQ(c->bclH.tag, k.tag) << k.name << " " << stage;
    EXPECT_EQ(c->head.bclFunction, k.builder) << k.name << " " << stage;
    EXPECT_EQ(c->bclH.max_rows, k.rows) << k.name << " " << stage;
    EXPECT_EQ(c->bclH.n_bodies, k.bodies) << k.name << " " << stage;
    EXPECT_EQ(c->head.iNumLimits, k.limits) << k.name << " " << stage;
}

} // namespace

// Every kind through create, lock, unlock and reset: each stage that restores the rows
// restores the kind's own builder and row bound, not another kind's.
TEST(QodKindTable, EveryKindKeepsItsOwnRowsThroughLockUnlockAndReset)
{
    TestWorld tw;
    for (const KindCase& k : kKindCases) {
        QodBaseConstraint* c = k.create(tw.w);
        ASSERT_NE(c, nullptr) << k.name;
        expectOwnKind(c, k, "after create");

        // Created anew on each pass, so the count below covers only this kind's first lock: none
        // when it succeeds, one when it is refused.
        MessageCapture capture;
        EXPECT_EQ(QodConstraintLockConstraint(c), k.lockable ? 1 : 0) << k.name;
        EXPECT_EQ(QodConstraintIsLockedConstraint(c), k.lockable ? 1 : 0) << k.name;
        EXPECT_EQ(capture.warnings.size(), k.lockable ? 0u : 1u) << k.name;
        // Also called on kinds whose lock was refused; for them it must change nothing.
        QodConstraintUnlockConstraint(c);
        expectOwnKind(c, k, "after unlock");

        // Locked again so that the reset, not the unlock, has to bring back the kind's own builder
        // and row bound. A kind that cannot be locked is refused a second time, after the warnings
        // were counted.
        QodConstraintLockConstraint(c);
        k.reset(c);
        expectOwnKind(c, k, "after reset");
        // The reset clears the locked state as well as the rows.
        EXPECT_FALSE(QodConstraintIsLockedConstraint(c)) << k.name;
        QodConstraintDestroy(c);
    }
}

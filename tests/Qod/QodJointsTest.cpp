/*
 * Checks the joint kinds that share the QodBaseConstraint record: what creation writes into it,
 * what a reset puts back, and how the per-kind accessors read and write it. The table returned by
 * kinds() pairs each kind's create and reset functions with the values expected in the record, and
 * two tests loop over it; the rest look closely at single kinds. Every kind is handled through a
 * QodBaseConstraint pointer and cast to its own type only to reach fields the common functions do
 * not expose. Each test builds its own world, apart from the pool test, which needs none.
 */
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <vector>

#include "QodJoints.h"
#include "QodTestSupport.h"
#include "MessageCapture.h"

namespace {

// The three values that say which coordinate a limit measures. They are compared field by field
// with the limit at the same index in the joint.
struct LimitExpect {
    QodLimitTypeEnum type;
    // Usually counts from 0 within a type; the Spring entry expects -1, while the distance limit
    // of DoubleHinge expects 0.
    int coord;
    int bodyRef;
};

// What each plain kind's creation must leave in the record.
struct KindCase {
    const char* name;
    QodBaseConstraint* (*create)(QodWorld*);
    void (*reset)(QodBaseConstraint*);
    int tag;
    // Must equal bclH.max_rows exactly; it is not an upper estimate.
    int maxRows;
    QodcAddConstraintFn builder;
    // Order matters: entry i is checked against the limit at index i, and the size must equal what
    // QodConstraintGetLimitCount reports.
    std::vector<LimitExpect> limits;  // the counted limits
    // Indexes from 0 to 5. An index left out is expected to refer to body 0, so an empty list
    // means all six do.
    std::vector<int> frictionOnBody1; // friction records measured in body 1's frame
};

// Short names for the two limits that recur in the table: coordinate 0, angular or linear,
// referred to body 0.
const LimitExpect A00 = {kQodLimitTypeAngular, 0, 0};
const LimitExpect L00 = {kQodLimitTypeLinear, 0, 0};

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid for the whole run. Its size also serves as the expected number of constraints in a world,
// so each entry's create function has to add exactly one.
const std::vector<KindCase>& kinds()
{
    // Each entry gives name, create, reset, tag, row bound, builder, limits, then friction
    // indexes. For Hinge this means 13 rows, one angular limit with bodyRef 1, and friction record
    // 3 as the only one of six referred to body 1.
    static const std::vector<KindCase> k = {
        {"BSJoint", QodBSJointCreate, QodBSJointReset, QodcBSJOINT, 9, QodcAddBSJoint, {}, {}},
        {"Hinge", QodHingeCreate, QodHingeReset, QodcHINGE, 13, QodcAddHinge, {{kQodLimitTypeAngular, 0, 1}}, {3}},
        {"Prismatic", QodPrismaticCreate, QodPrismaticReset, QodcPRISMATIC, 13, QodcAddPrismatic, {L00}, {}},
        {"Universal",
         QodUniversalCreate,
         QodUniversalReset,
         QodcUNIVERSAL,
         14,
         QodcAddUniversal,
         {A00, {kQodLimitTypeAngular, 1, 1}},
         {4}},
        {"Homokinetic", QodHomokineticCreate, QodHomokineticReset, QodcHOMOKINETIC, 10, QodcAddHomokinetic, {}, {}},
        {"Linear1", QodLinear1Create, QodLinear1Reset, QodcLINEAR1, 7, QodcAddLinear1, {}, {}},
        {"Linear2", QodLinear2Create, QodLinear2Reset, QodcLINEAR2, 8, QodcAddLinear2, {}, {}},
        {"Linear3", QodLinear3Create, QodLinear3Reset, QodcLINEAR3, 10, QodcAddLinear3, {}, {}},
        {"Angular3", QodAngular3Create, QodAngular3Reset, QodcANGULAR3, 9, QodcAddAngular3, {}, {}},
        {"Spring", QodSpringCreate, QodSpringReset, QodcSPRING, 7, QodcAddSpring, {{kQodLimitTypeDistance, -1, 0}}, {}},
        {"ConeLimit", QodConeLimitCreate, QodConeLimitReset, QodcCONELIMIT, 7, QodcAddConeLimit, {}, {}},
        {"Cylindrical",
         QodCylindricalCreate,
         QodCylindricalReset,
         QodcCYLINDRICAL,
         14,
         QodcAddCylindrical,
         {L00, A00},
         {}},
        {"Distance", QodDistanceCreate, QodDistanceReset, QodcDISTANCE, 7, QodcAddDistance, {}, {}},
        {"DoubleHinge",
         QodDoubleHingeCreate,
         QodDoubleHingeReset,
         QodcDOUBLEHINGE,
         8,
         QodcAddDoubleHinge,
         {{kQodLimitTypeDistance, 0, 0}, A00, {kQodLimitTypeAngular, 0, 1}},
         {}},
        {"A1P3Joint",
         QodA1P3JointCreate,
         QodA1P3JointReset,
         QodcA1P3JOINT,
         16,
         QodcAddA1P3Joint,
         {A00, L00, {kQodLimitTypeLinear, 1, 0}, {kQodLimitTypeLinear, 2, 0}},
         {}},
        {"A2P3Joint",
         QodA2P3JointCreate,
         QodA2P3JointReset,
         QodcA2P3JOINT,
         16,
         QodcAddA2P3Joint,
         {A00, {kQodLimitTypeAngular, 1, 1}, L00, {kQodLimitTypeLinear, 1, 0}, {kQodLimitTypeLinear, 2, 0}},
         {4}},
        {"MotorJoint", QodMotorJointCreate, QodMotorJointReset, QodcMOTORJOINT, 2, QodcAddMotorJoint, {A00}, {}},
    };
    return k;
}

// Linear search of the short index list; with an empty list the answer is false for every friction
// index.
bool onBody1(const KindCase& k, int friction)
{
    for (int f : k.frictionOnBody1) {
        if (f == friction)
            return true;
    }
    return false;
}

TEST(QodJoints, CreationSetsEveryKindsIdentityLimitsAndFrictionFrames)
{
    TestWorld tw;
    for (const KindCase& k : kinds()) {
        SCOPED_TRACE(k.name);
        QodBaseConstraint* c = k.create(tw.w);
        // Fatal on failure, because the lines below dereference the joint.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->head.world, tw.w);
        EXPECT_EQ(c->bclH.tag, k.tag);
        EXPECT_EQ(c->bclH.max_rows, k.maxRows);
        EXPECT_EQ(c->bclH.n_bodies, 2);
        EXPECT_EQ(c->head.bclFunction, k.builder);
        // These three callbacks are the same for all the kinds in the table; only the builder
        // differs.
        EXPECT_EQ(c->head.setBodyFunc, BaseConstraintSetBodies);
        EXPECT_EQ(c->head.setAxisFunc, BaseConstraintSetAxis);
        EXPECT_EQ(c->head.updateKinematicFunction, QodConstraintUpdateKinematic);
        // Fatal on a mismatch: the loop fetches limits by index and dereferences the result, so
        // the count has to be right first.
        ASSERT_EQ(QodConstraintGetLimitCount(c), (int)k.limits.size());
        for (size_t i = 0; i < k.limits.size(); ++i) {
            const QodcLimit* l = QodConstraintGetIndexedLimit(c, (int)i);
            EXPECT_EQ(l->type, k.limits[i].type);
            EXPECT_EQ(l->coord, k.limits[i].coord);
            EXPECT_EQ(l->bodyRef, k.limits[i].bodyRef);
            // A new limit has its stops at the ends of the double range, which leaves the
            // coordinate unbounded until a stop is set.
            EXPECT_EQ(l->limit[0].stop, -DBL_MAX);
            EXPECT_EQ(l->limit[1].stop, DBL_MAX);
            EXPECT_EQ(l->currentLimitState, kQodLimitInactive);
        }
        for (int f = 0; f < 6; ++f) {
            // For Universal, only friction 4 gives 1 here; records 0 to 3 and 5 give 0.
            EXPECT_EQ(c->bclH.friction[f].getPartReferenceIndex(), onBody1(k, f) ? 1 : 0) << "friction " << f;
        }
    }
    // No joint is destroyed in the loop, so the world must hold one for each table entry.
    EXPECT_EQ(QodWorldGetTotalConstraints(tw.w), (int)kinds().size());
}

TEST(QodJoints, KindsWithLinearRowsStartOnTheWorldAxes)
{
    TestWorld tw;
    // In linearAxisReferenceBody, -1 selects the world axes, while 0 or 1 would name a body. The
    // field lies in each kind's own part of the record, hence the casts.
    EXPECT_EQ(((QodBSJoint*)QodBSJointCreate(tw.w))->bclBSJoint.linearAxisReferenceBody, -1);
    EXPECT_EQ(((QodHinge*)QodHingeCreate(tw.w))->bclHinge.linearAxisReferenceBody, -1);
    EXPECT_EQ(((QodUniversal*)QodUniversalCreate(tw.w))->bclUniversal.linearAxisReferenceBody, -1);
    EXPECT_EQ(((QodHomokinetic*)QodHomokineticCreate(tw.w))->bclHomokinetic.linearAxisReferenceBody, -1);
}

TEST(QodJoints, ResettingAnEnabledJointOfAnyKindDisablesIt)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 0, 0, 0);
    QodBody* b = makeBody(tw.w, 1, 0, 0);
    for (const KindCase& k : kinds()) {
        SCOPED_TRACE(k.name);
        QodBaseConstraint* c = k.create(tw.w);
        QodConstraintSetBodies(c, a, b);
        QodConstraintEnable(c);
        ASSERT_TRUE(QodConstraintIsEnabled(c));
        // Shows that enabling linked the joint to the body; without this, the null checks after
        // the reset could pass on a list that was never filled.
        ASSERT_NE(a->constraintList, nullptr);
        k.reset(c);
        EXPECT_FALSE(QodConstraintIsEnabled(c));
        // Joints from earlier passes are still in the world but were reset, so the enabled count
        // returns to zero on each pass. For the same reason both bodies' lists end up empty,
        // although the bodies are shared by all the kinds.
        EXPECT_EQ(QodWorldGetEnabledConstraints(tw.w), 0);
        EXPECT_EQ(a->constraintList, nullptr);
        EXPECT_EQ(b->constraintList, nullptr);
        // The reset also detaches the bodies, so a joint has to be given bodies again before it
        // can be enabled.
        EXPECT_EQ(QodConstraintGetBody(c, 0), nullptr);
        // The kind itself survives: tag and builder are still those set at creation.
        EXPECT_EQ(c->bclH.tag, k.tag);
        EXPECT_EQ(c->head.bclFunction, k.builder);
    }
}

TEST(QodJoints, ResetRestoresDefaultsButKeepsTheCoordinates)
{
    TestWorld tw;
    QodBaseConstraint* u = QodUniversalCreate(tw.w);
    // Points into the joint's own record, so the checks after the reset read the restored values
    // through the same pointer.
    QodcLimit* l1 = QodConstraintGetIndexedLimit(u, 1);
    QodLimitSetLock(l1, 0.3, -1.0, 1.0);
    QodConstraintSetAxes(u, 1, 0, 0, 1, 1, 0);
    // The axes are normalised before the product is stored: (1,0,0) with (1,1,0)/sqrt(2) gives
    // 1/sqrt(2), about 0.7071, not 1.
    EXPECT_NEAR(((QodUniversal*)u)->bclUniversal.axis1_dot_axis2, sqrt(0.5), 1e-12);
    // Friction 4 of a universal starts on body 1; moving it to 0 gives the reset something to
    // restore.
    u->bclH.friction[4].setPartReferenceIndex(0);
    ((QodUniversal*)u)->bclUniversal.linearAxisReferenceBody = 1;
    // Locked first, so that the builder check after the reset covers a joint that was locked.
    QodConstraintLockConstraint(u);

    QodUniversalReset(u);
    EXPECT_TRUE(QodLimitIsFree(l1));
    EXPECT_EQ(l1->lock_position, 0.0);
    // Type, coord and bodyRef describe what the limit measures, so they stay while the lock
    // position and state are cleared.
    EXPECT_EQ(l1->type, kQodLimitTypeAngular);
    EXPECT_EQ(l1->coord, 1);
    EXPECT_EQ(l1->bodyRef, 1);
    EXPECT_EQ(((QodUniversal*)u)->bclUniversal.axis1_dot_axis2, 0.0);
    EXPECT_EQ(u->bclH.friction[4].getPartReferenceIndex(), 1);
    EXPECT_EQ(u->head.bclFunction, QodcAddUniversal);
    // The object layer owns the choice of the linear axes; a reset leaves it.
    EXPECT_EQ(((QodUniversal*)u)->bclUniversal.linearAxisReferenceBody, 1);

    QodBaseConstraint* a3 = QodAngular3Create(tw.w);
    QodAngular3EnableRotation(a3, 1);
    EXPECT_TRUE(QodAngular3RotationIsEnabled(a3));
    QodAngular3Reset(a3);
    EXPECT_FALSE(QodAngular3RotationIsEnabled(a3));

    QodBaseConstraint* h = QodHomokineticCreate(tw.w);
    ((QodHomokinetic*)h)->bclHomokinetic.use_q[1] = 1;
    ((QodHomokinetic*)h)->bclHomokinetic.q[1][0] = 1.0;
    // Both the flag and the vector it goes with were written by hand above; the reset has to clear
    // the two together.
    QodHomokineticReset(h);
    EXPECT_EQ(((QodHomokinetic*)h)->bclHomokinetic.use_q[1], 0);
    EXPECT_EQ(((QodHomokinetic*)h)->bclHomokinetic.q[1][0], 0.0);
}

TEST(QodJoints, CreatedInABarePoolTheJointBelongsToNoWorld)
{
    QoPool pool;
    // Each slot has QodConstraintUnionSize bytes, not just the size of a hinge.
    QoPoolInit(&pool, 1, QodConstraintUnionSize, 16);
    QodBaseConstraint* first = QodHingeCreateInPool(&pool);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->head.world, nullptr);
    EXPECT_EQ(first->bclH.tag, QodcHINGE);
    // The joint goes back to the pool before the pool itself is terminated.
    QodConstraintDestroyInPool(first, &pool);
    QoPoolTerm(&pool);
}

TEST(QodJoints, DistanceHoldsALimitItDoesNotReport)
{
    TestWorld tw;
    QodBaseConstraint* d = QodDistanceCreate(tw.w);
    // The limit inside the record is left out of the count, so generic code that walks the limits
    // sees none and QodConstraintGetLimit returns null.
    EXPECT_EQ(QodConstraintGetLimitCount(d), 0);
    EXPECT_EQ(QodConstraintGetLimit(d), nullptr);
    EXPECT_EQ(((QodDistance*)d)->bclDistance.limit.type, kQodLimitTypeLinear);
    QodDistanceSetDistance(d, 2.5);
    EXPECT_EQ(QodDistanceGetDistance(d), 2.5);
    QodDistanceReset(d);
    EXPECT_EQ(QodDistanceGetDistance(d), 0.0);
}

TEST(QodJoints, SpringIsBornARigidRodAndKeepsItsValuesInItsLimit)
{
    TestWorld tw;
    QodBaseConstraint* s = QodSpringCreate(tw.w);
    QodcLimit* l = QodConstraintGetLimit(s);
    // A new spring is locked at length 0 with a stiffness of DBL_MAX, which stands for rigid.
    EXPECT_TRUE(QodLimitIsLocked(l));
    EXPECT_EQ(QodSpringGetNaturalLength(s), 0.0);
    EXPECT_EQ(QodSpringGetStiffness(s), DBL_MAX);

    QodSpringSetNaturalLength(s, 1.5);
    QodSpringSetStiffness(s, 200.0);
    QodSpringSetDamping(s, 3.0);
    QodSpringSetMaxSpringForce(s, 40.0);
    EXPECT_EQ(l->lock_position, 1.5);
    // Stiffness is stored as its inverse: 200 becomes a compliance of 0.005, and the getter
    // inverts it again.
    EXPECT_DOUBLE_EQ(l->lock_compliance, 1.0 / 200.0);
    EXPECT_DOUBLE_EQ(QodSpringGetStiffness(s), 200.0);
    EXPECT_EQ(QodSpringGetDamping(s), 3.0);
    EXPECT_EQ(QodSpringGetMaxSpringForce(s), 40.0);
    // The maximum force bounds one side only; the lower bound stays open.
    EXPECT_EQ(l->lock_fmin, -DBL_MAX);
    // DBL_MAX is treated as rigid and gives exactly zero; a plain 1/DBL_MAX would leave a tiny
    // nonzero compliance.
    QodSpringSetStiffness(s, DBL_MAX);
    EXPECT_EQ(l->lock_compliance, 0.0);
    // No step runs here, so the measured position is written by hand for the length getter to
    // read.
    l->position = 0.8;
    EXPECT_EQ(QodSpringGetLength(s), 0.8);

    QodSpringReset(s);
    EXPECT_TRUE(QodLimitIsLocked(l));
    EXPECT_EQ(QodSpringGetNaturalLength(s), 0.0);
}

TEST(QodJoints, SpringAccessorsIgnoreOtherKinds)
{
    TestWorld tw;
    QodBaseConstraint* h = QodHingeCreate(tw.w);
    // A copy by value, compared bytewise after the setters have run, so a write to any field of
    // the hinge's limit would show.
    QodcLimit before = *QodConstraintGetLimit(h);
    QodSpringSetNaturalLength(h, 2.0);
    QodSpringSetStiffness(h, 10.0);
    QodSpringSetDamping(h, 1.0);
    QodSpringSetMaxSpringForce(h, 5.0);
    EXPECT_EQ(memcmp(&before, QodConstraintGetLimit(h), sizeof before), 0);
    EXPECT_EQ(QodSpringGetStiffness(h), 0.0);
    EXPECT_EQ(QodSpringGetNaturalLength(h), 0.0);
    // The length getter accepts a null joint and returns 0, as the other getters do for a joint of
    // another kind.
    EXPECT_EQ(QodSpringGetLength(nullptr), 0.0);
}

TEST(QodJoints, ConeLimitDefaultsAndStiffness)
{
    TestWorld tw;
    QodBaseConstraint* c = QodConeLimitCreate(tw.w);
    // A reference into the record, so each check below sees what the setter before it wrote.
    const QodcConeLimit& k = ((QodConeLimit*)c)->bclConeLimit;
    EXPECT_EQ(QodConeLimitGetConeHalfAngle(c), M_PI);
    // The cosine is stored with the angle. A half angle of pi gives -1, a cone that contains every
    // direction, so a new cone limit restricts nothing.
    EXPECT_EQ(k.cos_cone_half_angle, -1.0);
    EXPECT_EQ(QodConeLimitGetStiffness(c), DBL_MAX);
    EXPECT_EQ(QodConeLimitGetDamping(c), DBL_MAX);

    QodConeLimitSetConeHalfAngle(c, M_PI / 3);
    EXPECT_NEAR(k.cos_cone_half_angle, 0.5, 1e-15);
    QodConeLimitSetStiffness(c, 0.0);
    // Zero stiffness maps to an infinite compliance, and 4 to 0.25 below.
    EXPECT_TRUE(isinf(k.compliance));
    QodConeLimitSetStiffness(c, 4.0);
    EXPECT_EQ(k.compliance, 0.25);
    EXPECT_EQ(QodConeLimitGetStiffness(c), 4.0);
    QodConeLimitSetDamping(c, 7.0);
    EXPECT_EQ(QodConeLimitGetDamping(c), 7.0);
}

TEST(QodJoints, Linear1AxisPointsFromBody1ToThePoint)
{
    TestWorld tw;
    QodBody* b0 = makeBody(tw.w, 0, 0, 0);
    QodBody* b1 = makeBody(tw.w, 1, 2, 3);
    QodBaseConstraint* c = QodLinear1Create(tw.w);
    QodConstraintSetBodies(c, b0, b1);
    QoReal axis[3], p[3];

    // From body 1 at (1,2,3) to (1,2,7) is (0,0,4), which normalises to the z axis.
    QodLinear1SetPosition(c, 1, 2, 7);
    QodConstraintGetAxis(c, axis);
    EXPECT_NEAR(axis[0], 0.0, 1e-12);
    EXPECT_NEAR(axis[1], 0.0, 1e-12);
    EXPECT_NEAR(axis[2], 1.0, 1e-12);
    QodConstraintGetPosition(c, p);
    // The reported position has x and z at 0, where body 0 stands, rather than the 1 and 7 passed
    // in.
    EXPECT_NEAR(p[0], 0.0, 1e-12);
    EXPECT_NEAR(p[2], 0.0, 1e-12);

    // The point on body 1 itself gives no direction: the x axis.
    QodLinear1SetPosition(c, 1, 2, 3);
    QodConstraintGetAxis(c, axis);
    EXPECT_NEAR(axis[0], 1.0, 1e-12);
    EXPECT_NEAR(axis[1], 0.0, 1e-12);

    // Without body 0 there is nothing to place.
    QodBaseConstraint* lone = QodLinear1Create(tw.w);
    QodConstraintSetBodies(lone, nullptr, b1);
    QodConstraintSetAxis(lone, 0, 1, 0);
    MessageCapture capture;
    QodLinear1SetPosition(lone, 4, 5, 6);
    // The call warns once and leaves the axis set before it, (0,1,0), as it was.
    EXPECT_EQ(capture.warnings.size(), 1u);
    QodConstraintBodyGetAxis(lone, 1, axis);
    EXPECT_NEAR(axis[1], 1.0, 1e-12);
}

TEST(QodJoints, LimitAccessorsOfTheMultiCoordinateKinds)
{
    TestWorld tw;
    QodBaseConstraint* a1 = QodA1P3JointCreate(tw.w);
    EXPECT_EQ(QodA1P3JointGetRotationalLimit(a1), QodConstraintGetIndexedLimit(a1, 0));
    // The rotational limit takes index 0, so linear coordinate i is at index 1 + i: coordinate 2
    // is at 3. Coordinates outside 0 to 2 give null instead of a neighbouring limit.
    EXPECT_EQ(QodA1P3JointGetLinearLimit(a1, 2), QodConstraintGetIndexedLimit(a1, 3));
    EXPECT_EQ(QodA1P3JointGetLinearLimit(a1, 2)->coord, 2);
    EXPECT_EQ(QodA1P3JointGetLinearLimit(a1, 3), nullptr);
    EXPECT_EQ(QodA1P3JointGetLinearLimit(a1, -1), nullptr);

    QodBaseConstraint* a2 = QodA2P3JointCreate(tw.w);
    EXPECT_EQ(QodA2P3JointGetRotationalLimit(a2, 1)->bodyRef, 1);
    EXPECT_EQ(QodA2P3JointGetRotationalLimit(a2, 2), nullptr);
    // Two rotational limits come first here, so linear coordinate i is at 2 + i.
    EXPECT_EQ(QodA2P3JointGetLinearLimit(a2, 0), QodConstraintGetIndexedLimit(a2, 2));
    EXPECT_EQ(QodA2P3JointGetLinearLimit(a2, 2), QodConstraintGetIndexedLimit(a2, 4));

    QodBaseConstraint* cyl = QodCylindricalCreate(tw.w);
    EXPECT_TRUE(QodLimitIsLinear(QodCylindricalGetLinearLimit(cyl)));
    EXPECT_TRUE(QodLimitIsAngular(QodCylindricalGetRotationalLimit(cyl)));
    EXPECT_EQ(QodMotorJointGetRotationalLimit(QodMotorJointCreate(tw.w))->type, kQodLimitTypeAngular);
}

TEST(QodJoints, UniversalAxesFollowTheBodies)
{
    TestWorld tw;
    // Body 0 starts turned, so its own frame differs from the world frame when the axes are set.
    QodBody* b0 = makeBody(tw.w, 0, 0, 0, M_PI / 2);
    QodBody* b1 = makeBody(tw.w, 0, 0, 0);
    QodBaseConstraint* u = QodUniversalCreate(tw.w);
    QodConstraintSetBodies(u, b0, b1);
    QodConstraintSetAxes(u, 1, 0, 0, 0, 1, 0);
    QoReal a[3];
    // The scalar part comes first: this is a rotation of 90 degrees about z, which carries x onto
    // y.
    QodBodySetQuaternion(b1, cos(M_PI / 4), 0, 0, sin(M_PI / 4));
    QodUniversalGetAxis(u, 1, a);
    // Set along x in the world; body 1 then turned a quarter about z.
    EXPECT_NEAR(a[0], 0.0, 1e-12);
    EXPECT_NEAR(a[1], 1.0, 1e-12);
    // Index 0 gives the axis as body 0 carries it. That body has not moved since the axes were
    // set, so it is still x.
    QodUniversalGetAxis(u, 0, a);
    EXPECT_NEAR(a[0], 1.0, 1e-12);
}

} // namespace

/*
 * Checks joint limits on three levels: a single stop, a whole limit with its two stops, lock and
 * motor, and a limit that belongs to a constraint in a world. The first tests work on loose
 * structures from freshLimit and need no world. The later ones attach a limit to a record from
 * makeRecord, set solver results or body states by hand, and read back forces, positions and
 * velocities. Moving locks and stops take two steps: QodConstraintResetNeedKinematicUpdate decides
 * whether the constraint is listed in the world, then QodWorldUpdateKinematicConstraint advances
 * it.
 */
#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include "QodTestSupport.h"

namespace {

QodcLimit freshLimit()
{
    QodcLimit l;
    // The structure starts out uninitialised, so the reset comes first and the fields set
    // afterwards keep their values.
    QodLimitReset(&l);
    l.type = kQodLimitTypeAngular;
    l.coord = 0;
    l.bodyRef = 1;
    return l;
}

TEST(QodcLimit, ResetLeavesAnActiveLimitUnbounded)
{
    QodcLimit l = freshLimit();
    EXPECT_EQ(QodLimitGetLowerLimit(&l)->stop, -DBL_MAX);
    EXPECT_EQ(QodLimitGetUpperLimit(&l)->stop, DBL_MAX);
    EXPECT_EQ(l.limit[0].maxForce, DBL_MAX);
    EXPECT_EQ(QodLimitGetLockMinForce(&l), -DBL_MAX);
    EXPECT_EQ(QodLimitGetMotorMaxForce(&l), DBL_MAX);
    // After a reset the limit is free and inactive. Its infinite stops do not count as active
    // until they are switched on, and switching them on is allowed although they bound nothing.
    EXPECT_TRUE(QodLimitIsFree(&l));
    EXPECT_FALSE(QodLimitIsActive(&l));
    QodLimitActivateLimits(&l, 1);
    EXPECT_EQ(QodLimitGetState(&l), kQodLimitActive);
}

TEST(QodcLimit, StiffnessDampingAndRestitutionOfAStop)
{
    // Stiffness is stored as its inverse and without its sign, so -500 and 500 both give 1/500.
    // The ends are special: 0 becomes DBL_MAX and DBL_MAX becomes exactly 0. The last column of
    // the zero row is never compared, as the check below skips that row.
    struct Case {
        double in, compliance, stiffnessBack;
    } stiffness[] = {
        {-500, 1.0 / 500, 500}, {500, 1.0 / 500, 500}, {0, DBL_MAX, DBL_MAX / DBL_MAX}, {DBL_MAX, 0, DBL_MAX}};
    for (const Case& c : stiffness) {
        QodcSingleLimit sl;
        QodSingleLimitReset(&sl);
        QodSingleLimitSetStiffness(&sl, c.in);
        EXPECT_EQ(sl.compliance, c.compliance) << c.in;
        if (c.in != 0) {
            EXPECT_EQ(QodSingleLimitGetStiffness(&sl), c.stiffnessBack) << c.in;
        }
    }
    // Restitution is clamped to the range 0 to 1. NaN fails every ordered comparison, so its row
    // fixes which way the clamp falls for it: it must end as 1 and not be stored as NaN.
    struct Restitution {
        double in, out;
    } restitution[] = {{1.5, 1}, {-0.2, 0}, {0.3, 0.3}, {NAN, 1}};
    for (const Restitution& r : restitution) {
        QodcSingleLimit sl;
        QodSingleLimitSetRestitution(&sl, r.in);
        EXPECT_EQ(QodSingleLimitGetRestitution(&sl), r.out) << r.in;
    }
    QodcSingleLimit sl;
    // Damping loses its sign as stiffness does, but it is kept as given and not inverted.
    QodSingleLimitSetDamping(&sl, -3);
    EXPECT_EQ(QodSingleLimitGetDamping(&sl), 3.0);

    QodcLimit l = freshLimit();
    struct Spring {
        double stiffness, compliance, back;
    } springs[] = {{0, DBL_MAX, 0}, {DBL_MAX, 0, DBL_MAX}, {200, 1.0 / 200, 200}};
    for (const Spring& s : springs) {
        // The lock spring follows the same inverse rule, and here zero is read back too: a
        // compliance of DBL_MAX must return as stiffness 0. The damping of 7 passes through
        // unchanged for each of the three stiffnesses.
        QodLimitSetLockSpring(&l, s.stiffness, 7);
        EXPECT_EQ(l.lock_compliance, s.compliance) << s.stiffness;
        EXPECT_EQ(QodLimitGetLockSpringStiffness(&l), s.back) << s.stiffness;
        EXPECT_EQ(QodLimitGetLockSpringDamping(&l), 7.0);
    }
}

TEST(QodcLimit, MotorAndLockBoundsAreOrdered)
{
    QodcLimit l = freshLimit();
    // The two forces are given in the wrong order on purpose. The setter sorts them into -10 and
    // 10, so callers need not know which argument is the lower bound.
    QodLimitSetMotor(&l, 1, 10, -10);
    EXPECT_EQ(QodLimitGetMotorMinForce(&l), -10.0);
    EXPECT_EQ(QodLimitGetMotorMaxForce(&l), 10.0);
    EXPECT_TRUE(QodLimitIsMotorized(&l));
    // Setting a lock takes over from the motor that was active. A limit is driven by one of the
    // two at a time, and the latest call wins.
    QodLimitSetLock(&l, 0.5, 3, -4);
    EXPECT_EQ(QodLimitGetLockMinForce(&l), -4.0);
    EXPECT_EQ(QodLimitGetLockMaxForce(&l), 3.0);
    EXPECT_EQ(QodLimitGetDesiredPosition(&l), 0.5);
    EXPECT_TRUE(QodLimitIsLocked(&l));
    QodLimitActivateMotor(&l, 1);
    EXPECT_TRUE(QodLimitIsMotorized(&l));
    // Switching the lock off leaves the limit free even though the motor was the active one. It
    // does not fall back to the motor.
    QodLimitActivateLock(&l, 0);
    EXPECT_TRUE(QodLimitIsFree(&l));
    // Without any motor force there is nothing to drive with.
    QodLimitSetMotorParameters(&l, 2, 0, 0);
    QodLimitActivateMotor(&l, 1);
    EXPECT_TRUE(QodLimitIsFree(&l));
}

TEST(QodcLimit, AStopSetAcrossTheOtherMovesItAndClampsTheLock)
{
    QodcLimit l = freshLimit();
    QodcSingleLimit upper;
    QodSingleLimitReset(&upper);
    upper.stop = 1;
    // The lock position of 0 lies below the new upper stop of 1, so it is left alone.
    QodLimitSetUpperLimit(&l, &upper);
    EXPECT_EQ(l.lock_position, 0.0);
    QodcSingleLimit lower;
    QodSingleLimitReset(&lower);
    // A lower stop of 2 lies above the upper stop of 1. The newest stop wins: the upper one is
    // moved to 2, and the lock position is pulled from 0 to 2 to stay between them.
    lower.stop = 2;
    lower.compliance = 0.01; // stiffness 100 carried over through the setter
    lower.restitution = 4;
    lower.velocity = 9; // not copied
    QodLimitSetLowerLimit(&l, &lower);
    EXPECT_EQ(l.limit[0].stop, 2.0);
    EXPECT_EQ(l.limit[1].stop, 2.0);
    EXPECT_EQ(l.lock_position, 2.0);
    // Compared with a tolerance because the compliance is turned into stiffness 100 and back,
    // which may round. The restitution of 4 is clamped to 1 on the way.
    EXPECT_NEAR(l.limit[0].compliance, 0.01, 1e-15);
    EXPECT_EQ(l.limit[0].restitution, 1.0);
    EXPECT_EQ(l.limit[0].velocity, 0.0);
    // The mirror case: an upper stop of -1 drags the lower stop down from 2 and takes the lock
    // position along.
    upper.stop = -1;
    QodLimitSetUpperLimit(&l, &upper);
    EXPECT_EQ(l.limit[0].stop, -1.0);
    EXPECT_EQ(l.lock_position, -1.0);
}

TEST(QodcLimit, PositionControllerSpeed)
{
    // The speed is maxSpeed times the distance to the target divided by the gap, directed back to
    // the target and capped at maxSpeed. At 0.05 with a gap of 0.1 this gives -0.5, while at 0.2
    // the ratio of 2 is capped and gives -1. With a zero gap it is full speed off the target and
    // zero on it.
    struct Case {
        double position, desired, gap, maxSpeed, speed;
    } cases[] = {
        {0.05, 0, 0.1, 1, -0.5},                       // inside the gap: proportional
        {-0.05, 0, 0.1, 1, 0.5}, {0.2, 0, 0.1, 1, -1}, // beyond the gap: full speed back
        {-0.2, 0, 0.1, 2, 2},    {0, 0, 0, 1, 0},      // on target with no gap: at rest, not 0/0
        {0.1, 0, 0, 1, -1},
    };
    for (const Case& c : cases) {
        QodcLimit l = freshLimit();
        l.position = c.position;
        QodLimitController(&l, c.desired, c.gap, c.maxSpeed, -5, 5);
        EXPECT_EQ(QodLimitGetMotorDesiredVelocity(&l), c.speed) << c.position << " " << c.gap;
        // The controller call also makes the limit motorized with the given force bounds, so no
        // separate activation is needed.
        EXPECT_TRUE(QodLimitIsMotorized(&l));
        EXPECT_EQ(QodLimitGetMotorMaxForce(&l), 5.0);
    }
}

TEST(QodcLimit, ForceReadBack)
{
    TestWorld tw;
    QodBaseConstraint* c = makeRecord(tw.w, QodcHINGE, 13, {kQodLimitTypeAngular});
    QodcLimit* l = QodConstraintGetLimit(c);
    // Row r holds 10 * (r + 1), so each expected force below tells which row was read: 30 is row 2
    // and 40 is row 3.
    for (int r = 0; r < 17; ++r)
        c->bclH.lambda[r] = 10.0 * (r + 1);
    EXPECT_EQ(QodConstraintLimitGetForce(c, 0), 0.0); // free, inside
    QodLimitSetLock(l, 0, -100, 100);
    // With a stop exceeded while the lock holds, two rows are in play: lastStepRow belongs to the
    // stop and the row before it to the lock. The fields are set by hand, so no solver step is
    // needed.
    l->currentLimitState = kQodLimitExceeded;
    l->lastStepRow = 0;
    EXPECT_EQ(QodConstraintLimitGetForce(c, 0), 10.0); // nothing before row 0
    EXPECT_EQ(QodConstraintLimitGetControllerForce(c, 0), 10.0);
    // Row 3 gives the stop's 40 and row 2 the lock's 30, and the total is their sum.
    l->lastStepRow = 3;
    EXPECT_EQ(QodConstraintLimitGetForce(c, 0), 40.0 + 30.0);
    EXPECT_EQ(QodConstraintLimitGetControllerForce(c, 0), 30.0);
    EXPECT_EQ(QodConstraintLimitGetLimitForce(c, 0), 40.0);
    QodLimitSetMotor(l, 1, -2, 2);
    // With a motor the controller force is its bound of 2 and not the 30 held in the row before.
    EXPECT_EQ(QodConstraintLimitGetControllerForce(c, 0), 2.0);
    l->overshoot = -0.1; // the stop pushes against the motor's push
    EXPECT_EQ(QodConstraintLimitGetLimitForce(c, 0), 40.0 - 2.0);
    // When the limit is active but not exceeded there is no stop row, so lastStepRow is the
    // controller's own: it gets the 40 and the stop gets 0.
    l->currentLimitState = kQodLimitActive;
    EXPECT_EQ(QodConstraintLimitGetControllerForce(c, 0), 40.0);
    EXPECT_EQ(QodConstraintLimitGetLimitForce(c, 0), 0.0);
    // Indices past the end and below zero both yield null, and a force query on such an index
    // gives 0 instead of reading out of range.
    EXPECT_EQ(QodConstraintGetIndexedLimit(c, 1), nullptr);
    EXPECT_EQ(QodConstraintGetIndexedLimit(c, -1), nullptr);
    EXPECT_EQ(QodConstraintLimitGetForce(c, 1), 0.0);
}

TEST(QodcLimit, SetLimitCopiesOnlyOntoTheSameType)
{
    TestWorld tw;
    QodBaseConstraint* c = makeRecord(tw.w, QodcHINGE, 13, {kQodLimitTypeAngular});
    QodcLimit src = freshLimit();
    // A linear source on an angular limit must be ignored as a whole, since lengths and angles do
    // not mix. The lock position stays 0 until the types match.
    src.type = kQodLimitTypeLinear;
    src.lock_position = 3;
    QodConstraintSetLimit(c, &src, 0);
    EXPECT_EQ(QodConstraintGetLimit(c)->lock_position, 0.0);
    src.type = kQodLimitTypeAngular;
    QodConstraintSetLimit(c, &src, 0);
    EXPECT_EQ(QodConstraintGetLimit(c)->lock_position, 3.0);
    QodConstraintSetLimit(c, &src, 1); // no such limit
}

TEST(QodcLimit, AMovingLockStopsJustInsideAnActiveStop)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 0, 0, 0);
    QodBaseConstraint* c = makeRecord(tw.w, QodcHINGE, 13, {kQodLimitTypeAngular});
    QodConstraintSetBodies(c, a, nullptr);
    QodcLimit* l = QodConstraintGetLimit(c);
    QodcSingleLimit upper;
    QodSingleLimitReset(&upper);
    upper.stop = 0.1;
    QodLimitSetUpperLimit(l, &upper);
    QodLimitActivateLimits(l, 1);
    QodLimitSetLock(l, 0, -10, 10);
    QodLimitSetLockVelocity(l, 1.0);
    // This looks at the velocities now set and lists the constraint for updates. Without it the
    // steps below would not move the lock.
    QodConstraintResetNeedKinematicUpdate(c);
    EXPECT_TRUE(c->head.needKinematicUpdate);
    // Twenty steps of 0.01 at speed 1 would carry the lock to 0.2, so it meets the stop at 0.1
    // about halfway through.
    for (int step = 0; step < 20; ++step)
        QodWorldUpdateKinematicConstraint(tw.w, 0.01);
    // Both checks matter: the lock must stay strictly below the stop, yet within 1e-12 of it. On
    // arrival its velocity is set to zero, which is why the next reset takes the constraint off
    // the list.
    EXPECT_LT(QodLimitGetLockPosition(l), 0.1);
    EXPECT_NEAR(QodLimitGetLockPosition(l), 0.1, 1e-12);
    EXPECT_EQ(QodLimitGetLockVelocity(l), 0.0);
    QodConstraintResetNeedKinematicUpdate(c); // nothing moves any more
    EXPECT_FALSE(c->head.needKinematicUpdate);
    EXPECT_EQ(tw.w->kineticConstraintHead->size(), 0u);
}

TEST(QodcLimit, MovingStopsStayListedOnlyWhileTheLimitIsActive)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 0, 0, 0);
    QodBaseConstraint* c = makeRecord(tw.w, QodcHINGE, 13, {kQodLimitTypeAngular});
    QodConstraintSetBodies(c, a, nullptr);
    QodcLimit* l = QodConstraintGetLimit(c);
    QodcSingleLimit s;
    QodSingleLimitReset(&s);
    s.stop = -0.2;
    QodLimitSetLowerLimit(l, &s);
    s.stop = 0.2;
    QodLimitSetUpperLimit(l, &s);
    // The velocity is set on the constraint's own stop, after the stops were copied in, because
    // QodLimitSetLowerLimit does not copy a velocity.
    QodSingleLimitSetVelocity(QodLimitGetLowerLimit(l), 1.0);
    QodConstraintResetNeedKinematicUpdate(c);
    EXPECT_FALSE(c->head.needKinematicUpdate); // inactive limit
    QodLimitActivateLimits(l, 1);
    QodConstraintResetNeedKinematicUpdate(c);
    EXPECT_TRUE(c->head.needKinematicUpdate);
    EXPECT_EQ(tw.w->kineticConstraintHead->size(), 1u);
    // The lower stop moves up past the resting coordinate (0): the body is woken.
    EXPECT_FALSE(QodBodyIsEnabled(a));
    for (int step = 0; step < 25; ++step)
        QodWorldUpdateKinematicConstraint(tw.w, 0.01);
    // From -0.2, 25 steps of 0.01 at speed 1 lead to 0.05. That is past the coordinate 0 where the
    // body rests, so it now violates the stop and has to wake up to be pushed.
    EXPECT_NEAR(l->limit[0].stop, 0.05, 1e-12);
    EXPECT_TRUE(QodBodyIsEnabled(a));
    // A stop never moves across the other one.
    for (int step = 0; step < 50; ++step)
        QodWorldUpdateKinematicConstraint(tw.w, 0.01);
    // Left unchecked, the 75 steps in all would bring the lower stop to 0.55, far past the upper
    // one at 0.2. It must stay strictly below it.
    EXPECT_LT(l->limit[0].stop, l->limit[1].stop);
    // The stop still has its place on the list until the need is worked out again. Deactivating
    // the limit and then resetting the need removes it.
    QodLimitActivateLimits(l, 0);
    QodConstraintResetNeedKinematicUpdate(c);
    EXPECT_FALSE(c->head.needKinematicUpdate);
    EXPECT_EQ(tw.w->kineticConstraintHead->size(), 0u);
}

TEST(QodcLimit, CurrentPositionIsMeasuredFromTheBodies)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 2, 0, 0);
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    QodBaseConstraint* slide = makeRecord(tw.w, QodcPRISMATIC, 13, {kQodLimitTypeLinear}, 0, 0);
    QodConstraintSetBodies(slide, a, b);
    QodConstraintBodySetPositionRel(slide, 0, 0, 0, 0);
    QodConstraintBodySetPositionRel(slide, 1, 0, 0, 0);
    QodConstraintSetAxis(slide, 1, 0, 0);
    EXPECT_NEAR(QodConstraintLimitGetPosition(slide, 0), 2.0, 1e-12);
    EXPECT_EQ(QodConstraintGetLimit(slide)->position, 0.0); // a query leaves the stored value
    // This redefines the coordinate of the present pose as 5 without moving the bodies. The spring
    // check at the end still finds them 2 apart.
    QodConstraintLimitSetCurrentPosition(slide, 0, 5.0);
    EXPECT_NEAR(QodConstraintLimitGetPosition(slide, 0), 5.0, 1e-12);
    // Only the part along the slide axis counts, so the 3 along y does not show in the result.
    QodBodySetLinearVelocity(a, 0.5, 3, 0);
    EXPECT_NEAR(QodConstraintLimitGetVelocity(slide, 0), 0.5, 1e-12);

    // The angle about the hinge axis grows with the turn of one body against the other.
    QodBody* c0 = makeBody(tw.w, 0, 0, 0, 0.3);
    QodBody* c1 = makeBody(tw.w, 0, 0, 0);
    QodBaseConstraint* hinge = makeRecord(tw.w, QodcHINGE, 13, {kQodLimitTypeAngular});
    QodConstraintSetBodies(hinge, c0, c1);
    QodConstraintSetAxis(hinge, 0, 0, 1);
    double before = QodConstraintLimitGetCurrentPosition(hinge, 0);
    // The quaternion has its scalar part first and takes half the angle, so cos(0.5) and sin(0.5)
    // describe a turn of 1.0 rad about z. From the initial 0.3 rad that is a change of 0.7.
    QodBodySetQuaternion(c0, cos(0.5), 0, 0, sin(0.5)); // turned to 1.0 rad
    double after = QodConstraintLimitGetCurrentPosition(hinge, 0);
    EXPECT_NEAR(fabs(after - before), 0.7, 1e-12);
    QodBodySetAngularVelocity(c0, 0, 0, 2);
    // Absolute values are compared here and above, so the test leaves open which direction of turn
    // counts as positive.
    EXPECT_NEAR(fabs(QodConstraintLimitGetVelocity(hinge, 0)), 2.0, 1e-12);

    // The distance between the two attachment points.
    QodBaseConstraint* spring = makeRecord(tw.w, QodcSPRING, 7, {kQodLimitTypeDistance}, 0, 0);
    QodConstraintSetBodies(spring, a, b);
    QodConstraintBodySetPositionRel(spring, 0, 0, 0, 0);
    QodConstraintBodySetPositionRel(spring, 1, 0, 0, 0);
    EXPECT_NEAR(QodConstraintLimitGetCurrentPosition(spring, 0), 2.0, 1e-12);
    // Body a still has the velocity (0.5, 3, 0) given to it above. The line between the attachment
    // points runs along x, so the distance grows at 0.5 and the sideways 3 adds nothing at this
    // instant.
    EXPECT_NEAR(QodConstraintLimitGetVelocity(spring, 0), 0.5, 1e-12);
}

} // namespace

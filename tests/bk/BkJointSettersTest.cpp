// The joints' constructors with parts and their own setters: what each leaves in the record.

#include "Bk/BkAngular3.h"
#include "Bk/BkBallAndSocket.h"
#include "Bk/BkConeConstraint.h"
#include "Bk/BkCylindrical.h"
#include "Bk/BkDoubleHinge.h"
#include "Bk/BkLinear3.h"
#include "Bk/BkMotorConstraint.h"
#include "Bk/BkPart.h"
#include "Bk/BkRPRO.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniversal.h"
#include "Bk/BkVector3.h"
#include "MessageCapture.h"
#include "QodBaseConstraint.h"
#include "QodJoints.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <memory>

using namespace Bk;

namespace {

// Two free parts at distinct, turned poses; not in a universe.
class BkJointSettersTest : public ::testing::Test {
protected:
    // The two poses differ in both turn and position, so a joint that mixes up its parts, or
    // returns a local value where a world one is expected, gives different numbers in the tests
    // that use them.
    void SetUp() override
    {
        BkTransform t0, t1;
        t0.rotateSelf(BkVector3(0, 0, 1), 0.7);
        t0.setTranslation(BkVector3(1, 2, 3));
        t1.rotateSelf(BkVector3(1, 0, 0), -0.4);
        t1.setTranslation(BkVector3(-1, 0, 0.5));
        p0->setTransform(t0);
        p1->setTransform(t1);
    }

    // Each component is checked on its own and a failure does not stop the loop, so one bad vector
    // reports all its wrong components. The default tolerance suits values read back nearly as
    // stored; callers pass 1e-9 where a value has gone through a part's pose or a quaternion.
    static void expectNear(const BkReal* a, const BkVector3& b, double tolerance = 1e-12)
    {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(a[k], b[k], tolerance) << "component " << k;
        }
    }

    // The fixture owns the parts and the tests keep their joints as locals, so a joint is
    // destroyed before the parts it points to.
    std::unique_ptr<BkPart> p0{new BkPart()};
    std::unique_ptr<BkPart> p1{new BkPart()};
};

} // namespace

// With no position given, the attachment is the origin of each part, so the two attachment points
// lie apart in the world. The axis is a world direction and has to read back the same from both
// parts.
TEST_F(BkJointSettersTest, CylindricalWithoutPositionAttachesEachPartAtItsOrigin)
{
    const BkReal axis[3] = {0, 0, 1};
    BkCylindrical joint(p0.get(), p1.get(), axis);
    for (int i = 0; i < 2; ++i) {
        // The 9s make the check fail if the getter writes nothing.
        BkReal rel[3] = {9, 9, 9};
        joint.getPartAttachmentPositionRel(i, rel);
        expectNear(rel, BkVector3(0, 0, 0));
        BkReal world[3];
        joint.getAxis(i, world);
        expectNear(world, BkVector3(0, 0, 1), 1e-9);
    }
}

// A joint made without axes keeps the record's default frames, whatever the parts' poses.
TEST_F(BkJointSettersTest, ConstructorsWithoutAxesKeepTheDefaultFrames)
{
    const BkReal pos[3] = {0.5, 0.5, 0.5};
    // The null axis argument selects the case under test: a position but no axes.
    BkBallAndSocket ball(p0.get(), p1.get(), pos, nullptr);
    BkLinear3 linear(p0.get(), p1.get(), pos);
    // The reference joint gets its parts through setPart alone, so its relative axes are the
    // defaults to compare with, and the test need not spell those defaults out.
    BkBallAndSocket bareBall;
    bareBall.setPart(0, p0.get());
    bareBall.setPart(1, p1.get());
    for (BkConstraint* j : {static_cast<BkConstraint*>(&ball), static_cast<BkConstraint*>(&linear)}) {
        SCOPED_TRACE(j->getClassName());
        for (int i = 0; i < 2; ++i) {
            BkReal p[3], s[3], bp[3], bs[3], world[3];
            j->getPartAttachmentAxesRel(i, p, s);
            bareBall.getPartAttachmentAxesRel(i, bp, bs);
            expectNear(p, BkVector3(bp));
            expectNear(s, BkVector3(bs));
            // The position, unlike the axes, was given in world coordinates, so each part's own
            // attachment has to map back to the same point through that part's pose.
            j->getPartAttachmentPosition(i, world);
            expectNear(world, BkVector3(pos), 1e-9);
        }
    }
}

TEST_F(BkJointSettersTest, Linear3SetAxesGivesBothPartsTheSameWorldAxes)
{
    const BkReal pos[3] = {0, 0, 0};
    // The axes are already unit length (0.36 + 0.64 = 1) and perpendicular, so they can be
    // expected back unchanged. The primary is off the coordinate axes, which makes a swapped
    // component visible.
    const BkVector3 primary(0, 0.6, 0.8), secondary(1, 0, 0);
    BkLinear3 joint(p0.get(), p1.get(), pos);
    // The axes go in as world directions and are stored per part. The two parts are turned
    // differently, so reading the same world pair from both shows that each pose was applied.
    joint.setAxes(primary.v, secondary.v);
    for (int i = 0; i < 2; ++i) {
        BkReal p[3], s[3];
        joint.getPartAttachmentAxes(i, p, s);
        expectNear(p, primary, 1e-9);
        expectNear(s, secondary, 1e-9);
    }
}

// Both hinge points are the same, so the line between them has zero length and no direction. The
// constructor has to take this without a warning or a fatal message and keep the two attachments
// together.
TEST_F(BkJointSettersTest, DoubleHingeAcceptsCoincidentHingePoints)
{
    // The capture has to exist before the joint, because the messages of interest would come from
    // the constructor.
    MessageCapture messages;
    const BkReal pos[3] = {0.2, 0.3, 0.4}, axis1[3] = {0, 0, 1}, axis2[3] = {1, 0, 0};
    BkDoubleHinge joint(p0.get(), p1.get(), pos, pos, axis1, axis2);
    BkReal a[3], b[3];
    joint.getPartAttachmentPosition(0, a);
    joint.getPartAttachmentPosition(1, b);
    EXPECT_NEAR((BkVector3(a) - BkVector3(b)).length(), 0, 1e-12);
    EXPECT_TRUE(messages.warnings.empty());
    EXPECT_TRUE(messages.fatals.empty());
}

// The joint hands out one friction object that stands for three angular records. A write through
// it reaches all three, while a read has to choose or combine, and the rule differs by property:
// the maximum for the force, the first angular record for the loss.
TEST_F(BkJointSettersTest, BallAndSocketFrictionFansOutToTheThreeAngularRecords)
{
    BkBallAndSocket joint;
    BkConstraintFriction* friction = joint.getAngularFriction();
    friction->setCoefficient(0.3);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(joint.getFriction(axis, false)->getCoefficient(), 0.3);
        EXPECT_EQ(joint.getFriction(axis, true)->getCoefficient(), 0) << "the linear records stay";
    }
    // The largest force is put in the middle record, so neither a "first record" nor a "last
    // record" rule would give 5. For the loss the larger value, 0.75, is in the second record, so
    // reading 0.25 rules out a maximum there.
    joint.getFriction(0, false)->setMaxForce(1);
    joint.getFriction(1, false)->setMaxForce(5);
    joint.getFriction(2, false)->setMaxForce(2);
    joint.getFriction(0, false)->setLoss(0.25);
    joint.getFriction(1, false)->setLoss(0.75);
    EXPECT_EQ(friction->getMaxForce(), 5) << "the largest of the three";
    EXPECT_EQ(friction->getLoss(), 0.25) << "record 3's";

    // Proportional friction is also marked once on the joint's own header. The mark has to be set
    // along with the records, so it is checked before and after.
    EXPECT_FALSE(joint.getQoConstraint()->bclH.hasProportionalFriction);
    friction->setProportional(true);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(joint.getFriction(axis, false)->getProportional());
    }
    EXPECT_TRUE(joint.getQoConstraint()->bclH.hasProportionalFriction);
}

// The caller gives just the primary axis and the cone derives the secondary. The table fixes which
// perpendicular is chosen, including its sign: +z gives -x, while -z and +y give +x.
TEST_F(BkJointSettersTest, ConeSecondaryAxisAndHalfAngle)
{
    struct Case {
        BkVector3 axis, secondary;
    } cases[] = {{{0, 0, 1}, {-1, 0, 0}}, {{0, 1, 0}, {1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}}};
    // One cone serves all the cases, so each setAxis1 also has to replace the frame left by the
    // one before.
    BkConeConstraint cone;
    for (const Case& c : cases) {
        cone.setAxis1(c.axis.v);
        BkReal p[3], s[3];
        cone.getPartAttachmentAxes(0, p, s);
        expectNear(p, c.axis, 1e-12);
        expectNear(s, c.secondary, 1e-12);
    }
    // A new cone has a half angle of pi, and a reset has to return to this same value.
    EXPECT_EQ(cone.getHalfAngle(), M_PI);
    cone.setHalfAngle(0.5);
    EXPECT_EQ(cone.getHalfAngle(), 0.5);
    // The using declaration makes _reset a public member of the local struct, so the test can call
    // it directly.
    struct Resettable : BkConeConstraint {
        using BkConeConstraint::_reset;
    } fresh;
    fresh.setHalfAngle(0.5);
    fresh._reset();
    EXPECT_EQ(fresh.getHalfAngle(), M_PI);
}

TEST_F(BkJointSettersTest, MotorConstraintCoordinateTypeAndReferencePart)
{
    BkMotorConstraint motor;
    // After this call with index 5, the motor's coordinate reads as linear both by its type and at
    // index 0.
    motor.setCoordinateAngular(5, false);
    EXPECT_EQ(motor.getCoordinateType(BkMotorConstraint::kCoordinate), BkConstraint::kCoordinateLinear);
    EXPECT_FALSE(motor.getCoordinateAngular(0));
    motor.setCoordinateAngular(0, true);
    EXPECT_TRUE(motor.getCoordinateAngular(0));
    // The friction's reference part is read before the change, so the test does not depend on
    // which part is the default. The coordinate and its friction hold separate reference indices,
    // and moving the first to part 1 must leave the second alone.
    const int frictionPart = motor.getFriction(0, false)->getPartReferenceIndex();
    motor.setCoordinateReferencePartIndex(0, 1);
    EXPECT_EQ(motor.getCoordinateReferencePartIndex(0), 1);
    EXPECT_EQ(motor.getFriction(0, false)->getPartReferenceIndex(), frictionPart) << "friction stays";
}

// --- RPRO -----------------------------------------------------------------------------------

TEST_F(BkJointSettersTest, RPROKinematicMarkFollowsBothVelocities)
{
    BkRPRO joint;
    // This points at the joint's live record, so each later read sees the effect of the setter
    // just called.
    const QodBaseConstraint* record = joint.getQoConstraint();
    const BkReal zero[3] = {0, 0, 0}, v[3] = {0.1, 0, 0};
    joint.setRelativeLinearVelocity(v);
    EXPECT_TRUE(record->head.needKinematicUpdate);
    // The mark depends on both velocities. If the angular setter looked at its own zero argument
    // alone, it would clear the mark while the linear target is still moving at 0.1.
    joint.setRelativeAngularVelocity(zero);
    EXPECT_TRUE(record->head.needKinematicUpdate) << "the linear velocity still moves the target";
    joint.setRelativeLinearVelocity(zero);
    EXPECT_FALSE(record->head.needKinematicUpdate);
}

// DBL_MAX means no limit and keeps a row rigid, while a smaller strength turns that row's
// relaxation on. The comparison is with DBL_MAX itself, so even 1e300 counts as a finite strength.
TEST_F(BkJointSettersTest, RPROStrengthRelaxesOnlyFiniteRows)
{
    BkRPRO joint;
    const BkReal strength[3] = {DBL_MAX, 100, 1e300};
    joint.setLinearStrength(strength);
    EXPECT_FALSE(joint.getRelaxationEnabled(BkRPRO::kConstraintP0));
    EXPECT_TRUE(joint.getRelaxationEnabled(BkRPRO::kConstraintP1));
    EXPECT_TRUE(joint.getRelaxationEnabled(BkRPRO::kConstraintP2));
    BkReal upper[3], lower[3];
    joint.getLinearStrengthUpper(upper);
    joint.getLinearStrengthLower(lower);
    // One strength sets a symmetric range: 100 gives the limits -100 and 100. The values are
    // stored as given, so exact equality holds.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(upper[k], strength[k]);
        EXPECT_EQ(lower[k], -strength[k]);
    }
    EXPECT_FALSE(joint.getRelaxationEnabled(BkRPRO::kConstraintA0)) << "the angular rows stay rigid";
}

// The joint-wide getter is true when both the linear and the angular flag are set, and the
// joint-wide setter writes both. Setting the linear flag alone therefore still reads as false.
TEST_F(BkJointSettersTest, RPROPlasticDeformationNeedsBothFlags)
{
    BkRPRO joint;
    joint.setLinearPlasticDeformationEnable(true);
    EXPECT_FALSE(joint.getPlasticDeformationEnable());
    joint.setAngularPlasticDeformationEnable(true);
    EXPECT_TRUE(joint.getPlasticDeformationEnable());
    joint.setPlasticDeformationEnable(false);
    EXPECT_FALSE(joint.getLinearPlasticDeformationEnable());
    EXPECT_FALSE(joint.getAngularPlasticDeformationEnable());
}

TEST_F(BkJointSettersTest, RPROInitialOrientationEquilibriumRecapturesTheTarget)
{
    const BkReal pos[3] = {0, 0, 0};
    // This is the second part's pose turned by a further 0.3 about y, so replacing the part really
    // changes the relative orientation.
    BkTransform turned = p1->getTransform();
    turned.rotateSelf(BkVector3(0, 1, 0), 0.3);
    const BkReal primary[3] = {0, 0, 1}, secondary[3] = {1, 0, 0};
    struct Case {
        const char* name;
        bool equilibrium;
        bool replacePart; ///< else the axes change
    } cases[] = {
        {"part, on", true, true}, {"part, off", false, true}, {"axes, on", true, false}, {"axes, off", false, false}};
    // The cases cross the flag with the two changes that can trigger a recapture. With the flag
    // on, the target becomes the present relative orientation; with it off, the target set by hand
    // survives.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The replacement part is declared before the joint, so it is destroyed after it.
        std::unique_ptr<BkPart> other(new BkPart());
        other->setTransform(turned);
        BkRPRO joint(p0.get(), p1.get(), pos);
        // A target away from the present pose.
        const BkReal elsewhere[4] = {cos(0.5), sin(0.5), 0, 0};
        // The quaternion has its scalar first, so this target is a turn of 1 radian about x. It is
        // set before the part or axes change, since that change is what may overwrite it.
        joint.setRelativeQuaternion(elsewhere);
        joint.setInitialOrientationEquilibrium(c.equilibrium);
        if (c.replacePart) {
            joint.setPart(1, other.get());
        } else {
            joint.setPartAttachmentAxes(0, primary, secondary);
        }
        // The target has to be read before setRelativeQuaternionFromPart, which overwrites it with
        // the orientation computed from the poses. That second value is the reference for the
        // recapture.
        BkReal after[4], present[4];
        joint.getRelativeQuaternion(after);
        joint.setRelativeQuaternionFromPart();
        joint.getRelativeQuaternion(present);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(after[k], c.equilibrium ? present[k] : elsewhere[k], 1e-12) << "component " << k;
        }
        // This guards the test itself: if the present orientation happened to equal the hand-set
        // target, the on and off cases could not be told apart.
        if (c.equilibrium) {
            EXPECT_GT(fabs(after[0] - elsewhere[0]) + fabs(after[1] - elsewhere[1]), 1e-3);
        }
    }
}

// A zero or non-finite quaternion would make NaN axes that every step then uses.
TEST_F(BkJointSettersTest, RPRORefusesAZeroOrNonFiniteAttachmentQuaternion)
{
    BkRPRO joint;
    joint.setPart(0, p0.get());
    const BkReal good[4] = {cos(0.2), 0, sin(0.2), 0};
    joint.setAttachmentQuaternionRel(0, good);
    const BkReal zero[4] = {0, 0, 0, 0}, nan[4] = {1, NAN, 0, 0};
    for (const BkReal* bad : {zero, nan}) {
        // A new capture for each bad value keeps the count at one warning per call.
        MessageCapture messages;
        joint.setAttachmentQuaternionRel(0, bad);
        // The assertion stops the test here because the next line indexes the first warning.
        ASSERT_EQ(messages.warnings.size(), 1u);
        EXPECT_EQ(messages.warnings[0].text,
                  "BkRPRO::setAttachmentQuaternionRel: the quaternion must have a non-zero finite length.\n");
        BkReal q[4], p[3], s[3];
        // Exact equality shows that a refused quaternion leaves the stored one untouched, with no
        // renormalising on the way.
        joint.getAttachmentQuaternionRel(0, q);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(q[k], good[k]);
        }
        // The stored frame has to match too, not just the quaternion. The half angle 0.2 about y
        // doubles to 0.4: 1 - 2 sin²(0.2) = cos 0.4 and 2 sin(0.2) cos(0.2) = sin 0.4.
        joint.getPartAttachmentAxesRel(0, p, s);
        // The frame of the good quaternion: row 0 is (cos 0.4, 0, -sin 0.4), row 1 is (0, 1, 0).
        expectNear(p, BkVector3(cos(0.4), 0, -sin(0.4)), 1e-9);
        expectNear(s, BkVector3(0, 1, 0), 1e-9);
    }
}

// What a reset puts back and what it keeps, beyond the table's fixed data.
TEST_F(BkJointSettersTest, ResetClearsTheKindsOwnSettings)
{
    struct Universal : BkUniversal {
        using BkUniversal::_reset;
    } universal;
    // Both axes are unit length, so their dot product, 1 × 0.6 + 0 × 0.8 = 0.6, is the cosine kept
    // in the record.
    const BkReal axis1[3] = {1, 0, 0}, axis2[3] = {0.6, 0.8, 0};
    universal.setAttachmentAxes(axis1, axis2);
    const QodUniversal* record = reinterpret_cast<const QodUniversal*>(universal.getQoConstraint());
    EXPECT_NEAR(record->bclUniversal.axis1_dot_axis2, 0.6, 1e-12) << "the cosine between the axes";
    universal.setLinearAxisReferencePartIndex(BkUniversal::kLinearAxisReferencePartIndex1);
    // A reset treats the two settings differently: the cosine returns to 0, the value for
    // perpendicular axes, while the reference part index stays as the caller set it.
    universal._reset();
    EXPECT_EQ(record->bclUniversal.axis1_dot_axis2, 0);
    EXPECT_EQ(universal.getLinearAxisReferencePartIndex(), BkUniversal::kLinearAxisReferencePartIndex1);

    struct Angular3 : BkAngular3 {
        using BkAngular3::_reset;
    } angular;
    EXPECT_FALSE(angular.getRotationIsEnabled());
    angular.setRotationEnable(true);
    EXPECT_TRUE(angular.getRotationIsEnabled());
    angular._reset();
    EXPECT_FALSE(angular.getRotationIsEnabled());

    struct Ball : BkBallAndSocket {
        using BkBallAndSocket::_reset;
    } ball;
    EXPECT_EQ(ball.getLinearAxisReferencePartIndex(), BkBallAndSocket::kLinearAxisReferencePartIndexNone);
    // The coefficient goes in through the shared friction object and is read from a single angular
    // record after the reset, so the reset has to reach the records behind that object.
    ball.getAngularFriction()->setCoefficient(0.3);
    ball._reset();
    EXPECT_EQ(ball.getFriction(1, false)->getCoefficient(), 0) << "the records go back to their defaults";
}

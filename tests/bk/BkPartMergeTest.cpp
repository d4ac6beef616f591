/*
 * Checks that merged parts act as one rigid body: the root's Qod body holds the combined mass and
 * inertia, and forces, contacts and rigid constraints on members are carried over to it. The
 * fixture supplies unit cubes in a shared universe and contacts between their bodies. A typical
 * test merges cubes, steps the universe, compares the root body with a formula, and then separates
 * the parts to see each body stand alone again. Merging and separating have to happen between
 * steps, as they are refused while the universe is stepping.
 */
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPartMergeData.h"
#include "MessageCapture.h"
#include "BkPartTestSupport.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodContact.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {

const BkReal kOrigin[3] = {0, 0, 0};
const BkReal kAxis[3] = {0, 0, 1};

// Two-part compounds of unit cubes, with gravity off unless a test turns it on.
class PartMerge : public PartInUniverse {
protected:
    void SetUp() override
    {
        // Runs first because the next line already uses the universe.
        PartInUniverse::SetUp();
        universe->setGravity(0, 0, 0);
    }
    // A dynamic 1 x 1 x 1 box of mass 1 at x.
    BkPart* cube(double x)
    {
        BkPart* p = add(1.0);
        // The box sits at the part's origin, so the centre of mass coincides with the position.
        // The lever arms in the formulas below rely on that.
        p->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1), nullptr, BkTransform()));
        p->setPosition(x, 0, 0);
        return p;
    }
    // An enabled contact between the parts' bodies, as the bridge makes it.
    QodContactID contact(BkPart* a, BkPart* b)
    {
        QodContactID c = QodContactCreate(universe->getQodWorld());
        QodContactSetBodies(c, a->getQodBody(), b->getQodBody());
        QodContact* record = reinterpret_cast<QodContact*>(c);
        // Merging can rebind head.body to the root's body. The original bodies name the parts' own
        // bodies, so the contact's ends can still be identified after a merge and given back on
        // separation.
        record->bclContact.originalBodies[0] = a->getQodBody();
        record->bclContact.originalBodies[1] = b->getQodBody();
        QodConstraintEnable(c);
        contacts.push_back(c);
        return c;
    }
    void TearDown() override
    {
        // Contacts are disabled and destroyed before the base class tears down, as they were
        // created in the world of its universe.
        for (QodContactID c : contacts) {
            QodConstraintDisable(c);
            QodContactDestroy(c);
        }
        PartInUniverse::TearDown();
    }
    std::vector<QodContactID> contacts;
};

// Reads the tensor from the Qod body rather than from the part, so it checks the values the
// simulation works with, including zero off-diagonal elements.
void expectInertiaDiagonal(QodBody* body, double a, double b, double c)
{
    QoVector3 I[3];
    QodBodyGetInertiaTensor(body, I);
    const double d[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(I[i][j], i == j ? d[i] : 0.0, 1e-12) << i << "," << j;
}

TEST_F(PartMerge, TwoCubesMakeOneBodyWithTheSummedMassAndParallelAxisInertia)
{
    BkPart* a = cube(-0.5);
    BkPart* b = cube(0.5);
    BkPart::merge(a, b);
    EXPECT_TRUE(a->isMergeRoot());
    EXPECT_EQ(b->getMergeRoot(), a);
    EXPECT_EQ(b->getMergeParent(), a);
    // The member keeps its own body; rootParent links it to the body that simulates the compound.
    // Once separated, a body is its own rootParent again.
    EXPECT_EQ(b->getQodBody()->rootParent, a->getQodBody());
    EXPECT_EQ(b->getRootQodBody(), a->getQodBody());
    EXPECT_NEAR(QodBodyGetMass(a->getQodBody()), 2.0, 1e-12);
    // Each cube: m(1 + 1)/12 = 1/6 about its centre; about the compound centre, m d² with
    // d = 0.5 is added on the y and z axes for each: 2/6 and 2/6 + 2·0.25.
    const double own = 1.0 / 6.0, shift = 2 * 0.25;
    // The numbers are 1/3 about x and 5/6 about y and z. Later tests reuse the 5/6 as I_y.
    expectInertiaDiagonal(a->getQodBody(), 2 * own, 2 * own + shift, 2 * own + shift);

    // Changing a member's mass updates the root's body at once, from 2 to 4, and the member takes
    // its 3 along when it leaves.
    b->setMass(3.0);
    EXPECT_NEAR(QodBodyGetMass(a->getQodBody()), 1.0 + 3.0, 1e-12);
    EXPECT_EQ(b->unMerge(true), a);
    EXPECT_FALSE(b->isMerged());
    EXPECT_NEAR(QodBodyGetMass(a->getQodBody()), 1.0, 1e-12);
    EXPECT_NEAR(QodBodyGetMass(b->getQodBody()), 3.0, 1e-12);
    EXPECT_EQ(b->getQodBody()->rootParent, b->getQodBody());
}

TEST_F(PartMerge, UnMergeOfTheRootPromotesTheMostRecentlyMergedChild)
{
    BkPart* a = cube(-1);
    BkPart* b = cube(0);
    BkPart* c = cube(1);
    BkPart::merge(a, b);
    BkPart::merge(a, c);
    EXPECT_EQ(a->getMergeData()->computeNumPartsInCompound(), 3);
    // When the root itself leaves, the others stay together under a new root, which unMerge
    // returns. Here c was merged last, so it takes over and b is reattached to it.
    EXPECT_EQ(a->unMerge(true), c);
    EXPECT_FALSE(a->isMerged());
    EXPECT_EQ(b->getMergeRoot(), c);
    EXPECT_EQ(c->getMergeData()->computeNumPartsInCompound(), 2);
    EXPECT_NEAR(QodBodyGetMass(c->getQodBody()), 2.0, 1e-12);
}

TEST_F(PartMerge, AForceOnAMemberMovesTheCompoundRigidly)
{
    BkPart* a = cube(-0.5);
    BkPart* b = cube(0.5);
    BkPart::merge(a, b);
    // The pose of b as seen from a, recorded before any motion. The loop further down compares all
    // four rows with it, so drift in either rotation or translation fails.
    BkTransform rel(b->getTransform());
    rel.postCompoundWithInverse(a->getTransform());
    // Applied at the member's origin, 0.5 away from the compound's centre, so the root must
    // receive a torque as well as the force.
    b->addForce(BkVector3(0, 0, 1));
    step();
    // m = 2: v = F h / m. Torque about the compound centre: r × F with r = (0.5, 0, 0),
    // τ_y = −0.5; I_y = 5/6: ω = τ h / I.
    EXPECT_NEAR(a->getLinearVelocity()[2], h / 2, 1e-12);
    EXPECT_NEAR(a->getAngularVelocity()[1], -0.5 * h / (5.0 / 6.0), 1e-12);
    for (int i = 0; i < 100; ++i) {
        b->addForce(BkVector3(0, 0, 1));
        step();
    }
    BkTransform now(b->getTransform());
    now.postCompoundWithInverse(a->getTransform());
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(now(i, j), rel(i, j), 1e-9);
    // The member's own body carries the root's velocity at its place.
    BkVector3 expected;
    QodBodyGetVelocityAtPoint(a->getQodBody(), b->getTransform().t().v, expected.v);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(b->getLinearVelocity()[i], expected[i], 1e-12);
}

TEST_F(PartMerge, AMergedCompoundFallsTogetherUnderGravity)
{
    universe->setGravity(0, 0, -9.81);
    BkPart* a = cube(-0.5);
    BkPart* b = cube(0.5);
    BkPart::merge(a, b);
    const double z0 = b->getPosition()[2];
    const int n = 10;
    // Velocity is updated before position, so ten steps fall g·h²·55, where the continuous
    // parabola would give g·h²·50.
    step(n);
    // Semi-implicit Euler: z_n = z_0 − g h² n(n+1)/2.
    EXPECT_NEAR(b->getPosition()[2], z0 - 9.81 * h * h * n * (n + 1) / 2, 1e-9);
}

TEST_F(PartMerge, MomentumIsKeptAcrossMergeAndUnMerge)
{
    BkPart* a = cube(-0.5);
    BkPart* b = cube(0.5);
    const double v = 2, m = 1;
    a->setLinearVelocity(BkVector3(0, 0, v));
    b->setLinearVelocity(BkVector3(0, 0, v));
    // Both cubes move at 2 with mass 1, so the total is 4: as one body 2·2, and after separation
    // 1·2 + 1·2.
    const double p = 2 * m * v;
    BkPart::merge(a, b);
    step();
    EXPECT_NEAR(QodBodyGetMass(a->getQodBody()) * a->getLinearVelocity()[2], p, 1e-12);
    b->unMerge(true);
    step();
    EXPECT_NEAR(m * a->getLinearVelocity()[2] + m * b->getLinearVelocity()[2], p, 1e-12);
}

TEST_F(PartMerge, MemberBranchesActOnTheRoot)
{
    BkPart* a = cube(-0.5);
    BkPart* b = cube(0.5);
    BkPart::merge(a, b);
    step();
    // Puts the root to sleep; waking the member must then reach the root, since that is the body
    // being simulated.
    a->wakeDynamics(false);
    ASSERT_FALSE(a->isDynamicsAwake());
    b->wakeDynamics(true);
    EXPECT_TRUE(a->isDynamicsAwake());

    // An impulse at the member's origin (0.5, 0, 0): Δv = J/m, Δω_y = −0.5 J / I_y.
    b->addImpulse(BkVector3(0, 0, 1));
    step();
    EXPECT_NEAR(a->getLinearVelocity()[2], 1.0 / 2, 1e-12);
    EXPECT_NEAR(a->getAngularVelocity()[1], -0.5 / (5.0 / 6.0), 1e-12);

    // A member's accelerations are the root body's at the member's place.
    b->addForce(BkVector3(0, 0, 1));
    step();
    BkVector3 expected, got;
    QodBodyGetAccelerationAtPoint(a->getQodBody(), b->getTransform().t().v, expected.v);
    b->getLinearAcceleration(got.v);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-12);
    EXPECT_NEAR(b->getAngularAcceleration()[1], a->getAngularAcceleration()[1], 1e-12);
    // Guards the comparison above, which would also hold if both accelerations were zero.
    EXPECT_NE(expected[2], 0.0);
}

TEST_F(PartMerge, AnAnimatedMemberMovedWithATimeStepCarriesTheCompound)
{
    BkPart* a = cube(-0.5);
    BkPart* b = cube(0.5);
    // One animated member is enough to make the whole compound animated, even though the root a is
    // dynamic.
    b->setControl(BkPart::kControlAnimated);
    BkPart::merge(a, b);
    step();
    ASSERT_EQ(a->getEffectiveControl(), BkPart::kControlAnimated);
    BkTransform target = BkTransform::createTranslation(BkVector3(0.5, 0, 2));
    // Passing the step length lets the part arrive at the target after one step. The root is
    // lifted by the same 2 although only the member was given a target.
    b->setTransform(target, h);
    step();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(b->getPosition()[i], target.t()[i], 1e-9);
    EXPECT_NEAR(a->getPosition()[2], 2.0, 1e-9);
}

TEST_F(PartMerge, TheStrongestControlTypeWins)
{
    BkPart* dynamic = cube(0);
    BkPart* animated = cube(1);
    animated->setControl(BkPart::kControlAnimated);
    BkPart* stat = cube(2);
    stat->setControl(BkPart::kControlStatic);
    BkPart* frozen = cube(3);
    step();
    // The cases build on each other and must run in this order: every act changes the compound the
    // previous one left.
    struct Case {
        const char* what;
        std::function<void()> act;
        BkPart::EntityControlTypeEnum expected;
    } cases[] = {
        {"dynamic + animated", [&] { BkPart::merge(dynamic, animated); }, BkPart::kControlAnimated},
        {"+ static", [&] { BkPart::merge(dynamic, stat); }, BkPart::kControlStatic},
        {"- static", [&] { stat->unMerge(true); }, BkPart::kControlAnimated},
        {"+ frozen",
         [&] {
             // A frozen dynamic part counts as static, which again outranks the animated member
             // still in the compound.
             frozen->freeze(true);
             BkPart::merge(dynamic, frozen);
         },
         BkPart::kControlStatic},
    };
    for (const Case& c : cases) {
        c.act();
        // The root may be another part than the one asked, so the control type is checked on both.
        EXPECT_EQ(dynamic->getMergeRoot()->getEffectiveControl(), c.expected) << c.what;
        EXPECT_EQ(dynamic->getEffectiveControl(), c.expected) << c.what;
    }
}

TEST_F(PartMerge, ContactsAreHandedToTheSimulatingBody)
{
    BkPart* a = cube(0);
    BkPart* b = cube(1);
    BkPart* outside = cube(5);
    QodContactID internal = contact(a, b);
    QodContactID external = contact(b, outside);
    BkPart::merge(a, b);
    // Both ends now belong to one rigid body, so the contact is switched off but keeps its own
    // bodies. The contact to the outside part stays on, and only its b end moves to the root's
    // body.
    EXPECT_FALSE(QodConstraintIsEnabled(internal));
    EXPECT_EQ(internal->head.body[0], a->getQodBody());
    EXPECT_EQ(internal->head.body[1], b->getQodBody());
    EXPECT_TRUE(QodConstraintIsEnabled(external));
    EXPECT_EQ(external->head.body[0], a->getQodBody());
    EXPECT_EQ(external->head.body[1], outside->getQodBody());

    b->unMerge(true);
    // Separation gives the external contact back to b's body but does not switch the internal one
    // on again.
    EXPECT_FALSE(QodConstraintIsEnabled(internal));
    EXPECT_TRUE(QodConstraintIsEnabled(external));
    EXPECT_EQ(external->head.body[0], b->getQodBody());
    EXPECT_EQ(external->head.body[1], outside->getQodBody());
}

TEST_F(PartMerge, RigidConstraintsKeepTheirPartsMerged)
{
    BkPart* a = cube(0);
    BkPart* b = cube(1);
    BkPart* c = cube(2);
    BkHinge hinge(a, b, kOrigin, kAxis);
    universe->addConstraint(&hinge);
    // Making the hinge rigid merges its two parts; c is added by a plain merge and has no such
    // link.
    hinge.setRigidState(true);
    ASSERT_EQ(b->getMergeRoot(), a);
    BkPart::merge(a, c);

    // Without force, a part held by a rigid constraint stays merged. The call returns a here just
    // as the forced one does, so the result does not tell whether b left; isMerged does.
    EXPECT_EQ(b->unMerge(false), a);
    EXPECT_TRUE(b->isMerged());
    // Frees only members without a rigid link: c goes, b stays.
    a->unMergeAll(false);
    EXPECT_EQ(b->getMergeRoot(), a);
    EXPECT_FALSE(c->isMerged());
    EXPECT_EQ(b->unMerge(true), a);
    EXPECT_FALSE(b->isMerged());
    universe->removeConstraint(&hinge);
}

TEST_F(PartMerge, ARigidConstraintBindsBothSlotsToTheRootBodyAndKeepsItsFrames)
{
    BkPart* a = cube(0);
    BkPart* b = cube(1);
    // A point off both origins. Once b's slot is bound to a's body, its local frame must be
    // re-expressed, or the reported position would shift by b's offset of 1 on x.
    const BkReal at[3] = {0.5, 0.25, 0};
    BkHinge hinge(a, b, at, kAxis);
    universe->addConstraint(&hinge);
    hinge.setRigidState(true);
    EXPECT_EQ(hinge.getQoConstraint()->head.body[0], a->getQodBody());
    EXPECT_EQ(hinge.getQoConstraint()->head.body[1], a->getQodBody());
    EXPECT_TRUE(hinge.getQoConstraint()->head.merged);
    for (int slot = 0; slot < 2; ++slot) {
        BkVector3 p;
        hinge.getPartAttachmentPosition(slot, p.v);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], at[i], 1e-12) << "slot " << slot;
    }
    // Releasing the rigid state separates the parts and binds slot 1 to b's own body again.
    hinge.setRigidState(false);
    EXPECT_FALSE(b->isMerged());
    EXPECT_EQ(hinge.getQoConstraint()->head.body[1], b->getQodBody());
    universe->removeConstraint(&hinge);
}

TEST_F(PartMerge, ALinkFromALonePartIntoACompoundHoldsIt)
{
    BkPart* lone = cube(0);
    BkPart* r = cube(1);
    BkPart* m = cube(2);
    BkPart::merge(r, m);
    BkHinge hinge(lone, m, kOrigin, kAxis);
    universe->addConstraint(&hinge);
    // The hinge joins the lone part to a member, not to the root. Registering the link directly
    // must still put lone in the member's compound, and an unforced unMerge then cannot take it
    // out.
    BkPartMergeData::addRigidLink(&hinge);
    EXPECT_EQ(lone->getMergeRoot(), m->getMergeRoot());
    lone->unMerge(false);
    EXPECT_TRUE(lone->isMerged());
    universe->removeConstraint(&hinge);
}

TEST_F(PartMerge, SetTransformOfAMemberReMergesItAtItsNewPlace)
{
    BkPart* a = cube(0);
    BkPart* b = cube(1);
    BkPart::merge(a, b);
    // Moving a member does not drag the root along: a stays at y = 0 and b's offset within the
    // compound becomes 3.
    b->setPosition(0, 3, 0);
    EXPECT_EQ(b->getMergeRoot(), a);
    EXPECT_NEAR(a->getPosition()[1], 0.0, 1e-12);
    EXPECT_NEAR(b->getMergeRootRelativeTransform().t()[1], 3.0, 1e-12);
}

TEST_F(PartMerge, ChangesOfMergeParentAreRefusedWhileStepping)
{
    BkPart* a = cube(0);
    BkPart* b = cube(1);
    BkPart* c = cube(2);
    BkPart::merge(b, c);
    MessageCapture capture;
    // The subscriber runs inside step(), where neither merging nor separating may take effect.
    // Each attempt adds one warning, and the compound of b and c survives.
    CallingSubscriber inside([&] {
        BkPart::merge(a, b);
        c->unMergeAll(true);
    });
    universe->addUpdateSubscriber(&inside);
    step();
    // The subscriber is a local object, so it is taken off the universe before it goes out of
    // scope.
    universe->removeUpdateSubscriber(&inside);
    EXPECT_FALSE(a->isMerged());
    EXPECT_EQ(c->getMergeRoot(), b);
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[0].text, "BkPart::setMergeParent: cannot be called while stepping universe (check "
                                        "intersect subscribers).\n");
}

TEST_F(PartMerge, PartsOfDifferentUniversesDoNotMerge)
{
    BkPart* a = cube(0);
    // Never added to the fixture's universe, so merging it with a is refused with a warning.
    BkPart outside(1.0);
    MessageCapture capture;
    BkPart::merge(a, &outside);
    EXPECT_FALSE(a->isMerged());
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text, "BkPart::merge: both parts need to be in the same universe.\n");
}

TEST_F(PartMerge, AnUnmergedPartAnswersTheIdentityRelativeTransform)
{
    BkPart* a = cube(3);
    // The tolerance of 0.0 demands an exact identity although the part sits at x = 3: the
    // transform is relative to the merge root, and a part on its own is its own root.
    EXPECT_TRUE(a->getMergeRootRelativeTransform().isIdentity(0.0));
    EXPECT_TRUE(a->isMergeRoot());
    EXPECT_EQ(a->getMergeRoot(), a);
    EXPECT_EQ(a->getMergeParent(), nullptr);
}

} // namespace

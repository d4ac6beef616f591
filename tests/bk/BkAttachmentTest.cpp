/*
 * Follows attachments through attaching, stepping, detaching, saving, restoring and a move to
 * another universe. Points without a constraint merge their parts into one body at the next step.
 * A point that carries a hinge instead lends it to the pair: attaching puts the other part into
 * the free slot and enables the hinge, and detaching reverts both. The hinge tests share a fixture
 * that brings the two points together but leaves the attaching to each test.
 */
#include "Bk/BkAttachmentState.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkHinge.h"
#include "BkAttachmentScene.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <string>
#include <vector>

using namespace Bk;

namespace {

class BkAttachmentTest : public AttachmentScene {};

TEST_F(BkAttachmentTest, RigidAttachmentMergesAtTheNextStepAndMovesAsOneBody)
{
    // Without gravity the applied force alone sets the speed, so it can be predicted.
    universe->setGravity(0, 0, 0);
    BkAssembly* top = assembly("top");
    BkAssembly* asmA = assembly("asmA", top);
    BkAssembly* asmB = assembly("asmB", top);
    BkPart* pa = part("pa", asmA, 0);
    BkPart* pb = part("pb", asmB, 1);
    BkAttachmentPoint* a = point("A", pa, asmA);
    BkAttachmentPoint* b = point("B", pb, asmB);
    ASSERT_TRUE(a->attachTo(b));
    // top is the assembly that both points have in common, so it holds the attachment.
    ASSERT_EQ(top->getAttachments().size(), 1u);
    BkAttachment* attachment = *top->getAttachments().begin();
    EXPECT_STREQ(attachment->getName(), "A+B");
    // attachTo only registers the pair; the parts stay separate until the step below.
    EXPECT_FALSE(pb->isMerged());
    frame->step();
    ASSERT_EQ(pb->getMergeRoot(), pa->getMergeRoot());

    // A force through pa's centre of mass, along the line of both centres, accelerates the
    // compound as one mass without turning it: v = F h / (m_a + m_b).
    const double h = frame->getTimeStep();
    const double force = 4.0;
    pa->addForce(BkVector3(force, 0, 0));
    frame->step();
    // With 1 kg each this is 4 h / 2 = 2 h, where pa on its own would reach 4 h.
    const double expected = force * h / (pa->getMass() + pb->getMass());
    EXPECT_NEAR(pa->getLinearVelocity()[0], expected, 1e-9 * expected);
    EXPECT_NEAR(pb->getLinearVelocity()[0], expected, 1e-9 * expected);
    EXPECT_NEAR(pb->getAngularVelocity().norm(), 0, 1e-12);

    // Attaching the same pair again succeeds without making a second attachment.
    EXPECT_TRUE(a->attachTo(b));
    EXPECT_EQ(top->getAttachments().size(), 1u);
    a->detach(b);
    EXPECT_FALSE(pb->isMerged());
    // The attachment object survives the detach and reports its new state.
    EXPECT_FALSE(attachment->isAttached());
}

// A static part A with a hinge at (0, 0, 2) about y and a bar B of 1 kg, 0.1 x 0.1 x 1 m,
// hanging from that point, turned by a small angle about the hinge axis.
class HingeAttachment : public AttachmentScene {
protected:
    void SetUp() override
    {
        // Has to run first, because assembly() needs the universe that it sets.
        AttachmentScene::SetUp();
        holder = assembly("holder");
        a = new BkPart(1.0);
        a->setName("A");
        a->addCollisionGeometry(new BkCollisionGeometry(new BkBox(0.3, 0.3, 0.3)));
        a->setPosition(0, 0, 2);
        // A static A keeps the pivot fixed in space, as the pendulum formula assumes.
        a->setControl(BkPart::kControlStatic);
        holder->addPart(a);
        const BkReal pivot[3] = {0, 0, 2};
        const BkReal axis[3] = {0, 1, 0};
        hinge = new BkHinge(a, nullptr, pivot, axis);
        // Disabled and with slot 1 empty, so the tests can tell that it is the attaching that
        // fills the slot and enables the hinge.
        hinge->enable(false);
        holder->addConstraint(hinge);
        onA = point("onA", nullptr, holder);
        // onA was made without a part; the hinge gives it A and a frame at the pivot.
        EXPECT_TRUE(onA->setConstraint(hinge));

        b = new BkPart(1.0);
        b->setName("B");
        b->addCollisionGeometry(new BkCollisionGeometry(new BkBox(0.1, 0.1, 1)));
        BkTransform tm;
        tm.rotateSelf(BkVector3(0, 1, 0), kTilt);
        // Places the centre so that B's top end, (0, 0, 0.5) in its own frame, meets the pivot.
        // With a tilt of 0.05 the centre lies about 0.025 m to the side, at a height of about
        // 1.5006 m.
        tm.setTranslation(BkVector3(0, 0, 2) - tm.rotate(BkVector3(0, 0, 0.5)));
        b->setTransform(tm);
        holder->addPart(b);
        // The point at B's top end with the hinge's frame on A, axis for axis.
        BkTransform frameOnB = onA->getRelativeTransform();
        // Only the translation is replaced. The rotation stays that of the hinge frame on the
        // unturned A, so B's tilt shows up purely as an angle about the hinge axis.
        frameOnB.setTranslation(0, 0, 0.5);
        onB = point("onB", b, holder);
        onB->setRelativeTransform(frameOnB);
    }

    // In radians, about 2.9 degrees. The period formula holds for small swings; at this amplitude
    // the true period is longer by only some 0.02 percent.
    static constexpr double kTilt = 0.05;
    BkAssembly* holder = nullptr;
    BkPart* a = nullptr;
    BkPart* b = nullptr;
    BkHinge* hinge = nullptr;
    BkAttachmentPoint* onA = nullptr;
    BkAttachmentPoint* onB = nullptr;
};

TEST_F(HingeAttachment, ConstraintAttachmentSwingsAsAHingePendulum)
{
    ASSERT_TRUE(onA->attachTo(onB));
    EXPECT_TRUE(hinge->isEnabled());
    EXPECT_EQ(hinge->getPart(1), b);
    // Attaching must not move B, since the set-up has already brought the two points together.
    const BkVector3 pivot = onB->getTransform().t();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pivot[k], BkVector3(0, 0, 2)[k], 1e-12);

    // Period of a compound pendulum: 2 pi sqrt(I_pivot / (m g d)), I_pivot = m (L² + w²) / 12 + m d².
    const double m = 1, length = 1, width = 0.1, d = length / 2;
    const double g = universe->getGravity().norm();
    // The moment of inertia about the pivot is 1.01 / 12 + 0.25 = 0.3342, which with a gravity of
    // 9.81 gives a period of about 1.64 s.
    const double period = 2 * M_PI * sqrt((m * (length * length + width * width) / 12 + m * d * d) / (m * g * d));
    const double h = frame->getTimeStep();
    std::vector<double> upCrossings;
    double previous = b->getTransform().t()[0];
    int contactsWhileAttached = 0;
    // Four periods and half a second leave room for the three upward crossings required below.
    for (int s = 1; s * h < 4 * period + 0.5; ++s) {
        frame->step();
        contactsWhileAttached += contactCount(b);
        const double x = b->getTransform().t()[0];
        // Only upward crossings count, which gives one per period. The moment is interpolated
        // between the two steps: previous = -0.001 and x = 0.003 give 0.25, a quarter of a step
        // after step s - 1.
        if (previous < 0 && x >= 0)
            upCrossings.push_back((s - 1 + previous / (previous - x)) * h);
        previous = x;
    }
    ASSERT_GE(upCrossings.size(), 3u);
    // n crossings span n - 1 periods. Taking the difference of the last and the first removes the
    // starting phase and averages out the error of a single crossing.
    const double measured = (upCrossings.back() - upCrossings.front()) / (upCrossings.size() - 1);
    EXPECT_NEAR(measured, period, 0.01 * period);
    EXPECT_EQ(contactsWhileAttached, 0); // A and B overlap at the pivot but do not collide

    onA->detach(onB);
    EXPECT_FALSE(hinge->isEnabled());
    EXPECT_EQ(hinge->getPart(1), nullptr);
    frame->step();
    frame->step();
    EXPECT_GT(contactCount(b), 0); // the rule is gone: the overlap now makes contacts
}

TEST_F(HingeAttachment, ThePointWithTheConstraintBecomesTheParent)
{
    // Called on the point without the hinge, yet the roles follow the constraint and B still goes
    // into slot 1.
    ASSERT_TRUE(onB->attachTo(onA));
    ASSERT_EQ(onA->getAttachments().size(), 1u);
    BkAttachment* attachment = onA->getAttachments()[0];
    EXPECT_EQ(attachment->getParentPoint(), onA);
    EXPECT_EQ(attachment->getChildPoint(), onB);
    EXPECT_EQ(hinge->getPart(1), b);
}

TEST_F(HingeAttachment, TheCollisionRuleMovesWithTheAttachmentToAnotherUniverse)
{
    ASSERT_TRUE(onA->attachTo(onB));
    BkAttachment* attachment = onA->getAttachments()[0];
    // Taken after attachTo but still without the rule, which is added only during the step.
    const size_t before = universe->getCollisionRules().size();
    frame->step();
    ASSERT_EQ(universe->getCollisionRules().size(), before + 1);
    std::unique_ptr<BkUniverse> second(new BkUniverse(10, 10, nullptr));
    const size_t elsewhere = second->getCollisionRules().size();
    // Moves the assembly out of the frame's universe. The old universe has to lose the rule at
    // once, while the new one gets it only in the next preStep.
    second->addAssembly(holder);
    EXPECT_EQ(attachment->getUniverse(), second.get());
    EXPECT_EQ(universe->getCollisionRules().size(), before);
    // Called by hand in place of a step of the second universe.
    attachment->preStep();
    EXPECT_EQ(second->getCollisionRules().size(), elsewhere + 1);
}

TEST_F(HingeAttachment, AConstraintWhoseSlotsAreTakenIsNotUsable)
{
    BkPart* third = new BkPart(1.0);
    holder->addPart(third);
    // Fills the free slot, so the hinge joins A to a part that is not onB's.
    hinge->setPart(1, third);
    // The false leaves the points unattached, so that the failing attach can be watched on its
    // own.
    BkAttachment attachment(onA, onB, false);
    MessageCapture capture;
    EXPECT_FALSE(attachment.attach(true));
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text, "BkAttachmentPoint::attachTo() cannot attach 'onA' and 'onB' because the "
                                        "constraint '" +
                                            std::string(hinge->getName()) +
                                            "' is not usable. It's already constraining 2 other parts.\n");
    // A failed attach leaves no trace on the points or on the hinge.
    EXPECT_FALSE(attachment.isAttached());
    EXPECT_TRUE(onA->getAttachments().empty());
    EXPECT_FALSE(hinge->isEnabled());
}

TEST_F(BkAttachmentTest, StatesAttachDetachAndChangePoints)
{
    BkAssembly* top = assembly("top");
    BkPart* p0 = part("p0", top, 0);
    BkPart* p1 = part("p1", top, 2);
    BkPart* p2 = part("p2", top, 4);
    BkAttachmentPoint* a = point("a", p0, top);
    BkAttachmentPoint* b = point("b", p1, top);
    BkAttachmentPoint* c = point("c", p2, top);
    // The true makes the constructor attach the points at once.
    BkAttachment* attachment = new BkAttachment(a, b, true);
    top->addAttachment(attachment);
    ASSERT_TRUE(attachment->isAttached());
    // The caller owns the state. This one remembers a and b as attached; the one saved further
    // down remembers a and c.
    std::unique_ptr<BkAttachmentState> attached(attachment->createState());

    {
        MessageCapture capture;
        EXPECT_FALSE(attachment->setAttachmentPoints(a, c));
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text,
                  "BkAttachmentPoint: [a+b] Cannot change attachment points while they are attached. Detach first.\n");
    }
    EXPECT_TRUE(attachment->detach());
    // The same call that was refused above succeeds once the attachment is detached.
    EXPECT_TRUE(attachment->setAttachmentPoints(a, c));
    ASSERT_TRUE(attachment->attach(true));
    EXPECT_TRUE(c->isAttached(a));
    std::unique_ptr<BkAttachmentState> other(attachment->createState());

    // Saved with other points: detached, the points changed back, attached as saved.
    ASSERT_TRUE(attachment->restoreState(attached.get()));
    EXPECT_EQ(attachment->getChildPoint(), b);
    EXPECT_TRUE(a->isAttached(b));
    EXPECT_FALSE(c->isAttached(nullptr));
    attachment->detach();
    // A state knows the attachment it was made from, so it can be restored without naming one.
    attached->restore();
    EXPECT_TRUE(attachment->isAttached());

    EXPECT_FALSE(attachment->restoreState(nullptr));
    BkAttachment stranger;
    // A state is refused by an attachment other than the one that made it.
    EXPECT_FALSE(stranger.restoreState(attached.get()));

    // A point destroyed since the save restores as none: the attachment stays detached.
    delete b;
    EXPECT_FALSE(attachment->isAttached());
    MessageCapture capture;
    EXPECT_TRUE(attachment->restoreState(other.get()));
    EXPECT_TRUE(attachment->isAttached()); // a and c still live
    // The result is true even though nothing gets attached: it says that the state was accepted.
    // The saved child b no longer exists, so the child point comes back null.
    EXPECT_TRUE(attachment->restoreState(attached.get()));
    EXPECT_FALSE(attachment->isAttached());
    EXPECT_EQ(attachment->getChildPoint(), nullptr);
}

} // namespace

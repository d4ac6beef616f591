/*
 * Checks which attachment points may be joined, where a point gets its part and frame, and who
 * holds the attachment that a join creates. The tests build small scenes with the fixture's
 * helpers, provoke refusals while a MessageCapture listens and compare the exact warning text, so
 * the wording is part of what is tested. Object names matter too, since they reappear in the
 * warnings and in the attachment's own name. Where merged parts are needed, the frame is stepped
 * first, because attachTo alone does not merge them.
 */
#include "Bk/BkHinge.h"
#include "BkAttachmentScene.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <string>
#include <vector>

using namespace Bk;

namespace {

class BkAttachmentPointTest : public AttachmentScene {
protected:
    // A disabled hinge in the assembly, on part in slot 0 at the part's origin, axis y.
    BkHinge* hingeOn(BkPart* on, BkAssembly* holder)
    {
        // Only x is read from the part; y and z are taken as 0. That matches parts placed by
        // part(), which lie on the x axis: pb at x = 2 gives the pivot (2, 0, 0).
        const BkReal at[3] = {on->getTransform().t()[0], 0, 0};
        const BkReal axis[3] = {0, 1, 0};
        // Slot 1 stays empty because setConstraint refuses a constraint that already has two
        // parts.
        BkHinge* h = new BkHinge(on, nullptr, at, axis);
        h->enable(false);
        holder->addConstraint(h);
        return h;
    }
};

// Compares component by component, so a failure names its axis. A tolerance of 0 asks for equal
// values.
void expectNear(const BkVector3& a, const BkVector3& b, double tolerance)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], tolerance) << "[" << k << "]";
}

TEST_F(BkAttachmentPointTest, CanBeAttachedRulesInOrder)
{
    BkAssembly* asmA = assembly("asmA");
    BkPart* pa = part("pa", asmA, 0);
    BkPart* pb = part("pb", asmA, 2);
    BkPart* pc = part("pc", asmA, 4);
    BkAttachmentPoint* a = point("a", pa, asmA);
    BkAttachmentPoint* b = point("b", pb, asmA);
    BkAttachmentPoint* sameA = point("sameA", pa, asmA);
    BkAttachmentPoint* bare = point("bare", nullptr, asmA);
    BkAttachmentPoint* withHinge = point("withHinge", nullptr, asmA);
    // The point was made without a part and takes pa from slot 0 of the hinge, so it passes the
    // rule that a point needs a part.
    withHinge->setConstraint(hingeOn(pa, asmA));
    BkAttachmentPoint* otherHinge = point("otherHinge", nullptr, asmA);
    otherHinge->setConstraint(hingeOn(pb, asmA));

    // A second universe apart from the frame's, so that far shares neither assembly nor universe
    // with a.
    std::unique_ptr<BkUniverse> elsewhere(new BkUniverse(10, 10, nullptr));
    BkAssembly* asmFar = new BkAssembly();
    asmFar->setName("asmFar");
    elsewhere->addAssembly(asmFar);
    BkAttachmentPoint* far = point("far", part("pfar", asmFar), asmFar);

    // One call of canBeAttached. The effects of setUp stay for the rows after it, so the order of
    // the rows matters.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        BkAttachmentPoint* first;
        BkAttachmentPoint* second;
        bool expected;
        const char* message; // null: no warning
    };
    // Each refusal gives exactly one warning. The hinges of the "two constraints" row sit on pa
    // and pb, so the rule against a single part cannot be what refuses that pair. The texts for a
    // first and a second point without a part differ by one word, which shows which argument was
    // rejected.
    const std::vector<Case> cases = {
        {"null point", [] {}, a, nullptr, false, "BkAttachment cannot attach NULL BkAttachmentPoint\n"},
        {"first without part", [] {}, bare, b, false,
         "BkAttachment cannot use BkAttachmentPoint [bare] from assembly [asmA] because it has not part\n"},
        {"second without part", [] {}, a, bare, false,
         "BkAttachment cannot use BkAttachmentPoint point [bare] from assembly [asmA] because it has not part\n"},
        {"one part", [] {}, a, sameA, false,
         "BkAttachment cannot attach two BkAttachmentPoint on the same BkPart. Can't attach a part to itself.\n"},
        {"two constraints", [] {}, withHinge, otherHinge, false,
         "BkAttachment cannot attach two BkAttachmentPoint that both have a constraint. Only one point can have a "
         "constraint.\n"},
        {"enabled constraint joining the two parts",
         [&] {
             // Slot 0 already holds pa, so the hinge now joins exactly the parts of the two
             // points, and being enabled does not block the pair.
             withHinge->getConstraint()->setPart(1, pb);
             withHinge->getConstraint()->enable(true);
         },
         withHinge, b, true, nullptr},
        {"enabled constraint joining another part",
         [&] {
             // Replaces pb from the row before. The hinge now ties pa to pc, which is the part of
             // neither point, so the same pair is refused.
             withHinge->getConstraint()->setPart(1, pc);
             withHinge->getConstraint()->enable(true);
         },
         withHinge, b, false,
         "BkAttachment cannot attach because constraint from point [withHinge] from assembly [asmA] is attached to "
         "something else\n"},
        {"other universe", [] {}, a, far, false,
         "BkAttachment cannot attach because points are not within the same universe\n"},
        {"free points", [] {}, a, b, true, nullptr},
    };
    for (const Case& c : cases) {
        c.setUp();
        // Created after setUp, so that only messages from canBeAttached are counted.
        MessageCapture capture;
        EXPECT_EQ(BkAttachmentPoint::canBeAttached(c.first, c.second), c.expected) << c.what;
        if (c.message) {
            // Has to be an ASSERT, because the next check reads warnings[0].
            ASSERT_EQ(capture.warnings.size(), 1u) << c.what;
            EXPECT_EQ(capture.warnings[0].text, c.message) << c.what;
        } else {
            EXPECT_TRUE(capture.warnings.empty()) << c.what;
        }
    }

    // Points already attached pass before any further rule, here the universe one.
    withHinge->getConstraint()->enable(false);
    // Undoes the last hinge row, so the hinge no longer ties pa to pc when a is attached to b.
    withHinge->getConstraint()->setPart(1, nullptr);
    ASSERT_TRUE(a->attachTo(b));
    MessageCapture capture;
    EXPECT_TRUE(BkAttachmentPoint::canBeAttached(a, b));
    EXPECT_TRUE(capture.warnings.empty());
    elsewhere.reset();
}

TEST_F(BkAttachmentPointTest, PointFramesAndParts)
{
    BkAssembly* asmA = assembly("asmA");
    BkAssembly* asmB = assembly("asmB");
    BkPart* pa = part("pa", asmA, 0);
    BkPart* pa2 = part("pa2", asmA, 3);
    BkPart* pb = part("pb", asmB, 6);
    BkTransform turned;
    // A quarter turn about z makes relative and world coordinates differ: the relative offset (1,
    // 0, 0) set below lies along the world's y axis.
    turned.rotateSelf(BkVector3(0, 0, 1), M_PI / 2);
    turned.setTranslation(0, 0, 0);
    pa->setTransform(turned);
    BkAttachmentPoint* p = point("p", pa, asmA);
    // A point made from a part alone starts at the part's origin with the part's axes.
    EXPECT_EQ(p->getRelativeTransform(), BkTransform::createIdentity());
    expectNear(p->getTransform().t(), pa->getTransform().t(), 0);

    // Another part of the assembly: the point stays where it was in the world.
    p->setRelPosition(BkVector3(1, 0, 0));
    // Held by value, because setPart changes the frame that getTransform is worked out from.
    const BkTransform world = p->getTransform();
    // pa2 stands unturned at x = 3, so the relative offset has to become -3 in x and one unit in y
    // for the point to stay put in the world.
    ASSERT_TRUE(p->setPart(pa2));
    EXPECT_EQ(p->getPart(), pa2);
    expectNear(p->getTransform().t(), world.t(), 1e-12);
    // The position alone would not show a lost quarter turn, so the rotation is compared as well.
    for (int r = 0; r < 3; ++r)
        expectNear(BkVector3(p->getTransform().m[r]), BkVector3(world.m[r]), 1e-12);

    // Refused: a part of another assembly, or one merged into another.
    {
        MessageCapture capture;
        EXPECT_FALSE(p->setPart(pb));
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text, "BkAttachmentPoint 'p' can not use part 'pb'.\n");
    }
    // pa, the second argument, is the one merged into the other and is refused below, although it
    // belongs to the point's own assembly.
    BkPart::merge(pa2, pa);
    {
        MessageCapture capture;
        EXPECT_FALSE(p->setPart(pa));
        EXPECT_EQ(capture.warnings.size(), 1u);
    }
    // A refused setPart leaves the point on its former part.
    EXPECT_EQ(p->getPart(), pa2);
    // Without an assembly any part goes.
    BkAttachmentPoint loose(pa2);
    // pa2 and pb belong to different assemblies, but a point that is in none has nothing to
    // compare them with.
    EXPECT_TRUE(loose.setPart(pb));
}

TEST_F(BkAttachmentPointTest, ConstraintGivesThePointItsPartAndFrame)
{
    BkAssembly* asmA = assembly("asmA");
    BkPart* pa = part("pa", asmA, 0);
    BkPart* pb = part("pb", asmA, 2);
    BkAttachmentPoint* p = point("p", nullptr, asmA);
    const BkReal at[3] = {0.5, 0, 0};
    const BkReal axis[3] = {0, 1, 0};
    BkHinge* both = new BkHinge(pa, pb, at, axis);
    both->enable(false);
    asmA->addConstraint(both);
    BkHinge* none = new BkHinge();
    none->enable(false);
    asmA->addConstraint(none);
    // With two parts no slot is left for the other point's part, and with none there is no part to
    // give to this point. Both are refused with the same warning.
    for (BkConstraint* c : {static_cast<BkConstraint*>(both), static_cast<BkConstraint*>(none)}) {
        MessageCapture capture;
        EXPECT_FALSE(p->setConstraint(c));
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text,
                  std::string("BkAttachmentPoint 'p' can not use constraint '") + c->getName() + "'.\n");
    }
    // The pivot is in world coordinates: with pb at x = 2 and the pivot at 0.5, the point lies at
    // -1.5 in pb's frame.
    BkHinge* one = new BkHinge(pb, nullptr, at, axis);
    one->enable(false);
    asmA->addConstraint(one);
    ASSERT_TRUE(p->setConstraint(one));
    EXPECT_EQ(p->getPart(), pb);
    EXPECT_EQ(p->getConstraint(), one);
    BkTransform slot;
    BkConstraintAttachment attachment;
    // The frame that the hinge reports for slot 0 is the reference, so the point must take over
    // the axes as well as the position.
    one->getAttachment(0, attachment);
    attachment.getRelativeTransform(slot);
    EXPECT_EQ(p->getRelativeTransform(), slot);
    expectNear(p->getTransform().t(), BkVector3(0.5, 0, 0), 1e-12);

    // A slot given in world coordinates still gives the point a frame relative to its part.
    BkAttachmentPoint* q = point("q", nullptr, asmA);
    BkHinge* world = new BkHinge(pb, nullptr, at, axis);
    world->enable(false);
    asmA->addConstraint(world);
    BkConstraintAttachment absolute(BkConstraintAttachment::kAttachmentAbsolute);
    absolute.setPart(pb);
    absolute.setPosition(BkVector3(2.5, 0, 0));
    absolute.setAxis(BkVector3(0, 1, 0), BkVector3(0, 0, 1));
    // Has to come before setConstraint: the pivot 0.5 from the constructor would give the point a
    // relative x of -1.5, while the absolute 2.5 with pb at 2 gives 0.5.
    world->setAttachment(0, absolute);
    ASSERT_TRUE(q->setConstraint(world));
    expectNear(q->getRelPosition(), BkVector3(0.5, 0, 0), 1e-12);
    expectNear(q->getTransform().t(), BkVector3(2.5, 0, 0), 1e-12);
}

TEST_F(BkAttachmentPointTest, MovingAnAttachedPointKeepsItAttached)
{
    BkAssembly* top = assembly("top");
    // Separate sub-assemblies leave top as the assembly that both points have in common.
    BkPart* pa = part("pa", assembly("A", top), 0);
    BkPart* pb = part("pb", assembly("B", top), 2);
    BkAttachmentPoint* a = point("a", pa, pa->getAssembly());
    BkAttachmentPoint* b = point("b", pb, pb->getAssembly());
    ASSERT_TRUE(a->attachTo(b));
    // The merge happens in the step, so the merge roots can be compared only after it.
    frame->step();
    ASSERT_EQ(pb->getMergeRoot(), pa->getMergeRoot());
    a->setRelPosition(BkVector3(0.25, 0, 0));
    EXPECT_TRUE(a->isAttached(b));
    // The tolerance of 0 demands that keeping the points attached does not alter the position just
    // set.
    expectNear(a->getRelPosition(), BkVector3(0.25, 0, 0), 0);
    frame->step();
    EXPECT_EQ(pb->getMergeRoot(), pa->getMergeRoot());

    // Deleting the point detaches it from the other one first.
    BkAttachment* attachment = a->getAttachments()[0];
    // Fetched before the delete, since a's list goes with a. The attachment object outlives the
    // point and is still queried below.
    delete a;
    EXPECT_TRUE(b->getAttachments().empty());
    EXPECT_FALSE(attachment->isAttached());
    // Detaching undoes the merge at once, without another step.
    EXPECT_FALSE(pb->isMerged());
}

TEST_F(BkAttachmentPointTest, WithoutCommonAssemblyTheUniverseHoldsTheAttachment)
{
    BkAssembly* asmA = assembly("A");
    BkAssembly* asmB = assembly("B");
    BkAttachmentPoint* a = point("a", part("pa", asmA, 0), asmA);
    BkAttachmentPoint* b = point("b", part("pb", asmB, 2), asmB);
    ASSERT_TRUE(a->attachTo(b));
    ASSERT_EQ(universe->getAttachments().size(), 1u);
    // The name joins those of the two points with a plus sign, the point that attachTo was called
    // on first.
    EXPECT_STREQ((*universe->getAttachments().begin())->getName(), "a+b");
    // The universe deletes it with itself (the leak checker would tell).
}

TEST_F(BkAttachmentPointTest, WithoutCommonAssemblyOrUniverseNothingIsMade)
{
    // Made with new instead of the assembly() helper, which would put both into the universe and
    // so give them a common holder.
    BkAssembly* asmA = new BkAssembly();
    BkAssembly* asmB = new BkAssembly();
    BkAttachmentPoint* a = point("a", part("pa", asmA, 0), asmA);
    BkAttachmentPoint* b = point("b", part("pb", asmB, 2), asmB);
    {
        MessageCapture capture;
        EXPECT_FALSE(a->attachTo(b));
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text,
                  "BkAttachmentPoint 'a' and 'b' have no assembly or universe in common to hold their attachment.\n");
    }
    EXPECT_FALSE(a->isAttached(nullptr));
    // No universe holds these assemblies, so the test deletes them itself.
    delete asmA;
    delete asmB;
}

} // namespace

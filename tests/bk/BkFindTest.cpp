/*
 * Checks the lookup of objects by name, starting from the whole frame, one universe, a part or an
 * assembly. Each test builds a small set of objects, sometimes repeating a name, and compares the
 * pointer returned with the one expected, so it also fixes which of several matches wins. Plain
 * lookups in an assembly see what it holds directly, while those in Find::Recursive also descend
 * into its sub-assemblies. The frame is shared by the process, so the fixture releases it around
 * each test.
 */
#include "Bk/BkFind.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Bk/BkAssembly.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

using namespace Bk;

namespace {

BkAssembly* namedAssembly(const char* name)
{
    BkAssembly* a = new BkAssembly();
    a->setName(name);
    return a;
}

BkPart* namedPart(const char* name)
{
    BkPart* p = new BkPart();
    p->setName(name);
    return p;
}

class BkFindTest : public ::testing::Test {
protected:
    // Releasing before as well as after means a test starts with an empty frame even if other code
    // in the process used it earlier.
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }
};

} // namespace

TEST_F(BkFindTest, WithoutUniverseTheDefaultOneIsMadeAndNothingFound)
{
    BkFrame* frame = BkFrame::instance();
    ASSERT_EQ(frame->getUniverseCount(), 0);
    EXPECT_EQ(Find::part("anything"), nullptr);
    // The lookup itself raised the count from 0 to 1, so a search by name can change the frame.
    EXPECT_EQ(frame->getUniverseCount(), 1);
    EXPECT_EQ(Find::part(nullptr), nullptr);
}

TEST_F(BkFindTest, FirstInContainerOrderAndUniverseOrder)
{
    BkFrame* frame = BkFrame::instance();
    BkUniverse& u0 = frame->getUniverse();
    BkPart* a = namedPart("wheel");
    BkPart* b = namedPart("wheel");
    u0.addPart(a);
    u0.addPart(b);
    // The part with the lower address is expected, whichever was added first, so the test compares
    // pointers and does not rely on the order of the addPart calls.
    EXPECT_EQ(Find::part("wheel"), std::min(a, b));
    EXPECT_EQ(Find::part("wheel", &u0), std::min(a, b));

    BkUniverse* u1 = new BkUniverse(10, 10, nullptr);
    frame->addUniverse(u1);
    BkPart* later = namedPart("axle");
    BkPart* earlier = namedPart("axle");
    u1->addPart(later);
    u0.addPart(earlier);
    // u1 received its "axle" first, but the search goes through the universes in their order in
    // the frame, so the one in u0 wins.
    EXPECT_EQ(Find::part("axle"), earlier);
    EXPECT_EQ(Find::part("axle", u1), later);

    struct Miss {
        // Names have to match exactly: a different case, a trailing space, a mere prefix and the
        // empty string all find nothing.
        const char* name;
    } const misses[] = {{"Wheel"}, {"wheel "}, {"whee"}, {""}};
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(Find::part(m.name), nullptr);
    }
}

TEST_F(BkFindTest, EveryKindOfTheUniverse)
{
    BkUniverse& u = BkFrame::instance()->getUniverse();
    BkPart* p = namedPart("body");
    BkCollisionGeometry* g = new BkCollisionGeometry(new BkBox(1, 1, 1));
    g->setName("shell");
    p->addCollisionGeometry(g);
    u.addPart(p);
    BkHinge* h = new BkHinge();
    h->setName("pin");
    u.addConstraint(h);
    BkAttachment* at = new BkAttachment();
    at->setName("bolt");
    u.addAttachment(at);
    BkAssembly* as = namedAssembly("frame");
    u.addAssembly(as);

    // The geometry was added only to the part, so the search reaches it through the universe's
    // parts.
    EXPECT_EQ(Find::collisionGeometry("shell"), g);
    EXPECT_EQ(Find::collisionGeometry("shell", p), g);
    EXPECT_EQ(Find::collisionGeometry("shell", &u), g);
    EXPECT_EQ(Find::constraint("pin"), h);
    EXPECT_EQ(Find::attachment("bolt", &u), at);
    EXPECT_EQ(Find::assembly("frame"), as);
    // "pin" names a constraint, and a search for another kind does not return it.
    EXPECT_EQ(Find::extension("pin"), nullptr);
    // An explicit null universe finds nothing, whereas leaving the argument out searches the
    // frame. The cast picks the universe overload, since a bare nullptr would fit the assembly
    // overload as well.
    EXPECT_EQ(Find::constraint("pin", static_cast<BkUniverse*>(nullptr)), nullptr);
}

TEST_F(BkFindTest, RecursiveSearchIsDepthFirstAndSkipsTheRoot)
{
    BkUniverse& u = BkFrame::instance()->getUniverse();
    // root: [first: [deep "target"], second "target"]
    BkAssembly* root = namedAssembly("target");
    BkAssembly* first = namedAssembly("first");
    BkAssembly* deep = namedAssembly("target");
    BkAssembly* second = namedAssembly("target");
    ASSERT_TRUE(root->addSubAssembly(first));
    ASSERT_TRUE(first->addSubAssembly(deep));
    ASSERT_TRUE(root->addSubAssembly(second));
    u.addAssembly(root);
    // Root bears the name too but is passed over. The search enters first and finds deep before it
    // gets to second.
    EXPECT_EQ(Find::Recursive::assembly("target", root), deep);
    // Without recursion only root's direct sub-assemblies are compared: first does not match, so
    // second is the result.
    EXPECT_EQ(Find::assembly("target", root), second);
    EXPECT_EQ(Find::Recursive::assembly("target", deep), nullptr);

    BkPart* own = namedPart("leaf");
    BkPart* nested = namedPart("leaf");
    BkCollisionGeometry* g = new BkCollisionGeometry(new BkBox(1, 1, 1));
    g->setName("skin");
    nested->addCollisionGeometry(g);
    second->addPart(own);
    deep->addPart(nested);
    // first's sub-assembly deep comes before second.
    EXPECT_EQ(Find::Recursive::part("leaf", root), nested);
    // Only the name of the starting assembly is skipped; the parts it holds itself are searched.
    EXPECT_EQ(Find::Recursive::part("leaf", second), own);
    // Root has no part of its own, and the plain lookup does not descend to the two that exist
    // below it.
    EXPECT_EQ(Find::part("leaf", root), nullptr);
    // The path here runs from root through first and deep to the part nested, and from there to
    // its geometry.
    EXPECT_EQ(Find::Recursive::collisionGeometry("skin", root), g);

    BkHinge* pin = new BkHinge();
    pin->setName("pin");
    second->addConstraint(pin);
    BkAttachmentPoint* point = new BkAttachmentPoint();
    point->setName("hook");
    deep->addAttachmentPoint(point);
    EXPECT_EQ(Find::Recursive::constraint("pin", root), pin);
    EXPECT_EQ(Find::constraint("pin", root), nullptr);
    EXPECT_EQ(Find::Recursive::attachmentPoint("hook", root), point);
    EXPECT_EQ(Find::attachmentPoint("hook", deep), point);
    EXPECT_EQ(Find::Recursive::extension("hook", root), nullptr);

    // Extensions are read through the assembly's container interface.
    BkDynamicsExtension* motor = new BkDynamicsExtension();
    motor->setName("motor");
    BkDynamicsExtensionContainer* container = deep;
    ASSERT_TRUE(container->addExtension(motor));
    EXPECT_EQ(Find::extension("motor", deep), motor);
    EXPECT_EQ(Find::extension("motor", root), nullptr);
    EXPECT_EQ(Find::Recursive::extension("motor", root), motor);
    // The universe holds what its assemblies hold.
    EXPECT_EQ(Find::extension("motor"), motor);
}

// Attachment points are found through the universe's assemblies.
TEST_F(BkFindTest, AttachmentPointsThroughTheUniversesAssemblies)
{
    BkUniverse& u = BkFrame::instance()->getUniverse();
    BkAssembly* a = namedAssembly("rig");
    BkAttachmentPoint* point = new BkAttachmentPoint();
    point->setName("eye");
    a->addAttachmentPoint(point);
    // The assembly is not yet in a universe, so its point cannot be reached; the same call
    // succeeds once addAssembly has run.
    EXPECT_EQ(Find::attachmentPoint("eye"), nullptr);
    u.addAssembly(a);
    EXPECT_EQ(Find::attachmentPoint("eye"), point);
    EXPECT_EQ(Find::attachmentPoint("eye", &u), point);
    EXPECT_EQ(Find::attachmentPoint("Eye", &u), nullptr);
}

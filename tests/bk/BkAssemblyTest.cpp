#include "Bk/BkAssembly.h"
#include "Bk/BkAssemblyContainer.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkHinge.h"
#include "Bk/BkMassProperties.h"

#include "BkMessageCapture.h"
#include "BkPartTestSupport.h"

#include <cmath>
#include <memory>

using Bk::BkAssembly;
using Bk::BkBox;
using Bk::BkCollisionGeometry;
using Bk::BkPart;
using Bk::BkTransform;
using Bk::BkUniverse;
using Bk::BkVector3;

namespace {

// An assembly that counts its destructions.
class CountedAssembly : public BkAssembly {
public:
    CountedAssembly() { ++sLive; }
    ~CountedAssembly() override { --sLive; }
    static int sLive;
};
int CountedAssembly::sLive = 0;

class Assemblies : public PartInUniverse {
protected:
    // A dynamic part of mass m with one unit box at (x, y, z), not in any universe.
    static BkPart* box(double x, double y, double z, double m = 1.0)
    {
        BkPart* p = new BkPart(m);
        p->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
        p->setPosition(x, y, z);
        return p;
    }
    static BkCollisionGeometry* geo(BkPart* p) { return *p->getCollisionGeometries().begin(); }
    bool collide(BkPart* a, BkPart* b) { return universe->getPairIntersectEnabled(geo(a), geo(b)); }
    static bool together(BkPart* a, BkPart* b) { return a->getMergeRoot() == b->getMergeRoot(); }
    static void expectNear(const BkTransform& a, const BkTransform& b, double tol, const char* what)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(a(i, j), b(i, j), tol) << what << " entry " << i << j;
    }
};

} // namespace

TEST_F(Assemblies, AddingAHeldPartMovesIt)
{
    BkAssembly* here = new BkAssembly();
    universe->addAssembly(here);
    std::unique_ptr<BkAssembly> there(new BkAssembly());
    BkPart* p = box(0, 0, 0);
    EXPECT_TRUE(there->addPart(p));
    EXPECT_FALSE(there->addPart(p)) << "twice";
    EXPECT_FALSE(there->addPart(nullptr));
    EXPECT_EQ(p->getUniverse(), nullptr);
    EXPECT_TRUE(here->addPart(p));
    EXPECT_TRUE(there->getParts().empty());
    EXPECT_EQ(p->getAssembly(), here);
    EXPECT_EQ(p->getUniverse(), universe);
    EXPECT_EQ(here->removePart(p), p);
    EXPECT_EQ(p->getUniverse(), nullptr) << "removal takes it out of the assembly's universe";
    EXPECT_EQ(here->removePart(p), nullptr);
    delete p;
}

TEST_F(Assemblies, TheReferencePartFollowsTheContents)
{
    std::unique_ptr<BkAssembly> a(new BkAssembly());
    BkPart* parts[] = {box(1, 0, 0), box(2, 0, 0), box(3, 0, 0)};
    for (BkPart* p : parts)
        a->addPart(p);
    EXPECT_EQ(a->getReferenceFrame(), parts[0]) << "the first part added";
    a->removePart(parts[0]);
    EXPECT_EQ(a->getReferenceFrame(), *a->getParts().begin()) << "the lowest address";
    delete parts[0];
    BkAssembly* sub = new BkAssembly();
    a->addSubAssembly(sub);
    BkPart* inSub = box(0, 0, 7);
    sub->addPart(inSub);
    a->destroyParts();
    EXPECT_TRUE(a->getParts().empty());
    EXPECT_EQ(a->getReferenceFrame(), inSub) << "then the first sub-assembly's";
    EXPECT_NEAR(a->getPosition()[2], 7.0, 1e-12);
    sub->destroyParts();
    EXPECT_TRUE(a->getTransform() == BkTransform::kIdentity);
}

TEST_F(Assemblies, DestroyingAndReferenceFrameRefusals)
{
    std::unique_ptr<BkAssembly> a(new BkAssembly()), b(new BkAssembly());
    a->setName("a");
    b->setName("b");
    BkPart* mine = box(0, 0, 0);
    BkPart* theirs = box(0, 0, 0);
    BkPart* loose = box(0, 0, 0);
    mine->setName("mine");
    theirs->setName("theirs");
    loose->setName("loose");
    a->addPart(mine);
    b->addPart(theirs);
    EXPECT_TRUE(a->destroyPart(nullptr));
    EXPECT_FALSE(a->destroyPart(theirs));
    EXPECT_EQ(theirs->getAssembly(), b.get()) << "nothing deleted";
    {
        BkMessageCapture messages;
        a->setReferenceFrame(loose);
        a->setReferenceFrame(theirs);
        ASSERT_EQ(messages.warnings.size(), 2u);
        EXPECT_EQ(messages.warnings[0].text, "BkAssembly::setReferenceFrame the entity 'loose' must be added to an "
                                             "assembly prior to be set as a reference.\n");
        EXPECT_EQ(messages.warnings[1].text,
                  "BkAssembly::setReferenceFrame cannot use part 'theirs' since it belongs to 'b'.\n");
    }
    EXPECT_EQ(a->getReferenceFrame(), mine);
    delete loose;
}

TEST_F(Assemblies, AUniverseTakesTheWholeTreeButNotTheAttachmentPoints)
{
    BkAssembly* root = new BkAssembly();
    BkAssembly* sub = new BkAssembly();
    BkAssembly* leaf = new BkAssembly();
    root->addSubAssembly(sub);
    sub->addSubAssembly(leaf);
    BkPart* p = box(0, 0, 0);
    BkPart* q = box(2, 0, 0);
    root->addPart(p);
    leaf->addPart(q);
    const double pivot[3] = {1, 0, 0}, axis[3] = {0, 0, 1};
    Bk::BkHinge* hinge = new Bk::BkHinge(p, q, pivot, axis);
    sub->addConstraint(hinge);
    Bk::BkDynamicsExtension* extension = new Bk::BkDynamicsExtension();
    leaf->addExtension(extension);
    Bk::BkAttachment* attachment = new Bk::BkAttachment();
    root->addAttachment(attachment);
    Bk::BkAttachmentPoint* point = new Bk::BkAttachmentPoint();
    leaf->addAttachmentPoint(point);

    for (BkUniverse* u : {universe, static_cast<BkUniverse*>(nullptr)}) {
        if (u)
            universe->addAssembly(root);
        else
            universe->removeAssembly(root);
        for (BkAssembly* a : {root, sub, leaf})
            EXPECT_EQ(a->getUniverse(), u);
        EXPECT_EQ(p->getUniverse(), u);
        EXPECT_EQ(q->getUniverse(), u);
        EXPECT_EQ(hinge->getUniverse(), u);
        EXPECT_EQ(extension->getUniverse(), u);
        EXPECT_EQ(attachment->getUniverse(), u);
        EXPECT_EQ(universe->getAssemblies().size(), u ? 3u : 0u);
    }
    EXPECT_EQ(point->getAssembly(), leaf);
    EXPECT_EQ(extension->getContainer(), leaf);
    delete root;
}

TEST_F(Assemblies, DeletingAnAssemblyDeletesItsSubtreeOnceAndLeavesItsHolders)
{
    std::unique_ptr<BkAssembly> parent(new BkAssembly());
    Bk::BkAssemblyContainer mechanism;
    CountedAssembly* middle = new CountedAssembly();
    parent->addSubAssembly(middle);
    middle->addSubAssembly(new CountedAssembly());
    middle->addPart(box(0, 0, 0));
    mechanism.addAssembly(middle);
    EXPECT_EQ(middle->getContainer(), &mechanism);
    universe->addAssembly(parent.get());
    EXPECT_EQ(CountedAssembly::sLive, 2);
    delete middle;
    EXPECT_EQ(CountedAssembly::sLive, 0);
    EXPECT_TRUE(parent->getSubAssemblies().empty());
    EXPECT_EQ(universe->getAssemblies().size(), 1u);
    EXPECT_TRUE(universe->getParts().empty());
    universe->removeAssembly(parent.get());
}

TEST_F(Assemblies, TheSubAssembliesStayATree)
{
    std::unique_ptr<BkAssembly> grandparent(new BkAssembly());
    grandparent->setName("grandparent");
    BkAssembly* parent = new BkAssembly();
    BkAssembly* child = new BkAssembly();
    child->setName("child");
    grandparent->addSubAssembly(parent);
    parent->addSubAssembly(child);
    BkMessageCapture messages;
    EXPECT_FALSE(child->addSubAssembly(child));
    EXPECT_FALSE(child->addSubAssembly(grandparent.get()));
    ASSERT_EQ(messages.warnings.size(), 2u);
    EXPECT_EQ(messages.warnings[1].text, "BkAssembly::addSubAssembly: 'grandparent' cannot be added to 'child': the "
                                         "assemblies must form a tree.\n");
    EXPECT_EQ(child->getParentAssembly(), parent);
    EXPECT_FALSE(grandparent->hasParentAssembly());
    EXPECT_FALSE(parent->addSubAssembly(child)) << "already held";
    EXPECT_TRUE(grandparent->addSubAssembly(child)) << "moves from its parent";
    EXPECT_TRUE(parent->getSubAssemblies().empty());
    EXPECT_EQ(child->getParentAssembly(), grandparent.get());
}

TEST_F(Assemblies, TheContainerIsClearedWhicheverItWasRegisteredWith)
{
    std::unique_ptr<BkAssembly> a(new BkAssembly());
    Bk::BkAssemblyContainer first, second;
    first.addAssembly(a.get());
    second.addAssembly(a.get());
    EXPECT_EQ(a->getContainer(), &second);
    first.removeAssembly(a.get());
    EXPECT_EQ(a->getContainer(), nullptr);
}

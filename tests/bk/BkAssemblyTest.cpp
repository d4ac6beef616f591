/*
 * Exercises BkAssembly as a tree of parts, sub-assemblies and other members: who holds what, when
 * a universe takes or releases it, and how the tree is moved, merged and measured. Holding
 * changes, such as adding or removing a part, show at once. Merging into a rigid compound and
 * making collision rules wait for the next pre-step, so those tests look both before and after a
 * step. The fixtures build on one another: Assemblies adds helpers for unit boxes, and
 * RigidAssemblies a ready tree with gravity off.
 */
#include "Bk/BkAssembly.h"
#include "Bk/BkAssemblyContainer.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkHinge.h"
#include "Bk/BkMassProperties.h"

#include "MessageCapture.h"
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
    // The counter moves with construction and destruction, so a subtree deleted twice or not at
    // all leaves it off zero.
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
        // The caller owns the part until it is added to an assembly; tests that keep one out, or
        // take one out, delete it themselves.
        BkPart* p = new BkPart(m);
        p->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
        p->setPosition(x, y, z);
        return p;
    }
    // Takes the first geometry, so the part must have one. Parts from box() have exactly one,
    // which makes a pair of geometries stand for a pair of parts.
    static BkCollisionGeometry* geo(BkPart* p) { return *p->getCollisionGeometries().begin(); }
    bool collide(BkPart* a, BkPart* b) { return universe->getPairIntersectEnabled(geo(a), geo(b)); }
    // Parts count as one compound when their merge roots are the same part.
    static bool together(BkPart* a, BkPart* b) { return a->getMergeRoot() == b->getMergeRoot(); }
    static void expectNear(const BkTransform& a, const BkTransform& b, double tol, const char* what)
    {
        // Four rows by three columns: rows 0 to 2 hold the rotation and row 3 the translation. The
        // fourth column is not compared.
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
    // No removePart is needed first: the new holder takes the part from the old one and brings it
    // into its own universe.
    EXPECT_TRUE(here->addPart(p));
    EXPECT_TRUE(there->getParts().empty());
    EXPECT_EQ(p->getAssembly(), here);
    EXPECT_EQ(p->getUniverse(), universe);
    // The returned pointer hands the part back to the caller, which is why it is deleted below. A
    // second removal finds nothing and returns null.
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
    // Once the reference part is gone, the choice no longer follows the order of adding but the
    // order of the part container, so it can differ from run to run.
    EXPECT_EQ(a->getReferenceFrame(), *a->getParts().begin()) << "the lowest address";
    delete parts[0];
    BkAssembly* sub = new BkAssembly();
    a->addSubAssembly(sub);
    BkPart* inSub = box(0, 0, 7);
    sub->addPart(inSub);
    // Deletes the assembly's own parts and leaves those of the sub-assembly, which then supply the
    // reference frame.
    a->destroyParts();
    EXPECT_TRUE(a->getParts().empty());
    EXPECT_EQ(a->getReferenceFrame(), inSub) << "then the first sub-assembly's";
    EXPECT_NEAR(a->getPosition()[2], 7.0, 1e-12);
    sub->destroyParts();
    // With no part left in the tree there is no reference, and the transform falls back to
    // identity.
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
    // Null counts as done and returns true, whereas a part held by another assembly is refused
    // with false.
    EXPECT_TRUE(a->destroyPart(nullptr));
    EXPECT_FALSE(a->destroyPart(theirs));
    EXPECT_EQ(theirs->getAssembly(), b.get()) << "nothing deleted";
    {
        MessageCapture messages;
        // The two refusals differ: the first part has no assembly at all, the second belongs to a
        // different one. Either way the current reference part stays.
        a->setReferenceFrame(loose);
        a->setReferenceFrame(theirs);
        ASSERT_EQ(messages.warnings.size(), 2u);
        EXPECT_EQ(messages.warnings[0].text, "BkAssembly::setReferenceFrame the entity 'loose' must be added to an "
                                             "assembly prior to be set as a reference.\n");
        EXPECT_EQ(messages.warnings[1].text,
                  "BkAssembly::setReferenceFrame cannot use part 'theirs' since it belongs to 'b'.\n");
    }
    EXPECT_EQ(a->getReferenceFrame(), mine);
    // No assembly took this part, so nothing else would delete it.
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

    // The first pass adds the root and expects the universe everywhere; the second removes it and
    // expects null from the same members. The value of u thus serves both as the switch and as the
    // expected result.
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
        // The universe lists sub-assemblies along with the root, so one call adds three entries
        // and one call removes them.
        EXPECT_EQ(universe->getAssemblies().size(), u ? 3u : 0u);
    }
    // Attachment points are left out of the loop above; their tie is to the assembly, and it
    // survives both passes.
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
    // The same assembly is now known to a parent, a container and, through the parent, a universe.
    // Deleting it has to clear it from these holders, or they would keep a dangling pointer.
    mechanism.addAssembly(middle);
    EXPECT_EQ(middle->getContainer(), &mechanism);
    universe->addAssembly(parent.get());
    EXPECT_EQ(CountedAssembly::sLive, 2);
    delete middle;
    EXPECT_EQ(CountedAssembly::sLive, 0);
    EXPECT_TRUE(parent->getSubAssemblies().empty());
    // Only the parent is left: the deleted assembly, its child and its part are gone from the
    // universe's lists.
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
    MessageCapture messages;
    // Both calls would close a loop, the first of length one and the second through parent. A loop
    // would make a recursive walk over the sub-assemblies endless.
    EXPECT_FALSE(child->addSubAssembly(child));
    EXPECT_FALSE(child->addSubAssembly(grandparent.get()));
    ASSERT_EQ(messages.warnings.size(), 2u);
    EXPECT_EQ(messages.warnings[1].text, "BkAssembly::addSubAssembly: 'grandparent' cannot be added to 'child': the "
                                         "assemblies must form a tree.\n");
    EXPECT_EQ(child->getParentAssembly(), parent);
    EXPECT_FALSE(grandparent->hasParentAssembly());
    EXPECT_FALSE(parent->addSubAssembly(child)) << "already held";
    // Adding a node that already sits deeper in the same tree is allowed, since it moves up
    // without forming a loop. Compare the line before: adding to the current parent again changes
    // nothing and returns false.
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
    // An assembly remembers one container, the latest to register it. Removal from the earlier one
    // clears that link too, so a null result says nothing about whether second was ever asked to
    // let go.
    first.removeAssembly(a.get());
    EXPECT_EQ(a->getContainer(), nullptr);
}

namespace {

// Assemblies of unit cubes with gravity off.
class RigidAssemblies : public Assemblies {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the lines below already use the universe.
        Assemblies::SetUp();
        universe->setGravity(0, 0, 0);
        root = new BkAssembly();
        sub = new BkAssembly();
        root->addSubAssembly(sub);
        universe->addAssembly(root);
        // Cubes a1 and s1 have side 1 and touch at x = 0, so their common centre is the origin; s2
        // sits apart at y = 3.
        a1 = box(-0.5, 0, 0);
        s1 = box(0.5, 0, 0);
        s2 = box(0.5, 3, 0);
        root->addPart(a1);
        sub->addPart(s1);
        sub->addPart(s2);
    }
    BkAssembly *root = nullptr, *sub = nullptr;
    BkPart *a1 = nullptr, *s1 = nullptr, *s2 = nullptr;
};

} // namespace

TEST_F(RigidAssemblies, ARigidTreeMovesAsOneBodyFromTheNextStep)
{
    // Without s2 the compound is two equal cubes about the origin, which keeps the expected
    // velocities simple.
    sub->removePart(s2);
    delete s2;
    root->setRigidState(true);
    EXPECT_TRUE(root->getRigidState());
    // The effective state takes in the parent's flag, while getRigidState() reports what was set
    // on the assembly itself.
    EXPECT_TRUE(sub->getEffectiveRigidState());
    EXPECT_FALSE(sub->getRigidState());
    EXPECT_FALSE(together(a1, s1)) << "nothing merged before the step";
    step();
    ASSERT_TRUE(together(a1, s1));
    // The force acts at the centre of s1, which is 0.5 from the centre of the compound, so it
    // turns the pair as well as pushing it.
    s1->addForce(BkVector3(0, 0, 1));
    step();
    // m = 2: v = F h / m. About the compound centre r = (0.5, 0, 0), τ_y = −0.5 N m and
    // I_y = 2 (1/6 + 0.5²) = 5/6: ω = τ h / I.
    EXPECT_NEAR(a1->getMergeRoot()->getLinearVelocity()[2], h / 2, 1e-12);
    // The expected value comes to -0.5 / (5/6) = -0.6 times h.
    EXPECT_NEAR(a1->getAngularVelocity()[1], -0.5 * h / (5.0 / 6.0), 1e-12);
    EXPECT_NEAR(s1->getAngularVelocity()[1], a1->getAngularVelocity()[1], 1e-12);
}

TEST_F(RigidAssemblies, ClearingTheFlagUnmergesAtOnceAndARigidChildMakesItsOwnCompound)
{
    root->setRigidState(true);
    step();
    EXPECT_TRUE(together(a1, s1) && together(s1, s2));
    // Setting the flag below a rigid parent does not split off a second compound; it matters once
    // the parent's flag is cleared.
    sub->setRigidState(true);
    EXPECT_TRUE(sub->getRigidState()) << "recorded under a rigid parent";
    step();
    EXPECT_TRUE(together(a1, s2));
    // Clearing separates everything, the rigid child's parts included. The child's compound
    // appears only after the following step, because merging waits for the pre-step and unmerging
    // does not.
    root->setRigidState(false);
    EXPECT_FALSE(together(a1, s1)) << "at once";
    step();
    EXPECT_TRUE(together(s1, s2)) << "the child's own compound";
    EXPECT_FALSE(together(a1, s1));
    sub->setRigidState(false);
    EXPECT_FALSE(together(s1, s2));
}

TEST_F(RigidAssemblies, PartsJoinAndLeaveTheCompound)
{
    root->setRigidState(true);
    step();
    BkPart* late = box(-0.5, -3, 0);
    sub->addPart(late);
    // The universe takes the part immediately, but for the time until the next step it moves on
    // its own.
    EXPECT_EQ(late->getUniverse(), universe);
    EXPECT_FALSE(together(late, a1));
    step();
    EXPECT_TRUE(together(late, a1)) << "joins at the next pre-step";
    EXPECT_TRUE(together(s1, a1));
    EXPECT_EQ(sub->removePart(s2), s2);
    // Removal has to undo the merge before the part is deleted, since the remaining parts still
    // belong to the compound.
    EXPECT_FALSE(s2->isMerged()) << "taken out of the compound";
    delete s2;
    step();
    EXPECT_TRUE(together(late, a1) && together(s1, a1));
}

TEST_F(Assemblies, WithoutSelfCollisionDirectSubAssembliesKeepApart)
{
    BkAssembly* root = new BkAssembly();
    BkAssembly* left = new BkAssembly();
    BkAssembly* right = new BkAssembly();
    universe->addAssembly(root);
    root->addSubAssembly(left);
    root->addSubAssembly(right);
    BkPart* own = box(0, 0, 0);
    BkPart* l1 = box(3, 0, 0);
    BkPart* l2 = box(6, 0, 0);
    BkPart* r1 = box(9, 0, 0);
    root->addPart(own);
    left->addPart(l1);
    left->addPart(l2);
    right->addPart(r1);
    step();
    root->setSelfCollide(false);
    // Setting the flag just marks the assembly; the old collision state holds until rules are made
    // in the pre-step.
    EXPECT_TRUE(collide(l1, r1)) << "rules are made in the next pre-step";
    step();
    EXPECT_FALSE(collide(l1, r1));
    EXPECT_FALSE(collide(l2, r1));
    EXPECT_FALSE(collide(own, l1));
    EXPECT_FALSE(collide(own, r1));
    EXPECT_TRUE(collide(l1, l2)) << "inside one sub-assembly, its own setting";
    // Itself, itself with each of the two trees, and the two trees with each other.
    const BkUniverse::CollisionRuleVector made = universe->getCollisionRules();
    EXPECT_EQ(made.size(), 4u);
    root->setSelfCollide(false);
    step();
    // An equal count would not reveal a rebuild, so the IDs are compared one by one. The assertion
    // also keeps the loop within both lists.
    ASSERT_EQ(universe->getCollisionRules().size(), made.size());
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(universe->getCollisionRules()[i].ID, made[i].ID) << "the same value marks nothing";

    BkUniverse other(16, 64, nullptr);
    // Adding the tree to another universe takes it out of the first, along with its four rules.
    other.addAssembly(root);
    EXPECT_TRUE(universe->getCollisionRules().empty());
    EXPECT_EQ(l1->getUniverse(), &other);
    // Called directly, this runs the rule making without advancing the second universe by a step.
    root->preStep();
    EXPECT_EQ(other.getCollisionRules().size(), made.size()) << "rebuilt in the new universe";
}

TEST_F(Assemblies, PlacementMovesTheTreeRigidly)
{
    std::unique_ptr<BkAssembly> root(new BkAssembly());
    BkAssembly* sub = new BkAssembly();
    root->addSubAssembly(sub);
    BkPart* ref = box(1, 0, 0);
    BkPart* other = box(0, 2, 1);
    root->addPart(ref);
    sub->addPart(other);
    // The velocity is a tell-tale: it survives a placement that changes nothing and is zeroed by
    // one that moves the tree.
    other->setLinearVelocity(1, 2, 3);

    root->setTransform(root->getTransform());
    EXPECT_NEAR(other->getLinearVelocity()[1], 2.0, 1e-12) << "no change: velocities kept";

    BkTransform relative(other->getTransform());
    // The pose of other seen from the reference part: other's transform times the inverse of the
    // reference's. A rigid move must leave this product unchanged.
    relative.postCompoundWithInverse(ref->getTransform());
    const BkTransform target(BkVector3(5, -1, 2), BkVector3(0.3, -0.2, 1.1), Bk::BkEulerAngles::defaultEulerOrder);
    root->setTransform(target);
    expectNear(ref->getTransform(), target, 1e-9, "the reference part reaches the target");
    BkTransform after(other->getTransform());
    after.postCompoundWithInverse(ref->getTransform());
    expectNear(after, relative, 1e-9, "the other part keeps its pose relative to it");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(other->getLinearVelocity()[i], 0.0);

    const BkTransform m(BkVector3(-2, 0.5, 3), BkVector3(1.0, 0.4, -0.7), Bk::BkEulerAngles::defaultEulerOrder);
    BkTransform expectedRef(ref->getTransform()), expectedOther(other->getTransform());
    expectedRef.postCompound(m);
    expectedOther.postCompound(m);
    // Here M multiplies on the right, so it acts in world coordinates on each part, unlike
    // setTransform, which names the pose the reference part ends up with.
    root->transform(m.m);
    expectNear(ref->getTransform(), expectedRef, 1e-9, "P becomes P M");
    expectNear(other->getTransform(), expectedOther, 1e-9, "sub-assemblies move by the same M");

    // Position and angles are read back from the reference part, so setting them moves the whole
    // tree until that part has them.
    root->setPosition(BkVector3(0, 0, 9));
    EXPECT_NEAR(root->getPosition()[2], 9.0, 1e-9);
    root->setOrientationEulerAngles(BkVector3(0, 0, 0.5));
    EXPECT_NEAR(root->getOrientationEulerAngles()[2], 0.5, 1e-9);
}

namespace {

// An extension that keeps the last transform handed to it.
class RecordingExtension : public Bk::BkDynamicsExtension {
public:
    // Keeps just the latest call, so a check must follow the operation it is about.
    void transform(const BkTransform& tm) override { last = tm; }
    BkTransform last;
};

} // namespace

TEST_F(Assemblies, PreTransformActsInEachPartsFrameAndHandsTheExtensionsTheInverse)
{
    std::unique_ptr<BkAssembly> root(new BkAssembly());
    BkAssembly* sub = new BkAssembly();
    root->addSubAssembly(sub);
    BkPart* p = box(1, 2, 3);
    BkPart* q = box(-1, 0, 4);
    root->addPart(p);
    sub->addPart(q);
    RecordingExtension* extension = new RecordingExtension();
    root->addExtension(extension);
    // With both rotation and translation in M and in general positions for the parts, M P and P M
    // differ, so a swapped order would show.
    const BkTransform m(BkVector3(0.5, -1, 2), BkVector3(0.2, 0.9, -0.4), Bk::BkEulerAngles::defaultEulerOrder);
    BkTransform expectedP(p->getTransform()), expectedQ(q->getTransform());
    // M multiplies on the left: a point in the part's own frame goes through M first and then
    // through the part's old transform.
    expectedP.preCompound(m);
    expectedQ.preCompound(m);
    root->preTransform(m.m);
    expectNear(p->getTransform(), expectedP, 1e-9, "P becomes M P");
    expectNear(q->getTransform(), expectedQ, 1e-9, "in sub-assemblies too");
    BkTransform inverse(m);
    // The parts' own frames move by M, so the extension, which is not a part, is handed the
    // inverse. The plain transform call further down passes M unchanged.
    inverse.invert();
    expectNear(extension->last, inverse, 1e-12, "the extension receives the inverse");
    root->transform(m.m);
    expectNear(extension->last, m, 1e-12, "and M itself from transform");
}

TEST_F(Assemblies, AggregatesOverTheParts)
{
    std::unique_ptr<BkAssembly> root(new BkAssembly());
    // With no parts the box is inverted, its minimum above its maximum, and the sphere has radius
    // -1. Callers can recognise an empty assembly by these values.
    EXPECT_GT(root->computeBoundingBox(false).mMin[0], root->computeBoundingBox(false).mMax[0]);
    EXPECT_EQ(root->computeBoundingSphere(false).mRadius, -1.0);
    BkAssembly* sub = new BkAssembly();
    root->addSubAssembly(sub);
    BkPart* light = box(-1, 0, 0);
    BkPart* heavy = new BkPart(1.0);
    heavy->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 3)));
    heavy->setPosition(1, 2, 0);
    root->addPart(light);
    sub->addPart(heavy);
    // The flag decides whether sub-assemblies count. With them the heavy box reaches 1 + 0.5 =
    // 1.5; without them the light one ends at -1 + 0.5 = -0.5.
    EXPECT_NEAR(root->computeBoundingBox(true).mMax[0], 1.5, 1e-9);
    EXPECT_NEAR(root->computeBoundingBox(false).mMax[0], -0.5, 1e-9);

    // Mass and parallel-axis inertia about the common centre: I = Σ (I_i + m_i (|d|² E − d dᵀ)).
    std::unique_ptr<Bk::BkMassProperties> total(root->computeAbsoluteMassProperties(true));
    // Masses and centres are read from the parts rather than assumed, so the sums below depend on
    // the combination rule alone.
    const Bk::BkMassProperties* parts[] = {light->getMassProperties(), heavy->getMassProperties()};
    double mass = 0;
    BkVector3 centre;
    for (const Bk::BkMassProperties* p : parts) {
        mass += p->getMass();
        centre += p->getCOMPositionAbsolute() * p->getMass();
    }
    // The centre must be final before the second loop, because the offsets d are measured from it;
    // hence two passes over the parts.
    centre *= 1.0 / mass;
    double expected[3][3] = {};
    for (const Bk::BkMassProperties* p : parts) {
        double own[3][3];
        p->getInertiaTensorAbsolute(own);
        const BkVector3 d = p->getCOMPositionAbsolute() - centre;
        // The shift term adds resistance across d and none along it: for d = (0, 0, 2) a mass m
        // adds 4m to the x and y diagonal entries and 4m - 4m = 0 to z.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                expected[i][j] += own[i][j] + p->getMass() * ((i == j ? d.dot(d) : 0.0) - d[i] * d[j]);
    }
    EXPECT_NEAR(total->getMass(), mass, 1e-12);
    const BkVector3 c = total->getCOMPositionAbsolute();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c[i], centre[i], 1e-12);
    // Inertia is compared in absolute axes, the same ones used for the expected sum, so the
    // orientation of the combined body's own frame does not matter.
    double got[3][3];
    total->getInertiaTensorAbsolute(got);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(got[i][j], expected[i][j], 1e-9) << i << j;
    std::unique_ptr<Bk::BkMassProperties> own(root->computeAbsoluteMassProperties(false));
    EXPECT_NEAR(own->getMass(), light->getMassProperties()->getMass(), 1e-12);
}

TEST(BkAssemblyClass, RunTimeTypeAndANewAssembly)
{
    BkAssembly a;
    // Compared with a literal, so a change of the class number fails here even if the rest of the
    // code stays consistent.
    EXPECT_EQ(BkAssembly::getStaticClassType(), 386);
    EXPECT_TRUE(a.isOfClassType(386));
    // The general test accepts base classes too, while the exact one is checked with the class's
    // own number.
    EXPECT_TRUE(a.isOfClassType(Bk::BkBase::getStaticClassType()));
    EXPECT_TRUE(a.isOfExactClassType(386));
    EXPECT_STREQ(a.getClassName(), "BkAssembly");
    // A new assembly collides with itself and is not rigid, so a test has to set those flags
    // before it sees rules or a compound.
    EXPECT_TRUE(a.getSelfCollide());
    EXPECT_FALSE(a.getRigidState());
    EXPECT_EQ(a.getUniverse(), nullptr);
    EXPECT_EQ(a.getContainer(), nullptr);
    EXPECT_EQ(a.getCollisionRulePriority(), Bk::BkCollisionRule::PriorityAssembly);
    // Both interfaces reach the same hook.
    const Bk::BkCollisionRuleContainer& rules = a;
    EXPECT_EQ(rules.getCollisionRulePriority(), Bk::BkCollisionRule::PriorityAssembly);
}

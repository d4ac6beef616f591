/*
 * Checks a composite, a collision geometry that has children instead of a shape of its own. Adding
 * a child takes it away from its part and universe and links its model into the composite's Qoc
 * record, where solids and holes are kept in separate lists. Settings such as material, density,
 * static state and fluid data are passed on to the children. The fixture builds one composite on a
 * part, and the tests compare the Bk objects with the record beneath them, which have to stay in
 * step.
 */
#include "Bk/BkBase.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkFrame.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkSphereHole.h"
#include "Bk/BkUniverse.h"
#include "MessageCapture.h"
#include "QocComposite.h"
#include "QocModel.h"
#include "QocSpace.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {

// A composite in a universe, on a dynamic part, with two unit spheres at x = ±1.
class BkCompositeCollisionGeometryTest : public ::testing::Test {
protected:
    // The shared frame is released first, so nothing from an earlier test is left in the universe.
    // The composite gets its children before it joins the part, so the part receives it complete.
    void SetUp() override
    {
        BkFrame::release();
        mUniverse = &BkFrame::instance()->getUniverse();
        mPart = new BkPart();
        mPart->setControl(BkPart::kControlDynamic);
        mUniverse->addPart(mPart);
        mComposite = new BkCompositeCollisionGeometry();
        mLeft = sphereAt(-1);
        mRight = sphereAt(1);
        mComposite->addCollisionGeometry(mLeft);
        mComposite->addCollisionGeometry(mRight);
        mPart->addCollisionGeometry(mComposite);
    }
    void TearDown() override { BkFrame::release(); }

    static BkCollisionGeometry* sphereAt(BkReal x)
    {
        return new BkCollisionGeometry(new BkSphere(1), nullptr, BkTransform::createTranslation(x, 0, 0));
    }
    // The cast is valid only because this model belongs to a composite. It gives the tests the
    // model list, the hole list and the bounding radius that the Bk classes don't show.
    QocComposite* record() const { return reinterpret_cast<QocComposite*>(mComposite->getQocModel()->mGeometry); }

    // These are plain pointers that don't notice a deletion, so a test that destroys the composite
    // or a child must not use the matching pointer afterwards.
    BkUniverse* mUniverse = nullptr;
    BkPart* mPart = nullptr;
    BkCompositeCollisionGeometry* mComposite = nullptr;
    BkCollisionGeometry* mLeft = nullptr;
    BkCollisionGeometry* mRight = nullptr;
};

} // namespace

TEST_F(BkCompositeCollisionGeometryTest, ClassIdsAndDefaults)
{
    // isOfClassType says yes to several ids for one object, while the exact variant refuses 353,
    // which the looser one has just accepted.
    EXPECT_TRUE(mComposite->isOfClassType(404));
    EXPECT_TRUE(mComposite->isOfClassType(353));
    EXPECT_TRUE(mComposite->isOfClassType(257));
    EXPECT_FALSE(mComposite->isOfExactClassType(353));
    EXPECT_STREQ(mComposite->getClassName(), "BkCompositeCollisionGeometry");
    EXPECT_EQ(mComposite->getRequestID(), 5);
    EXPECT_EQ(mComposite->getRelativeDensity(), 1.0);
    EXPECT_EQ(mComposite->getGeometry(), nullptr);
    BkCompositeCollisionGeometry empty;
    // Without children there is no point to choose from, and the answer is the origin.
    const BkVector3 p = empty.getExtremePoint(BkVector3(1, 0, 0));
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[2], 0.0);
    // With children, the farthest child's point: the right sphere's at x = 2.
    EXPECT_NEAR(mComposite->getExtremePoint(BkVector3(1, 0, 0))[0], 2.0, 1e-12);
}

TEST_F(BkCompositeCollisionGeometryTest, ChildrenLeaveTheirPartAndUniverse)
{
    EXPECT_EQ(mLeft->getParent(), mComposite);
    EXPECT_EQ(mLeft->getPart(), nullptr);
    EXPECT_EQ(mLeft->getUniverse(), nullptr);
    // The child's model sits in no space of its own, as it is reached through the composite's
    // record instead.
    EXPECT_EQ(mLeft->getQocModel()->mSpace, nullptr);
    EXPECT_EQ(record()->m_models.size(), 2u);

    BkPart* other = new BkPart();
    other->setControl(BkPart::kControlDynamic);
    mUniverse->addPart(other);
    BkCollisionGeometry* moved = sphereAt(0);
    moved->setRelativeDensity(3);
    other->addCollisionGeometry(moved);
    const double before = other->getMass();
    EXPECT_GT(before, 0.0);
    // The second sphere keeps the part from being empty once the first has moved, so the check
    // below compares two ordinary masses.
    other->addCollisionGeometry(sphereAt(5));
    const double withTwo = other->getMass();
    // The geometry isn't removed from its old part beforehand: adding it to the composite has to
    // detach it and update that part's mass.
    ASSERT_TRUE(mComposite->addCollisionGeometry(moved));
    EXPECT_EQ(moved->getPart(), nullptr);
    EXPECT_EQ(moved->getUniverse(), nullptr);
    EXPECT_LT(other->getMass(), withTwo) << "the part lost the geometry's mass";
}

TEST_F(BkCompositeCollisionGeometryTest, HolesGoToTheHoleListAndLeaveFlagsBehind)
{
    // Taken before the hole is added. The hole spans x = 10 to 30 while the spheres end at 2, so
    // counting it would change the radius plainly.
    const QoReal radius = record()->m_radius;
    BkCollisionGeometry* hole =
        new BkCollisionGeometry(new BkSphereHole(10), nullptr, BkTransform::createTranslation(20, 0, 0));
    ASSERT_TRUE(mComposite->addCollisionGeometry(hole));
    EXPECT_EQ(record()->m_holes.size(), 1u);
    EXPECT_EQ(record()->m_models.size(), 2u);
    EXPECT_EQ(record()->m_radius, radius) << "a hole does not grow the bounding sphere";
    // Both flags are set while the hole is a child, and removal has to clear them.
    hole->setStatic(true);
    hole->setFastMoving(true);
    EXPECT_EQ(mComposite->removeCollisionGeometry(hole), hole);
    EXPECT_TRUE(record()->m_holes.empty());
    EXPECT_FALSE(hole->isStatic());
    EXPECT_FALSE(hole->isFastMoving());
    // A geometry that is no longer a child gives null. The first removal handed the hole back to
    // the caller, which is why the test deletes it.
    EXPECT_EQ(mComposite->removeCollisionGeometry(hole), nullptr);
    delete hole;
}

TEST_F(BkCompositeCollisionGeometryTest, StaticReachesEveryChild)
{
    mComposite->setStatic(true);
    EXPECT_TRUE(mLeft->isStatic());
    // Added after the composite became static, so it has to pick up the state on joining, not from
    // the call to setStatic.
    BkCollisionGeometry* late = sphereAt(3);
    mComposite->addCollisionGeometry(late);
    EXPECT_TRUE(late->isStatic()) << "a child added to a static composite";
    EXPECT_TRUE(QocSpaceModelIsFrozen(mComposite->getQocModel()));
    mComposite->setStatic(false);
    for (BkCollisionGeometry* child : mComposite->getCollisionGeometries())
        EXPECT_FALSE(child->isStatic());
    EXPECT_FALSE(QocSpaceModelIsFrozen(mComposite->getQocModel()));
}

TEST_F(BkCompositeCollisionGeometryTest, CyclesAndRepeatsAreRefused)
{
    MessageCapture messages;
    EXPECT_FALSE(mComposite->addCollisionGeometry(mComposite));
    EXPECT_FALSE(mComposite->addCollisionGeometry(mLeft)) << "a present child";
    EXPECT_FALSE(mComposite->addCollisionGeometry(nullptr));
    BkCompositeCollisionGeometry* inner = new BkCompositeCollisionGeometry();
    ASSERT_TRUE(mComposite->addCollisionGeometry(inner));
    EXPECT_TRUE(mComposite->isAncestorOf(inner));
    EXPECT_FALSE(inner->addCollisionGeometry(mComposite)) << "an ancestor";
    const std::string ancestor = "BkCompositeCollisionGeometry::addCollisionGeometry: Cannot add the specified "
                                 "collision geometry, because it is our ancestor.\n";
    // Of the four refusals above, only two warn: adding the composite to itself and adding it to
    // its own child. A child already present and a null pointer are turned down silently.
    ASSERT_EQ(messages.warnings.size(), 2u);
    EXPECT_EQ(messages.warnings[0].text, ancestor);
    EXPECT_EQ(messages.warnings[1].text, ancestor);
    EXPECT_EQ(mComposite->getParent(), nullptr);

    messages.warnings.clear();
    BkBox* shape = new BkBox(1, 1, 1);
    // The test's own reference keeps the shape alive through the refused call. A count still at 1
    // shows that the composite took none, and the unref at the end frees the shape.
    shape->ref();
    mComposite->setGeometry(shape);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0].text, "BkCompositeCollisionGeometry: composites don't have geometries. Ignoring.\n");
    EXPECT_EQ(mComposite->getGeometry(), nullptr);
    EXPECT_EQ(shape->referenceCount(), 1) << "the composite takes no reference";
    shape->unref();
}

TEST_F(BkCompositeCollisionGeometryTest, MaterialAndDensityGoToEveryChild)
{
    BkMaterial* steel = new BkMaterial();
    steel->ref();
    mComposite->setMaterial(steel);
    EXPECT_EQ(mComposite->getMaterial(), nullptr);
    // Each child is compared with the first child and not with steel, so the check asks only that
    // they all share one material.
    for (BkCollisionGeometry* child : mComposite->getCollisionGeometries()) {
        ASSERT_NE(child->getMaterial(), nullptr);
        EXPECT_EQ(child->getMaterial(), (*mComposite->getCollisionGeometries().begin())->getMaterial());
    }
    // The composite passes the value on and keeps answering 1 for itself, so the density has to be
    // read from the children.
    mComposite->setRelativeDensity(2);
    for (BkCollisionGeometry* child : mComposite->getCollisionGeometries())
        EXPECT_EQ(child->getRelativeDensity(), 2.0);
    EXPECT_EQ(mComposite->getRelativeDensity(), 1.0);
    steel->unref();
}

TEST_F(BkCompositeCollisionGeometryTest, DestroyingTheCompositeDestroysItsChildren)
{
    // These pointers notice when their object is deleted, so they can be asked about children that
    // no longer exist.
    BkPointer<BkCollisionGeometry> left(mLeft), right(mRight);
    EXPECT_TRUE(mPart->destroyCollisionGeometry(mComposite));
    EXPECT_FALSE(left.isValid());
    EXPECT_FALSE(right.isValid());
}

TEST_F(BkCompositeCollisionGeometryTest, StateRestoresOnlyChildrenItStillHolds)
{
    mLeft->setRelativeDensity(4);
    mRight->setRelativeDensity(4);
    // The state records a density of 4 for both children. Both then drop to 1 and the right one
    // leaves, so restoring may bring back only the left one.
    BkCollisionGeometryState* state = mComposite->createState();
    mLeft->setRelativeDensity(1);
    mRight->setRelativeDensity(1);
    BkCollisionGeometry* gone = mComposite->removeCollisionGeometry(mRight);
    state->restore();
    EXPECT_EQ(mLeft->getRelativeDensity(), 4.0);
    EXPECT_EQ(gone->getRelativeDensity(), 1.0) << "no longer a child";
    // Once removed, the child has no owner but the caller.
    delete gone;
    delete state;

    // The copy has one child because the right sphere was already removed. That child is a new
    // geometry but shares the shape of the original, and the copy belongs to no part, so the test
    // deletes it.
    BkCollisionGeometry* copy = mComposite->clone(false);
    ASSERT_TRUE(copy->isOfClassType(404));
    BkCompositeCollisionGeometry* c = static_cast<BkCompositeCollisionGeometry*>(copy);
    EXPECT_EQ(c->getCollisionGeometries().size(), 1u);
    EXPECT_EQ((*c->getCollisionGeometries().begin())->getGeometry(), mLeft->getGeometry());
    EXPECT_EQ(c->getPart(), nullptr);
    delete copy;
}

TEST_F(BkCompositeCollisionGeometryTest, ChildChangingItsShapeStaysListedOnce)
{
    // A new shape may bring a new model, so the old entry has to leave the composite's list and
    // the current one has to be there, linked to its parent.
    mLeft->setGeometry(new BkSphere(2));
    ASSERT_NE(mLeft->getQocModel(), nullptr);
    EXPECT_EQ(mLeft->getParent(), mComposite);
    EXPECT_EQ(mLeft->getQocModel()->mParent, mComposite->getQocModel());
    // The size alone wouldn't be enough: a list with the left model twice and the right one lost
    // would also have two entries.
    size_t listed = 0;
    for (QocModel* m : record()->m_models)
        listed += m == mLeft->getQocModel();
    EXPECT_EQ(listed, 1u);
    EXPECT_EQ(record()->m_models.size(), 2u);

    // Without a shape the child has no model but is still the composite's: destroying it
    // takes it out of the list.
    mLeft->setGeometry(nullptr);
    EXPECT_EQ(record()->m_models.size(), 1u);
    EXPECT_EQ(mLeft->getParent(), mComposite);
    // The child is deleted directly, not through the composite, so its destructor has to take it
    // off the parent's list.
    delete mLeft;
    EXPECT_EQ(mComposite->getCollisionGeometries().size(), 1u);
}

TEST_F(BkCompositeCollisionGeometryTest, FluidDefaultsReachEveryChild)
{
    // Each object gets the function that fits its own kind: the composite one for the parent and
    // the sphere one for both children.
    EXPECT_TRUE(mComposite->setDefaultFluidInteractionForceFn());
    EXPECT_EQ(mComposite->getFluidInteractionForceFn(), &BkAddCompositeFluidInteractionForce);
    for (BkCollisionGeometry* child : mComposite->getCollisionGeometries())
        EXPECT_EQ(child->getFluidInteractionForceFn(), &BkAddSphereFluidInteractionForce);
    BkCollisionGeometry::FluidInteractionData data;
    data.setBuoyancyForceScale(0.25);
    // Like material and density, the data goes straight to the children, so asking the composite
    // for it afterwards gives null.
    mComposite->setFluidInteractionData(data);
    EXPECT_EQ(mComposite->getFluidInteractionData(), nullptr) << "the composite keeps no data";
    for (BkCollisionGeometry* child : mComposite->getCollisionGeometries()) {
        ASSERT_NE(child->getFluidInteractionData(), nullptr);
        EXPECT_EQ(child->getFluidInteractionData()->getBuoyancyForceScale(), 0.25);
    }
}

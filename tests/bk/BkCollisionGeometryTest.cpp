/*
 * Checks what a collision geometry promises by setting it up through its own interface and then
 * looking at the Qoc model, space and body behind it. Most tests build parts and unit cubes on a
 * fresh frame and its default universe, which end together with the test. A geometry handed to a
 * part, composite or universe is left to that owner, while one that stays alone is deleted by the
 * test or lives on the stack. Warnings, infos and fatal reports are caught by a capture object in
 * scope and compared by count and often by exact text.
 */
#include "Bk/BkBox.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkConvexMesh.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkFluidInteractionUniverseUpdate.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkIntersectFilter.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSphere.h"
#include "Bk/BkTriangleMeshBVTree.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "Bk/BkUniverse.h"
#include "MessageCapture.h"
#include "QodBody.h"
#include "QocModel.h"
#include "QocSpace.h"

#include <math.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

using namespace Bk;

namespace {

// A frame with its default universe, released with everything it holds.
class BkCollisionGeometryTest : public ::testing::Test {
protected:
    // The release comes first so that a frame left over from earlier code cannot leak its parts or
    // settings into this test. Both pointers are valid until TearDown.
    void SetUp() override
    {
        BkFrame::release();
        mFrame = BkFrame::instance();
        mUniverse = &mFrame->getUniverse();
    }
    void TearDown() override { BkFrame::release(); }

    // A dynamic part in the universe.
    BkPart* dynamicPart()
    {
        // The part goes to the universe, so a test must not delete it.
        BkPart* p = new BkPart();
        p->setControl(BkPart::kControlDynamic);
        mUniverse->addPart(p);
        return p;
    }
    // The cube is centred on its own origin, so a side of 1 reaches from -0.5 to 0.5 on each axis;
    // the expected bounds in the tests build on that. The caller has to hand the geometry to an
    // owner or delete it.
    static BkCollisionGeometry* box(BkReal side = 1.0) { return new BkCollisionGeometry(new BkBox(side, side, side)); }

    BkFrame* mFrame = nullptr;
    BkUniverse* mUniverse = nullptr;
};

// Makes a transform from a turn in radians and a translation. The translation is set after the
// turn, so it ends up exactly as given and is not turned itself.
BkTransform turnedAboutZ(BkReal angle, const BkVector3& t)
{
    BkTransform tm;
    tm.rotateSelf(BkVector3(0, 0, 1), angle);
    tm.setTranslation(t);
    return tm;
}

// Compares the axes one by one with an absolute tolerance. The checks do not stop the test, so a
// mismatch on several axes is reported for each of them.
void expectNear(const BkVector3& a, const BkVector3& b, double tolerance, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " axis " << i;
}

// Yields the address of the body's own rows of four numbers. Comparing it with a model's mGlobalTM
// therefore tests whether both share one storage, not whether two matrices hold equal values.
QoReal (*bodyTM(BkPart* p))[4] { return QodBodyGetTransformPtr(p->getQodBody()); }

} // namespace

// --- reference frame -----------------------------------------------------------------------

TEST_F(BkCollisionGeometryTest, ReferenceFrameFollowsThePartOrCompounds)
{
    BkPart* part = dynamicPart();
    BkCollisionGeometry* g = box();
    ASSERT_TRUE(part->addCollisionGeometry(g));
    QocModel* m = g->getQocModel();
    EXPECT_EQ(m->mGlobalTM, bodyTM(part)) << "identity: the model reads the body's transform";

    // Moving the body moves the model's box with no update call.
    part->setTransform(BkTransform::createTranslation(5, 0, 0));
    // The cube sits on the body's origin, so with the body at x = 5 it has to span 4.5 to 5.5.
    BkBoundingBox moved = g->getBoundingBox();
    EXPECT_NEAR(moved.mMin[0], 4.5, 1e-12);
    EXPECT_NEAR(moved.mMax[0], 5.5, 1e-12);

    // Turned 90° about z and moved by (1, 0, 0): the point p of the geometry is at
    // (p R_rel + t_rel) R_body + t_body.
    const BkTransform rel = turnedAboutZ(M_PI / 2, BkVector3(1, 0, 0));
    g->setTransformRelative(rel);
    const BkVector3 p(0.25, 0.5, 0);
    // The relative transform comes first, then the part's. In the other order the quarter turn
    // would also turn the part's offset of (5, 0, 0), and the point would land elsewhere.
    const BkVector3 expected = part->getTransform().transform(rel.transform(p));
    expectNear(g->getTransformAbsolute().transform(p), expected, 1e-12, "compound");
    // The body's storage knows nothing of the relative transform, so the model has to read a
    // matrix of its own as soon as the relative one is not the identity.
    EXPECT_NE(m->mGlobalTM, bodyTM(part));

    g->setTransformRelative(BkTransform());
    EXPECT_EQ(m->mGlobalTM, bodyTM(part)) << "back to the identity";
}

// Covers the two cases with no body to follow. A lone geometry hands out its relative transform as
// the absolute one, the very same object, while a child of a composite is placed through the
// composite's transform.
TEST_F(BkCollisionGeometryTest, ReferenceFrameWithoutPartOrInsideAComposite)
{
    BkCollisionGeometry* free = box();
    const BkTransform world = turnedAboutZ(0.3, BkVector3(1, 2, 3));
    free->setTransformRelative(world);
    EXPECT_EQ(&free->getTransformAbsolute(), &free->getTransformRelative()) << "alone, relative is world";
    EXPECT_TRUE(free->getTransformAbsolute() == world);

    BkCompositeCollisionGeometry composite;
    const BkTransform c = turnedAboutZ(M_PI / 2, BkVector3(0, 0, 2));
    composite.setTransformRelative(c);
    BkCollisionGeometry* child = box();
    const BkTransform rel = BkTransform::createTranslation(1, 0, 0);
    child->setTransformRelative(rel);
    ASSERT_TRUE(composite.addCollisionGeometry(child));
    // No universe steps this composite, so the test asks for the refresh itself before it reads
    // the child's absolute transform.
    composite.updateAbsoluteTransform();
    const BkVector3 p(0, 0.5, 0);
    // The child's own transform takes p to (1, 0.5, 0); the composite's then gives that point a
    // quarter turn about z and lifts it to z = 2.
    expectNear(child->getTransformAbsolute().transform(p), c.transform(rel.transform(p)), 1e-12, "child");
    delete free;
}

// --- shape and ids -------------------------------------------------------------------------

TEST_F(BkCollisionGeometryTest, NewShapeRemakesTheModelWithItsDefaults)
{
    BkBox* shape = new BkBox(1, 1, 1);
    BkCollisionGeometry g(shape);
    QocModel* first = g.getQocModel();
    // Request, response and density are set away from the values expected after the reset (0, 0
    // and 1.0), so a setting that survives the change of shape would show.
    g.setRequestID(3, false);
    g.setResponseID(2);
    g.setContactTolerance(0.25);
    g.setRelativeDensity(4);
    BkIntersectFilter* filter = reinterpret_cast<BkIntersectFilter*>(&g);
    // The filter has to be non-null here, or its reset to null further down could not be seen. The
    // geometry joins no universe in this test.
    g.setIntersectFilter(filter);
    // Setting the shape it already holds must be a no-op: the model stays the same object and the
    // settings stay with it.
    g.setGeometry(shape);
    EXPECT_EQ(g.getQocModel(), first) << "the current shape changes nothing";
    EXPECT_EQ(g.getRequestID(), 3);

    // A different shape brings a new set of defaults. Whoever swaps the shape has to set ids,
    // tolerance, density and filter again afterwards.
    g.setGeometry(new BkBox(2, 2, 2));
    ASSERT_NE(g.getQocModel(), nullptr);
    EXPECT_EQ(g.getRequestID(), 0) << "a box's default request";
    EXPECT_EQ(g.getResponseID(), 0);
    EXPECT_EQ(g.getContactTolerance(), QocModelGetDefaultContactTolerance());
    EXPECT_EQ(g.getRelativeDensity(), 1.0);
    EXPECT_EQ(g.getIntersectFilter(), nullptr);
}

// An id beyond the table is accepted while the geometry is alone, and the table has grown once the
// geometry has joined the universe. Its new size is twice the id: a capacity of 10 would give id
// 17 and a table of 34.
TEST_F(BkCollisionGeometryTest, LargeRequestIdGrowsThePartPartTable)
{
    BkCollisionGeometry* g = box();
    const int capacity = mUniverse->getPartPartCollisionRequestMaxIndex();
    const int id = capacity + 7;
    EXPECT_TRUE(g->setRequestID(id, true));
    ASSERT_TRUE(mUniverse->addCollisionGeometry(g));
    EXPECT_EQ(mUniverse->getPartPartCollisionRequestMaxIndex(), 2 * id);
}

// --- space membership ----------------------------------------------------------------------

TEST_F(BkCollisionGeometryTest, CollisionEnabledMovesTheModelInAndOutOfTheSpace)
{
    BkCollisionGeometry* outside = box();
    // A new geometry starts enabled, so false followed by true makes both rounds a real change.
    for (bool on : {false, true}) {
        // Cleared before each change, so that a flag found set afterwards comes from this call.
        outside->clearDirtyFlag();
        outside->setCollisionEnabled(on);
        EXPECT_TRUE(outside->hasDirtyFlag()) << "outside a universe the flag stays, on = " << on;
        EXPECT_EQ(outside->getQocModel()->mSpace, nullptr);
    }
    delete outside;

    BkCollisionGeometry* g = box();
    ASSERT_TRUE(mUniverse->addCollisionGeometry(g));
    EXPECT_NE(g->getQocModel()->mSpace, nullptr);
    // Disabling takes the model out of the space but leaves the geometry in its universe, which is
    // why enabling it again is enough to bring the model back.
    g->setCollisionEnabled(false);
    EXPECT_EQ(g->getQocModel()->mSpace, nullptr);
    EXPECT_FALSE(g->hasDirtyFlag()) << "a universe without rules clears it at once";
    g->setCollisionEnabled(true);
    EXPECT_NE(g->getQocModel()->mSpace, nullptr);
    EXPECT_FALSE(g->hasDirtyFlag());
}

// The geometry has to be in the universe first, because freezing is a state its model has within a
// space. The model must stay frozen while its transform changes, and leave that state when the
// geometry is no longer static.
TEST_F(BkCollisionGeometryTest, StaticGeometryIsFrozenAlsoThroughAChangingSpace)
{
    BkCollisionGeometry* g = box();
    ASSERT_TRUE(mUniverse->addCollisionGeometry(g));
    QocModel* m = g->getQocModel();
    g->setStatic(true);
    EXPECT_TRUE(QocSpaceModelIsFrozen(m));
    QocSpaceID space = QocModelGetSpace(m);
    QocSpaceBeginChanges(space);
    // The static model is refreshed in place: a moved transform reaches its bounds.
    g->setTransformRelative(BkTransform::createTranslation(3, 0, 0));
    g->updateSpaceProperties();
    EXPECT_TRUE(QocSpaceModelIsFrozen(m));
    QocSpaceEndChanges(space);
    // The cube's centre is at x = 3, so its lower x bound is 3 - 0.5 = 2.5. The old bound of -0.5
    // here would mean that the refresh missed the frozen model.
    EXPECT_NEAR(m->mBounds[0], 2.5, 1e-12);
    g->setStatic(false);
    EXPECT_FALSE(QocSpaceModelIsFrozen(m));
}

// The swept box grows only towards the motion. With v = 30 and a step of 1/60, for example, the
// upper x bound goes from 0.5 to 1.0, while the lower one stays at -0.5.
TEST_F(BkCollisionGeometryTest, FastMovingBoxIsSweptByVelocityTimesStep)
{
    BkPart* part = dynamicPart();
    BkCollisionGeometry* g = box();
    part->addCollisionGeometry(g);
    const BkReal v = 30;
    part->setLinearVelocity(BkVector3(v, 0, 0));
    const BkReal dt = mFrame->getTimeStep();
    BkReal lo[3], hi[3];
    g->getBoundingBox(lo, hi);
    // Speed alone does not stretch the box; the part's fast moving flag must be set as well.
    EXPECT_NEAR(hi[0], 0.5, 1e-12) << "not fast moving: the plain box";
    part->setFastMoving(true);
    // The flag was set on the part, and the geometry answers with it.
    EXPECT_TRUE(g->isFastMoving());
    g->getBoundingBox(lo, hi);
    EXPECT_NEAR(lo[0], -0.5, 1e-12);
    EXPECT_NEAR(hi[0], 0.5 + v * dt, 1e-9);
}

// Both cubes sit at the origin and overlap, so they are a nearby pair until one of them is
// disabled for the long term.
TEST_F(BkCollisionGeometryTest, LongTermDisablingParksTheModel)
{
    BkPart* a = dynamicPart();
    BkPart* b = dynamicPart();
    BkCollisionGeometry* ga = box();
    BkCollisionGeometry* gb = box();
    a->addCollisionGeometry(ga);
    b->addCollisionGeometry(gb);
    QocSpaceID space = QocModelGetSpace(ga->getQocModel());
    // Nearby pairs are a result of the space's update, so each query below has an update before
    // it.
    QocSpaceUpdateAll(space);
    EXPECT_TRUE(QocSpacePairIsNearby(ga->getQocModel(), gb->getQocModel()));
    ga->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledLongTerm);
    // The status given to the geometry has to arrive at its model, which is where the space can
    // see it.
    EXPECT_EQ(QocModelGetTemporaryDisabledStatus(ga->getQocModel()), kTemporaryDisabledLongTerm);
    QocSpaceUpdateAll(space);
    EXPECT_FALSE(QocSpacePairIsNearby(ga->getQocModel(), gb->getQocModel()));
}

TEST_F(BkCollisionGeometryTest, PairsBetweenPartsAreEnabledWithinOneAreNot)
{
    BkPart* a = dynamicPart();
    BkPart* b = dynamicPart();
    BkCollisionGeometry* a1 = box();
    BkCollisionGeometry* a2 = box();
    BkCollisionGeometry* b1 = box();
    a->addCollisionGeometry(a1);
    a->addCollisionGeometry(a2);
    b->addCollisionGeometry(b1);
    EXPECT_FALSE(QocSpacePairIsEnabled(a1->getQocModel(), a2->getQocModel()));
    EXPECT_TRUE(QocSpacePairIsEnabled(a1->getQocModel(), b1->getQocModel()));
    // The geometry is handed over without being removed from its old part first. The pairs must
    // follow its new owner: a1 with a2 becomes enabled, and a2 with b1 stops being so.
    b->addCollisionGeometry(a2);
    EXPECT_TRUE(QocSpacePairIsEnabled(a1->getQocModel(), a2->getQocModel())) << "moved away from its old part";
    EXPECT_FALSE(QocSpacePairIsEnabled(a2->getQocModel(), b1->getQocModel()));
}

// Adding a geometry to a part in another universe must carry everything along: the geometry's
// universe, and the model from one space to the other.
TEST_F(BkCollisionGeometryTest, MovingBetweenUniversesMovesTheModelBetweenSpaces)
{
    BkUniverse* other = new BkUniverse(100, 100, nullptr);
    // The frame takes the second universe as a stepper, and the test does not delete it.
    mFrame->addStepper(other);
    BkPart* a = dynamicPart();
    // Made by hand, since dynamicPart() would put the part into the default universe.
    BkPart* b = new BkPart();
    other->addPart(b);
    BkCollisionGeometry* g = box();
    a->addCollisionGeometry(g);
    QocSpaceID first = QocModelGetSpace(g->getQocModel());
    // With no first space, the comparisons below would say nothing and the count at the end would
    // have no space to ask.
    ASSERT_NE(first, nullptr);
    b->addCollisionGeometry(g);
    EXPECT_EQ(g->getUniverse(), other);
    EXPECT_NE(QocModelGetSpace(g->getQocModel()), first);
    EXPECT_NE(QocModelGetSpace(g->getQocModel()), nullptr);
    // g was the one model in the first space, so a count of 0 shows that it was really taken out
    // and not merely listed in both.
    EXPECT_EQ(QocSpaceGetModelCount(first), 0);
}

// --- states and clones ---------------------------------------------------------------------

TEST_F(BkCollisionGeometryTest, StatesRestoreFreeGeometriesButNotPlacedOnes)
{
    BkCollisionGeometry* free = box();
    const BkTransform where = turnedAboutZ(0.5, BkVector3(1, 2, 3));
    free->setTransformRelative(where);
    free->setStatic(true);
    free->setRelativeDensity(2);
    BkCollisionGeometryState* state = free->createState();
    // Placement, static flag and density are all changed, so restore() has to bring back each of
    // them on its own.
    free->setTransformRelative(BkTransform());
    free->setStatic(false);
    free->setRelativeDensity(5);
    state->restore();
    EXPECT_TRUE(free->getTransformAbsolute().isEqual(where, 1e-12));
    EXPECT_TRUE(free->isStatic());
    EXPECT_EQ(free->getRelativeDensity(), 2.0);

    BkCollisionGeometry* other = box();
    // A state belongs to the geometry that made it. Another geometry refuses it by returning
    // false, just as it refuses null.
    EXPECT_FALSE(other->restoreState(state)) << "a foreign state";
    EXPECT_FALSE(other->restoreState(nullptr));
    delete state;
    delete other;
    delete free;

    BkPart* part = dynamicPart();
    BkCollisionGeometry* placed = box();
    part->addCollisionGeometry(placed);
    // The state is made at x = 1 and the geometry then moves to x = 2; after the restore it must
    // still be at 2.
    placed->setTransformRelative(BkTransform::createTranslation(1, 0, 0));
    BkCollisionGeometryState* onPart = placed->createState();
    placed->setTransformRelative(BkTransform::createTranslation(2, 0, 0));
    onPart->restore();
    // Row 3 of the matrix holds the translation, so (3, 0) is its x.
    EXPECT_EQ(placed->getTransformRelative()(3, 0), 2.0) << "a state made on a part does not move the geometry";
    delete onPart;
}

// A clone leaves behind what ties the source to others (part, universe, parent, material) and
// starts with ids of 0. It keeps the placement and the fluid data.
TEST_F(BkCollisionGeometryTest, CloneIsAloneWithTheSourcesPlacementAndDefaults)
{
    BkPart* part = dynamicPart();
    BkCollisionGeometry* g = box();
    BkMaterial* material = new BkMaterial();
    g->setMaterial(material);
    part->addCollisionGeometry(g);
    // The part stands at the origin, so the absolute transform the clones are compared with is
    // this translation.
    g->setTransformRelative(BkTransform::createTranslation(1, 2, 3));
    g->setRequestID(4, true);
    g->setResponseID(3);
    BkCollisionGeometry::FluidInteractionData data;
    data.setMagnusCoefficient(0.5);
    data.setDragCoefficient(BkVector3(2, 3, 4));
    g->setFluidInteractionData(data);

    for (bool deep : {false, true}) {
        BkCollisionGeometry* c = g->clone(deep);
        EXPECT_EQ(c->getPart(), nullptr);
        EXPECT_EQ(c->getUniverse(), nullptr);
        EXPECT_EQ(c->getParent(), nullptr);
        EXPECT_EQ(c->getMaterial(), nullptr);
        EXPECT_EQ(c->getRequestID(), 0);
        EXPECT_EQ(c->getResponseID(), 0);
        // A shallow clone shares the source's shape, a deep one has its own, so equality of the
        // pointers has to be the opposite of deep.
        EXPECT_EQ(c->getGeometry() == g->getGeometry(), !deep);
        EXPECT_TRUE(c->getTransformAbsolute().isEqual(g->getTransformAbsolute(), 1e-12));
        ASSERT_NE(c->getFluidInteractionData(), nullptr);
        EXPECT_EQ(c->getFluidInteractionData()->getMagnusCoefficient(), 0.5);
        EXPECT_EQ(c->getFluidInteractionData()->getDragCoefficient()[2], 4.0);
        // The test sets no force function on g, yet the clone comes with the default one for a
        // box.
        EXPECT_EQ(c->getFluidInteractionForceFn(), &BkAddBoxFluidInteractionForce);
        // The clone has no owner, so the test deletes it. The shallow one goes first, and the
        // shape it shares must survive that, because the deep round copies it again.
        delete c;
    }
}

// --- fluid ---------------------------------------------------------------------------------

TEST_F(BkCollisionGeometryTest, DefaultFluidForceFollowsTheShapeKind)
{
    // The corners of a unit cube, as the convex mesh needs points to build a hull from.
    const double cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    // Pairs a shape with the function its kind has to select. Both triangle mesh kinds share one
    // function, and a further shape kind needs a row of its own.
    struct Case {
        BkGeometry* shape;
        BkFluidInteractionForceFn expected;
    } cases[] = {
        {new BkSphere(1), BkAddSphereFluidInteractionForce},
        {new BkBox(1, 1, 1), BkAddBoxFluidInteractionForce},
        {new BkCapsule(1, 2), BkAddCapsuleFluidInteractionForce},
        {new BkCylinder(1, 2), BkAddCylinderFluidInteractionForce},
        {new BkConvexMesh(cube, 8, 0.0), BkAddConvexMeshFluidInteractionForce},
        {new BkTriangleMeshBVTree(0, BkTriangleMeshBVTree::OptionDefault), BkAddTriangleMeshDataFluidInteractionForce},
        {new BkTriangleMeshUVGrid(0), BkAddTriangleMeshDataFluidInteractionForce},
    };
    MessageCapture quiet;
    for (const Case& c : cases) {
        const std::string name = c.shape->getClassName();
        BkCollisionGeometry g(c.shape);
        EXPECT_TRUE(g.setDefaultFluidInteractionForceFn()) << name;
        EXPECT_EQ(g.getFluidInteractionForceFn(), c.expected) << name;
        EXPECT_TRUE(g.isFluidInteractionEnabled()) << name;
    }
    // The casts give both elements the same type; a braced list in a range-based for cannot be
    // deduced from two different pointer types.
    for (BkGeometry* unsupported :
         {static_cast<BkGeometry*>(new BkPlane()), static_cast<BkGeometry*>(new BkHeightField())}) {
        // A capture for each shape, inside the scope of the outer one, so that the count of one
        // info below belongs to this shape alone.
        MessageCapture messages;
        const std::string name = unsupported->getClassName();
        BkCollisionGeometry g(unsupported);
        // Switching the interaction on looks for a default force function. For these shapes there
        // is none, so the geometry stays switched off and says so once.
        g.setFluidInteractionEnabled(true);
        EXPECT_FALSE(g.isFluidInteractionEnabled()) << name;
        ASSERT_EQ(messages.infos.size(), 1u) << name;
        EXPECT_EQ(messages.infos[0].text,
                  "BkCollisionGeometry::setDefaultFluidInteractionForceFn: geom " + name + " not supported\n");
    }
}

// Being listed takes three things at once: a part, the interaction switched on and a force
// function. The test takes each away by itself and, for the last two, gives it back.
TEST_F(BkCollisionGeometryTest, ListedInTheFluidUpdaterExactlyWhileItTakesPart)
{
    BkFluidInteractionUniverseUpdate* updater = mUniverse->fluidInteractionStepper();
    // Looks for the geometry by address in the updater's current list, so each call sees the state
    // at that moment.
    auto listed = [updater](BkCollisionGeometry* g) {
        for (BkCollisionGeometry* x : updater->getCollisionGeometries())
            if (x == g)
                return true;
        return false;
    };
    BkCollisionGeometry* g = box();
    // Switched on before it has a universe or a part; the setting has to wait and take effect when
    // the part arrives.
    g->setFluidInteractionEnabled(true);
    ASSERT_TRUE(mUniverse->addCollisionGeometry(g));
    EXPECT_FALSE(listed(g)) << "no part";
    BkPart* part = dynamicPart();
    part->addCollisionGeometry(g);
    EXPECT_TRUE(listed(g));
    g->setFluidInteractionEnabled(false);
    EXPECT_FALSE(listed(g));
    g->setFluidInteractionEnabled(true);
    EXPECT_TRUE(listed(g));
    g->setFluidInteractionForceFn(nullptr);
    EXPECT_FALSE(listed(g)) << "no function";
    // A function is enough to be listed again, with no second call to switch the interaction on.
    g->setFluidInteractionForceFn(BkAddBoxFluidInteractionForce);
    EXPECT_TRUE(listed(g));
    // The geometry must be off the list before the test deletes it, or the updater would keep a
    // pointer to a dead object.
    part->removeCollisionGeometry(g);
    EXPECT_FALSE(listed(g));
    delete g;
}

// --- materials -----------------------------------------------------------------------------

TEST_F(BkCollisionGeometryTest, MaterialIndexFallsBackToTheGeometrysOwn)
{
    BkBox* shape = new BkBox(1, 1, 1);
    BkMaterial* own = new BkMaterial();
    BkMaterial* element = new BkMaterial();
    // Both entries of the map start as element; entry 1 is then set to null, so the map has one
    // filled and one empty entry.
    shape->createMaterialMap(2, element);
    shape->setMaterial(1, nullptr);
    BkCollisionGeometry g(shape, own);
    EXPECT_EQ(g.getMaterial(), own);
    EXPECT_EQ(g.getMaterial(0), element);
    EXPECT_EQ(g.getMaterial(1), nullptr) << "a null entry of the map";
    // Indices outside the map, here -1 and 2 for two entries, give the geometry's own material. An
    // entry that is null does not: index 1 above gives null.
    EXPECT_EQ(g.getMaterial(-1), own);
    EXPECT_EQ(g.getMaterial(2), own);
}

// --- consistency and bad input -------------------------------------------------------------

TEST_F(BkCollisionGeometryTest, InvariantReportsEachViolatedRule)
{
    MessageCapture messages;
    // Without a shape there is no model, which breaks the first rule. One report is expected, so
    // the later rules must cope with a missing model. The number in the text is compared as well.
    BkCollisionGeometry modelless;
    modelless.invariant();
    ASSERT_EQ(messages.fatals.size(), 1u);
    EXPECT_EQ(messages.fatals[0].text,
              "BkCollisionGeometry: 1288: BkCollisionGeometry::invariant: a collision geometry must have a model\n");

    messages.fatals.clear();
    BkCollisionGeometry* g = box();
    mUniverse->addCollisionGeometry(g);
    g->invariant();
    // A geometry added in the normal way breaks no rule, so the report that follows comes from the
    // removal alone.
    EXPECT_TRUE(messages.fatals.empty());
    // A model taken out of the space behind the geometry's back breaks the fifth rule.
    QocSpaceRemoveModel(g->getQocModel());
    g->invariant();
    ASSERT_EQ(messages.fatals.size(), 1u);
    EXPECT_EQ(messages.fatals[0].text,
              "BkCollisionGeometry: 1292: BkCollisionGeometry::invariant: a model is in a space if, and only if, "
              "it's collision geometry is an universe and is enabled\n");
    // Puts the model back so that geometry and space agree again when the fixture releases the
    // frame.
    mUniverse->insertQocModel(g->getQocModel());
}

// Each case breaks one rule on a child of a composite, asks for the check and mends the child
// again. The last part breaks two rules at once on a geometry of a part.
TEST_F(BkCollisionGeometryTest, InvariantNamesTheLineOfEachBrokenRule)
{
    struct Case {
        unsigned line;
        std::function<void(BkCollisionGeometry*, BkPart*)> breakIt, mendIt;
    } cases[] = {
        {1289, [this](BkCollisionGeometry* g, BkPart*) { g->setUniverse(mUniverse); },
         [](BkCollisionGeometry* g, BkPart*) { g->setUniverse(nullptr); }},
        {1290, [](BkCollisionGeometry* g, BkPart* p) { g->setPart(p); },
         [](BkCollisionGeometry* g, BkPart*) { g->setPart(nullptr); }},
    };
    BkPart* part = dynamicPart();
    for (const Case& c : cases) {
        BkCompositeCollisionGeometry composite;
        BkCollisionGeometry* child = box();
        composite.addCollisionGeometry(child);
        MessageCapture messages;
        c.breakIt(child, part);
        child->invariant();
        bool named = false;
        // One broken state may violate several rules, so it is enough that some report starts with
        // the expected number. rfind with position 0 matches at the start of the text only.
        for (const auto& m : messages.fatals)
            named |= m.text.rfind("BkCollisionGeometry: " + std::to_string(c.line) + ": ", 0) == 0;
        EXPECT_TRUE(named) << c.line;
        // Mended before the round ends, since the composite is destroyed there with the child
        // still in it.
        c.mendIt(child, part);
    }

    // A part in a universe whose geometry is not (1291), and a model whose body is not the
    // part's (1293).
    BkCollisionGeometry* g = box();
    part->addCollisionGeometry(g);
    MessageCapture messages;
    mUniverse->removeCollisionGeometry(g);
    g->getQocModel()->mBody = nullptr;
    g->invariant();
    // Just two reports: the model left the space together with the geometry's universe, so the
    // rule that ties those two together still holds.
    ASSERT_EQ(messages.fatals.size(), 2u);
    // The first 26 characters are the class name, the number and the colon after it.
    EXPECT_EQ(messages.fatals[0].text.substr(0, 26), "BkCollisionGeometry: 1291:");
    EXPECT_EQ(messages.fatals[1].text, "BkCollisionGeometry: 1293: BkCollisionGeometry::invariant: a model's body must "
                                       "match it's part's body\n");
    // Gives the model its body back, then the geometry its universe, so that teardown meets a
    // consistent scene.
    g->updateBodyProperties();
    mUniverse->addCollisionGeometry(g);
}

// NaN and both infinities leave the density at 3 and give one warning each. Zero is a valid value
// with a meaning of its own.
TEST_F(BkCollisionGeometryTest, NonFiniteRelativeDensityIsRefused)
{
    BkCollisionGeometry g(new BkBox(1, 1, 1));
    g.setRelativeDensity(3);
    for (BkReal bad : {NAN, INFINITY, -INFINITY}) {
        MessageCapture messages;
        g.setRelativeDensity(bad);
        EXPECT_EQ(g.getRelativeDensity(), 3.0);
        EXPECT_EQ(messages.warnings.size(), 1u);
    }
    g.setRelativeDensity(0);
    EXPECT_FALSE(g.isMassEnabled()) << "zero density disables the mass";
}

TEST_F(BkCollisionGeometryTest, ShapeWithoutRecordMakesNoModel)
{
    MessageCapture messages;
    BkConvexMesh* broken = new BkConvexMesh(); // no points: no hull, no record
    // This is the premise of the test: the shape exists but has no Qoc record to build a model
    // from.
    ASSERT_EQ(broken->getQocGeometry(), nullptr);
    BkCollisionGeometry* g = new BkCollisionGeometry(broken);
    EXPECT_EQ(g->getQocModel(), nullptr);
    EXPECT_EQ(g->getGeometry(), broken);
    ASSERT_FALSE(messages.warnings.empty());
    EXPECT_NE(messages.warnings.back().text.find("BkConvexMesh"), std::string::npos);

    BkPart* part = dynamicPart();
    // The mass is set before the geometry is added, so any mass the geometry contributed would
    // show as a change from 2.
    part->setMass(2);
    EXPECT_TRUE(part->addCollisionGeometry(g));
    // An ordinary cube on a second part, so that the steps run with a real model next to the
    // geometry that has none.
    BkCollisionGeometry* solid = box();
    BkPart* other = dynamicPart();
    other->addCollisionGeometry(solid);
    for (int i = 0; i < 3; ++i)
        mFrame->step();
    EXPECT_EQ(part->getMass(), 2.0) << "the geometry without a model adds no mass";
}

// An empty array is zero points for the shape, which warns and changes nothing; a geometry
// without a shape warns likewise.
TEST_F(BkCollisionGeometryTest, SmallestEnclosingRefusalsChangeNothing)
{
    // One refusal for each reason: a box that gets no points, and a composite that gets points but
    // has no shape.
    BkCollisionGeometry g(new BkBox(1, 1, 1));
    const BkTransform where = BkTransform::createTranslation(1, 2, 3);
    g.setTransformRelative(where);
    BkCompositeCollisionGeometry* composite = new BkCompositeCollisionGeometry();
    composite->setTransformRelative(where);
    MessageCapture messages;
    g.computeSmallestEnclosing(BkArray<BkVector3>(), BkGeometry::kNoAxis, false);
    const BkVector3 p[2] = {BkVector3(0, 0, 0), BkVector3(1, 1, 1)};
    composite->computeSmallestEnclosing(p, 2, BkGeometry::kNoAxis, false);
    EXPECT_TRUE(messages.fatals.empty());
    ASSERT_EQ(messages.warnings.size(), 2u);
    EXPECT_EQ(messages.warnings[0].text,
              "BkBox::computeSmallestEnclosing: insufficient number of points (0) specified.\n");
    EXPECT_EQ(messages.warnings[1].text,
              "BkCollisionGeometry::computeSmallestEnclosing: the geometry holds no shape to fit.\n");
    EXPECT_TRUE(g.getTransformAbsolute() == where);
    EXPECT_TRUE(composite->getTransformAbsolute() == where);
    double d[3];
    static_cast<BkBox*>(g.getGeometry())->getDimensions(d);
    // The sides are still 1 + 1 + 1.
    EXPECT_EQ(d[0] + d[1] + d[2], 3.0);
    delete composite;
}

// A part's box fitted to world points takes the fitted frame as its absolute transform and
// the fit's extents; the part stays where it is.
TEST_F(BkCollisionGeometryTest, SmallestEnclosingPlacesTheGeometryAtTheFit)
{
    BkPart* part = dynamicPart();
    const BkTransform partAt = turnedAboutZ(0.6, BkVector3(1, -2, 0.5));
    part->setTransform(partAt);
    BkCollisionGeometry* g = box();
    part->addCollisionGeometry(g);
    g->setTransformRelative(turnedAboutZ(-0.3, BkVector3(0.2, 0, 0)));
    // The corners of a 2 × 1 × 0.5 box turned about z by 1.1 and moved to (3, 1, 2).
    const BkTransform boxAt = turnedAboutZ(1.1, BkVector3(3, 1, 2));
    BkArray<BkVector3> points;
    // The bits of i choose the corner's signs: 4 for x, 2 for y, 1 for z. For i = 5 the corner is
    // (1, -0.5, 0.25) before it is turned and moved.
    for (int i = 0; i < 8; ++i)
        points.push_back(boxAt.transform(BkVector3(i & 4 ? 1 : -1, i & 2 ? 0.5 : -0.5, i & 1 ? 0.25 : -0.25)));
    // The reference fit starts from the frame the geometry has now, so this copy must be taken
    // before the geometry is fitted itself.
    BkTransform fitted = g->getTransformAbsolute();
    BkBox reference(1, 1, 1);
    reference.computeSmallestEnclosing(points, &fitted, BkGeometry::kZAxis, false);
    MessageCapture messages;
    g->computeSmallestEnclosing(points, BkGeometry::kZAxis, false);
    EXPECT_TRUE(messages.warnings.empty());
    EXPECT_TRUE(g->getTransformAbsolute().isEqual(fitted, 1e-12));
    double d[3], e[3];
    static_cast<BkBox*>(g->getGeometry())->getDimensions(d);
    reference.getDimensions(e);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d[i], e[i], 1e-12);
    for (int i = 0; i < 8; ++i) {
        // Takes the world corner back into the fitted frame, where the box is centred and a point
        // inside has coordinates of at most half a side. The 1e-9 allows for rounding of corners
        // that lie on a face.
        const BkVector3 q = g->getTransformAbsolute().inverseTransform(points[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(fabs(q[k]), 0.5 * d[k] + 1e-9);
    }
    EXPECT_TRUE(part->getTransform() == partAt);
}

// The same wanted transform is set on a lone geometry, one on a turned part and one in a turned
// composite. Each needs a different relative transform to get there.
TEST_F(BkCollisionGeometryTest, AbsoluteTransformIsReachedFromAnyFrame)
{
    const BkTransform frame = turnedAboutZ(0.7, BkVector3(2, -1, 0.5));
    const BkTransform wanted = turnedAboutZ(-0.4, BkVector3(-3, 4, 1));
    BkPart* part = dynamicPart();
    part->setTransform(frame);
    BkCompositeCollisionGeometry* composite = new BkCompositeCollisionGeometry();
    composite->setTransformRelative(frame);
    BkCollisionGeometry* free = box();
    BkCollisionGeometry* onPart = box();
    BkCollisionGeometry* child = box();
    part->addCollisionGeometry(onPart);
    composite->addCollisionGeometry(child);
    for (BkCollisionGeometry* g : {free, onPart, child}) {
        g->setTransformAbsolute(wanted);
        // Refreshed before the check, so that the result has to agree with the frame the geometry
        // hangs in.
        g->updateAbsoluteTransform();
        EXPECT_TRUE(g->getTransformAbsolute().isEqual(wanted, 1e-12)) << (g == free     ? "free"
                                                                          : g == onPart ? "on a part"
                                                                                        : "in a composite");
    }
    // The lone geometry and the composite have no owner; the one on the part goes with the frame.
    delete free;
    delete composite;
}

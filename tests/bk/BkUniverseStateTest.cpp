/*
 * Tests saving a universe's state and restoring it into the same universe. The tests that restore
 * successfully build a scene, take a snapshot with createState, let the scene change, then call
 * restoreState and compare transforms, gravity, contacts, attachments or later motion with what
 * was there before. The caller owns the snapshot and keeps it in a unique_ptr across the restore.
 */
#include "Bk/BkAssemblyState.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPartState.h"
#include "Bk/BkPlane.h"
#include "Bk/BkUniverseObserver.h"
#include "Bk/BkUniverseState.h"
#include "BkAttachmentScene.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <vector>

using namespace Bk;

namespace {

class CountingObserver : public BkUniverseObserver {
public:
    void onStateRestored() override { ++restored; }
    int restored = 0;
};

class BkUniverseStateTest : public AttachmentScene {
protected:
    BkPart* ground()
    {
        BkPart* g = new BkPart(0);
        g->addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
        g->setControl(BkPart::kControlStatic);
        universe->addPart(g);
        return g;
    }
};

TEST_F(BkUniverseStateTest, RefusesAnotherUniversesState)
{
    std::unique_ptr<BkUniverse> other(new BkUniverse(10, 10, nullptr));
    // Declared after its universe, so the state is destroyed first.
    std::unique_ptr<BkUniverseState> foreign(other->createState());
    // Gravity serves as a marker that shows whether a refused restore changed the universe.
    universe->setGravity(0, 0, -1);
    EXPECT_FALSE(universe->restoreState(foreign.get()));
    EXPECT_FALSE(universe->restoreState(nullptr));
    EXPECT_EQ(universe->getGravity(), BkVector3(0, 0, -1));
}

TEST_F(BkUniverseStateTest, ARestoredBoxRestsOnTheGroundAgainAndObserversAreToldOnce)
{
    ground();
    BkPart* box = new BkPart(1.0);
    box->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
    box->setPosition(0, 0, 0.5);
    universe->addPart(box);
    for (int s = 0; s < 30; ++s)
        frame->step();
    const int resting = contactCount(box);
    ASSERT_GT(resting, 0);
    const BkVector3 gravity = universe->getGravity();
    std::unique_ptr<BkUniverseState> state(universe->createState());

    CountingObserver first, second;
    universe->registerObserver(&first, false);
    universe->registerObserver(&second, false);
    box->setPosition(0, 0, 1.5);
    // Without gravity the lifted box stays up, so the step leaves it with no contacts, and
    // restoring has a changed gravity to put back.
    universe->setGravity(0, 0, 0);
    frame->step();
    ASSERT_EQ(contactCount(box), 0);

    ASSERT_TRUE(universe->restoreState(state.get()));
    EXPECT_EQ(universe->getGravity(), gravity);
    EXPECT_NEAR(box->getTransform().t()[2], 0.5, 1e-3);
    // No step runs after the restore, so the contacts must come back with the state itself.
    EXPECT_EQ(contactCount(box), resting);
    EXPECT_EQ(first.restored, 1);
    EXPECT_EQ(second.restored, 1);
    universe->unregisterObserver(&first, false);
    universe->unregisterObserver(&second, false);
}

TEST_F(BkUniverseStateTest, APendulumRestoredMidSwingRepeatsItsSwing)
{
    BkPart* bob = new BkPart(1.0);
    bob->addCollisionGeometry(new BkCollisionGeometry(new BkBox(0.1, 0.1, 1)));
    BkTransform tm;
    tm.rotateSelf(BkVector3(0, 1, 0), 0.5);
    // The transform holds just the rotation here, so the rotated vector is the offset from the
    // box's centre to its top end. Subtracting it from (0, 0, 2) puts that end on the hinge pivot
    // and the centre at z = 2 - 0.5 cos 0.5, about 1.56.
    tm.setTranslation(BkVector3(0, 0, 2) - tm.rotate(BkVector3(0, 0, 0.5)));
    bob->setTransform(tm);
    universe->addPart(bob);
    const BkReal pivot[3] = {0, 0, 2};
    const BkReal axis[3] = {0, 1, 0};
    universe->addConstraint(new BkHinge(bob, nullptr, pivot, axis));
    for (int s = 0; s < 30; ++s)
        frame->step();
    // Taken while the bob swings, so its velocity has to be restored too, or the second run would
    // leave the recorded path.
    std::unique_ptr<BkUniverseState> state(universe->createState());
    std::vector<BkVector3> path;
    for (int s = 0; s < 60; ++s) {
        frame->step();
        path.push_back(bob->getTransform().t());
    }
    ASSERT_TRUE(universe->restoreState(state.get()));
    for (int s = 0; s < 60; ++s) {
        frame->step();
        EXPECT_NEAR((bob->getTransform().t() - path[s]).norm(), 0, 1e-6) << "step " << s;
    }
}

TEST_F(BkUniverseStateTest, ObjectsOfAssembliesComeBackThroughTheirAssembly)
{
    universe->setGravity(0, 0, 0);
    BkAssembly* a = assembly("a");
    BkPart* held = part("held", a, 0);
    BkPart* loose = new BkPart(1.0);
    universe->addPart(loose);
    BkAttachmentPoint* p0 = point("p0", held, a);
    BkAttachmentPoint* p1 = point("p1", part("other", a, 2), a);
    ASSERT_TRUE(p0->attachTo(p1));
    universe->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
    std::unique_ptr<BkUniverseState> state(universe->createState());
    EXPECT_EQ(state->mAssemblies.size(), 1u);
    // The three parts are held, other and loose, so parts of the assembly are listed together with
    // the free one.
    EXPECT_EQ(state->mParts.size(), 3u);
    EXPECT_EQ(state->mAttachments.size(), 1u);
    EXPECT_EQ(state->mCollisionGeometries.size(), 3u);

    p0->detach(p1);
    held->setPosition(3, 0, 0);
    loose->setPosition(4, 0, 0);
    ASSERT_TRUE(universe->restoreState(state.get()));
    EXPECT_EQ(held->getTransform().t()[0], 0);
    EXPECT_EQ(loose->getTransform().t()[0], 0);
    EXPECT_TRUE(p0->isAttached(p1));
    // Deleting the state deletes every state it holds (the leak checker would tell).
}

} // namespace

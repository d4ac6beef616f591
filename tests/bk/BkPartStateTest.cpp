/*
 * Captures a part's state with createState, disturbs the part, and checks what restoreState brings
 * back: control type, pose, velocities, wakefulness and the collision flag of its geometries. The
 * caller owns the state, and the state follows its part without keeping it alive. The last test
 * stands apart and checks attachment points, managing the frame itself.
 */
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkPartAttachmentPosition.h"
#include "Bk/BkPartState.h"
#include "BkPartTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <vector>

using namespace Bk;

namespace {

class BkPartStateTest : public PartInUniverse {};

// A tolerance of 0 asks for exact equality.
void expectNear(const BkVector3& a, const BkVector3& b, double tolerance)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], tolerance) << "[" << k << "]";
}

TEST_F(BkPartStateTest, AwakeDynamicPartComesBackAfterMovingSleepingAndStatic)
{
    BkPart* p = add<BkPart>(1.0);
    p->setTransform(BkTransform::createTranslation(BkVector3(1, 2, 3)));
    p->setLinearVelocity(0.5, 0, 0);
    p->setAngularVelocity(BkVector3(0, 0, 0.25));
    std::unique_ptr<BkPartState> state(p->createState());
    // The state was taken from an awake part, so restoring it must wake the part as well.
    ASSERT_TRUE(p->isDynamicsAwake());

    // Pose, wakefulness and control type are all changed, and a step is run, so that the restore
    // has each of them to undo.
    p->setTransform(BkTransform::createTranslation(BkVector3(-4, 0, 0)));
    p->wakeDynamics(false);
    p->setControl(BkPart::kControlStatic);
    step();
    ASSERT_FALSE(p->isDynamicsAwake());

    ASSERT_TRUE(p->restoreState(state.get()));
    EXPECT_EQ(p->getControl(), BkPart::kControlDynamic);
    expectNear(p->getTransform().t(), BkVector3(1, 2, 3), 0);
    expectNear(p->getLinearVelocity(), BkVector3(0.5, 0, 0), 0);
    expectNear(p->getAngularVelocity(), BkVector3(0, 0, 0.25), 0);
    EXPECT_TRUE(p->isDynamicsAwake());
}

TEST_F(BkPartStateTest, FallingBoxRepeatsItsPath)
{
    BkPart* p = add<BkPart>(1.0);
    p->addCollisionGeometry(new BkCollisionGeometry(new BkBox(1, 1, 1)));
    p->setTransform(BkTransform::createTranslation(BkVector3(0, 0, 100)));
    // Rounds because 1 / h can fall just below a whole number, and a plain cast would then lose a
    // step.
    const int steps = static_cast<int>(lround(1.0 / h));
    std::unique_ptr<BkPartState> state(p->createState());
    std::vector<BkVector3> path;
    for (int i = 0; i < steps; ++i) {
        step();
        path.push_back(p->getTransform().t());
    }
    // One second of fall is about 4.9, so this bound proves the box moved; a still box would
    // repeat its path trivially.
    ASSERT_LT(path.back()[2], 100 - 4); // it fell about g t² / 2
    ASSERT_TRUE(p->restoreState(state.get()));
    // The second run matches the first only if the velocity came back along with the position.
    for (int i = 0; i < steps; ++i) {
        step();
        expectNear(p->getTransform().t(), path[i], 1e-12);
    }
}

TEST_F(BkPartStateTest, RefusedOnAnotherPartAndIdleAfterThePartDied)
{
    BkPart* a = add<BkPart>(1.0);
    BkPart* b = add<BkPart>(1.0);
    std::unique_ptr<BkPartState> state(a->createState());
    // Moves b away from a's pose, so a restore wrongly applied to it would show.
    b->setTransform(BkTransform::createTranslation(BkVector3(0, 7, 0)));
    EXPECT_FALSE(b->restoreState(state.get()));
    EXPECT_FALSE(b->restoreState(nullptr));
    expectNear(b->getTransform().t(), BkVector3(0, 7, 0), 0);

    universe->destroyPart(a);
    // The state's reference to its part empties when the part is destroyed, and restore() then
    // does nothing.
    EXPECT_EQ(state->mInstance.get(), nullptr);
    state->restore(); // nothing to restore into
}

TEST_F(BkPartStateTest, GeometryMovedToAnotherPartIsNotRestored)
{
    BkPart* a = add<BkPart>(1.0);
    BkPart* b = add<BkPart>(1.0);
    BkCollisionGeometry* kept = new BkCollisionGeometry(new BkBox(1, 1, 1));
    BkCollisionGeometry* moved = new BkCollisionGeometry(new BkBox(1, 1, 1));
    a->addCollisionGeometry(kept);
    a->addCollisionGeometry(moved);
    std::unique_ptr<BkPartState> state(a->createState());
    ASSERT_EQ(state->mCollisionGeometries.size(), 2u);
    // Both geometries were enabled when the state was taken; both are now disabled, so the flag
    // tells which one was restored.
    kept->setCollisionEnabled(false);
    moved->setCollisionEnabled(false);
    a->removeCollisionGeometry(moved);
    b->addCollisionGeometry(moved);
    // The restore still succeeds with one geometry gone: it skips the one that now belongs to b.
    ASSERT_TRUE(a->restoreState(state.get()));
    EXPECT_TRUE(kept->isCollisionEnabled());
    EXPECT_FALSE(moved->isCollisionEnabled());
}

TEST(BkPartAttachmentPosition, WorldPointAndPointOnATurnedPart)
{
    BkFrame::release();
    BkFrame::instance();
    EXPECT_EQ(BkPartAttachmentPosition().getAttachmentPosition(), BkVector3(0, 0, 0));
    // Without a part the offset is itself the world point.
    EXPECT_EQ(BkPartAttachmentPosition(nullptr, BkVector3(1, 2, 3)).getAttachmentPosition(), BkVector3(1, 2, 3));
    BkPart* p = new BkPart(1.0);
    BkTransform tm;
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and the translation lifts it to (0, 1,
    // 5).
    tm.rotateSelf(BkVector3(0, 0, 1), M_PI / 2);
    tm.setTranslation(0, 0, 5);
    p->setTransform(tm);
    expectNear(BkPartAttachmentPosition(p, BkVector3(1, 0, 0)).getAttachmentPosition(), BkVector3(0, 1, 5), 1e-12);
    // The part never joined a universe, so the test deletes it.
    delete p;
    BkFrame::release();
}

} // namespace

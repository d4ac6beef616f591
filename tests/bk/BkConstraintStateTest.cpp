/*
 * Checks that a saved hinge state, once restored, brings back the hinge's coordinate settings,
 * attachment frames, part slots and enable flag. The usual path is to set up the hinge, take a
 * snapshot with createState, change the hinge, then restore through the hinge or through the state
 * itself and read the values back. The caller owns the snapshot. Its links to the constraint and
 * to the parts turn null when those objects are deleted, so a state may outlive both.
 */
#include "Bk/BkConstraintState.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Bk;

namespace {

class BkConstraintStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dropping the old frame first gives the test an empty universe; the universe pointer has
        // to be fetched after that, from the new frame.
        BkFrame::release();
        universe = &BkFrame::instance()->getUniverse();
        a = newPart();
        b = newPart();
        const BkReal at[3] = {0, 0, 0};
        const BkReal axis[3] = {0, 0, 1};
        // Part a takes slot 0 and b slot 1; the tests below rely on that order.
        hinge = new BkHinge(a, b, at, axis);
        universe->addConstraint(hinge);
    }
    void TearDown() override { BkFrame::release(); }

    BkPart* newPart()
    {
        BkPart* p = new BkPart(1.0);
        universe->addPart(p);
        return p;
    }

    BkUniverse* universe = nullptr;
    BkPart* a = nullptr;
    BkPart* b = nullptr;
    BkHinge* hinge = nullptr;
};

TEST_F(BkConstraintStateTest, RefusesNullAndAnotherConstraintsState)
{
    const BkReal at[3] = {1, 0, 0};
    const BkReal axis[3] = {0, 1, 0};
    // This hinge has nothing in slot 1, so applying its state to the fixture's hinge by mistake
    // would also lose b.
    BkHinge* other = new BkHinge(a, nullptr, at, axis);
    universe->addConstraint(other);
    std::unique_ptr<BkConstraintState> foreign(other->createState());
    // Set after the foreign state was taken, as a marker: a refused restore has to leave 0.25 in
    // place.
    hinge->setLockPosition(0, 0.25);
    EXPECT_FALSE(hinge->restoreState(nullptr));
    EXPECT_FALSE(hinge->restoreState(foreign.get()));
    EXPECT_EQ(hinge->getLockPosition(0), 0.25);
    EXPECT_EQ(hinge->getPart(1), b);
}

TEST_F(BkConstraintStateTest, CoordinatesComeBack)
{
    ASSERT_GT(hinge->getCoordinateCount(), 0);
    // With the limits off at the time of the save, the state holds no limit values.
    hinge->setLimitsActive(0, false);
    hinge->setControl(0, BkConstraint::kControlLocked);
    hinge->setLockPosition(0, 0.5);
    hinge->setLockVelocity(0, 0.1);
    hinge->setMotorDesiredVelocity(0, 2.0);
    hinge->setCoordinateOffset(0, 0.3);
    hinge->setCoordinateInternalPosition(0, 0.7);
    std::unique_ptr<BkConstraintState> state(hinge->createState());
    ASSERT_TRUE(state);
    // One record is saved per coordinate and one per slot.
    EXPECT_EQ(state->mCoordinates.size(), static_cast<size_t>(hinge->getCoordinateCount()));
    EXPECT_EQ(state->mAttachments.size(), 2u);

    // Limits switched on and moved after the save: the restore switches them off and leaves
    // their values alone, since none were saved.
    hinge->setLimitPositions(0, -0.2, 0.4);
    hinge->setLimitVelocity(0, BkConstraint::kLimitUpper, 0.05);
    hinge->setLimitsActive(0, true);
    // The saved settings are overwritten with different values, so a match below can come only
    // from the restore.
    hinge->setControl(0, BkConstraint::kControlMotorized);
    hinge->setLockPosition(0, -1);
    hinge->setLockVelocity(0, 0);
    hinge->setMotorDesiredVelocity(0, 0);
    hinge->setCoordinateOffset(0, 0);
    hinge->setCoordinateInternalPosition(0, 0);

    ASSERT_TRUE(hinge->restoreState(state.get()));
    EXPECT_FALSE(hinge->getLimitsActive(0));
    EXPECT_EQ(hinge->getLimitPosition(0, BkConstraint::kLimitLower), -0.2);
    EXPECT_EQ(hinge->getLimitPosition(0, BkConstraint::kLimitUpper), 0.4);
    EXPECT_EQ(hinge->getLimitVelocity(0, BkConstraint::kLimitUpper), 0.05);
    EXPECT_EQ(hinge->getControl(0), BkConstraint::kControlLocked);
    EXPECT_EQ(hinge->getLockPosition(0), 0.5);
    EXPECT_EQ(hinge->getLockVelocity(0), 0.1);
    EXPECT_EQ(hinge->getMotorDesiredVelocity(0), 2.0);
    EXPECT_EQ(hinge->getCoordinateOffset(0), 0.3);
    EXPECT_EQ(hinge->getCoordinateInternalPosition(0), 0.7);
}

TEST_F(BkConstraintStateTest, LimitedCoordinateReadsStoredPositionPlusOffset)
{
    hinge->setLimitPositions(0, -1, 1);
    hinge->setLimitsActive(0, true);
    hinge->setCoordinateOffset(0, 0.25);
    hinge->setCoordinateInternalPosition(0, 0.5);
    std::unique_ptr<BkConstraintState> state(hinge->createState());
    // With the limits active at the save, their values are saved too, so -1 and 1 must replace
    // these.
    hinge->setLimitPositions(0, -3, 3);
    hinge->setCoordinateOffset(0, 0);
    hinge->setCoordinateInternalPosition(0, 0);
    ASSERT_TRUE(hinge->restoreState(state.get()));
    EXPECT_TRUE(hinge->getLimitsActive(0));
    EXPECT_EQ(hinge->getLimitPosition(0, BkConstraint::kLimitLower), -1);
    EXPECT_EQ(hinge->getLimitPosition(0, BkConstraint::kLimitUpper), 1);
    // The current position is the stored 0.5 plus the offset 0.25, so 0.75; restoring just one of
    // the two would give 0.5 or 0.25.
    EXPECT_DOUBLE_EQ(hinge->getCoordinateCurrentPosition(0), 0.5 + 0.25);
}

TEST_F(BkConstraintStateTest, EnableStateAndSlotsComeBack)
{
    // Saved disabled with slot 1 empty and slot 0's frame moved.
    hinge->setPart(1, nullptr);
    hinge->setPartAttachmentPositionRel(0, 0.5, 0, 0);
    hinge->enable(false);
    std::unique_ptr<BkConstraintState> state(hinge->createState());
    EXPECT_FALSE(state->mEnabled);

    // The hinge is now the opposite of the snapshot in all three respects: enabled, slot 1 filled,
    // slot 0's point back at the origin.
    hinge->enable(true);
    hinge->setPart(1, b);
    hinge->setPartAttachmentPositionRel(0, 0, 0, 0);
    ASSERT_TRUE(hinge->restoreState(state.get()));
    EXPECT_FALSE(hinge->isEnabled());
    EXPECT_EQ(hinge->getPart(0), a);
    EXPECT_EQ(hinge->getPart(1), nullptr);
    BkReal p[3];
    hinge->getPartAttachmentPositionRel(0, p);
    EXPECT_EQ(BkVector3(p), BkVector3(0.5, 0, 0));

    hinge->setPart(1, b);
    hinge->enable(true);
    std::unique_ptr<BkConstraintState> enabled(hinge->createState());
    hinge->enable(false);
    // Two snapshots of one hinge, applied in turn: the first disables it and empties slot 1, the
    // second puts b back and enables it. The last restore wins.
    state->restore();
    enabled->restore();
    EXPECT_TRUE(hinge->isEnabled());
    EXPECT_TRUE(hinge->isEnabledInternal());
}

TEST_F(BkConstraintStateTest, MergedPartRejoinsItsCompound)
{
    BkPart* c = newPart();
    BkPart::merge(c, b);
    ASSERT_EQ(b->getMergeRoot(), c);
    std::unique_ptr<BkConstraintState> state(hinge->createState());
    ASSERT_TRUE(hinge->restoreState(state.get()));
    EXPECT_EQ(hinge->getPart(1), b);
    // Asks for a shared root, without insisting that c is still that root after the restore.
    EXPECT_EQ(b->getMergeRoot()->getMergeRoot(), c->getMergeRoot());
    EXPECT_TRUE(b->isMerged());
}

TEST_F(BkConstraintStateTest, PartDestroyedAfterTheSaveEmptiesItsSlot)
{
    hinge->setPartAttachmentPositionRel(1, 0, 0.5, 0);
    std::unique_ptr<BkConstraintState> state(hinge->createState());
    delete b;
    EXPECT_EQ(state->mAttachments[1]->mPart.get(), nullptr);
    // A part that is gone does not make the restore fail; its slot is left empty and the other
    // slot is restored as usual.
    ASSERT_TRUE(hinge->restoreState(state.get()));
    EXPECT_EQ(hinge->getPart(0), a);
    EXPECT_EQ(hinge->getPart(1), nullptr);
}

TEST_F(BkConstraintStateTest, StateOutlivesItsConstraint)
{
    BkConstraintState* state = hinge->createState();
    delete hinge;
    EXPECT_EQ(state->mInstance.get(), nullptr);
    // With its constraint deleted the state has nothing to write to, and the call must simply
    // return.
    state->restore();
    delete state;
}

} // namespace

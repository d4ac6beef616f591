/*
 * Saves assembly states, disturbs parts and flags, then checks what a restore brings back and what
 * its return value says. A plain state covers one assembly's flags and its own parts; a recursive
 * one adds a state for each direct sub-assembly. Restoring sets flags and positions at once, while
 * the merging of rigid parts waits for the next frame step. Things that have since left the
 * assembly are skipped without making the restore fail.
 */
#include "Bk/BkAssemblyState.h"
#include "Bk/BkAssemblyStateRecursive.h"
#include "BkAttachmentScene.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Bk;

namespace {

class BkAssemblyStateTest : public AttachmentScene {
protected:
    static double x(const BkPart* p) { return p->getTransform().t()[0]; }
};

TEST_F(BkAssemblyStateTest, FlagsComeBackAndTheCompoundIsRebuiltAtTheNextStep)
{
    universe->setGravity(0, 0, 0);
    BkAssembly* a = assembly("a");
    BkPart* p0 = part("p0", a, 0);
    BkPart* p1 = part("p1", a, 2);
    a->setRigidState(true);
    a->setSelfCollide(false);
    frame->step();
    // The parts must really be merged before the state is taken, or the last check would prove
    // nothing.
    ASSERT_EQ(p1->getMergeRoot(), p0->getMergeRoot());
    std::unique_ptr<BkAssemblyState> state(a->createState());
    EXPECT_EQ(state->mParts.size(), 2u);

    a->setRigidState(false);
    a->setSelfCollide(true);
    // Clearing the rigid flag splits the compound without a step; setting it again through the
    // restore needs one.
    ASSERT_FALSE(p1->isMerged());
    ASSERT_TRUE(a->restoreState(state.get()));
    EXPECT_TRUE(a->getRigidState());
    EXPECT_FALSE(a->getSelfCollide());
    frame->step();
    EXPECT_EQ(p1->getMergeRoot(), p0->getMergeRoot());
}

TEST_F(BkAssemblyStateTest, APartMovedToAnotherAssemblyIsSkipped)
{
    universe->setGravity(0, 0, 0);
    BkAssembly* a = assembly("a");
    BkAssembly* b = assembly("b");
    BkPart* stays = part("stays", a, 0);
    BkPart* moves = part("moves", a, 2);
    std::unique_ptr<BkAssemblyState> state(a->createState());
    // Adding the part to b takes it out of a, although the saved state still lists it.
    b->addPart(moves);
    stays->setPosition(5, 0, 0);
    moves->setPosition(7, 0, 0);
    ASSERT_TRUE(a->restoreState(state.get()));
    EXPECT_EQ(x(stays), 0);
    EXPECT_EQ(x(moves), 7);
    // A state fits only the assembly it was made from, so b refuses it.
    EXPECT_FALSE(b->restoreState(state.get()));
    EXPECT_FALSE(a->restoreState(nullptr));
}

TEST_F(BkAssemblyStateTest, RecursiveStatesRestoreTheTreeBottomUp)
{
    universe->setGravity(0, 0, 0);
    BkAssembly* top = assembly("top");
    BkAssembly* left = assembly("left", top);
    BkAssembly* right = assembly("right", top);
    BkPart* pt = part("pt", top, 0);
    BkPart* pl = part("pl", left, 2);
    BkPart* pr = part("pr", right, 4);
    std::unique_ptr<BkAssemblyStateRecursive> state(top->createStateRecursive());
    ASSERT_EQ(state->mSubAssemblies.size(), 2u);

    // restore() of a recursive state is the top assembly's own restore.
    pt->setPosition(10, 0, 0);
    pl->setPosition(12, 0, 0);
    state->restore();
    EXPECT_EQ(x(pt), 0);
    // The sub-assembly's part stays where it was moved; reaching it takes restoreStateRecursive on
    // the assembly.
    EXPECT_EQ(x(pl), 12);

    // A plain sub-state fails the restore but the rest is restored.
    delete state->mSubAssemblies[0];
    // The old sub-state is deleted by hand because the slot is a raw pointer that is about to be
    // overwritten.
    state->mSubAssemblies[0] = left->createState();
    pt->setPosition(10, 0, 0);
    pr->setPosition(14, 0, 0);
    EXPECT_FALSE(top->restoreStateRecursive(state.get()));
    EXPECT_EQ(x(pt), 0);
    EXPECT_EQ(x(pr), 4);

    // A sub-state of an assembly taken out of the tree is skipped.
    std::unique_ptr<BkAssemblyStateRecursive> whole(top->createStateRecursive());
    BkAssembly* gone = top->removeSubAssembly(left);
    ASSERT_EQ(gone, left);
    // Back in the universe, but as an assembly of its own and no longer below top.
    universe->addAssembly(left);
    pl->setPosition(20, 0, 0);
    // Skipping counts as success, unlike the plain sub-state above, which made the call return
    // false.
    EXPECT_TRUE(top->restoreStateRecursive(whole.get()));
    EXPECT_EQ(x(pl), 20);
    EXPECT_FALSE(top->restoreStateRecursive(nullptr));
}

TEST_F(BkAssemblyStateTest, AStateOutlivesItsAssembly)
{
    BkAssembly* a = assembly("a");
    part("p", a);
    BkAssemblyStateRecursive* state = a->createStateRecursive();
    universe->destroyAssembly(a);
    // The state's link to its assembly becomes null when the assembly is destroyed, so restore()
    // has to cope with having no target.
    EXPECT_EQ(state->mInstance.get(), nullptr);
    state->restore();
    delete state;
}

} // namespace

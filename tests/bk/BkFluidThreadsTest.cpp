/*
 * Checks how the universe's fluid updater shares geometries out among threads, in which order it
 * offers them the fluids, and which parts it leaves out. The tests add geometries whose force
 * function is recordingFn, run update() directly without stepping the frame, and then read from
 * the shared Record which thread handled each geometry and which fluids were tried. The last test
 * uses the real sphere function instead, to see that forces from different threads add up on one
 * part.
 */
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkFluidInteractionUniverseUpdate.h"
#include "Bk/BkFluidState.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkUniverse.h"
#include "BkFluidTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace Bk;

namespace {

// What the host force function saw: per geometry the thread it ran on, and the fluids tried.
struct Record {
    // Guards thread and tried, which the updater's threads fill at the same time.
    std::mutex lock;
    std::map<const BkCollisionGeometry*, std::thread::id> thread;
    std::vector<const BkFluidState*> tried;
    // Null matches no fluid, so by default the function declines each one and the updater goes on
    // to the next.
    const BkFluidState* answerTrueFor = nullptr;
};
// The force function is a plain function pointer with no room for context, so it finds the record
// of the running test through this global.
Record* gRecord = nullptr;

bool recordingFn(BkCollisionGeometry* cg, const BkFluidState* fluid)
{
    std::lock_guard<std::mutex> l(gRecord->lock);
    gRecord->thread[cg] = std::this_thread::get_id();
    gRecord->tried.push_back(fluid);
    return fluid == gRecord->answerTrueFor;
}

class BkFluidThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        mFrame = BkFrame::instance();
        mUniverse = &mFrame->getUniverse();
        gRecord = &mRecord;
    }
    void TearDown() override
    {
        // The frame goes first, so that the record is still reachable while the frame is being
        // taken down.
        BkFrame::release();
        gRecord = nullptr;
    }
    // Without a part it makes a dynamic one of its own; with one, the geometry joins that part.
    // mGeometries keeps the order of adding, which the slice checks take as the updater's list
    // order.
    BkCollisionGeometry* geometry(BkFluidInteractionForceFn fn, BkPart* part = nullptr)
    {
        if (!part) {
            part = new BkPart();
            part->setControl(BkPart::kControlDynamic);
            mUniverse->addPart(part);
        }
        BkCollisionGeometry* cg = new BkCollisionGeometry(new BkSphere(0.5));
        part->addCollisionGeometry(cg);
        part->setMass(1);
        cg->setFluidInteractionForceFn(fn);
        mGeometries.push_back(cg);
        return cg;
    }
    BkFluidInteractionUniverseUpdate* updater() { return mUniverse->fluidInteractionStepper(); }

    BkFrame* mFrame = nullptr;
    BkUniverse* mUniverse = nullptr;
    Record mRecord;
    std::vector<BkCollisionGeometry*> mGeometries;
};

} // namespace

TEST_F(BkFluidThreadsTest, SlicesFollowTheThreadCount)
{
    mFrame->setMaxThreadCount(4);
    mUniverse->addFluidState(new FlatFluid(1000));
    struct Case {
        int geometries;
        // Each thread gets the whole quotient and the last one also the remainder: 14 over 4
        // threads is 3, 3, 3 and 3 + 2 = 5. With 11 there would be fewer than 3 each, and the
        // calling thread does the work.
        std::vector<int> slices; // geometries per thread, in list order; empty: the calling thread
    } cases[] = {{11, {}}, {12, {3, 3, 3, 3}}, {14, {3, 3, 3, 5}}};
    for (const Case& c : cases) {
        // The geometries stay from case to case, so this just tops the list up from 11 to 12 and
        // then to 14.
        while (static_cast<int>(mGeometries.size()) < c.geometries)
            geometry(recordingFn);
        mRecord.thread.clear();
        updater()->update(mUniverse);
        ASSERT_EQ(static_cast<int>(mRecord.thread.size()), c.geometries);
        if (c.slices.empty()) {
            for (BkCollisionGeometry* g : mGeometries)
                EXPECT_EQ(mRecord.thread[g], std::this_thread::get_id()) << c.geometries;
            continue;
        }
        // Consecutive slices run on one thread each; the caller only waits.
        size_t at = 0;
        for (int n : c.slices) {
            const std::thread::id t = mRecord.thread[mGeometries[at]];
            EXPECT_NE(t, std::this_thread::get_id());
            for (int i = 0; i < n; ++i, ++at)
                EXPECT_EQ(mRecord.thread[mGeometries[at]], t) << c.geometries << " at " << at;
        }
    }
    // Fewer threads later: the extra units stay, with empty slices.
    mFrame->setMaxThreadCount(2);
    mRecord.thread.clear();
    updater()->update(mUniverse);
    // The map has one entry per geometry, so equal sizes mean that none was left out after the
    // change.
    EXPECT_EQ(mRecord.thread.size(), mGeometries.size());
}

TEST_F(BkFluidThreadsTest, DenserFluidsAreTriedFirstAndTheFirstTakerStops)
{
    FlatFluid* light = new FlatFluid(800);
    FlatFluid* dense = new FlatFluid(1000);
    FlatFluid* dense2 = new FlatFluid(1000);
    mUniverse->addFluidState(light);
    mUniverse->addFluidState(dense);
    mUniverse->addFluidState(dense2);
    geometry(recordingFn);
    updater()->update(mUniverse);
    // Of two fluids with equal density the one added later comes first, so dense2 stands before
    // dense.
    const std::vector<const BkFluidState*> all = {dense2, dense, light};
    EXPECT_EQ(mRecord.tried, all);
    mRecord.tried.clear();
    // Once dense is accepted, light must not be offered any more.
    mRecord.answerTrueFor = dense;
    updater()->update(mUniverse);
    const std::vector<const BkFluidState*> stopped = {dense2, dense};
    EXPECT_EQ(mRecord.tried, stopped);
    updater()->reorderFluidState();
    EXPECT_EQ(updater()->getFluidState(2), light);
}

TEST_F(BkFluidThreadsTest, StaticAndAnimatedPartsGetNothing)
{
    mUniverse->addFluidState(new FlatFluid(1000));
    BkCollisionGeometry* cg = geometry(recordingFn);
    // The control is changed after the geometry joined the updater, so it has to be looked at
    // during each update.
    cg->getPart()->setControl(BkPart::kControlStatic);
    updater()->update(mUniverse);
    cg->getPart()->setControl(BkPart::kControlAnimated);
    updater()->update(mUniverse);
    EXPECT_TRUE(mRecord.tried.empty());
}

TEST_F(BkFluidThreadsTest, GeometriesOfOneBodyInDifferentSlicesAddUp)
{
    // 12 spheres entirely under, two of them on one part at the two ends of the list.
    mFrame->setMaxThreadCount(4);
    FlatFluid* water = new FlatFluid(1000, 100);
    // A default subscriber would cut the buoyancy of about 5131 on a mass of 1 and spoil the sums.
    water->setSubscriber(nullptr);
    mUniverse->addFluidState(water);
    BkCollisionGeometry* first = geometry(BkAddSphereFluidInteractionForce);
    for (int i = 0; i < 10; ++i)
        geometry(BkAddSphereFluidInteractionForce);
    // This is the twelfth geometry, so it falls in the last slice while first is in the first one.
    // Two threads then add to the same part, and a lost addition would show as one instead of 2 ·
    // one.
    geometry(BkAddSphereFluidInteractionForce, first->getPart());
    for (int round = 0; round < 20; ++round) {
        // No step clears the forces between rounds, so each round is judged by the difference it
        // makes.
        const double before = first->getPart()->getForce()[2];
        const double beforeOther = mGeometries[5]->getPart()->getForce()[2];
        updater()->update(mUniverse);
        const double one = 1000 * 9.8 * 4.0 / 3.0 * 3.14159265358979323846 * 0.125;
        EXPECT_NEAR(first->getPart()->getForce()[2] - before, 2 * one, 1e-9);
        EXPECT_NEAR(mGeometries[5]->getPart()->getForce()[2] - beforeOther, one, 1e-9);
    }
}

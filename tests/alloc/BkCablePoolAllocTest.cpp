#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkCable.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkFrame.h"
#include "Bk/BkUniverse.h"

// Parked segments are handed out and taken back without allocating: that is what the pools are for.
TEST(BkCablePoolAlloc, PullAndPushAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    Bk::BkCable* cable =
        new Bk::BkCable("c", 1.0, Bk::BkCableProperties::kCableGeometryCapsule, 0.1, 1.0, 2.0, 10.0, 10,
                        Bk::BkVector3(0, 0, -5), Bk::BkVector3(0, 0, 1), 40, false, Bk::BkVector3(0, 1, 0));
    u.addAssembly(cable);
    cable->_connectUniverse(&u);
    Bk::BkCableProperties* props = cable->getCableProperties();
    const size_t poolSize = props->getPoolSize();

    sAllocations = 0;
    sCounting = true;
    for (int i = 0; i < 1000; ++i) {
        Bk::BkPart* p = props->pullPart(cable);
        Bk::BkConstraint* c = props->pullConstraint();
        props->pushConstraint(c);
        props->pushPart(p);
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_EQ(props->getPoolSize(), poolSize);
    Bk::BkFrame::release();
}

// A swinging 40-segment cable steps without allocating, and so do splits and merges the pool
// serves.
TEST(BkCablePoolAlloc, SwingingCableAndChainEditsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    Bk::BkCable* cable =
        new Bk::BkCable("c", 1.0, Bk::BkCableProperties::kCableGeometryCapsule, 0.05, 0.1, 1.0, 10.0, 41,
                        Bk::BkVector3(0, 0, 0), Bk::BkVector3(1, 0, 0), 80, false, Bk::BkVector3(0, 0, 1));
    u.addAssembly(cable);
    cable->getFirstPart()->setControl(Bk::BkPart::kControlStatic);
    for (int i = 0; i < 10; ++i)
        frame->step();
    // The first split and merge let the universe's own lists grow to the enlarged chain once.
    cable->insertPartAt(20);
    frame->step();
    cable->removePartAt(20);
    frame->step();

    sAllocations = 0;
    sCounting = true;
    for (int i = 10; i < 100; ++i) {
        frame->step();
        if (i % 10 == 0) {
            cable->insertPartAt(20);
            cable->removePartAt(20);
        }
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_EQ(cable->getPartCount(), 41u);
    Bk::BkFrame::release();
}

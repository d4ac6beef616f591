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
    EXPECT_EQ(props->getPoolSize(), 40u);
    Bk::BkFrame::release();
}

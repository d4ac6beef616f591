#include <gtest/gtest.h>

#include <vector>

#include "AllocCount.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkPartAnimationContext.h"
#include "Bk/BkUniverse.h"

// Steady steps of compounds and of a follower chain make no system allocation: members copy
// their transform from the root after the step and the chains drive their followers in place.
TEST(BkPartMergeAlloc, StepsOfCompoundsAndFollowerChainsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    std::vector<Bk::BkPart*> roots;
    for (int c = 0; c < 8; ++c) {
        Bk::BkPart* root = nullptr;
        for (int i = 0; i < 5; ++i) {
            Bk::BkPart* p = new Bk::BkPart(1.0);
            p->setPosition(3.0 * c, i, 0);
            u.addPart(p);
            if (root)
                Bk::BkPart::merge(root, p);
            else
                root = p;
        }
        roots.push_back(root);
    }
    // A chain from a dynamic root (run after the step) and one from a host-driven part.
    Bk::BkPart* driven = new Bk::BkPart();
    u.addPart(driven);
    Bk::BkPart* previous = roots[0];
    const Bk::BkTransform offset = Bk::BkTransform::createTranslation(Bk::BkVector3(0, 0, 1));
    for (int i = 0; i < 3; ++i) {
        Bk::BkPart* follower = new Bk::BkPart();
        u.addPart(follower);
        follower->getAnimationContext()->followPart(previous, true, &offset);
        previous = follower;
        Bk::BkPart* hostFollower = new Bk::BkPart();
        u.addPart(hostFollower);
        hostFollower->getAnimationContext()->followPart(driven, true);
    }

    for (int i = 0; i < 10; ++i)
        frame->step();
    sAllocations = 0;
    sCounting = true;
    for (int i = 10; i < 100; ++i) {
        roots[i % roots.size()]->addForce(Bk::BkVector3(1, 0, 0));
        driven->setPositionKinematic(Bk::BkVector3(0, 0, 0.01 * i).v, frame->getTimeStep());
        frame->step();
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_NEAR(previous->getPosition()[2], roots[0]->getPosition()[2] + 3.0, 1e-9) << "the chain followed";
    Bk::BkFrame::release();
}

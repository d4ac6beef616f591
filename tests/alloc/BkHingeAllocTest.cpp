/*
 * Hangs a bar from a static anchor, 0.1 off its rest angle about the y axis, and counts
 * allocations over steps 60 to 600.
 */
#include <gtest/gtest.h>

#include "AllocCount.h"
#include "bk/BkHingeScene.h"

using namespace BkHingeScene;

// A swinging hinge pendulum builds its rows every step without system allocation.
TEST(BkHingeAlloc, PendulumStepsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    Bk::BkPart* anchor = new Bk::BkPart();
    anchor->setControl(Bk::BkPart::kControlStatic);
    u.addPart(anchor);
    const Bk::BkVector3 pivot(0, 0, 2), axis(0, 1, 0);
    Bk::BkPart* bar = newBar(u, hangingCentre(pivot, 0.1), axis, 0.1);
    u.addConstraint(new Bk::BkHinge(anchor, bar, pivot.v, axis.v));

    for (int i = 0; i < 60; ++i)
        frame->step();
    sAllocations = 0;
    sCounting = true;
    for (int i = 60; i < 600; ++i)
        frame->step();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    // The two terms cover each other: at a turning point the velocity vanishes but not the angle,
    // and at the lowest point the reverse holds.
    EXPECT_GT(fabs(swingAngle(bar)) + fabs(bar->getAngularVelocity()[1]), 0) << "the bar still swings";
    Bk::BkFrame::release();
}

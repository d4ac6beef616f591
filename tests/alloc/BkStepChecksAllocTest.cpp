#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkUniverse.h"

namespace {

typedef Bk::BkFrameStepperOption Options;

// Switches the checks off and releases the frame when the test ends, however it ends.
struct ChecksInstalled {
    ~ChecksInstalled()
    {
        Options& o = Options::sBkFrameStepperOption;
        o.setCheckContactPenetration(false);
        o.setCheckFastMoving(false);
        o.setCheckAcceleration(false);
        o.setCheckForceKinematicPart(false);
        o.resetStepperMode();
        Bk::BkFrame::release();
    }
};

} // namespace

// The ten-box stack on the ground steps with the contact, fast-moving, acceleration and
// kinematic-part checks installed without system allocation: the checks walk the
// universe's lists in place.
TEST(BkStepChecksAlloc, TenBoxStackWithChecksAllocatesNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    u.setAutoSleep(false);
    Bk::BkContactMaterial* cm = u.getContactMaterial(nullptr, nullptr);
    cm->setFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinear, Bk::BkMaterialBase::kFrictionModelScaledBox);
    cm->setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, 0.5);
    Bk::BkPart* ground = new Bk::BkPart();
    ground->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkPlane()));
    ground->setControl(Bk::BkPart::kControlStatic);
    u.addPart(ground);
    for (int k = 0; k < 10; ++k) {
        Bk::BkPart* b = new Bk::BkPart(1);
        b->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        b->setMass(1);
        b->setPosition(0, 0, 0.499 + 0.999 * k);
        u.addPart(b);
    }
    Options& o = Options::sBkFrameStepperOption;
    ChecksInstalled installed;
    o.setStepperMode(Options::kModeCheck);
    o.setCheckContactPenetration(true);
    o.setCheckFastMoving(true);
    o.setCheckAcceleration(true);
    o.setCheckForceKinematicPart(true);

    for (int i = 0; i < 60; ++i)
        frame->step();
    // A rejected step switches the mode and stops the integration: the scene then no longer
    // exercises the checks over a resting stack.
    if (o.getStepperMode() != Options::kModeCheck)
        GTEST_SKIP() << "the stack does not come to rest: a step was rejected";
    EXPECT_TRUE(u.dynamicsContactBegin() != u.dynamicsContactEnd()) << "the stack rests on contacts";
    sAllocations = 0;
    sCounting = true;
    for (int i = 60; i < 600; ++i)
        frame->step();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
}

#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkUniverse.h"

// Ten unit boxes set 1 mm apart with scaled-box friction make no system allocation once
// the gaps have closed: the solver's scaled-box passes take their scratch from the
// partition's pool, and the bridge reuses its buffers and the pairs' contact records.
TEST(BkFrictionStackAlloc, ScaledBoxStackStepsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    u.setAutoSleep(false);
    Bk::BkContactMaterial* cm = u.getContactMaterial(nullptr, nullptr);
    cm->setFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinear, Bk::BkMaterialBase::kFrictionModelScaledBox);
    cm->setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, 0.5);
    Bk::BkPart* ground = new Bk::BkPart(0);
    ground->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkPlane()));
    ground->setControl(Bk::BkPart::kControlStatic);
    u.addPart(ground);
    for (int k = 0; k < 10; ++k) {
        Bk::BkPart* b = new Bk::BkPart(1);
        b->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        b->setPosition(0, 0, 0.5 + 1.001 * k);
        u.addPart(b);
    }
    for (int i = 0; i < 60; ++i)
        frame->step();
    sAllocations = 0;
    sCounting = true;
    for (int i = 60; i < 600; ++i)
        frame->step();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    Bk::BkFrame::release();
}

/*
 * Steps 24 bodies floating in Sea's flat surface at height 0, with a thread limit of four, and
 * expects the shared allocation counter to stay at zero. The first ten steps run uncounted, which
 * keeps first-use allocations out of the 90 measured ones.
 */
#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkBox.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkFluidState.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkUniverse.h"

namespace {

class Sea : public Bk::BkFluidState {
public:
    Bk::BkReal getLevel(const double*) const override { return 0; }
    void getMinMaxLevel(const double*, const double*, double* lo, double* hi) const override { *lo = *hi = 0; }
};

} // namespace

// Fluid forces on many floating shapes, threaded over the frame's pool, make no system
// allocation once the updater's units exist: accumulators live on the stack.
TEST(BkFluidStepAlloc, ThreadedFluidStepsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    frame->setMaxThreadCount(4);
    Bk::BkUniverse& u = frame->getUniverse();
    u.addFluidState(new Sea);
    for (int i = 0; i < 24; ++i) {
        Bk::BkGeometry* shape = nullptr;
        switch (i % 4) {
        case 0: shape = new Bk::BkSphere(0.3); break;
        case 1: shape = new Bk::BkBox(0.8, 0.6, 0.4); break;
        case 2: shape = new Bk::BkCylinder(0.3, 0.8); break;
        default: shape = new Bk::BkCapsule(0.2, 0.6); break;
        }
        Bk::BkPart* p = new Bk::BkPart();
        p->setControl(Bk::BkPart::kControlDynamic);
        Bk::BkCollisionGeometry* cg = new Bk::BkCollisionGeometry(shape);
        p->addCollisionGeometry(cg);
        p->setMass(50);
        // Six columns by four rows, so i = 7 lands at x = 3, y = 3. The centre at 0.1 makes every
        // shape cross the surface: the sphere spans -0.2 to 0.4.
        p->setPosition(3.0 * (i % 6), 3.0 * (i / 6), 0.1);
        p->setAngularVelocity(0.1, 0.2, 0.3);
        u.addPart(p);
        cg->setFluidInteractionEnabled(true);
    }
    // With the threaded path off, the counted steps would say nothing about it, so the test stops
    // here.
    ASSERT_TRUE(u.getFluidInteractionMultithreaded());
    for (int i = 0; i < 10; ++i)
        frame->step();
    sAllocations = 0;
    sCounting = true;
    for (int i = 10; i < 100; ++i)
        frame->step();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    Bk::BkFrame::release();
}

/*
 * Steps a universe holding eight parts, four hinges, four assemblies and four extensions, and
 * counts allocations over the last 90 of 100 steps. The assemblies and extensions only count their
 * hook calls, which lets the test confirm at the end that the steps really reached them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AllocCount.h"
#include "Bk/BkAssembly.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodJoints.h"

namespace {

class StepAssembly : public Bk::BkAssembly {
public:
    void preStep() override { ++calls; }
    void step() override { ++calls; }
    void postStep() override { ++calls; }
    long calls = 0;
};

class StepExtension : public Bk::BkDynamicsExtension {
public:
    void preStep() override { ++calls; }
    void preCollision() override { ++calls; }
    void step() override { ++calls; }
    void postStep() override { ++calls; }
    long calls = 0;
};

// A bare hinge joint from the constraint pool, with no parts given at construction; the test
// attaches the bodies afterwards.
class Hinge : public Bk::BkConstraint {
public:
    Hinge() : Bk::BkConstraint(QodHingeCreateInPool(getConstraintPool()), 2) {}
    const char* getClassName() const override { return "Hinge"; }
};

} // namespace

// A steady step of a universe with parts, constraints, assemblies and extensions makes no
// system allocation: the walks on a copy reuse the universe's scratch storage.
TEST(BkUniverseStepAlloc, SteadyStepsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    // Called ahead of the counted steps for its effect alone; the result is not used.
    u.fluidInteractionStepper();
    std::vector<Bk::BkPart*> parts;
    for (int i = 0; i < 8; ++i) {
        Bk::BkPart* p = new Bk::BkPart();
        u.addPart(p);
        QodBodyMakeDynamic(p->getQodBody());
        QodBodyEnable(p->getQodBody());
        parts.push_back(p);
    }
    // Joins neighbours in separate pairs, 0 with 1 up to 6 with 7, which makes four hinges and no
    // longer chain.
    for (int i = 0; i + 1 < 8; i += 2) {
        Hinge* h = new Hinge();
        u.addConstraint(h);
        QodConstraintSetBody(h->getQoConstraint(), 0, parts[i]->getQodBody());
        QodConstraintSetBody(h->getQoConstraint(), 1, parts[i + 1]->getQodBody());
        QodConstraintEnable(h->getQoConstraint());
    }
    std::vector<StepAssembly*> assemblies;
    std::vector<StepExtension*> extensions;
    for (int i = 0; i < 4; ++i) {
        assemblies.push_back(new StepAssembly());
        extensions.push_back(new StepExtension());
        u.addAssembly(assemblies.back());
        u.addExtension(extensions.back());
    }

    for (int i = 0; i < 10; ++i)
        frame->step();
    sAllocations = 0;
    sCounting = true;
    for (int i = 10; i < 100; ++i)
        frame->step();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    // The calls of the ten uncounted steps are included: three hooks over 100 steps give 300, and
    // the four hooks of an extension give 400.
    EXPECT_EQ(assemblies[0]->calls, 3 * 100);
    EXPECT_EQ(extensions[0]->calls, 4 * 100);
    Bk::BkFrame::release();
}

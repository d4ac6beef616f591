#include "Bk/BkStepperBase.h"

#include "BkStepperTestSupport.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {

BkStepperBase::Timings ones(double preUpdate, double others)
{
    BkStepperBase::Timings t;
    t.preUpdate = preUpdate;
    t.detectCollisions = t.advanceKinematics = t.solveDynamics = t.revertDynamics = t.advanceDynamics = t.postUpdate =
        others;
    return t;
}

void expectFields(const BkStepperBase::Timings& t, double preUpdate, double others, const char* what)
{
    EXPECT_DOUBLE_EQ(t.preUpdate, preUpdate) << what;
    for (double field : {t.detectCollisions, t.advanceKinematics, t.solveDynamics, t.revertDynamics, t.advanceDynamics,
                         t.postUpdate}) {
        EXPECT_DOUBLE_EQ(field, others) << what;
    }
}

} // namespace

TEST(BkStepperBase, TimingsArithmeticLeavesThePreUpdateOutOfTotalsAndScaling)
{
    const BkStepperBase::Timings t = ones(1, 2);
    EXPECT_DOUBLE_EQ(t.getTotal(), 12);
    expectFields(BkStepperBase::Timings(), 0, 0, "new");
    expectFields(t * 3, 1, 6, "scaled copy");
    BkStepperBase::Timings scaled = t;
    scaled *= 3;
    expectFields(scaled, 1, 6, "scaled");
    expectFields(t + ones(10, 20), 11, 22, "sum");
    BkStepperBase::Timings self = t;
    self += self;
    expectFields(self, 1, 2, "added to itself");
}

TEST(BkStepperBase, DefaultsAndClass)
{
    std::vector<PhaseCall> log;
    RecordingStepper s(5, 0, &log);
    EXPECT_EQ(s.getPriority(), 5);
    EXPECT_TRUE(s.isOfClassType(kBkStepperBase_ID));
    EXPECT_TRUE(s.isOfClassType(kBkBase_ID));
    EXPECT_TRUE(s.isOfExactClassType(kBkStepperBase_ID));
    EXPECT_FALSE(s.isOfClassType(kBkUniverse_ID));
    EXPECT_DOUBLE_EQ(s.getTimings().getTotal(), 0);
}

TEST(BkStepperBase, EachPhaseTimesItsSlotAndAccumulatesUntilTheNextPreUpdate)
{
    ManualClock clock;
    std::vector<PhaseCall> log;
    RecordingStepper s(3, 0, &log);
    s.onPhase = [](char phase) { ManualClock::advance(phase == 'p' ? 0.5 : 0.25); };

    s.preUpdate();
    s.solveDynamics(0.01);
    s.solveDynamics(0.01); // a second solve in the same step adds to the first
    s.advanceDynamics(0.01);
    EXPECT_NEAR(s.getTimings().preUpdate, 0.5, 1e-9);
    EXPECT_NEAR(s.getTimings().solveDynamics, 0.5, 1e-9);
    EXPECT_NEAR(s.getTimings().advanceDynamics, 0.25, 1e-9);
    EXPECT_EQ(s.phases(), "pssa");
    EXPECT_DOUBLE_EQ(log[1].dt, 0.01);

    s.preUpdate(); // a new step forgets the previous one
    EXPECT_DOUBLE_EQ(s.getTimings().solveDynamics, 0);
    s.revertDynamics();
    s.detectCollisions(0.02);
    s.advanceKinematics(0.02);
    s.postUpdate();
    EXPECT_NEAR(s.getTimings().getTotal(), 1.0, 1e-9);
}

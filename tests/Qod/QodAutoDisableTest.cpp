/*
 * Checks when bodies at rest are put to sleep and what keeps them awake. Each test builds its own
 * SleepWorld, sets speeds or links, runs a number of steps and then asks whether the bodies are
 * still enabled. Speeds have to be set before the steps they should affect, and the exact step
 * counts matter, because a body stays awake for a window of ten steps first.
 */
#include <gtest/gtest.h>

#include "Bk/BkFrame.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodTestSupport.h"
#include "QodUserConstraint.h"
#include "QodWorld.h"

namespace {

struct SleepWorld {
    QodWorld* w;
    SleepWorld()
    {
        Bk::BkFrame::instance();
        w = QodWorldCreate(8, 8);
    }
    ~SleepWorld() { QodWorldDestroy(w); }
    QodBody* body()
    {
        QodBody* b = QodBodyCreate(w);
        QodBodyEnable(b);
        return b;
    }
    void link(QodBody* a, QodBody* b, bool weak = false) { linkWithoutRows(w, a, b, weak); }
    void steps(int n)
    {
        // One step is the solver call followed by integration, in that order.
        for (int i = 0; i < n; ++i) {
            QodWorldStepOne(w);
            QodWorldIntegrate(w);
        }
    }
};

} // namespace

TEST(QodAutoDisable, RestingBodySleepsWhenItsAliveWindowEnds)
{
    SleepWorld s;
    QodBody* b = s.body();
    s.steps(10);
    // Ten packed steps: the alive window keeps it awake.
    EXPECT_TRUE(QodBodyIsEnabled(b));
    EXPECT_EQ(QodBodyGetEnabledTime(b), 10);
    // The force is added just before the step that puts the body to sleep, to show that it is
    // cleared and not kept for a later wake-up.
    QodBodyAddForce(b, 1, 0, 0);
    s.steps(1);
    EXPECT_FALSE(QodBodyIsEnabled(b));
    EXPECT_EQ(s.w->partitionOutput.nPartitions, 0);
    double f[3];
    QodBodyGetForce(b, f);
    EXPECT_DOUBLE_EQ(f[0], 0.0);
}

TEST(QodAutoDisable, BodyMovingAtItsThresholdRests)
{
    SleepWorld s;
    QodBody* b = s.body();
    // Starts the body at the end of its window, so one step is enough to decide.
    QodBodySetEnabledTime(b, 10);
    // A speed equal to the threshold still counts as rest.
    QodBodySetLinearVelocity(b, QodBodyGetAutoDisableVelocityThreshold(b), 0, 0);
    s.steps(1);
    EXPECT_FALSE(QodBodyIsEnabled(b));
}

TEST(QodAutoDisable, KinematicMoverKeepsWhatItTouchesAwake)
{
    // Speed 0 is the counter-case: the same link to a kinematic body that stands still does not
    // keep the other awake.
    for (double speed : {1.0, 0.0}) {
        SleepWorld s;
        QodBody* a = s.body();
        QodBody* k = QodBodyCreate(s.w);
        QodBodyMakeKinematic(k);
        QodBodySetLinearVelocity(k, speed, 0, 0);
        s.link(a, k);
        s.steps(30);
        EXPECT_EQ(QodBodyIsEnabled(a), speed > 0.0) << speed;
    }
}

TEST(QodAutoDisable, CoupledPartitionsSleepTogether)
{
    for (bool oneMoves : {false, true}) {
        SleepWorld s;
        QodBody* a = s.body();
        QodBody* b = s.body();
        s.link(a, b, true);
        if (oneMoves)
            QodBodySetLinearVelocity(b, 1, 0, 0);
        // The group test runs after packing, so the tenth packed step already ends the window.
        s.steps(9);
        ASSERT_TRUE(QodBodyIsEnabled(a));
        s.steps(1);
        // The link couples the two into one group: they sleep at the same step or not at all.
        EXPECT_EQ(QodBodyIsEnabled(a), oneMoves);
        EXPECT_EQ(QodBodyIsEnabled(b), oneMoves);
    }
}

TEST(QodAutoDisable, NothingSleepsWithAutoDisableOff)
{
    SleepWorld s;
    QodWorldSetAutoDisable(s.w, 0);
    QodBody* a = s.body();
    QodBody* b = s.body();
    s.link(a, b, true);
    QodBody* lone = s.body();
    // Three times the window, so a body that could sleep would have done so by now.
    s.steps(30);
    EXPECT_TRUE(QodBodyIsEnabled(a));
    EXPECT_TRUE(QodBodyIsEnabled(b));
    EXPECT_TRUE(QodBodyIsEnabled(lone));
}

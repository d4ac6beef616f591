#ifndef BK_PART_TEST_SUPPORT_H
#define BK_PART_TEST_SUPPORT_H

// A frame with its universe for the part tests, and a part that shows its protected state.

#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include <gtest/gtest.h>

#include <functional>

// The part's protected state, read by the tests.
class ProbePart : public Bk::BkPart {
public:
    ProbePart() {}
    explicit ProbePart(double mass) : Bk::BkPart(mass) {}
    const Bk::BkTransform& prevTransform() const { return mPrevTransform; }
    bool massLocked() const { return mMassLocked; }
    bool controlPending() const { return mControlTypeDirty; }
};

// An update subscriber that runs a function inside the step.
class CallingSubscriber : public Bk::BkUniverse::UpdateSubscriber {
public:
    explicit CallingSubscriber(std::function<void()> f) : mF(f) {}
    void update(Bk::BkUniverse*) override { mF(); }

private:
    std::function<void()> mF;
};

class PartInUniverse : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bk::BkFrame::release();
        frame = Bk::BkFrame::instance();
        universe = &frame->getUniverse();
        h = frame->getTimeStep();
    }
    void TearDown() override
    {
        Bk::BkFrameStepperOption::sBkFrameStepperOption.resetStepperMode();
        Bk::BkFrame::release();
    }
    // A new part added to the universe, which owns it.
    template <typename Part = ProbePart> Part* add(double mass)
    {
        Part* p = new Part(mass);
        universe->addPart(p);
        return p;
    }
    void step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            frame->step();
    }

    Bk::BkFrame* frame = nullptr;
    Bk::BkUniverse* universe = nullptr;
    double h = 0;
};

#endif

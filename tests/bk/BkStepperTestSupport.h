#ifndef BK_STEPPER_TEST_SUPPORT_H
#define BK_STEPPER_TEST_SUPPORT_H

// A stepper that records its phases, and a clock the test moves by hand.

#include "Bk/BkFrame.h"
#include "Bk/BkStepperBase.h"
#include "Bk/BkTimer.h"

#include <functional>
#include <string>
#include <vector>

// One recorded phase call: the stepper's tag, the phase letter and its time step.
struct PhaseCall {
    int tag;
    char phase; // p d k s r a u (pre, detect, kinematics, solve, revert, advance, post)
    double dt;
};

class RecordingStepper : public Bk::BkStepperBase {
public:
    RecordingStepper(int priority, int tag, std::vector<PhaseCall>* log)
        : Bk::BkStepperBase(priority), mTag(tag), mLog(log)
    {}
    ~RecordingStepper() override
    {
        if (onDestroy) {
            onDestroy();
        }
    }
    const char* getClassName() const override { return "RecordingStepper"; }

    // Runs in the destructor.
    std::function<void()> onDestroy;

    // Runs inside the solve phase, before the call is recorded.
    std::function<void(double)> onSolve;
    // Runs inside every phase: lets a test look at the frame from within a step.
    std::function<void(char)> onPhase;
    int restoreCount = 0;

    void restoreExternalForcesForSubstepping() override { ++restoreCount; }

    // The phases recorded with one letter, in order.
    std::string phases() const
    {
        std::string s;
        for (const PhaseCall& c : *mLog) {
            if (c.tag == mTag) {
                s += c.phase;
            }
        }
        return s;
    }

protected:
    void preUpdateImpl() override { record('p', 0); }
    void detectCollisionsImpl(Bk::BkReal dt) override { record('d', dt); }
    void advanceKinematicsImpl(Bk::BkReal dt) override { record('k', dt); }
    void solveDynamicsImpl(Bk::BkReal dt) override
    {
        if (onSolve) {
            onSolve(dt);
        }
        record('s', dt);
    }
    void revertDynamicsImpl() override { record('r', 0); }
    void advanceDynamicsImpl(Bk::BkReal dt) override { record('a', dt); }
    void postUpdateImpl() override { record('u', 0); }

private:
    void record(char phase, double dt)
    {
        if (onPhase) {
            onPhase(phase);
        }
        if (mLog) {
            mLog->push_back({mTag, phase, dt});
        }
    }

    int mTag;
    std::vector<PhaseCall>* mLog;
};

// While it lives, every BkTimer reads this clock, which moves only when the
// test advances it.
class ManualClock {
public:
    ManualClock() { mPrevious = Bk::BkTimer::setClockFunction(&now); }
    ~ManualClock() { Bk::BkTimer::setClockFunction(mPrevious); }
    static void advance(double seconds) { sNow += seconds; }

private:
    static double now() { return sNow; }
    static inline double sNow = 1000.0;
    Bk::BkTimer::ClockFunction mPrevious;
};

#endif

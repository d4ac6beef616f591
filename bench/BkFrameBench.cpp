#include "Bk/BkFrame.h"
#include "Bk/BkStepperBase.h"

#include <benchmark/benchmark.h>

namespace {

// A stepper whose phases do nothing: what is left is the frame's own loop, with
// its gates and the timing of every phase of every stepper.
class EmptyStepper : public Bk::BkStepperBase {
public:
    explicit EmptyStepper(int priority) : Bk::BkStepperBase(priority) {}
    const char* getClassName() const override { return "EmptyStepper"; }

protected:
    void preUpdateImpl() override {}
    void detectCollisionsImpl(Bk::BkReal) override {}
    void advanceKinematicsImpl(Bk::BkReal) override {}
    void solveDynamicsImpl(Bk::BkReal) override {}
    void revertDynamicsImpl() override {}
    void advanceDynamicsImpl(Bk::BkReal) override {}
    void postUpdateImpl() override {}
};

} // namespace

// One frame step over a number of steppers.
static void BM_FrameStepEmptySteppers(benchmark::State& state)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    for (int i = 0; i < state.range(0); ++i) {
        frame->addStepper(new EmptyStepper(i % 7));
    }
    for (auto _ : state) {
        frame->step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Bk::BkFrame::release();
}
BENCHMARK(BM_FrameStepEmptySteppers)->Arg(1)->Arg(8)->Arg(64);

// Adding a stepper re-sorts the list; a plug-in host may add dozens.
static void BM_FrameAddSteppers(benchmark::State& state)
{
    for (auto _ : state) {
        Bk::BkFrame::release();
        Bk::BkFrame* frame = Bk::BkFrame::instance();
        for (int i = 0; i < state.range(0); ++i) {
            frame->addStepper(new EmptyStepper((i * 37) % 11));
        }
    }
    Bk::BkFrame::release();
}
BENCHMARK(BM_FrameAddSteppers)->Arg(16)->Arg(256);

// The fluid updater on 1, 2, 4 and 8 threads: 100 to 5000 mixed floating geometries (spheres,
// boxes, cylinders, capsules, each crossing the surface) on a height-field fluid whose grid
// is a gentle swell. Each timed call is one update of all fluid forces. Thread counts above
// the machine's cores are skipped (counter skipped = 1). The machine is shared: take the
// ratios between thread counts within one run.

#include "Bk/BkBox.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkFluidInteractionUniverseUpdate.h"
#include "Bk/BkFluidState.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkUniverse.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>

namespace {

void BM_FluidUpdate(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    if (threads > static_cast<int>(std::thread::hardware_concurrency())) {
        state.counters["skipped"] = 1;
        for (auto _ : state) {
        }
        return;
    }
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    frame->setMaxThreadCount(8);
    frame->getThreadPool();
    Bk::BkUniverse* universe = new Bk::BkUniverse(count + 10, 4 * count + 10, nullptr);
    frame->addUniverse(universe);
    const int side = static_cast<int>(std::ceil(std::sqrt(count))) + 2;
    Bk::BkArray<double> heights;
    for (int j = 0; j <= side * 2; ++j)
        for (int i = 0; i <= side * 2; ++i)
            heights.push_back(0.05 * std::sin(0.3 * i) * std::cos(0.2 * j));
    Bk::BkPart* sea = new Bk::BkPart();
    sea->setControl(Bk::BkPart::kControlStatic);
    Bk::BkCollisionGeometry* surface =
        new Bk::BkCollisionGeometry(new Bk::BkHeightField(side * 2, side * 2, 1, 1, -1, -1, heights));
    sea->addCollisionGeometry(surface);
    universe->addPart(sea);
    surface->setCollisionEnabled(false);
    surface->updateAbsoluteTransform();
    universe->addFluidState(new Bk::BkHeightFieldFluidState(surface));
    for (int i = 0; i < count; ++i) {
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
        cg->setCollisionEnabled(false);
        p->addCollisionGeometry(cg);
        p->setMass(50);
        p->setPosition(2.0 * (i % (side - 2)), 2.0 * (i / (side - 2)), 0.05);
        p->setLinearVelocity(0.5, 0.2, 0);
        p->setAngularVelocity(0.1, 0.2, 0.3);
        universe->addPart(p);
        cg->setFluidInteractionEnabled(true);
    }
    frame->setMaxThreadCount(threads);
    Bk::BkFluidInteractionUniverseUpdate* updater = universe->fluidInteractionStepper();
    for (auto _ : state)
        updater->update(universe);
    state.counters["geometries"] = count;
    state.counters["threads"] = threads;
    Bk::BkFrame::release();
}

} // namespace

BENCHMARK(BM_FluidUpdate)->ArgsProduct({{100, 1000, 5000}, {1, 2, 4, 8}})->Unit(benchmark::kMicrosecond)->UseRealTime();

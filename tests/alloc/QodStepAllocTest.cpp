#include <gtest/gtest.h>

// The replaced operators below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <new>
#include <sched.h>
#include <stdlib.h>
#include <vector>

#include "Bk/BkThreadPool.h"

#include "Bk/BkFrame.h"
#include "QoMemoryAPI.h"
#include "Qod/QodPendulumScene.h"
#include "QodWorld.h"

#include "AllocCount.h"

std::atomic<bool> sCounting(false);
std::atomic<long> sAllocations(0);

namespace {

void count()
{
    if (sCounting.load(std::memory_order_relaxed))
        sAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* countingCreate(size_t n) { return count(), MallocCreate(n); }
void* countingCreateZeroed(size_t n) { return count(), Calloc(n); }
void* countingCreateAligned(size_t n, size_t a) { return count(), MallocCreateAligned(n, a); }
void* countingResize(void* p, size_t n) { return count(), MallocResize(p, n); }

// The table is replaced before any test touches the library.
const bool sInstalled = [] {
    QoMemoryAPI.create = countingCreate;
    QoMemoryAPI.createZeroed = countingCreateZeroed;
    QoMemoryAPI.createAligned = countingCreateAligned;
    QoMemoryAPI.resize = countingResize;
    return true;
}();

// The pool's queue grows, once, to the longest backlog it meets, and when a backlog of a
// given length first happens depends on how fast the workers drain it. Holding every
// worker while 256 units wait makes that growth happen here, before the counted steps.
struct HoldUnit : Bk::BkThreadPool::WorkUnit {
    std::atomic<bool>* release = nullptr;
    void process() override
    {
        while (release && !release->load())
            sched_yield();
    }
};

void growPoolQueue(Bk::BkThreadPool* pool)
{
    std::atomic<bool> release(false);
    std::vector<HoldUnit> units(pool->getThreadCount() + 256);
    for (HoldUnit& u : units)
        u.release = &release;
    for (HoldUnit& u : units)
        pool->add(&u);
    release = true;
    for (HoldUnit& u : units)
        u.wait();
}

} // namespace

void* operator new(size_t n)
{
    count();
    if (void* p = malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
// The library allocates its work units with the non-throwing forms.
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    count();
    return malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }

TEST(QodWorldStepAlloc, SteadyThreadedStepsAllocateNothing)
{
    ASSERT_TRUE(sInstalled);
    growPoolQueue(Bk::BkFrame::instance()->getThreadPool());
    QodWorld* w = QodWorldCreate(16, 16);
    QodWorldSetGravity(w, 0, 0, -9.80665);
    QodWorldSetSolverThreaded(w, 1);
    // Enough pendulums that integration, too, is shared out to the pool.
    static double lengths[1000];
    for (int i = 0; i < 1000; ++i) {
        double pivot[3] = {2.0 * i, 0, 0}, bob[3] = {2.0 * i + 0.3 + 0.0001 * i, 0.1, -1.0};
        addPendulum(w, pivot, bob, &lengths[i]);
    }
    for (int i = 0; i < 10; ++i)
        stepWorld(w);
    sAllocations = 0;
    sCounting = true;
    for (int i = 10; i < 100; ++i)
        stepWorld(w);
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_EQ(QodWorldGetEnabledBodies(w), 1000);
    QodWorldDestroy(w);

    // Both counters are live: a world and a plain new are seen.
    sCounting = true;
    QodWorld* probe = QodWorldCreate(1, 1);
    int* plain = new int(1);
    sCounting = false;
    EXPECT_GE(sAllocations.load(), 2);
    delete plain;
    QodWorldDestroy(probe);
}

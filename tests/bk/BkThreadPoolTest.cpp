/*
 * Drives the worker pool with units that count how often they were processed or aborted. A test
 * hands units to add, singly or as a batch, waits on a shared counter until enough of them have
 * finished, and then calls wait() on each unit before reading its plain fields. The counter only
 * tells that the units got that far; wait() is what makes their results readable. Destruction is
 * covered too: it aborts what is still queued and lets running units end.
 */
#include "Bk/BkThreadPool.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using Bk::BkThreadPool;
using ThreadTest::Counter;

namespace {

// Counts its runs and aborts in plain fields: the pool's hand-over through the
// unit's semaphore must make them visible to whoever returns from wait().
class RecordingUnit : public BkThreadPool::WorkUnit {
public:
    // Runs on a worker thread. The count goes up before the bump, so a test woken by the counter
    // finds no unit that has yet to do its work, though the unit itself may still be on its way to
    // being released.
    void process() override
    {
        if (mBody) {
            mBody();
        }
        ++mProcessed;
        if (mFinished) {
            mFinished->bump();
        }
    }
    void abort() override
    {
        ++mAborted;
        if (mFinished) {
            mFinished->bump();
        }
    }

    // Optional work; an empty function is skipped, so a unit without a body still counts its run.
    std::function<void()> mBody;
    // Borrowed and may be null. Several units usually share one counter, so it counts finished
    // units, processed and aborted alike, and has to live until the last of them has bumped it.
    Counter* mFinished = nullptr;
    int mProcessed = 0;
    int mAborted = 0;
};

} // namespace

TEST(BkThreadPool, RunsEveryUnitExactlyOnceOnWorkersAndPublishesResults)
{
    constexpr int kUnits = 1000;
    std::unique_ptr<BkThreadPool> pool(new BkThreadPool(4));
    EXPECT_EQ(4u, pool->getThreadCount());

    std::mutex threadsMutex;
    std::set<std::thread::id> threads;
    Counter finished;
    std::vector<RecordingUnit> units(kUnits);
    std::vector<long> results(kUnits, 0);
    for (int i = 0; i < kUnits; ++i) {
        units[i].mFinished = &finished;
        units[i].mBody = [&, i] {
            // Needs no lock because each unit writes only its own element. The += makes a lost or
            // doubled run show in the sum: unit 3 holds 9 after the first round and 18 after the
            // second.
            results[i] += static_cast<long>(i) * i;
            std::lock_guard<std::mutex> lock(threadsMutex);
            threads.insert(std::this_thread::get_id());
        };
    }
    units[0].wait(); // an idle unit: returns at once

    // Two rounds reuse every unit; half go in singly, half as one batch.
    for (int round = 1; round <= 2; ++round) {
        std::vector<BkThreadPool::WorkUnit*> batch;
        for (int i = 0; i < kUnits; ++i) {
            if (i % 2) {
                pool->add(&units[i]);
            } else {
                batch.push_back(&units[i]);
            }
        }
        pool->add(batch);
        // The counter is never reset, so the target grows from 1000 to 2000. Checking it first
        // ends the test on a false result instead of going on to wait() for a unit that was never
        // run.
        ASSERT_TRUE(finished.awaitAtLeast(round * kUnits));
        for (RecordingUnit& unit : units) {
            unit.wait();
        }
        for (int i = 0; i < kUnits; ++i) {
            ASSERT_EQ(round, units[i].mProcessed) << i;
            ASSERT_EQ(0, units[i].mAborted) << i;
            ASSERT_EQ(round * static_cast<long>(i) * i, results[i]) << i;
        }
    }
    std::lock_guard<std::mutex> lock(threadsMutex);
    EXPECT_EQ(0u, threads.count(std::this_thread::get_id()));
    // Only an upper bound holds: a quick worker may take many units while another gets none.
    EXPECT_LE(threads.size(), 4u);
}

// Units held by value in a growing array are copied as it grows: every copy is
// an idle unit of its own, even when copied from a busy one.
TEST(BkThreadPool, CopiedUnitsAreIdleUnitsOfTheirOwn)
{
    RecordingUnit busy;
    // Makes the unit busy by hand, without a pool. The copy's wait() below returns only because
    // the copy does not take over that state; doAbortAndRelease() then frees the original, so that
    // its own wait() can return.
    busy.acquire();
    RecordingUnit copy(busy);
    copy.wait();
    busy.doAbortAndRelease();
    busy.wait();

    std::unique_ptr<BkThreadPool> pool(new BkThreadPool(2));
    Counter finished;
    std::vector<RecordingUnit> units(1);
    for (size_t grown = 2; grown <= 64; grown *= 2) {
        units.resize(grown);
    }
    // Pointers are taken only after the last resize, since a reallocation would leave earlier ones
    // dangling.
    std::vector<BkThreadPool::WorkUnit*> batch;
    for (RecordingUnit& unit : units) {
        unit.mFinished = &finished;
        batch.push_back(&unit);
    }
    pool->add(batch);
    ASSERT_TRUE(finished.awaitAtLeast(64));
    for (RecordingUnit& unit : units) {
        unit.wait();
        EXPECT_EQ(1, unit.mProcessed);
    }
}

TEST(BkThreadPool, OneWorkerStartsUnitsInTheOrderAdded)
{
    std::unique_ptr<BkThreadPool> pool(new BkThreadPool(1));
    Counter finished;
    std::vector<int> order;
    RecordingUnit units[6];
    for (int i = 0; i < 6; ++i) {
        units[i].mFinished = &finished;
        // The vector needs no lock with a single worker: the pushes follow one another on one
        // thread, and the test reads it after every unit's wait().
        units[i].mBody = [&order, i] { order.push_back(i); };
    }
    pool->add(&units[0]);
    pool->add({&units[1], &units[2], &units[3]});
    pool->add(&units[4]);
    pool->add(std::vector<BkThreadPool::WorkUnit*>{&units[5]});
    ASSERT_TRUE(finished.awaitAtLeast(6));
    for (RecordingUnit& unit : units) {
        unit.wait();
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), order);
}

// Two busy workers keep five units queued while the pool is destroyed on another
// thread: the queued units are aborted, the destructor waits for the running
// ones, and work they add during the shutdown is aborted at once.
TEST(BkThreadPool, DestructionAbortsQueuedUnitsAndAwaitsRunningOnes)
{
    // A plain pointer stays usable while the destructor runs. With a unique_ptr, reset() would
    // null it before deleting, and the blockers' calls to add during the shutdown would go through
    // null.
    BkThreadPool* pool = new BkThreadPool(2);
    Counter started, gate, queuedDone;
    RecordingUnit lateSingle, lateA, lateB;
    std::atomic<bool> lateAbortedAtOnce[2] = {{false}, {false}};

    RecordingUnit blockers[2];
    for (int b = 0; b < 2; ++b) {
        blockers[b].mBody = [&, b] {
            started.bump();
            // Holds the worker until the test opens the gate, so the calls to add below happen
            // after the destructor has aborted the queue.
            gate.awaitAtLeast(1);
            if (b == 0) {
                pool->add(&lateSingle);
                lateAbortedAtOnce[0] = lateSingle.mAborted == 1;
            } else {
                pool->add({&lateA, nullptr, &lateB});
                lateAbortedAtOnce[1] = lateA.mAborted == 1 && lateB.mAborted == 1;
            }
        };
        pool->add(&blockers[b]);
    }
    // Both workers must be inside their blockers before more is queued; a blocker still in the
    // queue would be aborted with the rest.
    ASSERT_TRUE(started.awaitAtLeast(2));

    RecordingUnit queued[5];
    std::vector<BkThreadPool::WorkUnit*> batch;
    for (RecordingUnit& unit : queued) {
        unit.mFinished = &queuedDone;
        batch.push_back(&unit);
    }
    pool->add(batch);

    std::atomic<bool> destroyed(false);
    std::thread destroyer([&] {
        delete pool;
        destroyed = true;
    });
    // Kept in a variable and checked later: an ASSERT here would leave the function with the
    // thread unjoined, and destroying a joinable std::thread terminates the program.
    const bool queuedAborted = queuedDone.awaitAtLeast(5);
    for (RecordingUnit& unit : queued) {
        unit.wait();
        EXPECT_EQ(0, unit.mProcessed);
        EXPECT_EQ(1, unit.mAborted);
    }
    EXPECT_TRUE(queuedAborted);
    // Both blockers are still held at the gate, so the destructor cannot have finished.
    EXPECT_FALSE(destroyed) << "the destructor returned while its workers were busy";

    gate.bump();
    destroyer.join();
    for (RecordingUnit& blocker : blockers) {
        EXPECT_EQ(1, blocker.mProcessed);
        EXPECT_EQ(0, blocker.mAborted);
    }
    EXPECT_TRUE(lateAbortedAtOnce[0]);
    EXPECT_TRUE(lateAbortedAtOnce[1]);
    for (RecordingUnit* late : {&lateSingle, &lateA, &lateB}) {
        late->wait();
        EXPECT_EQ(0, late->mProcessed);
    }
}

TEST(BkThreadPool, WithoutWorkersUnitsWaitUntilDestructionAbortsThem)
{
    // Zero workers is a valid size: units are accepted and stay queued.
    std::unique_ptr<BkThreadPool> pool(new BkThreadPool(0));
    EXPECT_EQ(0u, pool->getThreadCount());
    RecordingUnit units[3];
    pool->add(&units[0]);
    pool->add({&units[1], &units[2]});
    for (RecordingUnit& unit : units) {
        EXPECT_EQ(0, unit.mProcessed + unit.mAborted);
    }
    pool.reset();
    for (RecordingUnit& unit : units) {
        unit.wait();
        EXPECT_EQ(0, unit.mProcessed);
        EXPECT_EQ(1, unit.mAborted);
    }
}

// Null entries in a batch are skipped: afterwards all four workers still take
// part in a rendezvous that only four running units at once can complete.
TEST(BkThreadPool, NullEntriesInABatchLeaveEveryWorkerAlive)
{
    std::unique_ptr<BkThreadPool> pool(new BkThreadPool(4));
    Counter finished;
    RecordingUnit a, b;
    a.mFinished = b.mFinished = &finished;
    pool->add({nullptr, &a, nullptr, nullptr, &b, nullptr, nullptr, nullptr});
    // The cast selects the overload for a single unit. A null unit there adds nothing either, so
    // the counter still stops at 2.
    pool->add(static_cast<BkThreadPool::WorkUnit*>(nullptr));
    ASSERT_TRUE(finished.awaitAtLeast(2));
    a.wait();
    b.wait();
    EXPECT_EQ(1, a.mProcessed);
    EXPECT_EQ(1, b.mProcessed);

    Counter arrived;
    std::atomic<int> met(0);
    RecordingUnit rendezvous[4];
    std::vector<BkThreadPool::WorkUnit*> batch;
    for (RecordingUnit& unit : rendezvous) {
        unit.mFinished = &finished;
        unit.mBody = [&] {
            arrived.bump();
            // Each body holds its worker until all four have arrived. If the null entries had cost
            // one worker, only three could arrive and met would stay below 4.
            if (arrived.awaitAtLeast(4)) {
                ++met;
            }
        };
        batch.push_back(&unit);
    }
    pool->add(batch);
    // The two units from the first part already count, hence 2 + 4 = 6.
    ASSERT_TRUE(finished.awaitAtLeast(6));
    for (RecordingUnit& unit : rendezvous) {
        unit.wait();
    }
    EXPECT_EQ(4, met);
}

/*
 * Drives a space of 2,000 drifting boxes through update, pair delivery and retirement, first
 * serially and then threaded, and requires that 100 steps allocate nothing after 20 warm-up steps.
 * The boxes live in one vector; each model points at its six numbers, and the space reads them
 * through a callback. Moving a body therefore means just rewriting the vector.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "AllocCount.h"
#include "Bk/BkFrame.h"
#include "QoPool.h"
#include "QocModelPair.h"
#include "QocSpace.h"
#include "cx/CxSpace.h"

namespace {

// Each model's box is kept in its body data: min x, y, z, max x, y, z.
void storedBox(QocModelID m, QoReal lo[3], QoReal hi[3], QoReal)
{
    const QoReal* b = (const QoReal*)m->mBody;
    for (int k = 0; k < 3; ++k)
        lo[k] = b[k], hi[k] = b[k + 3];
}

// Coherent motion: 2,000 boxes drifting slowly in a shared region, pairs coming and going,
// refreshed, delivered into a container and retired step after step.
void countSteadySteps(bool multithreaded)
{
    const int kModels = 2000;
    QoPool pool = {};
    QoPoolInit(&pool, kModels, (int)sizeof(QocModel), 0);
    QocSpaceID s = QocSpaceAxisSortCreate(QocAllAxes, kModels, 20000, false);
    ASSERT_NE(s, nullptr);
    QocSpaceSetAABBFn(s, storedBox);
    // Sized once and never resized, because each model keeps a raw pointer into it.
    std::vector<QoReal> boxes(6 * kModels);
    std::vector<QocModelID> models(kModels);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0.0, 40.0), jitter(-0.02, 0.02);
    for (int i = 0; i < kModels; ++i) {
        QoReal* b = &boxes[6 * i];
        for (int k = 0; k < 3; ++k)
            b[k] = pos(rng), b[k + 3] = b[k] + 1.0;
        models[i] = QocModelCreateInPool(nullptr, &pool);
        models[i]->mBody = b;
        ASSERT_TRUE(QocSpaceInsertModel(s, models[i]));
    }
    if (multithreaded)
        s->mMultithreaded = true;
    QocModelPairContainer* container = QocModelPairContainerCreate(256);
    long delivered = 0;
    auto step = [&] {
        for (int i = 0; i < kModels; ++i)
            for (int k = 0; k < 3; ++k) {
                // The same shift goes to the minimum and the maximum, so a box moves up to 0.02
                // along each axis but keeps its width of 1.
                const double d = jitter(rng);
                boxes[6 * i + k] += d;
                boxes[6 * i + k + 3] += d;
            }
        QocSpacePathUpdateAll(s, 1.0 / 60.0);
        // Changes are closed before pairs are read and opened again at the end of the step, ready
        // for the next round of motion.
        QocSpaceEndChanges(s);
        QocSpacePairIterator iter;
        QocSpacePairIteratorBegin(s, &iter);
        int more;
        // Pairs come in batches through a container created for 256. It is reset before each
        // batch, and the loop goes on until the space reports no more.
        do {
            QocModelPairContainerReset(container);
            more = QocSpaceGetPairs(s, &iter, container);
            delivered +=
                QocModelPairContainerGetStayingCount(container) + QocModelPairContainerGetHelloCount(container);
        } while (more);
        QocSpaceBeginChanges(s);
    };
    // Twenty uncounted steps let the space's storage grow to its working size.
    for (int i = 0; i < 20; ++i)
        step();
    sAllocations = 0;
    sCounting = true;
    for (int i = 0; i < 100; ++i)
        step();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0) << (multithreaded ? "threaded" : "serial");
    // Guards against a silent pass in which no pair was ever delivered.
    EXPECT_GT(delivered, 0);
    QocModelPairContainerDestroy(container);
    QocSpaceDestroy(s);
    QoPoolTerm(&pool);
}

TEST(QocSpaceAlloc, SteadyRefreshAndDeliveryAllocateNothing)
{
    countSteadySteps(false);
    // The thread limit is set before the threaded run and the frame is released only after that
    // run has destroyed its space.
    Bk::BkFrame::instance()->setMaxThreadCount(8);
    countSteadySteps(true);
    Bk::BkFrame::release();
}

} // namespace

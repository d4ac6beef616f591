// The convex interactions' registration and the pool of per-pair warm-start records: what
// registration stores, hello and goodbye, growth by blocks, the term action, failing memory.

#include "convex/CxGjkCoherence.h"

#include "CountingMemoryTable.h"
#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "QocInteractions.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

class CxGjkCoherencePool : public ::testing::Test {
protected:
    void SetUp() override
    {
        QocDefaultInit();
        QocConvexMeshInteractionsTermAction(); // start without a pool
    }
    void TearDown() override { QocConvexMeshInteractionsTermAction(); }

    static QocModelPair emptyPair()
    {
        QocModelPair p;
        memset(&p, 0, sizeof p);
        return p;
    }
};

TEST_F(CxGjkCoherencePool, RegistrationMakesThePoolAndStoresTheConvexPair)
{
    ASSERT_EQ(sGjkCoherencePool, nullptr);
    ASSERT_EQ(QocConvexMeshPrimitivesRegisterInteractions(), 1);
    ASSERT_NE(sGjkCoherencePool, nullptr);
    EXPECT_EQ(sGjkCoherencePool->mBlockSize, 100);
    EXPECT_EQ(sGjkCoherencePool->mReserveSize, 0);
    ASSERT_NE(gQocFramework->termActions, nullptr);
    EXPECT_EQ(gQocFramework->termActions->action, &QocConvexMeshInteractionsTermAction);
    const QocInteractionTableElement* e = QocInteractionTableGetElementPtr(9, 9);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->swap);
    EXPECT_EQ(e->interactions.helloFn, &QocConvexMeshConvexMeshHello);
    EXPECT_EQ(e->interactions.goodbyeFn, &QocConvexMeshConvexMeshGoodbye);
    EXPECT_EQ(e->interactions.intersectFn, &QocConvexMeshConvexMeshIntersect);
    EXPECT_EQ(e->interactions.safetimeFn, nullptr);
    EXPECT_EQ(e->interactions.distanceFn, nullptr);

    // A second registration keeps the pool.
    Pool<GjkCoherence>* pool = sGjkCoherencePool;
    EXPECT_EQ(QocConvexMeshPrimitivesRegisterInteractions(), 1);
    EXPECT_EQ(sGjkCoherencePool, pool);
}

TEST_F(CxGjkCoherencePool, HelloTakesARecordThatGoodbyeGivesBackAndReuseStartsEmpty)
{
    ASSERT_EQ(QocConvexMeshPrimitivesRegisterInteractions(), 1);
    QocModelPair p = emptyPair();
    QocConvexMeshConvexMeshHello(&p);
    GjkCoherence* record = static_cast<GjkCoherence*>(p.m_cachedData);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->simplex.npts, 0);
    EXPECT_EQ(record->dir.square_norm(), 0.0); // new records are zero
    EXPECT_EQ(sGjkCoherencePool->mReserveHandle, 99);
    record->simplex.npts = 3;
    record->dir = lsVec3(1, 0, 0);
    QocConvexMeshConvexMeshGoodbye(&p);
    EXPECT_EQ(sGjkCoherencePool->mReserveHandle, 100);

    QocModelPair q = emptyPair();
    QocConvexMeshConvexMeshHello(&q);
    EXPECT_EQ(q.m_cachedData, record);
    EXPECT_EQ(record->simplex.npts, 0);
    EXPECT_EQ(record->dir[0], 1.0); // the rest is kept
    QocConvexMeshConvexMeshGoodbye(&q);
}

TEST_F(CxGjkCoherencePool, ManyLivePairsGrowByBlocksAndTheTermActionFreesThem)
{
    ASSERT_EQ(QocConvexMeshPrimitivesRegisterInteractions(), 1);
    std::vector<QocModelPair> pairs(150, emptyPair());
    for (QocModelPair& p : pairs) {
        QocConvexMeshConvexMeshHello(&p);
        ASSERT_NE(p.m_cachedData, nullptr);
    }
    EXPECT_EQ(sGjkCoherencePool->mReserveSize, 200);
    EXPECT_EQ(sGjkCoherencePool->mBlockStore.last->n, 2);
    EXPECT_EQ(sGjkCoherencePool->mBlockStore.last->previous, nullptr);
    for (size_t i = 0; i < pairs.size(); ++i)
        for (size_t j = i + 1; j < pairs.size(); ++j)
            ASSERT_NE(pairs[i].m_cachedData, pairs[j].m_cachedData);
    // Half of them end; the term action then frees everything, live records included.
    for (size_t i = 0; i < 75; ++i)
        QocConvexMeshConvexMeshGoodbye(&pairs[i]);
    QocConvexMeshInteractionsTermAction();
    EXPECT_EQ(sGjkCoherencePool, nullptr);
    // With no pool and no boxes it does nothing.
    QocConvexMeshInteractionsTermAction();
    // A pair that ends after the pool is gone gives nothing back.
    QocConvexMeshConvexMeshGoodbye(&pairs[100]);
}

TEST_F(CxGjkCoherencePool, FailingMemoryRegistersNothingAndHelloGivesNull)
{
    QocInteractions none;
    QocInteractionsInit(&none);
    QocInteractionTableSetElement(9, 9, &none, nullptr);
    {
        CountingMemoryTable memory(1, true);
        EXPECT_EQ(QocConvexMeshPrimitivesRegisterInteractions(), 0);
    }
    EXPECT_EQ(sGjkCoherencePool, nullptr);
    EXPECT_EQ(QocInteractionTableGetElementPtr(9, 9)->interactions.helloFn, nullptr);

    // A pool that cannot grow hands out null: the pair then starts afresh on every query.
    ASSERT_EQ(QocConvexMeshPrimitivesRegisterInteractions(), 1);
    QocModelPair p = emptyPair();
    p.m_cachedData = &p;
    {
        CountingMemoryTable memory(1, true);
        QocConvexMeshConvexMeshHello(&p);
    }
    EXPECT_EQ(p.m_cachedData, nullptr);
    QocConvexMeshConvexMeshGoodbye(&p);
}

} // namespace

/*
 * Feeds 400 made-up contacts to three reduction functions under fifteen combinations of group and
 * contact limits, and requires that a repeat of the whole sweep allocates nothing. All vectors get
 * their size before counting, and the first sweep fills the contact pool.
 */
#include <gtest/gtest.h>

#include <math.h>
#include <vector>

#include "AllocCount.h"
#include "QoPool.h"
#include "QocContact.h"
#include "QocModelPair.h"
#include "QocRequest.h"

// Contact reduction runs for every pair every step: once its pool holds a buffer, it
// allocates nothing, whatever the grouping, the hull size or the candidate count.
TEST(QocContactSimplifyAlloc, ReductionAllocatesNothing)
{
    const int kCandidates = 400;
    std::vector<QocContact> candidates(kCandidates), scratch(kCandidates), out(64);
    for (int i = 0; i < kCandidates; ++i) {
        QocContact& c = candidates[i];
        QocContactInit(&c);
        const double a = 0.1 * i;
        c.position[0] = cos(a) * (1 + i % 7);
        c.position[1] = sin(a) * (1 + i % 5);
        // One candidate in three points down, so the set holds two opposed normal directions for
        // grouping to separate.
        c.normal[2] = i % 3 ? 1.0 : -1.0;
        // Depths repeat in eleven levels from 0 to 0.010, so many candidates tie.
        c.separation = -0.001 * (i % 11);
    }
    QocRequest request;
    QocRequestInit(&request);
    QocModelPair pair;
    QocModelPairReset(&pair, nullptr, nullptr);
    pair.request = &request;
    QoPool pool;
    QoPoolInit(&pool, 1, kCandidates * (int)sizeof(QocContact), 8);
    QocIntersectResult result = {};
    result.pair = &pair;
    result.contacts = out.data();
    result.contactMaxCount = out.size();
    result.contactPool = &pool;

    auto run = [&] {
        for (int groups : {1, 2, 6})
            for (uint64_t maxCount : {1u, 2u, 4u, 8u, 12u}) {
                request.groupMaxCount = groups;
                request.contactMaxCount = maxCount;
                request.computeGroupContactSurface = groups > 1;
                // The reducers get a writable array, so each combination starts from a fresh copy.
                // Both vectors hold 400 elements, so the assignment reuses scratch's storage and
                // adds nothing to the count.
                scratch = candidates;
                double n[3] = {0, 0, 1};
                QocContactSimplify(n, scratch.data(), kCandidates, &result);
                QocSimplifyConvexContacts(scratch.data(), kCandidates, &result, -0.005);
                QocContactSimplifyResult(&result);
            }
    };
    run(); // the pool's first buffer
    sAllocations = 0;
    sCounting = true;
    run();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    QoPoolTerm(&pool);
}

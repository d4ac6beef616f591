#include <gtest/gtest.h>

#include "CountingMemoryTable.h"
#include "Qoc/convex/CnvContactsFixture.h"
#include "convex/CnvContacts.h"

using namespace cnvtest;

// Convex contact generation runs for every touching convex pair every step: once the pair's
// contact pool holds a buffer and the thread's candidate lists have grown, a hundred
// warm-started calls of each builder allocate nothing.
TEST(CnvContactsAlloc, WarmStartedPairsAllocateNothing)
{
    QocDefaultInit();
    Hull small(cube(0.5)), big(cube(1.0)), disc(prism(64, 1.0, 0.1));
    ASSERT_TRUE(small.mesh && big.mesh && disc.mesh);
    struct Case {
        const char* name;
        CnvPolyhedron *p1, *p2;
        lsTransform t1;
        double fatness;
    } cases[] = {
        {"face on face, margins", small.poly(), big.poly(), at(0.1, 0, 1.59), 0.05},
        {"edge on face, margins", small.poly(), big.poly(),
         pose(0, 1, 0, M_PI / 4, lsVec3(0, 0, 1.09 + 0.5 * sqrt(2.0))), 0.05},
        {"64-gon faces, margins", disc.poly(), disc.poly(), at(0, 0, 0.29), 0.05},
        {"face on face, brute force", small.poly(), big.poly(), at(0.1, 0, 1.49), 0.0},
        {"64-gon faces, brute force", disc.poly(), disc.poly(), pose(0, 0, 1, 0.02, lsVec3(0, 0, 0.19)), 0.0},
    };
    const lsTransform t2 = at(0, 0, 0);
    for (const Case& c : cases) {
        Convex c1{c.p1, &c.t1, c.fatness}, c2{c.p2, &t2, c.fatness};
        PairRig rig(small.mesh, big.mesh);
        ASSERT_EQ(rig.run(c1, c2), 1) << c.name; // the first call grows what it needs
        ASSERT_GT(rig.count(), 0) << c.name;
        CountingMemoryTable counting;
        int touched = 0;
        for (int i = 0; i < 100; ++i)
            touched += rig.run(c1, c2);
        EXPECT_EQ(touched, 100) << c.name;
        EXPECT_EQ(counting.attempts(), 0) << c.name;
    }
}

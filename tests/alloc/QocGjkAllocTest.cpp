#include <gtest/gtest.h>

#include <random>

#include "AllocCount.h"
#include "Qoc/convex/CxGjkShapes.h"
#include "QocFramework.h"
#include "convex/CxGjk.h"

// GJK runs for every convex pair every step: a warm-started query sequence that passes from
// apart through contact into overlap, with the penetration step, allocates nothing; its
// working coordinates and the polytope's stores live on the stack.
TEST(QocGjkAlloc, WarmStartedQueriesAllocateNothing)
{
    QocDefaultInit();
    std::mt19937 rng(64);
    gjktest::Hull h1(gjktest::cloud(rng, 64)), h2(gjktest::cloud(rng, 24)), cube(gjktest::box(0.5));
    ASSERT_NE(h1.mesh, nullptr);
    ASSERT_NE(h2.mesh, nullptr);
    ASSERT_NE(cube.mesh, nullptr);
    CnvPolyhedron* const bodies[][2] = {{h1.poly(), h2.poly()}, {cube.poly(), h1.poly()}, {cube.poly(), cube.poly()}};
    const lsTransform t1 = gjktest::at(0, 0, 0);
    int penetrating = 0;
    sAllocations = 0;
    sCounting = true;
    for (const auto& b : bodies) {
        const Convex c1{b[0], &t1, 0.1};
        Simplex s;
        lsVec3 dir, normal;
        for (int step = 0; step < 100; ++step) {
            lsTransform t2 = gjktest::rotation(lsVec3(0, 0.6, 0.8), 0.03 * step);
            t2.setTranslation(lsVec3(5.0 - 0.06 * step, 0.2, 0.1));
            const Convex c2{b[1], &t2, 0.1};
            if (step == 0)
                SimplexInit(&s, nullptr, nullptr, &dir, &c1, &c2);
            if (GjkMe(&c1, &c2, &s, nullptr, nullptr, &normal) < 0.0)
                ++penetrating;
        }
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_GT(penetrating, 50);
}

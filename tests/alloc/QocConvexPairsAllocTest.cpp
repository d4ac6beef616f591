/*
 * Builds eight pairs, each with at least one convex hull, places them in contact, then repeats
 * them with a ray query under the allocation counter. One uncounted run of each pair creates the
 * shared records. The number of hits is checked as well as the allocations, so a pair that stopped
 * touching would fail the test.
 */
#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Qoc/convex/QocConvexPairsFixture.h"

#include <memory>

namespace {

QoReal gSquare[4][3] = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
QoReal gUp[3] = {0, 0, 1};

int squareGenerator(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* list)
{
    // The square is split along the diagonal from corner 0 to corner 2, and both triangles wind
    // anticlockwise seen from above, in agreement with gUp.
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int k = 0; k < 2; ++k) {
        QocUserTriangle& t = list->triangleList[k];
        QocUserTriangleInit(&t);
        // The triangle stores pointers to the corners, not copies. They stay valid after the
        // return because gSquare and gUp have static storage.
        for (int c = 0; c < 3; ++c)
            t.vertices[c] = gSquare[corners[k][c]];
        t.normal = gUp;
        t.index = k;
    }
    list->triangleCount = 2;
    return 1;
}

} // namespace

// The convex-mesh pair tests run for every convex pair every step: once their shared records
// exist, steady calls against every kind of partner, and rays, allocate nothing; their contact
// and candidate buffers are fixed and local to the call.
TEST(QocConvexPairsAlloc, SteadyCallsAllocateNothing)
{
    using namespace cvxpair;
    startLayer();
    std::vector<QoReal> flat(64, 0.0);
    std::vector<std::unique_ptr<Rig>> rigs;
    rigs.emplace_back(new Rig(QocBoxCreate(1, 1, 1), hull(box(0.5))));
    rigs.emplace_back(new Rig(QocSphereCreate(0.4), hull(box(0.5))));
    rigs.emplace_back(new Rig(QocCapsuleCreate(0.3, 1.0), hull(box(0.5))));
    rigs.emplace_back(new Rig(QocCylinderCreate(0.4, 1.0), hull(box(0.5))));
    rigs.emplace_back(new Rig(hull(gjktest::sphere(0.6, 40), 0.01), hull(box(0.5), 0.02)));
    rigs.emplace_back(new Rig(hull(box(0.5)), QocPlaneCreate()));
    rigs.emplace_back(
        new Rig(hull(box(0.5), 0.02), QocTriangleListCreate2(6, 6, 1, nullptr, squareGenerator, nullptr)));
    rigs.emplace_back(new Rig(hull(box(0.5), 0.02), QocRGHeightFieldCreate(flat.data(), nullptr, 8, 8, 1, 1, 0, 0)));
    // One height for each rig, matched by index, so a new rig needs its entry at the same
    // position.
    const double heights[] = {0.99, 0.89, 1.29, 0.99, 1.10, 0.49, 0.51, 0.51};
    for (size_t i = 0; i < rigs.size(); ++i) {
        // The field has 8 × 8 vertices at spacing 1 and so spans 0 to 7; its hull is moved to
        // (3.3, 3.6), well inside the border, while the others stay near the origin.
        const bool field = i == 7;
        primtest::rotation(rigs[i]->tm1, 1, 0, 0, 0.05, field ? 3.3 : 0.1, field ? 3.6 : 0.2, heights[i]);
        ASSERT_EQ(rigs[i]->run(), 1) << i; // makes the shared records
    }
    QocModel ray = primtest::model(rigs[5]->g1, rigs[5]->tm1);
    QoReal from[3] = {-2, 0, 0.5}, to[3] = {2, 0, 0.5};
    QocLineSegIntersectResult hit;

    sAllocations = 0;
    sCounting = true;
    int touching = 0;
    for (int step = 0; step < 50; ++step) {
        for (auto& r : rigs)
            touching += r->run();
        touching += QocLineSegIntersect(&ray, from, to, &hit, nullptr);
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    // Eight rigs and one ray, each answering 1, give 9 hits a step and 450 over 50 steps.
    EXPECT_EQ(touching, 50 * 9);
    // The rigs are dropped while the layer is still running, since they were given geometries made
    // by it.
    rigs.clear();
    QocTerm();
}

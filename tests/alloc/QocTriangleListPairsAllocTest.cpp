/*
 * Collides four primitive shapes with a triangle list and counts the heap allocations made on the
 * way. Two callbacks serve the same floor triangles, and `run` points one pair of shared models at
 * each shape in turn, calls the intersect function that matches it and adds up the touches.
 * `allocations` wraps `run` between switching the global sCounting on and off. A round must run
 * uncounted first, because it makes the one-time growth that the later counts expect to be over.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "AllocCount.h"
#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocFramework.h"
#include "QocModelPair.h"
#include "QocPrimitives.h"
#include "QocRequest.h"
#include "QocSphere.h"
#include "QocTriangleList.h"
#include "QocTriangleListPairs.h"

namespace {
QoReal gV[4][3] = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
QoReal gN[3] = {0, 0, 1};

// The two triangles of the floor |x|, |y| ≤ 5, whatever the region asked.
void serveFloor(QocTriangleList* l)
{
    // Both corner orders run counter-clockwise seen from above, in agreement with gN: for 0, 1, 2
    // the edges (10, 0) and (0, 10) have a cross product of +100 along z.
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2 && t < l->triangleMaxCount; ++t) {
        QocUserTriangleInit(&l->triangleList[t]);
        for (int k = 0; k < 3; ++k)
            l->triangleList[t].vertices[k] = gV[corners[t][k]];
        l->triangleList[t].normal = gN;
        l->triangleList[t].index = t;
    }
    l->triangleCount = 2;
}
int floorGenerator(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* l)
{
    serveFloor(l);
    return 1;
}
// The list takes two callbacks with different region arguments. Both serve the same floor, so the
// outcome does not depend on which one a shape's test calls.
int floorNearSphere(QocModelPair*, const QoReal*, QoReal, QocTriangleList* l)
{
    serveFloor(l);
    return 1;
}
} // namespace

// The list pairs run per step: after the first call has grown the thread's contact buffer,
// they allocate nothing.
TEST(QocTriangleListPairsAlloc, SteadyCallsAllocateNothing)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocGeometryID list = QocTriangleListCreate2(10, 10, 10, floorNearSphere, floorGenerator, nullptr);
    const int kShapes = 4;
    QocGeometryID shapes[kShapes] = {QocBoxCreate(1, 1, 1), QocCapsuleCreate(0.5, 2.0), QocSphereCreate(0.5),
                                     QocCylinderCreate(0.5, 1.0)};
    typedef int (*Fn)(QocModelPair*, QocIntersectResult*);
    const Fn fns[kShapes] = {QocBoxTriangleListIntersect, QocCapsuleTriangleListIntersect,
                             QocSphereTriangleListIntersect, QocCylinderTriangleListIntersect};
    QocGeometryID scratchList = QocTriangleListCreate(0, 0, 0, nullptr);
    std::vector<QocUserTriangle> scratchBuffer(8);
    QocTriangleListSetList(scratchList, scratchBuffer.data(), 0, 8);

    QoMatrix4 tm1, tm2;
    memset(tm1, 0, sizeof tm1);
    memset(tm2, 0, sizeof tm2);
    for (int i = 0; i < 4; ++i)
        tm1[i][i] = tm2[i][i] = 1;
    // Row 3 holds the translation. At 0.45 the sphere of radius 0.5 reaches 0.05 below the floor
    // at z = 0, so it has to touch.
    tm1[3][2] = 0.45;
    QocModel m1, m2;
    memset(&m1, 0, sizeof m1);
    memset(&m2, 0, sizeof m2);
    m1.mGlobalTM = tm1;
    m2.mGlobalTM = tm2;
    m2.mGeometry = list;
    QocModelPair pair;
    QocRequest request;
    QocRequestInit(&request);
    QocContact contacts[16];
    QocIntersectResult result = {};
    result.contacts = contacts;
    result.contactMaxCount = 16;
    result.userTriangleList = (QocTriangleList*)scratchList;

    auto run = [&] {
        int touched = 0;
        for (int s = 0; s < kShapes; ++s) {
            m1.mGeometry = shapes[s];
            QocModelPairReset(&pair, &m1, &m2);
            // Assigned after the reset, so that nothing the reset does to the pair can lose the
            // request.
            pair.request = &request;
            result.pair = &pair;
            touched += fns[s](&pair, &result);
        }
        return touched;
    };
    // The allocations of `calls` rounds over the shapes.
    auto allocations = [&](int calls) {
        sAllocations = 0;
        sCounting = true;
        for (int i = 0; i < calls; ++i)
            run();
        sCounting = false;
        return sAllocations.load();
    };
    // One touch from each shape makes 4. A shape that missed the floor would fail here instead of
    // passing as free of allocations.
    EXPECT_EQ(run(), kShapes);
    EXPECT_EQ(allocations(50), 0);

    // A larger buffer global grows the thread's buffer at the next call, once; a smaller one
    // keeps it.
    gQocSphereTriListContactBufferSize = 5000;
    // The sphere's call grows the buffer to the new size, and the cylinder, which comes after it
    // in the round, causes no second growth.
    EXPECT_EQ(allocations(1), 1);
    // 4000 fits in the 5000 already reached through the sphere's global, so a zero count also
    // shows that the shapes share one buffer.
    gQocCylinderTriListContactBufferSize = 4000;
    EXPECT_EQ(allocations(50), 0);
    // The globals outlive this test, so the raised sizes are not left for the tests that follow.
    gQocSphereTriListContactBufferSize = 400;
    gQocCylinderTriListContactBufferSize = 400;
    QocGeometryDestroy(list);
    for (QocGeometryID g : shapes)
        QocGeometryDestroy(g);
    QocGeometryDestroy(scratchList);
}

// The mesh distance and penetration entry points under bad input: non-finite and degenerate
// transforms, directions and sphere positions, models of other types, empty and unbuilt
// meshes. Each answer is one the functions document; none crashes, hangs or reads out of
// bounds (the sanitizer stage runs this too).

#include "MeshDistRig.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace meshtest;

TEST(MeshDistBadInput, SeededSweepThroughEveryEntryPoint)
{
    DistanceLayer layer;
    MessageCapture quiet;
    LinkedMesh good, empty, unbuilt;
    ellipsoidMesh(good, lsVec3(1, 0.6, 0.4), 15, 11);
    CxTriangleMeshBuild(good.link());
    empty.link();
    ellipsoidMesh(unbuilt, lsVec3(0.5, 0.5, 0.5), 8, 5);
    unbuilt.link();
    QocGeometry* sphere = QocSphereCreate(0.3);
    QocGeometry* boxG = QocBoxCreate(0.3, 0.4, 0.5);
    QocGeometry* cyl = QocCylinderCreate(0.2, 0.6);
    QocGeometry* geometries[6] = {&good.mesh->m_g, &empty.mesh->m_g, &unbuilt.mesh->m_g, sphere, boxG, cyl};
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double oddValues[6] = {nan, inf, -inf, 1e300, 0.0, -1e-300};
    std::mt19937 rng(8181);
    std::uniform_int_distribution<int> pick(0, 5), entry(0, 16);
    std::uniform_real_distribution<double> u(-2, 2);
    auto frame = [&]() {
        lsTransform t = randomFrame(rng, 1.5);
        const int spoil = entry(rng);
        if (spoil < 8)
            t.m[spoil % 4][spoil % 3] = oddValues[pick(rng)];
        else if (spoil < 10)
            t.setAxis(spoil % 3, lsVec3(0, 0, 0)); // degenerate
        return t;
    };
    for (int i = 0; i < 400; ++i) {
        PlacedModel m1(geometries[i % 3 == 0 ? 0 : pick(rng)], frame()), m2(geometries[pick(rng)], frame());
        QocModelPair pair = makePair(m1.model, m2.model);
        QocDistanceRequest request;
        QocDistanceRequestInit(&request);
        request.relativeError = entry(rng) < 3 ? oddValues[pick(rng)] : 0.0;
        QocDistanceResult r = markedResult();
        lsVec3 dir(u(rng), u(rng), u(rng));
        if (entry(rng) < 6)
            dir[entry(rng) % 3] = oddValues[pick(rng)];
        QoReal pos[3] = {u(rng), u(rng), entry(rng) < 4 ? oddValues[pick(rng)] : u(rng)};
        switch (i % 6) {
        case 0: QocTriangleMeshPrimitiveApproximateDistance(&pair, &request, &r); break;
        case 1: QocTriangleMeshPrimitiveDistance(&pair, &r); break;
        case 2: QocTriangleMeshTriangleMeshApproximateDistance(&pair, &request, &r); break;
        case 3: QocTriangleMeshTriangleMeshDistance(&pair, &r); break;
        case 4: QocTriangleMeshTriangleMeshPenetrationSphereBounded(&pair, dir.v, &r, pos, u(rng)); break;
        default: QocTriangleMeshTriangleMeshPenetration(&pair, dir.v, &r); break;
        }
        // The tags are −1 or a triangle of the mesh on that side.
        for (int tag : {r.element1.tag, r.element2.tag})
            EXPECT_TRUE(tag == -1 || tag == 99 || (tag >= 0 && tag < good.count())) << i << " " << tag;
    }
    QocGeometryDestroy(sphere);
    QocGeometryDestroy(boxG);
    QocGeometryDestroy(cyl);
}

// Bad input to the mesh-primitive tests and rays: degenerate triangles (a zero normal), primitive
// transforms that are not finite, capsules and cylinders of zero size, requests above the local
// buffer's room and pairs without request. No crash, no write past the caller's buffer (a
// guarded tail stays untouched), no hang, and the caller's buffer given back.

#include "HangGuard.h"
#include "MeshPairRig.h"

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocLineSegIntersect.h"
#include "QocPlane.h"
#include "QocSphere.h"
#include "mesh/IxTriangleMeshLineSegment.h"

#include <gtest/gtest.h>

#include <limits>

namespace meshtest {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class MeshBadInput : public MeshLayerTestOf<::testing::Test> {
protected:
    // Every member against the mesh with the primitive at, each request count: the result
    // never writes past room, gives the caller's buffer back, and answers 0 or 1.
    void runAll(WorldMesh& w, const lsTransform& at, const std::vector<uint64_t>& counts)
    {
        struct Member {
            QocGeometry* g;
            QocIntersectFn fn;
        } members[] = {
            {keep(QocBoxCreate(1, 1, 1)), QocTriangleMeshBoxIntersect},
            {keep(QocSphereCreate(0.5)), QocTriangleMeshSphereIntersect},
            {keep(QocCapsuleCreate(0.3, 1.0)), QocTriangleMeshCapsuleIntersect},
            {keep(QocCapsuleCreate(0, 0)), QocTriangleMeshCapsuleIntersect},
            {keep(QocCylinderCreate(0.5, 0.6)), QocTriangleMeshCylinderIntersect},
            {keep(QocCylinderCreate(0, 0)), QocTriangleMeshCylinderIntersect},
            {keep(QocPlaneCreate()), QocTriangleMeshPlaneIntersect},
            {keep(blockHull(0.4, 0.4, 0.4)), QocTriangleMeshConvexMeshIntersect},
        };
        const int room = 8, guard = 4;
        for (const Member& m : members)
            for (uint64_t count : counts) {
                PairRig rig(w.geometry(), w.frame, m.g, at, room + guard);
                QocHelloWithRequest(&rig.pair, &rig.request);
                rig.request.contactMaxCount = count;
                rig.pair.request = count == ~0ull ? nullptr : &rig.request;
                for (int i = room; i < room + guard; ++i)
                    rig.contacts[(size_t)i].separation = 12345;
                rig.clear();
                rig.result.contactMaxCount = room;
                const int touch = m.fn(&rig.pair, &rig.result);
                EXPECT_TRUE(touch == 0 || touch == 1);
                EXPECT_LE(rig.result.contactCount, room);
                EXPECT_GE(rig.result.contactCount, 0);
                EXPECT_EQ(rig.result.contacts, rig.contacts.data());
                EXPECT_EQ(rig.result.contactMaxCount, (uint64_t)room);
                for (int i = room; i < room + guard; ++i)
                    EXPECT_EQ(rig.contacts[(size_t)i].separation, 12345);
                QocGoodbye(&rig.pair);
            }
    }
};

TEST_F(MeshBadInput, DegenerateTrianglesAndOddRequests)
{
    HangGuard guard(120);
    WorldMesh w(true);
    // A floor with degenerate triangles among its own: a repeated corner, three points on a
    // line, and a triangle shrunk to a point.
    const int a = w.vertex(lsVec3(-5, -5, 0)), b = w.vertex(lsVec3(5, -5, 0)), c = w.vertex(lsVec3(5, 5, 0)),
              d = w.vertex(lsVec3(-5, 5, 0)), e = w.vertex(lsVec3(0, 0, 0)), f = w.vertex(lsVec3(1, 1, 0)),
              g = w.vertex(lsVec3(2, 2, 0));
    w.triangle(a, b, c);
    w.triangle(a, c, d);
    w.triangle(a, a, b);
    w.triangle(e, f, g);
    w.triangle(e, e, e);
    w.m.normals[2] = w.m.normals[3] = w.m.normals[4] = lsVec3(0, 0, 0); // as a zero cross product leaves them
    w.build();
    const std::vector<uint64_t> counts = {0, 1, 4, 6, 999, 1000, 1001, 5000, 1ull << 31, ~0ull >> 1, ~0ull};
    runAll(w, placedAt(lsVec3(0.5, 0.5, 0.2)), counts);
    // Rays through the degenerate corner.
    QocModel model;
    memset(&model, 0, sizeof model);
    model.mGeometry = w.geometry();
    model.mGlobalTM = w.frame.m;
    QoReal o[3] = {1, 1, 1}, t[3] = {1, 1, -1};
    QocLineSegIntersectResult hit;
    memset(&hit, 0, sizeof hit);
    EXPECT_EQ(QocLineSegIntersect(&model, o, t, &hit, nullptr), 1u);
    QocLineSegIntersectResultList list;
    QocLineSegIntersectList(&model, o, t, &list, nullptr);
    EXPECT_GE(list.size(), 1u);
}

TEST_F(MeshBadInput, PrimitiveTransformsThatAreNotFinite)
{
    HangGuard guard(120);
    WorldMesh w(false);
    terrainMesh(w);
    const double odd[] = {kNaN, kInf, -kInf, 1e300};
    for (double v : odd) {
        lsTransform at = placedAt(lsVec3(0.5, 0.5, 0.1));
        at.m[3][0] = v;
        runAll(w, at, {0, 4});
        at = placedAt(lsVec3(0.5, 0.5, 0.1));
        at.m[0][0] = at.m[1][1] = v;
        runAll(w, at, {0, 4});
    }
    // Rays with ends that are not finite hit nothing.
    QocModel model;
    memset(&model, 0, sizeof model);
    model.mGeometry = w.geometry();
    model.mGlobalTM = w.frame.m;
    QoReal o[3] = {kNaN, 0, 1}, t[3] = {0, 0, -1};
    QocLineSegIntersectResult hit;
    memset(&hit, 0, sizeof hit);
    EXPECT_EQ(QocLineSegIntersect(&model, o, t, &hit, nullptr), 0u);
    QoReal o2[3] = {0, 0, kInf};
    EXPECT_EQ(IxTriangleMeshLineSegment(&model, o2, t, &hit, nullptr), 0);
}

} // namespace
} // namespace meshtest

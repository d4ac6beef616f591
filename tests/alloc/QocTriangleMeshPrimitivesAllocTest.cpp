/*
 * Collides six kinds of geometry with one terrain mesh, then casts a line segment at the same
 * mesh, counting allocations in both parts. Each table entry joins a geometry, its frame and the
 * intersect function for it. A rig's pair is opened, run once uncounted, run 20 times counted and
 * closed before its geometry is destroyed. The inner block ends before QocTerm(), so the mesh and
 * its model are gone by then.
 */
#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Qoc/mesh/MeshPairRig.h"
#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocLineSegIntersect.h"
#include "QocPlane.h"
#include "QocSphere.h"

// Every mesh member runs for every mesh pair every step: on the terrain, with in-leaf
// reductions through the pool, each allocates nothing once the pool is warm; the first-hit ray
// allocates nothing, the all-hits ray only its list's growth.
TEST(QocTriangleMeshPrimitivesAlloc, SteadyCallsAllocateNothing)
{
    using namespace meshtest;
    startMeshLayer();
    {
        WorldMesh w(true);
        terrainMesh(w);
        // Heights are taken from the terrain at (0.5, 0.5) so that the shapes overlap the surface
        // there: the sphere of radius 1.0 is raised by 0.6 and so reaches 0.4 below that point.
        PlacedMember members[] = {
            {QocBoxCreate(2, 2, 0.6), placedAt(lsVec3(0.5, 0.5, terrainHeight(0.5, 0.5))), QocTriangleMeshBoxIntersect},
            {QocSphereCreate(1.0), placedAt(lsVec3(0.5, 0.5, terrainHeight(0.5, 0.5) + 0.6)),
             QocTriangleMeshSphereIntersect},
            {QocCapsuleCreate(0.5, 2.0),
             turnedFrame(lsVec3(0, 1, 0), M_PI / 2, lsVec3(0.5, 0.5, terrainHeight(0.5, 0.5) + 0.2)),
             QocTriangleMeshCapsuleIntersect},
            {QocCylinderCreate(1.0, 0.6), placedAt(lsVec3(0.5, 0.5, terrainHeight(0.5, 0.5))),
             QocTriangleMeshCylinderIntersect},
            {QocPlaneCreate(), placedAt(lsVec3(0, 0, 0)), QocTriangleMeshPlaneIntersect},
            {blockHull(0.6, 0.6, 0.3), placedAt(lsVec3(0.5, 0.5, terrainHeight(0.5, 0.5))),
             QocTriangleMeshConvexMeshIntersect},
        };
        for (PlacedMember& m : members) {
            PairRig rig(w.geometry(), w.frame, m.g, m.at);
            QocHelloWithRequest(&rig.pair, &rig.request);
            EXPECT_EQ(rig.run(m.fn), 1);
            // Zeroed only now, which keeps the opening of the pair and the warming run out of the
            // count.
            sAllocations = 0;
            sCounting = true;
            for (int i = 0; i < 20; ++i)
                rig.run(m.fn);
            sCounting = false;
            EXPECT_EQ(sAllocations.load(), 0);
            // The pair is closed while m.g still exists, since the rig refers to that geometry.
            QocGoodbye(&rig.pair);
            QocGeometryDestroy(m.g);
        }

        MeshModel mesh(w);
        QocModel& model = mesh.model;
        QoReal o[3] = {-4, -3, 2}, d[3] = {4, 3, -1};
        QocLineSegIntersectResult hit;
        memset(&hit, 0, sizeof hit);
        QocLineSegIntersectResultList list;
        list.push_back(hit); // the list's first growth, before counting
        sAllocations = 0;
        sCounting = true;
        for (int i = 0; i < 20; ++i)
            QocLineSegIntersect(&model, o, d, &hit, nullptr);
        sCounting = false;
        EXPECT_EQ(sAllocations.load(), 0);
    }
    QocTerm();
}

/*
 * Runs four mesh pairings from one scene through a table of named callables. Each entry is called
 * once uncounted, which checks that the pair touches and does the warming up, and is then repeated
 * with the global counter on.
 */
#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Qoc/mesh/MeshContactRig.h"

#include <functional>

// The mesh-mesh, mesh-list and mesh-height-field tests run for every such pair every step:
// once the contact pool is warm, 1,000 calls of each allocate nothing.
TEST(QocTriangleMeshPairsAlloc, SteadyCallsAllocateNothing)
{
    using namespace meshtest;
    startContactLayer();
    {
        // The rigs are declared after the scene, so they are destroyed before it, and both are
        // gone when QocTerm() runs after the block.
        PairsScene scene;
        WorldMesh &box = scene.box, &floor = scene.floor, &small = scene.small;
        ListGeometry& list = *scene.list;
        Field& field = *scene.field;
        PairRig meshes(box.geometry(), box.frame, floor.geometry(), floor.frame);
        PairRig boxes(small.geometry(), small.frame, box.geometry(), box.frame);
        PairRig listed(box.geometry(), box.frame, list.g, identityFrame());
        PairRig fielded(box.geometry(), box.frame, field.g, identityFrame());
        auto runList = [&] {
            listed.clear();
            // Set after clear() on each call, so that the scratch list is in place whatever
            // clear() resets.
            listed.result.userTriangleList = &list.scratch;
            return QocTriangleMeshTriangleListIntersect(&listed.pair, &listed.result);
        };
        // The std::function objects are built before counting starts, so storage they may need for
        // their captures stays out of the counts.
        const struct {
            const char* name;
            std::function<int()> call;
        } calls[] = {{"mesh-mesh", [&] { return meshes.run(QocTriangleMeshTriangleMeshIntersect); }},
                     {"one-normal mesh-mesh", [&] { return boxes.run(QocTriangleMeshTriangleMeshIntersect); }},
                     {"mesh-list", runList},
                     {"mesh-field", [&] { return fielded.run(QocTriangleMeshRGHeightFieldIntersect); }}};
        for (const auto& c : calls) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.call(), 1);
            sAllocations = 0;
            sCounting = true;
            for (int i = 0; i < 1000; ++i)
                c.call();
            sCounting = false;
            EXPECT_EQ(sAllocations.load(), 0);
        }
    }
    QocTerm();
}

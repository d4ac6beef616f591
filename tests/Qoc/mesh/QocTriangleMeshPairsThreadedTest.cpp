// The mesh-mesh, mesh-list and mesh-height-field tests on shared meshes, one list and one field
// from eight workers at once, each with its own result and scratch list: every worker's answers
// equal the serial run's. Run under ThreadSanitizer by the checks.

#include "MeshContactRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace meshtest {
namespace {

enum { kThreads = 8, kRounds = 10 };

// What the three queries answered, compared bit for bit.
struct Answer {
    std::vector<double> values;
    bool operator==(const Answer& o) const { return values == o.values; }
};

void record(Answer& a, int touch, const QocIntersectResult& r)
{
    a.values.push_back(touch);
    a.values.push_back(r.contactCount);
    for (int i = 0; i < r.contactCount; ++i) {
        const QocContact& c = r.contacts[i];
        a.values.insert(a.values.end(), {c.position[0], c.position[1], c.position[2], c.normal[0], c.normal[1],
                                         c.normal[2], c.separation, (double)c.indexElement1, (double)c.indexElement2});
    }
}

TEST(QocTriangleMeshPairsThreaded, SharedGeometriesGiveTheSerialAnswers)
{
    startContactLayer();
    {
        PairsScene scene;
        WorldMesh &box = scene.box, &floor = scene.floor, &small = scene.small;
        ListGeometry& list = *scene.list;
        Field& field = *scene.field;
        ListSource& source = scene.source;

        auto run = [&](ListGeometry& scratchOwner) {
            Answer a;
            PairRig meshes(box.geometry(), box.frame, floor.geometry(), floor.frame);
            PairRig boxes(small.geometry(), small.frame, box.geometry(), box.frame);
            PairRig listed(box.geometry(), box.frame, list.g, identityFrame());
            PairRig fielded(box.geometry(), box.frame, field.g, identityFrame());
            record(a, meshes.run(QocTriangleMeshTriangleMeshIntersect), meshes.result);
            record(a, boxes.run(QocTriangleMeshTriangleMeshIntersect), boxes.result);
            listed.clear();
            listed.result.userTriangleList = &scratchOwner.scratch;
            record(a, QocTriangleMeshTriangleListIntersect(&listed.pair, &listed.result), listed.result);
            record(a, fielded.run(QocTriangleMeshRGHeightFieldIntersect), fielded.result);
            return a;
        };
        const Answer serial = run(list);
        ASSERT_EQ(serial.values[0], 1.0);
        std::vector<Answer> answers((size_t)kThreads * kRounds);
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t)
            workers.emplace_back([&, t] {
                ListGeometry own(source); // the worker's scratch list
                for (int r = 0; r < kRounds; ++r)
                    answers[(size_t)(t * kRounds + r)] = run(own);
            });
        for (std::thread& w : workers)
            w.join();
        for (const Answer& a : answers)
            EXPECT_TRUE(a == serial);
    }
    QocTerm();
}

} // namespace
} // namespace meshtest

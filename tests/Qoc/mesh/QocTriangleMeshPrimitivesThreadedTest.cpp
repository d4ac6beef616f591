// One mesh tested from eight workers at once against boxes, spheres, capsules, cylinders and
// rays, and against convex meshes through the threaded pair path (so under the convex lock):
// every worker's answers equal the serial run's. Run under ThreadSanitizer by the checks.

#include "MeshPairRig.h"

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocCylinder.h"
#include "QocLineSegIntersect.h"
#include "QocPathIntersect.h"
#include "QocSphere.h"

#include "Bk/BkThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace meshtest {
namespace {

// Six rounds let a worker's later passes, run over its already used pairs, be held against its
// first.
enum { kThreads = 8, kRounds = 6 };

// What one query answered, compared bit for bit.
struct Answer {
    int touch;
    // The count of contacts is not stored apart: a pair adds seven numbers per contact, so a
    // missing contact shows as a shorter list. Order counts too, and a NaN would make an answer
    // unequal even to itself.
    std::vector<double> values;
    bool operator==(const Answer& o) const { return touch == o.touch && values == o.values; }
};

class QocTriangleMeshThreaded : public ::testing::Test {
protected:
    void SetUp() override
    {
        startMeshLayer();
        terrainMesh(terrain);
        // shapes and fns run in parallel by index. The hull's null entry sends it through
        // QocPathIntersect in runAll; a new shape needs an entry in both.
        shapes = {QocBoxCreate(0.8, 0.6, 0.5), QocSphereCreate(0.4), QocCapsuleCreate(0.3, 1.0),
                  QocCylinderCreate(0.4, 0.6), blockHull(0.4, 0.3, 0.2)};
        fns = {QocTriangleMeshBoxIntersect, QocTriangleMeshSphereIntersect, QocTriangleMeshCapsuleIntersect,
               QocTriangleMeshCylinderIntersect, nullptr};
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> u(-4, 4), lift(-0.1, 0.3), ang(0, 6.28);
        for (int i = 0; i < 24; ++i) {
            const double x = u(rng), y = u(rng);
            // The axis's x and y come from separate draws, and the order in which the arguments
            // draw is up to the compiler. Places may differ between builds, but the serial run and
            // the workers share one set.
            places.push_back(turnedFrame(lsVec3(cos(ang(rng)), sin(ang(rng)), 1).normalized(), ang(rng),
                                         lsVec3(x, y, terrainHeight(x, y) + lift(rng))));
        }
    }
    void TearDown() override
    {
        // The test body's Pairs are gone by now, so their goodbyes ran while these shapes still
        // existed.
        for (QocGeometry* g : shapes)
            QocGeometryDestroy(g);
        QocTerm();
    }

    // One worker's pairs, made (and their hellos run) on the host thread as the bridge does.
    struct Pairs {
        std::vector<std::unique_ptr<PairRig>> rigs;
        ~Pairs()
        {
            for (auto& r : rigs)
                QocGoodbye(&r->pair);
        }
    };
    std::unique_ptr<Pairs> makePairs()
    {
        std::unique_ptr<Pairs> p(new Pairs);
        // Shapes outside, places inside: runAll walks the rigs with a plain counter and relies on
        // this order. Shape 2 at place 5 is rig 2 * 24 + 5 = 53.
        for (size_t s = 0; s < shapes.size(); ++s)
            for (const lsTransform& at : places) {
                // Held by pointer, so a rig keeps its address as the vector grows; hello is handed
                // addresses inside it.
                p->rigs.emplace_back(new PairRig(terrain.geometry(), terrain.frame, shapes[s], at, 16));
                PairRig& rig = *p->rigs.back();
                rig.request.contactMaxCount = 8;
                QocHelloWithRequest(&rig.pair, &rig.request);
            }
        return p;
    }

    // Every query of the round, in a fixed order, into one worker's own records.
    std::vector<Answer> runAll(Pairs& pairs, QocIntersectThreadedData* threaded)
    {
        std::vector<Answer> out;
        size_t k = 0;
        for (size_t s = 0; s < shapes.size(); ++s)
            for (size_t i = 0; i < places.size(); ++i) {
                PairRig& rig = *pairs.rigs[k++];
                rig.clear();
                // Null in the serial run; the workers all pass the same struct, which carries the
                // convex mutex.
                rig.result.threadedData = threaded;
                Answer a;
                if (fns[s])
                    a.touch = fns[s](&rig.pair, &rig.result);
                else {
                    QocPathIntersect(&rig.pair, &rig.result, 0.0);
                    a.touch = rig.result.touch;
                }
                for (int c = 0; c < rig.result.contactCount; ++c) {
                    const QocContact& x = rig.contact(c);
                    a.values.insert(a.values.end(), {x.position[0], x.position[1], x.position[2], x.normal[0],
                                                     x.normal[1], x.normal[2], x.separation});
                }
                out.push_back(a);
            }
        // Built per call, so a worker has its own model while the terrain beneath is shared.
        MeshModel mesh(terrain);
        QocModel& model = mesh.model;
        for (const lsTransform& at : places) {
            QoReal o[3] = {at.m[3][0], at.m[3][1], 3}, d[3] = {at.m[3][0] + 0.5, at.m[3][1] - 0.3, -2};
            QocLineSegIntersectResult hit;
            // The fields are recorded on a miss too, so they must start from known values to
            // compare equal.
            memset(&hit, 0, sizeof hit);
            Answer a;
            a.touch = (int)QocLineSegIntersect(&model, o, d, &hit, nullptr);
            a.values = {hit.position[0], hit.position[1], hit.position[2], hit.distance, (double)hit.index};
            QocLineSegIntersectResultList list;
            QocLineSegIntersectList(&model, o, d, &list, nullptr);
            for (unsigned i = 0; i < list.size(); ++i)
                a.values.push_back(list[i].distance);
            out.push_back(a);
        }
        return out;
    }

    WorldMesh terrain{true};
    std::vector<QocGeometry*> shapes;
    std::vector<QocIntersectFn> fns;
    std::vector<lsTransform> places;
};

TEST_F(QocTriangleMeshThreaded, EightWorkersGiveTheSerialAnswers)
{
    std::unique_ptr<Pairs> own = makePairs();
    const std::vector<Answer> serial = runAll(*own, nullptr);
    int touching = 0;
    for (const Answer& a : serial)
        touching += a.touch;
    // Guards against an empty success: of 144 answers (5 * 24 pairs and 24 rays), enough must
    // touch for equality to mean something.
    EXPECT_GT(touching, 40);

    QocIntersectThreadedData data;
    memset(&data, 0, sizeof data);
    data.threadCount = kThreads;
    data.convexMutex = Bk::BkMutexCreate();
    // Sized before the threads start, so a worker writes its own element without a lock and
    // nothing reallocates.
    std::vector<std::vector<Answer>> got(kThreads);
    std::vector<std::unique_ptr<Pairs>> pairs;
    // Finished before the first worker starts, so no hello overlaps a query.
    for (int t = 0; t < kThreads; ++t)
        pairs.push_back(makePairs());
    std::vector<std::thread> workers;
    // t is captured by value because the loop changes it; the rest is by reference and outlives
    // the threads through the join below.
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                std::vector<Answer> a = runAll(*pairs[(size_t)t], &data);
                if (r == 0)
                    got[(size_t)t] = a;
                else if (!(a == got[(size_t)t]))
                    got[(size_t)t].clear();
            }
        });
    for (std::thread& w : workers)
        w.join();
    // Only after the joins, as a worker may hold the mutex until then.
    Bk::BkMutexDestroy(data.convexMutex);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(got[(size_t)t] == serial) << "worker " << t;
}

} // namespace
} // namespace meshtest

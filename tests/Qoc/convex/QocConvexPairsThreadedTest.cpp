// Convex-mesh pairs of every kind tested from eight workers at once through the threaded pair
// path, under the convex lock: every worker's contacts equal those of the serial run.

#include "QocConvexPairsFixture.h"

#include "QocPathIntersect.h"

#include "Bk/BkThread.h"

#include <memory>
#include <thread>

namespace {

using namespace cvxpair;

// Runs the same eight scenes first serially, then from eight threads, and compares the contacts
// round by round. A Scene holds the placed models, which stay unchanged once the pairs exist; a
// Worker adds what a query writes to: pair, result, contact pool and scratch list. The threaded
// workers also share one QocIntersectThreadedData with its mutex, so that record has to outlive
// them. Each Worker is started once and run for kRounds, so round r is compared with serial round
// r, after the same number of earlier queries.
enum { kThreads = 8, kRounds = 12, kRoom = 16 };

QoReal gSquare[4][3] = {{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
QoReal gUp[3] = {0, 0, 1};

// Ignores the query arguments and reports both halves of the square each time, so the list passed
// in needs room for at least two triangles. It writes only to that list.
int squareGenerator(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* list)
{
    // Split along the diagonal from (-3, -3) to (3, 3); both triangles run counter-clockwise seen
    // from +z, in agreement with gUp.
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int k = 0; k < 2; ++k) {
        QocUserTriangle& t = list->triangleList[k];
        QocUserTriangleInit(&t);
        for (int c = 0; c < 3; ++c)
            t.vertices[c] = gSquare[corners[k][c]];
        t.normal = gUp;
        t.index = k;
    }
    list->triangleCount = 2;
    return 1;
}

// Two placed models; the models are shared by every worker's pair.
struct Scene {
    QoMatrix4 tm1, tm2;
    QocModel m1, m2;
    Scene(QocGeometryID g1, QocGeometryID g2, bool secondWithoutTransform = false)
    {
        primtest::identity(tm1);
        primtest::identity(tm2);
        m1 = primtest::model(g1, tm1);
        m2 = primtest::model(g2, secondWithoutTransform ? nullptr : tm2);
    }
};

// One worker's pair of a scene, with its own result, contact pool and scratch list.
struct Worker {
    QocModelPair pair;
    QocRequest request;
    QocContact contacts[kRoom];
    QocIntersectResult result;
    QoPool pool;
    QocTriangleList* scratch;
    QocUserTriangle scratchBuffer[8];

    // The pair keeps to the scene's own models, so the scene must outlive the worker. A null
    // threaded gives the serial run.
    Worker(Scene& s, QocIntersectThreadedData* threaded)
    {
        QocModelPairReset(&pair, &s.m1, &s.m2);
        QocRequestInit(&request);
        request.contactMaxCount = kRoom;
        QoPoolInit(&pool, 1, 400 * (int)sizeof(QocContact), 8);
        scratch = (QocTriangleList*)QocTriangleListCreate(0, 0, 0, nullptr);
        QocTriangleListSetList(&scratch->m_g, scratchBuffer, 0, 8);
        memset(&result, 0, sizeof result);
        result.contactPool = &pool;
        result.userTriangleList = scratch;
        result.threadedData = threaded;
        // Comes last, once the pair and the request are filled in; the destructor's QocGoodbye is
        // its counterpart.
        QocHelloWithRequest(&pair, &request);
    }
    ~Worker()
    {
        QocGoodbye(&pair);
        QocGeometryDestroy(&scratch->m_g);
        QoPoolTerm(&pool);
    }
    std::vector<QocContact> run()
    {
        // Buffer and room are set anew each round, so every round may fill all kRoom entries from
        // the start. The contacts are returned as a copy because the next round overwrites them.
        result.contacts = contacts;
        result.contactMaxCount = kRoom;
        QocPathIntersect(&pair, &result, 0.0);
        return std::vector<QocContact>(contacts, contacts + result.contactCount);
    }
};

bool same(const std::vector<QocContact>& a, const std::vector<QocContact>& b)
{
    if (a.size() != b.size())
        return false;
    // Compares seven reals as bytes, starting at position and running on into the fields behind
    // it, so it depends on the layout of QocContact. There is no tolerance: even 0.0 and -0.0
    // count as different.
    for (size_t i = 0; i < a.size(); ++i)
        if (memcmp(a[i].position, b[i].position, sizeof(QoReal) * 7) != 0 || a[i].indexElement1 != b[i].indexElement1 ||
            a[i].indexElement2 != b[i].indexElement2 || a[i].dims != b[i].dims)
            return false;
    return true;
}

class QocConvexPairsThreaded : public ConvexPairs {};

TEST_F(QocConvexPairsThreaded, EightWorkersGiveTheSerialContacts)
{
    std::vector<QoReal> flat((size_t)64, 0.0);
    std::vector<QocGeometryID> owned;
    // Records each geometry once at creation; mesh appears in every scene yet is destroyed a
    // single time at the end.
    auto keep = [&](QocGeometryID g) {
        owned.push_back(g);
        return g;
    };
    QocGeometryID mesh = keep(hull(box(0.5), 0.02));
    QocGeometryID other = keep(hull(gjktest::sphere(0.6, 40), 0.01));
    std::vector<std::unique_ptr<Scene>> scenes;
    scenes.emplace_back(new Scene(keep(QocBoxCreate(1, 1, 1)), mesh));
    scenes.emplace_back(new Scene(keep(QocSphereCreate(0.4)), mesh));
    scenes.emplace_back(new Scene(keep(QocCapsuleCreate(0.3, 1.0)), mesh));
    scenes.emplace_back(new Scene(keep(QocCylinderCreate(0.4, 1.0)), mesh));
    scenes.emplace_back(new Scene(mesh, keep(QocPlaneCreate())));
    scenes.emplace_back(new Scene(mesh, keep(QocTriangleListCreate2(6, 6, 1, nullptr, squareGenerator, nullptr))));
    scenes.emplace_back(new Scene(mesh, keep(QocRGHeightFieldCreate(flat.data(), nullptr, 8, 8, 1, 1, 0, 0))));
    scenes.emplace_back(new Scene(other, mesh));
    // Each first model just overlapping the second (the mesh's top at 0.52 with its margin), turned
    // a little so that the tests differ.
    // The plane meets the hull without its margin.
    const double heights[] = {1.01, 0.91, 1.3, 1.01, 0.49, 0.51, 0.51, 1.10};
    // In scene 0 the box's bottom lies at 1.01 - 0.5 = 0.51, which is 0.01 below the mesh's grown
    // top at 0.52. In scene 6 the grown mesh reaches down to 0.51 - 0.52 = -0.01, just under the
    // flat field.
    for (size_t s = 0; s < scenes.size(); ++s) {
        Scene& sc = *scenes[s];
        // In these scenes the mesh is the first model and turns about z, which keeps its bottom
        // face level. Scene 5 is placed near the origin because the square ends at 3, short of the
        // 3.3 used for the others.
        const bool onTerrain = s >= 4 && s <= 6;
        if (onTerrain)
            primtest::rotation(sc.tm1, 0, 0, 1, 0.2 * s, s == 5 ? 0.3 : 3.3, s == 5 ? 0.1 : 3.6, heights[s]);
        else
            primtest::rotation(sc.tm1, 1, 0, 0, 0.05 * s, 0.1, 0.2, heights[s]);
    }

    std::vector<std::vector<std::vector<QocContact>>> serial(scenes.size());
    {
        std::vector<std::unique_ptr<Worker>> pairs;
        for (auto& s : scenes)
            pairs.emplace_back(new Worker(*s, nullptr));
        for (int r = 0; r < kRounds; ++r)
            for (size_t s = 0; s < scenes.size(); ++s)
                serial[s].push_back(pairs[s]->run());
    }
    // Two empty results would compare equal, so a scene without contacts would prove nothing.
    for (size_t s = 0; s < scenes.size(); ++s)
        ASSERT_FALSE(serial[s].front().empty()) << "scene " << s << " touches";

    QocIntersectThreadedData data;
    memset(&data, 0, sizeof data);
    data.threadCount = kThreads;
    data.convexMutex = Bk::BkMutexCreate();
    // The pairs start on the host thread, as the bridge starts them.
    std::vector<std::vector<std::unique_ptr<Worker>>> pairs(kThreads);
    // Every pair exists before the first thread starts. Thread w then touches only pairs[w] and
    // threaded[w], whose outer vectors already have their final size, so storing results needs no
    // lock.
    for (int w = 0; w < kThreads; ++w)
        for (auto& s : scenes)
            pairs[w].emplace_back(new Worker(*s, &data));
    std::vector<std::vector<std::vector<std::vector<QocContact>>>> threaded(
        kThreads, std::vector<std::vector<std::vector<QocContact>>>(scenes.size()));
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreads; ++w)
        workers.emplace_back([&, w] {
            for (int r = 0; r < kRounds; ++r)
                for (size_t s = 0; s < scenes.size(); ++s)
                    threaded[w][s].push_back(pairs[w][s]->run());
        });
    for (std::thread& t : workers)
        t.join();
    // The workers end first, while the mutex their results refer to and the geometries of their
    // models still exist.
    pairs.clear();
    Bk::BkMutexDestroy(data.convexMutex);
    for (int w = 0; w < kThreads; ++w)
        for (size_t s = 0; s < scenes.size(); ++s)
            for (int r = 0; r < kRounds; ++r)
                EXPECT_TRUE(same(threaded[w][s][r], serial[s][r]))
                    << "worker " << w << " scene " << s << " round " << r;
    for (QocGeometryID g : owned)
        QocGeometryDestroy(g);
}

} // namespace

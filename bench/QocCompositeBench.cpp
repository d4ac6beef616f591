// A composite of ten unit boxes resting on a large box beside Bullet's btCompoundShape of the
// same ten btBoxShape on the same box (btCompoundCollisionAlgorithm), in the same run. An
// iteration is a batch of pair tests; the "ratio" counter is our total time over Bullet's.

#include "QocComposite.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocPrimitives.h"
#include "QoPool.h"

#include <benchmark/benchmark.h>

#include <string.h>

#ifdef BRAKAN_BENCH_BULLET
#include <btBulletCollisionCommon.h>
#endif

#include "QocBenchCompare.h"

namespace {

using namespace qocbench;

const int kCalls = 100;
const int kChildren = 10;
const double kSink = 0.01; // how deep each child box sits in the ground

void identity(QoMatrix4 tm)
{
    memset(tm, 0, sizeof(QoMatrix4));
    for (int i = 0; i < 4; ++i)
        tm[i][i] = 1.0;
}

// Child i of the row stands at x = 1.5·(i − 4.5), its bottom kSink below the ground's top z = 0.
double childX(int i) { return 1.5 * (i - 0.5 * (kChildren - 1)); }

void BM_QocCompositeBoxesOnBox(benchmark::State& state)
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocPrimitivesRegisterInteractions();
    QocCompositeRegisterType();
    QocCompositeGenericRegisterInteractions();

    QoMatrix4 groundTM, compTM, childTM[kChildren], childRel[kChildren];
    identity(groundTM);
    groundTM[3][2] = -0.5;
    identity(compTM);
    compTM[3][2] = 0.5 - kSink;
    QocGeometryID groundGeo = QocBoxCreate(20.0, 20.0, 1.0);
    QocModelID ground = QocModelCreate(groundGeo);
    QocModelSetTransformPtr(ground, groundTM);
    QocCompositeModelID comp = QocCompositeModelCreate();
    QocModelSetTransformPtr(comp, compTM);
    QocGeometryID childGeo[kChildren];
    QocModelID child[kChildren];
    for (int i = 0; i < kChildren; ++i) {
        identity(childTM[i]);
        identity(childRel[i]);
        childRel[i][3][0] = childX(i);
        childGeo[i] = QocBoxCreate(1.0, 1.0, 1.0);
        child[i] = QocModelCreate(childGeo[i]);
        QocModelSetTransformPtr(child[i], childTM[i]);
        QocCompositeModelAddElement(comp, child[i], childRel[i]);
    }
    QocCompositeModelBuild(comp);
    QoReal lo[3], hi[3];
    QocModelGetAABB(comp, lo, hi);
    QocModelGetAABB(ground, lo, hi);

    QocRequest request;
    QocRequestInit(&request);
    QocModelPair pair;
    memset(&pair, 0, sizeof pair);
    QocModelPairReset(&pair, ground, comp);
    QocHelloWithRequest(&pair, &request);
    QoPool pool;
    QoPoolInit(&pool, 2, 64 * (int)sizeof(QocContact), 8);
    QocContact contacts[8];
    QocIntersectResult result;
    const auto run = [&] {
        for (int k = 0; k < kCalls; ++k) {
            memset(&result, 0, sizeof result);
            result.contacts = contacts;
            result.contactMaxCount = 8;
            result.contactPool = &pool;
            QocIntersect(&pair, &result);
            benchmark::DoNotOptimize(result.contactCount);
        }
    };
#ifdef BRAKAN_BENCH_BULLET
    btBoxShape groundShape(btVector3(10, 10, 0.5)), childShape(btVector3(0.5, 0.5, 0.5));
    btCompoundShape compound;
    for (int i = 0; i < kChildren; ++i) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(childX(i), 0, 0));
        compound.addChildShape(t, &childShape);
    }
    PeerPair peerPair(&compound, compTM, &groundShape, groundTM);
    int peerContacts = 0;
    const auto peer = [&] {
        for (int k = 0; k < kCalls; ++k)
            benchmark::DoNotOptimize(peerContacts = peerPair.runAllManifolds());
    };
    compare(state, kCalls, run, peer);
    state.counters["peer_contacts"] = peerContacts;
#else
    compare(state, kCalls, run, nullptr);
#endif
    state.counters["contacts"] = result.contactCount;
    QocGoodbye(&pair);
    QoPoolTerm(&pool);
    QocCompositeModelDestroy(comp);
    for (int i = 0; i < kChildren; ++i) {
        QocModelDestroy(child[i]);
        QocGeometryDestroy(childGeo[i]);
    }
    QocModelDestroy(ground);
    QocGeometryDestroy(groundGeo);
}
BENCHMARK(BM_QocCompositeBoxesOnBox)->UseManualTime();

} // namespace

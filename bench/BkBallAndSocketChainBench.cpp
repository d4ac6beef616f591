// A chain of 100 boxes joined by ball-and-socket joints, the comparison scene of the peer
// engines: stepped as a universe of parts and BkBallAndSocket joints, and as the same bodies
// and joints made through the dynamics library's procedural interface in a world with the
// universe world's settings. The joint class adds no work per step, so the two should be
// alike; the universe's own pre- and post-step work is the difference.

#include "Bk/BkBallAndSocket.h"
#include "BkChainUniverse.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkQuaternion.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"
#include "QodBody.h"
#include "QodJoints.h"
#include "QodWorld.h"
#include "peers/CompareScene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

compare::Scene chainScene()
{
    compare::Scene scene;
    compare::makeScene("chain-100", &scene);
    return scene;
}

// The frame's universe holding the scene with BkBallAndSocket joints.
void buildUniverse(const compare::Scene& scene)
{
    buildChainUniverse(scene, [](Bk::BkPart* part, Bk::BkPart* other, const double* anchor) {
        return new Bk::BkBallAndSocket(part, other, anchor, nullptr);
    });
}

void BM_BallChainUniverse(benchmark::State& state)
{
    buildUniverse(chainScene());
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    for (int i = 0; i < 10; ++i) {
        frame->step();
    }
    for (auto _ : state) {
        frame->step();
    }
    Bk::BkFrame::release();
}
BENCHMARK(BM_BallChainUniverse)->Unit(benchmark::kMicrosecond);

void BM_BallChainProcedural(benchmark::State& state)
{
    const compare::Scene scene = chainScene();
    // The universe world's settings, read from a frame made for the purpose.
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    QodWorld* own = frame->getUniverse().getQodWorld();
    QodWorld* world = QodWorldCreate(unsigned(scene.bodies.size()), unsigned(scene.joints.size()));
    world->params = own->params;
    QodWorldSetPartitionGroupingMode(world, kQodPartitionUserGrouping);
    QodGrouping* group0 = QodGroupingGet(world, 0);
    group0->k_params = QodGroupingGet(own, 0)->k_params;
    group0->bcl_params = QodGroupingGet(own, 0)->bcl_params;
    QodWorldSetAutoDisable(world, 0);
    QodWorldSetSolverThreaded(world, QodWorldGetSolverThreaded(own));
    QodWorldSetCouplingIterations(world, QodWorldGetCouplingIterations(own));
    QodWorldSetGravity(world, scene.gravity[0], scene.gravity[1], scene.gravity[2]);
    QodWorldSetTimeStep(world, scene.timeStep);
    std::vector<QodBody*> bodies;
    for (const compare::SceneBody& s : scene.bodies) {
        QodBody* b = QodBodyCreate(world);
        QodBodySetPosition(b, s.position[0], s.position[1], s.position[2]);
        QodBodySetQuaternion(b, s.quaternion[0], s.quaternion[1], s.quaternion[2], s.quaternion[3]);
        QodBodySetMass(b, s.mass);
        QoVector3 inertia[3] = {{s.inertia[0], 0, 0}, {0, s.inertia[1], 0}, {0, 0, s.inertia[2]}};
        QodBodySetInertiaTensor(b, inertia);
        QodBodyEnable(b);
        bodies.push_back(b);
    }
    for (const compare::SceneJoint& j : scene.joints) {
        QodBaseConstraint* c = QodBSJointCreate(world);
        QodConstraintSetBodies(c, bodies[j.body2], j.body1 >= 0 ? bodies[j.body1] : nullptr);
        QodConstraintSetPosition(c, j.worldAnchor[0], j.worldAnchor[1], j.worldAnchor[2]);
        QodConstraintEnable(c);
    }
    const QoReal h = scene.timeStep;
    auto step = [&] {
        QodWorldUpdateKinematicConstraint(world, h);
        QodWorldStep(world, h);
        QodWorldIntegrate(world);
    };
    for (int i = 0; i < 10; ++i) {
        step();
    }
    for (auto _ : state) {
        step();
    }
    QodWorldDestroy(world);
    Bk::BkFrame::release();
}
BENCHMARK(BM_BallChainProcedural)->Unit(benchmark::kMicrosecond);

} // namespace

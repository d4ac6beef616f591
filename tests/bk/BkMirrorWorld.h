#ifndef BK_TEST_MIRROR_WORLD_H
#define BK_TEST_MIRROR_WORLD_H

// A dynamics world beside the frame's universe with the universe world's settings, holding
// copies of the universe's bodies: a scene built both through the object layer and directly
// in the dynamics library steps alike when the object layer adds no simulation of its own.

#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "QodBody.h"
#include "QodWorld.h"

#include <gtest/gtest.h>

#include <math.h>

namespace BkMirrorWorld {

inline QodWorld* create(const Bk::BkUniverse& universe)
{
    QodWorld* own = universe.getQodWorld();
    QodWorld* world = QodWorldCreate(1, 1);
    world->params = own->params;
    QodWorldSetPartitionGroupingMode(world, kQodPartitionUserGrouping);
    QodGrouping* group0 = QodGroupingGet(world, 0);
    group0->k_params = QodGroupingGet(own, 0)->k_params;
    group0->bcl_params = QodGroupingGet(own, 0)->bcl_params;
    QodWorldSetAutoDisable(world, QodWorldGetAutoDisable(own));
    QodWorldSetSolverThreaded(world, QodWorldGetSolverThreaded(own));
    QodWorldSetCouplingIterations(world, QodWorldGetCouplingIterations(own));
    return world;
}

// A dynamic body of the world with the part's mass, inertia, pose, velocities and damping.
inline QodBody* copyBody(QodWorld* world, const Bk::BkPart* part)
{
    const QodBody* partBody = part->getQodBody();
    QodBody* body = QodBodyCreate(world);
    QodBodyMakeDynamic(body);
    QodBodySetMass(body, QodBodyGetMass(partBody));
    QoVector3 inertia[3];
    QodBodyGetInertiaTensor(partBody, inertia);
    QodBodySetInertiaTensor(body, inertia);
    QodBodySetTransform(body, QodBodyGetTransformPtr(const_cast<QodBody*>(partBody)));
    QodBodySetLinearVelocityDamping(body, QodBodyGetLinearVelocityDamping(partBody));
    QodBodySetAngularVelocityDamping(body, QodBodyGetAngularVelocityDamping(partBody));
    const Bk::BkVector3 v = part->getLinearVelocity(), w = part->getAngularVelocity();
    QodBodySetLinearVelocity(body, v[0], v[1], v[2]);
    QodBodySetAngularVelocity(body, w[0], w[1], w[2]);
    QodBodyEnable(body);
    return body;
}

inline void step(QodWorld* world, double h)
{
    QodWorldUpdateKinematicConstraint(world, h);
    world->safe_step = 0;
    QodWorldStep(world, h);
    QodWorldIntegrate(world);
}

// The largest differences of position and of rotation entries between the part and the body.
inline void compare(const Bk::BkPart* part, QodBody* body, double* position, double* rotation)
{
    const QoVector4* a = QodBodyGetTransformPtr(const_cast<QodBody*>(part->getQodBody()));
    const QoVector4* b = QodBodyGetTransformPtr(body);
    for (int c = 0; c < 3; ++c) {
        *position = fmax(*position, fabs(a[3][c] - b[3][c]));
        for (int r = 0; r < 3; ++r)
            *rotation = fmax(*rotation, fabs(a[r][c] - b[r][c]));
    }
}

// Steps the frame and the world together; the part and the body stay alike to round-off.
inline void expectStepsAlike(Bk::BkFrame* frame, QodWorld* world, const Bk::BkPart* part, QodBody* body, int steps)
{
    double worstPosition = 0, worstRotation = 0;
    for (int i = 0; i < steps; ++i) {
        frame->step();
        step(world, frame->getTimeStep());
        compare(part, body, &worstPosition, &worstRotation);
    }
    EXPECT_LT(worstPosition, 1e-9);
    EXPECT_LT(worstRotation, 1e-9);
}

} // namespace BkMirrorWorld

#endif

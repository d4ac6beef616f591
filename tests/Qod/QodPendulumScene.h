#ifndef QOD_PENDULUM_SCENE_H
#define QOD_PENDULUM_SCENE_H

// Pendulums made with the user constraint kind: one distance row from a fixed world
// point to the centre of mass of a bob whose tiny inertia makes it point-like.

#include <math.h>

#include "QodBody.h"
#include "QodUserConstraint.h"
#include "QodWorld.h"
#include "QodcBuilderFrame.h"
#include "QodcEndConstraint.h"
#include "QodcRowPrimitives.h"

// The row function: keeps slot 0's attachment at the length its data points to from slot 1's.
inline int pendulumRows(QodsConstraints* rows, void* header, const QodcConstraintParameters* params)
{
    QodcUserConstraint* u = (QodcUserConstraint*)header;
    QodcBuilderFrame f;
    QodcBuilderFrameBegin(&f, rows, &u->head, params);
    const double length = *(const double*)u->userConstraint;
    const int n = QodcSetDistanceConstraint(&f.cursor, f.G, 0, f.d01, f.p, length, 1);
    return QodcEndConstraint(rows, &u->head, &f.cursor, n, params);
}

// A bob of unit mass at `bob`, hung from the world point `pivot`; length must outlive the world.
inline QodBody* addPendulum(QodWorld* w, const double* pivot, const double* bob, double* length)
{
    QodBody* b = QodBodyCreate(w);
    QodBodySetPosition(b, bob[0], bob[1], bob[2]);
    QodBodySetMass(b, 1.0);
    QodBodySetSphericalInertiaTensor(b, 1e-4);
    double d[3] = {bob[0] - pivot[0], bob[1] - pivot[1], bob[2] - pivot[2]};
    *length = sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    QodUserConstraint* u = QodUserConstraintCreate(w);
    QodBaseConstraint* c = (QodBaseConstraint*)u;
    QodConstraintSetBodies(c, b, nullptr);
    QodConstraintBodyCOMSetPositionRel(c, 0, 0, 0, 0);
    QodConstraintBodySetPosition(c, 1, pivot[0], pivot[1], pivot[2]);
    QodUserConstraintSetFunction(u, pendulumRows);
    QodUserConstraintSetConstraintData(u, length);
    u->bclUser.head.max_rows = 1;
    QodConstraintEnable(c);
    QodBodyEnable(b);
    return b;
}

// One frame of the host: kinematic update, step, integration.
inline void stepWorld(QodWorld* w)
{
    QodWorldUpdateKinematicConstraint(w, QodWorldGetTimeStep(w));
    QodWorldStep(w, QodWorldGetTimeStep(w));
    QodWorldIntegrate(w);
}

#endif

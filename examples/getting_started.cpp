// Two bodies in free space, a base and an arm, joined by a hinge: its motor turns the
// arm at 1 rad/s until the hinge's upper stop at 1 rad holds it.
#include <math.h>
#include <stdio.h>

#include "Bk/BkFrame.h"
#include "Qod.h"

int main()
{
    Bk::BkFrame::instance();                // the frame: thread pool, step checks, abort flag
    QodWorld* world = QodWorldCreate(2, 1); // room for 2 bodies and 1 constraint
    QodWorldSetGravity(world, 0, 0, 0);

    QodBody* base = QodBodyCreate(world); // positions are world coordinates, in metres
    QodBodySetMass(base, 10.0);
    QodBodySetSphericalInertiaTensor(base, 1.0);
    QodBody* arm = QodBodyCreate(world);
    QodBodySetMass(arm, 1.0);
    QodBodySetSphericalInertiaTensor(arm, 0.1);
    QodBodySetPosition(arm, 0.5, 0, 0);
    QodBodyEnable(base); // a body takes part in steps once enabled
    QodBodyEnable(arm);

    QodHingeID hinge = QodHingeCreate(world);
    QodConstraintSetBodies(hinge, arm, base);
    QodConstraintSetPosition(hinge, 0, 0, 0); // the pivot and the axis, in world coordinates
    QodConstraintSetAxis(hinge, 0, 0, 1);
    QodcLimit* angle = QodConstraintGetLimit(hinge); // the hinge angle's limit, motor and lock
    QodcSingleLimit stop;
    QodSingleLimitReset(&stop);
    QodSingleLimitSetStop(&stop, 1.0);
    QodLimitSetUpperLimit(angle, &stop);
    QodLimitActivateLimits(angle, 1);
    QodLimitSetMotor(angle, 1.0, -5.0, 5.0); // 1 rad/s, with at most 5 N m either way
    QodConstraintEnable(hinge);

    const double h = QodWorldGetTimeStep(world); // 1/60 s
    for (int step = 1; step <= 120; ++step) {
        QodWorldStep(world, h);   // solves the constraints: new velocities, constraint forces
        QodWorldIntegrate(world); // moves the bodies with them and clears the applied forces
        if (step % 15 == 0) {
            double p[3];
            QodBodyGetPosition(arm, p); // the origin of the arm's frame, in world coordinates
            printf("t %.2f s  hinge angle %.3f rad  arm at (%.3f, %.3f)\n", step * h,
                   QodConstraintLimitGetPosition(hinge, 0), p[0], p[1]);
        }
    }
    const bool held = fabs(QodConstraintLimitGetPosition(hinge, 0) - 1.0) < 0.02;

    QodWorldDestroy(world); // frees the bodies and constraints with the world
    Bk::BkFrame::release();
    return held ? 0 : 1;
}

// A prismatic motor: a slider of mass m on a prismatic joint along x, driven toward the
// speed v by a motor whose force is bounded by F. Pushing at most F, it needs at least
// m*v/F to get there, and it never overshoots. The program prints when the slider
// reached the speed beside m*v/F; it exits with status 1 when it got there sooner, more
// than two steps later, or went faster than v.
#include <math.h>
#include <stdio.h>

#include "Bk/BkFrame.h"
#include "Qod.h"

int main()
{
    const double m = 2.0, v = 0.5, F = 1.0;
    Bk::BkFrame::instance();
    QodWorld* world = QodWorldCreate(1, 1);
    QodWorldSetGravity(world, 0, 0, -9.80665); // the joint carries the weight

    QodBody* slider = QodBodyCreate(world);
    QodBodySetMass(slider, m);
    QodBodySetSphericalInertiaTensor(slider, 0.1);
    QodBodyEnable(slider);
    QodPrismaticID joint = QodPrismaticCreate(world);
    QodConstraintSetBodies(joint, slider, nullptr);
    QodConstraintSetPosition(joint, 0, 0, 0);
    QodConstraintSetAxis(joint, 1, 0, 0); // the direction of travel, in world coordinates
    QodLimitSetMotor(QodConstraintGetLimit(joint), v, -F, F);
    QodConstraintEnable(joint);

    const double h = QodWorldGetTimeStep(world);
    double reached = -1, fastest = 0;
    for (int step = 1; step <= 180; ++step) {
        QodWorldStep(world, h);
        QodWorldIntegrate(world);
        double u[3];
        QodBodyGetLinearVelocity(slider, u);
        fastest = fmax(fastest, u[0]);
        if (reached < 0 && u[0] >= v * (1 - 1e-9))
            reached = step * h;
        if (step % 30 == 0)
            printf("t %.2f s  speed %.4f m/s\n", step * h, u[0]);
    }
    printf("prismatic motor: reached %.2f m/s after %.3f s; m*v/F = %.3f s\n", v, reached, m * v / F);

    QodWorldDestroy(world);
    Bk::BkFrame::release();
    const bool ok = reached >= m * v / F - 1e-9 && reached <= m * v / F + 2 * h && fastest <= v * (1 + 1e-6);
    return ok ? 0 : 1;
}

// A physical pendulum: a body of mass m hung from the world by a hinge at distance d
// above its centre of mass, swinging at a small angle. Its period is 2*pi*sqrt(I/(m*g*d)),
// where I = Icm + m*d^2 is its moment of inertia about the hinge axis. The program
// measures the period from the swings and prints it beside that formula; it exits with
// status 1 when they differ by more than 1 %.
#include <math.h>
#include <stdio.h>

#include "Bk/BkFrame.h"
#include "Qod.h"

int main()
{
    const double g = 9.80665, m = 2.0, icm = 0.08, d = 0.5, theta0 = 0.05;
    Bk::BkFrame::instance();
    QodWorld* world = QodWorldCreate(1, 1);
    QodWorldSetGravity(world, 0, 0, -g);

    QodBody* bob = QodBodyCreate(world);
    QodBodySetMass(bob, m);
    QodBodySetSphericalInertiaTensor(bob, icm);
    QodBodySetPosition(bob, d * sin(theta0), 0, -d * cos(theta0));
    QodBodyEnable(bob);
    QodHingeID hinge = QodHingeCreate(world); // slot 1 left empty: hinged to the world
    QodConstraintSetBodies(hinge, bob, nullptr);
    QodConstraintSetPosition(hinge, 0, 0, 0);
    QodConstraintSetAxis(hinge, 0, 1, 0);
    QodConstraintEnable(hinge);

    // The period from the times the bob crosses the vertical, interpolated within a step.
    const double h = QodWorldGetTimeStep(world);
    double last = theta0, first = -1, latest = -1;
    int crossings = 0;
    for (int step = 1; step <= 600; ++step) {
        QodWorldStep(world, h);
        QodWorldIntegrate(world);
        double p[3];
        QodBodyGetPosition(bob, p);
        const double angle = atan2(p[0], -p[2]);
        if ((last > 0) != (angle > 0)) {
            const double t = (step - 1 + last / (last - angle)) * h;
            if (first < 0)
                first = t;
            latest = t;
            ++crossings;
        }
        last = angle;
    }
    const double measured = 2 * (latest - first) / (crossings - 1);
    const double expected = 2 * M_PI * sqrt((icm + m * d * d) / (m * g * d));
    const double gap = fabs(measured - expected) / expected;
    printf("hinge pendulum: measured period %.4f s over %d half swings,\n", measured, crossings - 1);
    printf("                2*pi*sqrt(I/(m*g*d)) = %.4f s (%.3f %% apart)\n", expected, 100 * gap);

    QodWorldDestroy(world);
    Bk::BkFrame::release();
    return crossings > 2 && gap < 0.01 ? 0 : 1;
}

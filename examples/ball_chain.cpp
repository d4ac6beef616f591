// A chain of n links on ball joints, hanging at rest from the world: joint k (counted
// from the top) holds up link k and every link below it, n - k links, so it pulls on
// link k with the force (n - k)*m*g. The program prints each joint's force beside that weight; it exits with
// status 1 when one is off by more than 0.1 % or the chain has moved.
#include <math.h>
#include <stdio.h>

#include "Bk/BkFrame.h"
#include "Qod.h"

int main()
{
    const int n = 5;
    const double g = 9.80665, m = 0.5, len = 0.2;
    Bk::BkFrame::instance();
    QodWorld* world = QodWorldCreate(n, n);
    QodWorldSetGravity(world, 0, 0, -g);

    // Link i spans z = -i*len to -(i + 1)*len; joint i joins its top to the link above
    // (to the world for the first link).
    QodBody* links[n];
    QodBSJointID joints[n];
    for (int i = 0; i < n; ++i) {
        links[i] = QodBodyCreate(world);
        QodBodySetMass(links[i], m);
        QodBodySetSphericalInertiaTensor(links[i], m * len * len / 12);
        QodBodySetPosition(links[i], 0, 0, -(i + 0.5) * len);
        QodBodyEnable(links[i]);
        joints[i] = QodBSJointCreate(world);
        QodConstraintSetBodies(joints[i], links[i], i ? links[i - 1] : nullptr);
        QodConstraintSetPosition(joints[i], 0, 0, -i * len); // the joint's point, in world coordinates
        QodConstraintEnable(joints[i]);
    }

    const double h = QodWorldGetTimeStep(world);
    for (int step = 0; step < 120; ++step) {
        QodWorldStep(world, h);
        QodWorldIntegrate(world);
    }
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        double f[3];
        QodConstraintGetForce(joints[i], 0, f); // what joint i applied to link i in the last step
        const double weight = (n - i) * m * g;
        printf("joint %d pulls link %d up with %8.4f N; links %d to %d weigh %8.4f N\n", i, i, f[2], i, n - 1, weight);
        ok = ok && fabs(f[2] - weight) < 1e-3 * weight;
    }
    double bottom[3];
    QodBodyGetPosition(links[n - 1], bottom);
    printf("the lowest link's centre is at z = %.4f m (hung at %.4f m)\n", bottom[2], -(n - 0.5) * len);
    ok = ok && fabs(bottom[2] + (n - 0.5) * len) < 1e-3;

    QodWorldDestroy(world);
    Bk::BkFrame::release();
    return ok ? 0 : 1;
}

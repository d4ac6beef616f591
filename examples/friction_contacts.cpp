// A box sliding on the ground plane z = 0, held by four contacts at the corners of its
// bottom face with friction coefficient mu. The host places the contacts itself before
// every step, as a collision response would. Friction decelerates the box at mu*g, so
// from the speed v0 it stops after v0^2/(2*mu*g) (less v0*h/2 in steps of h, each of
// which moves the box with its new, slower speed). The program prints the distance it
// slid beside v0^2/(2*mu*g); it exits with status 1 when they differ by more than 2 % or
// the box left the ground.
#include <math.h>
#include <stdio.h>

#include "Bk/BkFrame.h"
#include "Qod.h"

typedef Bk::BkMaterialBase Material;

int main()
{
    const double g = 9.80665, mu = 0.25, v0 = 5.0, m = 20.0;
    const double size[3] = {1.0, 0.6, 0.4};
    Bk::BkFrame::instance();
    QodWorld* world = QodWorldCreate(1, 4);
    QodWorldSetGravity(world, 0, 0, -g);

    QodBody* box = QodBodyCreate(world);
    QoVector3 inertia[3];
    QodMakeInertiaTensorBox(m, size[0], size[1], size[2], inertia);
    QodBodySetMass(box, m);
    QodBodySetInertiaTensor(box, inertia);
    QodBodySetPosition(box, 0, 0, size[2] / 2);
    QodBodySetLinearVelocity(box, v0, 0, 0);
    QodBodyEnable(box);

    // One contact per bottom corner: normal up, first friction direction along x, and a
    // material with box friction mu on both linear friction axes.
    QodContactID corners[4];
    double local[4][3];
    for (int i = 0; i < 4; ++i) {
        local[i][0] = (i & 1 ? 0.5 : -0.5) * size[0];
        local[i][1] = (i & 2 ? 0.5 : -0.5) * size[1];
        local[i][2] = -0.5 * size[2];
        corners[i] = QodContactCreate(world);
        QodContactSetNormal(corners[i], 0, 0, 1);
        QodContactSetDirection(corners[i], 1, 0, 0);
        Bk::BkContactMaterial* material = QodContactGetParams(corners[i]);
        material->setFrictionModel(Material::kFrictionAxisLinear, Material::kFrictionModelScaledBox);
        material->setFrictionCoefficient(Material::kFrictionAxisLinear, mu);
    }

    const double h = QodWorldGetTimeStep(world);
    double highest = 0, p[3];
    for (int step = 0; step < (int)((v0 / (mu * g) + 1.0) / h); ++step) {
        // Each corner's contact from the box's pose: the corner in world coordinates, and
        // how deep it is below the plane.
        QoVector4 tm[4];
        QodBodyGetTransform(box, tm);
        for (int i = 0; i < 4; ++i) {
            double at[3];
            for (int k = 0; k < 3; ++k) {
                at[k] = tm[3][k] + local[i][0] * tm[0][k] + local[i][1] * tm[1][k] + local[i][2] * tm[2][k];
            }
            if (step > 0)
                ((QodContact*)corners[i])->bclContact.flags |= 4; // the same contact as last step
            QodContactSetPosition(corners[i], at[0], at[1], at[2]);
            QodContactSetPenetration(corners[i], -at[2]);
            QodContactSetBodies(corners[i], box, nullptr); // the box against the world
            QodConstraintEnable(corners[i]);
        }
        QodWorldStep(world, h);
        QodWorldIntegrate(world);
        QodBodyGetPosition(box, p);
        highest = fmax(highest, p[2] - size[2] / 2);
        if (step % 30 == 29) {
            double v[3];
            QodBodyGetLinearVelocity(box, v);
            printf("t %.2f s  x %.4f m  speed %.4f m/s\n", (step + 1) * h, p[0], v[0]);
        }
    }
    const double expected = v0 * v0 / (2 * mu * g);
    printf("friction: slid %.4f m; v0^2/(2*mu*g) = %.4f m (%.2f %% apart)\n", p[0], expected,
           100 * fabs(p[0] - expected) / expected);

    for (QodContactID c : corners)
        QodContactDestroy(c);
    QodWorldDestroy(world);
    Bk::BkFrame::release();
    return fabs(p[0] - expected) < 0.02 * expected && highest < 1e-3 ? 0 : 1;
}

// Bodies set onto the ground or dropped on it come to rest there: a lying capsule and a lying
// cylinder as a box does, level and at the height the box rests at. A capsule pushed against a
// static column stops at it.

#include "BkGroundScene.h"

#include "Bk/BkCapsule.h"
#include "Bk/BkCylinder.h"

#include <math.h>

namespace {

class BkRestingShapes : public GroundScene {
protected:
    /// A body of 1 kg lying along x with its lowest point drop above the ground: a box
    /// 2 × 1 × 1, a capsule of radius 0.5 and length 1 or a cylinder of radius 0.5 and height 2
    /// (the round ones turned a quarter about y), each resting with its centre at 0.5.
    Bk::BkPart* lying(int kind, double drop)
    {
        Bk::BkGeometry* shape = kind == 0   ? (Bk::BkGeometry*)new Bk::BkBox(2, 1, 1)
                                : kind == 1 ? (Bk::BkGeometry*)new Bk::BkCapsule(0.5, 1)
                                            : (Bk::BkGeometry*)new Bk::BkCylinder(0.5, 2);
        Bk::BkPart* p = body(shape, 0, 0, 0.5 + drop);
        if (kind != 0)
            p->setOrientationQuaternion(cos(M_PI / 4), 0, sin(M_PI / 4), 0);
        return p;
    }
};

/// The angle of the rotation between two orientations: trace(R0ᵀ R1) = 1 + 2 cos θ.
double turn(const double a[4][4], const double b[4][4])
{
    double trace = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            trace += a[i][j] * b[i][j];
    return acos(fmax(-1.0, fmin(1.0, 0.5 * (trace - 1.0))));
}

TEST_F(BkRestingShapes, LyingRoundShapesRestLikeABox)
{
    // Five seconds at the universe's step. Set onto the ground (drop 0), the weight is carried
    // from the first step: a body neither sinks (the box rests 2e-10 m deep) nor turns. Dropped
    // 0.1 m, each comes to rest as deep as the box does, and level.
    const char* names[3] = {"box", "capsule", "cylinder"};
    for (double drop : {0.0, 0.1}) {
        double boxDepth = 0;
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(names[kind]);
            SCOPED_TRACE(drop);
            TearDown();
            SetUp();
            Bk::BkPart* p = lying(kind, drop);
            double start[4][4], now[4][4];
            p->getTransform(start);
            steps(300);
            p->getTransform(now);
            const double depth = 0.5 - now[3][2];
            if (kind == 0)
                boxDepth = depth;
            if (drop == 0.0) {
                EXPECT_LT(fabs(depth), 1e-8);
            } else {
                EXPECT_NEAR(depth, boxDepth, 1e-6);
            }
            EXPECT_LT(turn(start, now), 1e-8);
            EXPECT_FALSE(p->isDynamicsAwake());
        }
    }
}

TEST_F(BkRestingShapes, CapsuleStopsAtAColumn)
{
    // Without gravity a capsule (radius 0.2, length 4) moves at 1 m/s toward a static cylinder
    // (radius 1, height 2) beside it, parallel to its axis or tilted 0.01 rad, both end spheres
    // beyond the column's ends. Without restitution it stops at the column's side: its axis
    // never comes nearer the column's than R + Rc less a contact's depth.
    for (double tilt : {0.0, 0.01}) {
        SCOPED_TRACE(tilt);
        TearDown();
        SetUp();
        universe->setGravity(0, 0, 0);
        Bk::BkPart* column = new Bk::BkPart();
        column->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkCylinder(1, 2)));
        column->setControl(Bk::BkPart::kControlStatic);
        column->setPosition(0, 0, 5);
        universe->addPart(column);
        Bk::BkPart* capsule = body(new Bk::BkCapsule(0.2, 4), 1.5, 0, 5);
        capsule->setOrientationQuaternion(cos(tilt / 2), 0, sin(tilt / 2), 0);
        capsule->setLinearVelocity(-1, 0, 0);
        double nearest = 1.5;
        for (int i = 0; i < 120; ++i) {
            frame->step();
            nearest = fmin(nearest, capsule->getPosition()[0]);
        }
        EXPECT_GT(nearest, 1.2 - 0.01);
        EXPECT_GT(capsule->getLinearVelocity()[0], -1e-3);
    }
}

} // namespace

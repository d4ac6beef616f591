#ifndef BK_TEST_COUPLING_SIMULATION_H
#define BK_TEST_COUPLING_SIMULATION_H

// A frame with its universe, a static anchor part and helpers that make bodies and hinged
// shafts, for the simulation tests of the coupling and line joints.

#include "Bk/BkFrame.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkVector3.h"

#include <gtest/gtest.h>

using namespace Bk;

class BkCouplingJointsSimulation : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        frame = BkFrame::instance();
        universe = &frame->getUniverse();
        g = -universe->getGravity()[2];
        h = frame->getTimeStep();
        anchor = new BkPart();
        anchor->setControl(BkPart::kControlStatic);
        universe->addPart(anchor);
    }
    void TearDown() override { BkFrame::release(); }

    // A body of the universe without geometry, of the given mass and spherical inertia.
    BkPart* body(double mass, double inertia, const BkVector3& at)
    {
        BkPart* p = new BkPart(mass);
        const double tensor[3][3] = {{inertia, 0, 0}, {0, inertia, 0}, {0, 0, inertia}};
        p->setMassAndInertia(mass, tensor);
        p->setPosition(at.v);
        universe->addPart(p);
        return p;
    }
    // A shaft at the point, turning about the axis on a hinge to the static anchor.
    BkPart* shaft(double inertia, const BkVector3& at, const BkVector3& axis, BkHinge** hinge = nullptr)
    {
        BkPart* p = body(1, inertia, at);
        BkHinge* joint = new BkHinge(anchor, p, at.v, axis.v);
        universe->addConstraint(joint);
        if (hinge)
            *hinge = joint;
        return p;
    }
    static void drive(BkHinge* hinge, double speed)
    {
        hinge->setMotorParameters(BkHinge::kAngularCoordinate, speed, 1e6, 0);
        hinge->setControl(BkHinge::kAngularCoordinate, BkConstraint::kControlMotorized);
    }

    BkFrame* frame = nullptr;
    BkUniverse* universe = nullptr;
    BkPart* anchor = nullptr;
    double g = 0, h = 0;
};

#endif

#ifndef BK_TEST_JOINT_SCENE_H
#define BK_TEST_JOINT_SCENE_H

// The joint scenes of the tests: the frame's universe with a static anchor part, and dynamic
// parts without collision geometry whose mass and inertia are set directly.

#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"

#include <gtest/gtest.h>

#include <math.h>

class BkJointScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bk::BkFrame::release();
        frame = Bk::BkFrame::instance();
        universe = &frame->getUniverse();
        Bk::BkReal gravity[3];
        universe->getGravity(gravity);
        g = -gravity[2];
        h = frame->getTimeStep();
        anchor = new Bk::BkPart();
        anchor->setControl(Bk::BkPart::kControlStatic);
        universe->addPart(anchor);
    }
    void TearDown() override { Bk::BkFrame::release(); }

    // A dynamic part of the universe with the principal moments (ix, iy, iz) about its local
    // axes, centred at centre and turned by angle about axis.
    Bk::BkPart* body(double mass, const Bk::BkVector3& moments, const Bk::BkVector3& centre,
                     const Bk::BkVector3& axis = Bk::BkVector3(0, 0, 1), double angle = 0)
    {
        Bk::BkPart* part = new Bk::BkPart(mass);
        const double inertia[3][3] = {{moments[0], 0, 0}, {0, moments[1], 0}, {0, 0, moments[2]}};
        part->setMassAndInertia(mass, inertia);
        Bk::BkTransform tm;
        if (angle != 0)
            tm.rotateSelf(axis, angle);
        tm.setTranslation(centre);
        part->setTransform(tm);
        universe->addPart(part);
        return part;
    }

    Bk::BkFrame* frame = nullptr;
    Bk::BkUniverse* universe = nullptr;
    Bk::BkPart* anchor = nullptr;
    double g = 0, h = 0;
};

#endif

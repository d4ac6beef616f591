#ifndef BK_TEST_GROUND_SCENE_H
#define BK_TEST_GROUND_SCENE_H

// The frame's universe with a static ground part holding a plane, and unit boxes of 1 kg
// set onto it: the scene of the on-demand query, universe-contact and threaded-pair tests.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkUniverse.h"

#include <gtest/gtest.h>

class GroundScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bk::BkFrame::release();
        frame = Bk::BkFrame::instance();
        universe = &frame->getUniverse();
        ground = new Bk::BkPart();
        ground->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkPlane()));
        ground->setControl(Bk::BkPart::kControlStatic);
        universe->addPart(ground);
    }
    void TearDown() override { Bk::BkFrame::release(); }

    // A body of 1 kg with one geometry, its centre at (x, y, z).
    Bk::BkPart* body(Bk::BkGeometry* shape, double x, double y, double z, Bk::BkUniverse* in = nullptr)
    {
        Bk::BkPart* p = new Bk::BkPart(1);
        p->addCollisionGeometry(new Bk::BkCollisionGeometry(shape));
        p->setMass(1);
        p->setPosition(x, y, z);
        (in ? in : universe)->addPart(p);
        return p;
    }
    Bk::BkPart* box(double x, double y, double z, Bk::BkUniverse* in = nullptr)
    {
        return body(new Bk::BkBox(1, 1, 1), x, y, z, in);
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            frame->step();
    }

    Bk::BkFrame* frame = nullptr;
    Bk::BkUniverse* universe = nullptr;
    Bk::BkPart* ground = nullptr;
};

#endif

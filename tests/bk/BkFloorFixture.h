#ifndef TESTS_BK_FLOOR_FIXTURE_H
#define TESTS_BK_FLOOR_FIXTURE_H

// A universe at 60 Hz under standard gravity with static floors and bodies of 1 kg, for the
// tests of bodies resting and rolling on the static shapes.

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include <gtest/gtest.h>

#include <math.h>

namespace BkFloorTest {

const double kG = 9.80665, kStep = 1.0 / 60.0;

class BkFloorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bk::BkFrame::release();
        frame = Bk::BkFrame::instance();
        universe = &frame->getUniverse();
        frame->setTimeStep(kStep);
        universe->setGravity(0, 0, -kG);
    }
    void TearDown() override { Bk::BkFrame::release(); }

    /// A static part of the shape at the origin.
    void floor(Bk::BkGeometry* shape)
    {
        Bk::BkPart* part = new Bk::BkPart();
        part->setControl(Bk::BkPart::kControlStatic);
        part->addCollisionGeometry(new Bk::BkCollisionGeometry(shape));
        universe->addPart(part);
    }
    Bk::BkPart* body(Bk::BkGeometry* shape, double x, double y, double z)
    {
        Bk::BkPart* part = new Bk::BkPart(1.0);
        part->addCollisionGeometry(new Bk::BkCollisionGeometry(shape));
        part->setPosition(x, y, z);
        universe->addPart(part);
        return part;
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            frame->step();
    }
    /// Friction 1 without bounce, so that a ball rolls without slipping.
    void rollingMaterial()
    {
        Bk::BkContactMaterial* material = universe->getContactMaterial(nullptr, nullptr);
        material->setFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinear,
                                   Bk::BkMaterialBase::kFrictionModelScaledBox);
        material->setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, 1.0);
        material->setRestitution(0);
    }
    /// A solid ball rolling without slipping down a slope of the angle that falls towards −x,
    /// after 1 s from rest: a = (5/7)·g·sin θ along the slope, so v = a·t, and no speed along
    /// the normal.
    static void expectRolledOneSecond(const Bk::BkPart* ball, double angle)
    {
        const double a = 5.0 / 7.0 * kG * sin(angle);
        const Bk::BkVector3 v = ball->getLinearVelocity();
        EXPECT_NEAR(a * 1.0, -(v[0] * cos(angle) + v[2] * sin(angle)), 0.03 * a);
        EXPECT_NEAR(0.0, -v[0] * sin(angle) + v[2] * cos(angle), 0.01 * a);
    }

    Bk::BkFrame* frame = nullptr;
    Bk::BkUniverse* universe = nullptr;
};

} // namespace BkFloorTest

#endif

#ifndef BK_TEST_HINGE_SCENE_H
#define BK_TEST_HINGE_SCENE_H

// The hinge scenes of the tests: a bar of 1 kg, 0.1 x 0.1 x 1 m, whose long axis is its
// local z axis, hinged at one end in the frame's universe.

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPart.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"
#include "QodBody.h"

#include <math.h>

namespace BkHingeScene {

const double kMass = 1.0;
const double kLength = 1.0;
const double kWidth = 0.1;
// The bar's centre of mass lies half its length from the hinge.
const double kArm = kLength / 2;
// Moments about the centre of mass: (m/12)(w^2 + l^2) about the short axes, (m/12)(2 w^2)
// about the long one.
const double kShortMoment = kMass / 12 * (kWidth * kWidth + kLength * kLength);
const double kLongMoment = kMass / 12 * (2 * kWidth * kWidth);
// About a short axis through the end (parallel axes): I = I_cm + m d^2.
const double kEndMoment = kShortMoment + kMass * kArm * kArm;

// A dynamic bar of the universe: a box part of 1 kg, centred at centre and turned by angle
// about axis. Its inertia comes from the box.
inline Bk::BkPart* newBar(Bk::BkUniverse& universe, const Bk::BkVector3& centre, const Bk::BkVector3& axis,
                          double angle)
{
    Bk::BkPart* bar = new Bk::BkPart(kMass);
    bar->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(kWidth, kWidth, kLength)));
    bar->setMass(kMass);
    Bk::BkTransform tm;
    if (angle != 0)
        tm.rotateSelf(axis, angle);
    tm.setTranslation(centre);
    bar->setTransform(tm);
    universe.addPart(bar);
    return bar;
}

// The centre of a bar hanging from pivot, turned by angle about the y axis.
inline Bk::BkVector3 hangingCentre(const Bk::BkVector3& pivot, double angle)
{
    Bk::BkTransform tm;
    tm.rotateSelf(Bk::BkVector3(0, 1, 0), angle);
    return pivot + tm.rotate(Bk::BkVector3(0, 0, -kArm));
}

// The bar's angle about the y axis from hanging straight down (its long axis along z).
inline double swingAngle(const Bk::BkPart* bar)
{
    const Bk::BkVector3 z = bar->getTransform().axis(2);
    return atan2(z[0], z[2]);
}

} // namespace BkHingeScene

#endif

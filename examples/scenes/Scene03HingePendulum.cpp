#include "Scene03HingePendulum.h"

#include <math.h>

#include "Bk/BkBox.h"
#include "Bk/BkHinge.h"

namespace Scene {

namespace {

// The bob's angle about y from hanging straight down: its long axis, local z, is the
// transform's third row.
double bobAngle(const Bk::BkPart* bob)
{
    const Bk::BkTransform& tm = bob->getTransform();
    return atan2(tm.m[2][0], tm.m[2][2]);
}

} // namespace

Report hingePendulum(const Options& options)
{
    Report report("scene 3, hinge pendulum");
    const double m = 1.0, length = 1.0, width = 0.1, d = length / 2, theta0 = 0.1;
    World world(options);
    Bk::BkPart* pivot = staticPart(world.universe, nullptr, Bk::BkVector3(0, 0, 0));
    Bk::BkPart* bob = body(world.universe, m, new Bk::BkBox(width, width, length), Bk::BkVector3(0, 0, -d));
    // Turned by theta0 about y around the origin, where its top end is.
    const double c = cos(theta0), s = sin(theta0);
    Bk::BkTransform tm;
    tm.setRotation(Bk::BkVector3(c, 0, -s), Bk::BkVector3(0, 1, 0), Bk::BkVector3(s, 0, c));
    tm.setTranslation(-d * s, 0, -d * c);
    bob->setTransform(tm);
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 1, 0};
    Bk::BkHinge* hinge = new Bk::BkHinge(pivot, bob, origin, axis);
    world.universe->addConstraint(hinge);

    const int steps = 600;
    const double h = kTimeStep;
    double gap = 0, coordinateError = 0, last = bobAngle(bob), lastRate = 0;
    double first = -1, latest = -1;
    int crossings = 0, turns = 0;
    double turnError = 0;
    for (int step = 1; step <= steps; ++step) {
        world.steps(1);
        gap = fmax(gap, jointGap(hinge));
        const double angle = bobAngle(bob);
        // The coordinate is the angle turned since the start, with either sign convention.
        const double q = hinge->getCoordinateCurrentPosition(0);
        coordinateError = fmax(coordinateError, fmin(fabs(q - (angle - theta0)), fabs(q + (angle - theta0))));
        if ((last > 0) != (angle > 0)) {
            const double t = (step - 1 + last / (last - angle)) * h;
            if (first < 0)
                first = t;
            latest = t;
            ++crossings;
        }
        // A turning point where the angle's rate changes sign: the larger of the two angles
        // either side of it.
        const double rate = angle - last;
        if (step > 1 && (rate > 0) != (lastRate > 0)) {
            turnError = fmax(turnError, fabs(fabs(last) - theta0) / theta0);
            ++turns;
        }
        lastRate = rate;
        last = angle;
    }
    const double inertia = m * (length * length + width * width) / 12 + m * d * d;
    const double period = 2 * M_PI * sqrt(inertia / (m * kGravity * d));
    const double measured = crossings > 1 ? 2 * (latest - first) / (crossings - 1) : 0;
    report.within("period from the zero crossings (s), 2*pi*sqrt(I/(m*g*d))", measured, period, 0.01 * period);
    report.below("largest hinge gap (m)", gap, 1e-3);
    report.below("largest coordinate error against the bob's angle (rad)", coordinateError, 1e-3);
    report.above("turning points seen", turns, 3);
    report.below("largest turning point's amplitude error, relative to 0.1 rad", turnError, 0.02);
    return report;
}

} // namespace Scene

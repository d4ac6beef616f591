// How far a swinging ball and socket opens, against what its rows allow.
//
// The joint's rows hold the attachment point still in velocity: after the step the point's
// velocity is minus gamma times the gap of the step's start over h, gamma being the share of
// a position error the step takes back, 1 / (1 + damping compliance / h) from the universe's
// constraint settings. The part then turns by theta = |omega| h about its centre of mass
// while its centre moves in a straight line, so a lever arm r to the joint leaves the point
// off by the chord error r |(1 - cos theta, theta - sin theta)|. The gap after step n is
// thus at most g(n) = (1 - gamma) g(n - 1) + r |(1 - cos theta, theta - sin theta)|, and
// with gamma = 1 it is that step's chord error alone.

#include "Bk/BkBallAndSocket.h"
#include "Bk/BkConstraintFriction.h"
#include "Bk/BkSolverParameters.h"
#include "BkJointScene.h"

#include <math.h>

using namespace Bk;

namespace {

class BkBallAndSocketDriftTest : public BkJointScene {};

double jointGap(const BkConstraint* joint)
{
    BkReal p[3], q[3];
    joint->getPartAttachmentPosition(0, p);
    joint->getPartAttachmentPosition(1, q);
    return sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

} // namespace

// A 0.5 kg bar of 0.5 x 0.1 x 0.1 m on a ball and socket at one end falls from the
// horizontal and swings for two seconds, reaching some 7.6 rad/s at the bottom.
TEST_F(BkBallAndSocketDriftTest, SwingingBarOpensItsJointByTheStepsChordErrorOnly)
{
    struct Case {
        const char* name;
        double halfLife; ///< negative: the universe's defaults
        bool friction;
    };
    const Case cases[] = {
        {"default stabilisation", -1, false},
        {"default stabilisation, angular friction", -1, true},
        {"full correction", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.halfLife >= 0)
            universe->setCriticalConstraintParameters(0, c.halfLife);
        const BkSolverParameters* settings = universe->getSolverParameters(0);
        const double gamma =
            1 / (1 + settings->getConstraintLinearDamping() * settings->getConstraintLinearCompliance() / h);
        const double mass = 0.5, length = 0.5, width = 0.1, r = length / 2;
        const double side = mass * (length * length + width * width) / 12, axial = mass * width * width / 6;
        BkPart* bar = body(mass, BkVector3(axial, side, side), BkVector3(r, 0, 0));
        const BkReal at[3] = {0, 0, 0};
        BkBallAndSocket* joint = new BkBallAndSocket(anchor, bar, at, nullptr);
        if (c.friction) {
            joint->getAngularFriction()->setEnabled(true);
            joint->getAngularFriction()->setMaxForce(0.05);
        }
        universe->addConstraint(joint);

        const int steps = static_cast<int>(lround(2 / h));
        double bound = 0, worstGap = 0, worstRatio = 0;
        for (int step = 1; step <= steps; ++step) {
            frame->step();
            const double theta = bar->getAngularVelocity().length() * h;
            const double chord = r * hypot(1 - cos(theta), theta - sin(theta));
            bound = (1 - gamma) * bound + chord;
            const double gap = jointGap(joint);
            worstGap = fmax(worstGap, gap);
            // The solver's tolerance leaves a few micrometres beside the formula.
            EXPECT_LE(gap, 1.01 * bound + 1e-6) << "step " << step;
            if (gamma == 1 && chord > 1e-4) {
                worstRatio = fmax(worstRatio, fabs(gap / chord - 1));
            }
        }
        // At the bottom the chord error of a step is r omega^2 h^2 / 2 = 2 mm; the default
        // settings take back a sixth of a gap per step, so gaps of several steps add up.
        const double omegaBottom = sqrt(mass * g * r * 2 / (side + mass * r * r));
        const double chordBottom = r * omegaBottom * omegaBottom * h * h / 2;
        EXPECT_GT(worstGap, 0.8 * chordBottom);
        EXPECT_LT(worstGap, 1.05 * chordBottom / gamma);
        if (gamma == 1) {
            EXPECT_LT(worstRatio, 0.02);
        }
        TearDown();
    }
}

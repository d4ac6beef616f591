#include <gtest/gtest.h>

#include <math.h>
#include <vector>

#include "Bk/BkFrame.h"
#include "../../QodZor/src/LCPSolverInternal.h"
#include "QodJoints.h"
#include "QodPendulumScene.h"
#include "QodWorld.h"
#include "QodsConstraintFrames.h"
#include "QodsConstraints.h"

// A partition whose rows are all unbounded is solved by the first LCP iterate; the
// shortcut that stops there must follow the trajectory of the full pivoting iteration.

namespace {

const double kG = 9.80665;

// Where every body is and how it moves after one step, and what the LCP reported.
struct StepState {
    std::vector<double> values;
    std::vector<int> lcpIterations;
};

// Hinge chains of `links` boxes hanging from a world pivot, started off the vertical.
struct HingeChain {
    QodWorld* w;
    std::vector<QodBody*> bodies;

    explicit HingeChain(int links)
    {
        Bk::BkFrame::instance();
        w = QodWorldCreate(8, 8);
        QodWorldSetGravity(w, 0, 0, -kG);
        const double tilt = 0.5, length = 0.5;
        QodBody* previous = nullptr;
        for (int i = 0; i < links; ++i) {
            QodBody* b = QodBodyCreate(w);
            const double r = (i + 0.5) * length;
            QodBodySetPosition(b, r * sin(tilt), 0, -r * cos(tilt));
            QodBodySetMass(b, 1.0);
            QodBodySetSphericalInertiaTensor(b, 0.02);
            QodBodyEnable(b);
            QodBaseConstraint* hinge = QodHingeCreate(w);
            QodConstraintSetBodies(hinge, b, previous);
            QodConstraintSetPosition(hinge, i * length * sin(tilt), 0, -i * length * cos(tilt));
            QodConstraintSetAxis(hinge, 0, 1, 0);
            QodConstraintEnable(hinge);
            bodies.push_back(b);
            previous = b;
        }
    }
    ~HingeChain() { QodWorldDestroy(w); }

    StepState step()
    {
        stepWorld(w);
        StepState s;
        for (QodBody* b : bodies) {
            double p[3], v[3], omega[3];
            QodBodyGetPosition(b, p);
            QodBodyGetLinearVelocity(b, v);
            QodBodyGetAngularVelocity(b, omega);
            s.values.insert(s.values.end(), {p[0], p[1], p[2], v[0], v[1], v[2], omega[0], omega[1], omega[2]});
        }
        for (StepperData* sd : w->constraint_frames->mSteppers) {
            s.lcpIterations.push_back(QodsConstraintsGetLcpIterations(sd->c));
        }
        return s;
    }
};

std::vector<StepState> run(int links, bool shortcut)
{
    lcp_set_unconstrained_shortcut(shortcut);
    HingeChain chain(links);
    std::vector<StepState> states;
    for (int i = 0; i < 600; ++i) {
        states.push_back(chain.step());
    }
    lcp_set_unconstrained_shortcut(true);
    return states;
}

TEST(QodSmallPartition, UnboundedPartitionsFollowTheGeneralPathsTrajectory)
{
    const struct {
        const char* name;
        int links;
    } cases[] = {{"hinge pendulum", 1}, {"two-link hinge chain", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<StepState> general = run(c.links, false);
        const std::vector<StepState> shortcut = run(c.links, true);
        ASSERT_EQ(general.size(), shortcut.size());
        double largest = 0;
        for (size_t i = 0; i < general.size(); ++i) {
            ASSERT_EQ(general[i].values.size(), shortcut[i].values.size());
            for (size_t k = 0; k < general[i].values.size(); ++k) {
                largest = fmax(largest, fabs(general[i].values[k] - shortcut[i].values[k]));
            }
            // The shortcut reports the one iteration in which the general path converges.
            EXPECT_EQ(general[i].lcpIterations, shortcut[i].lcpIterations) << "step " << i;
        }
        EXPECT_LE(largest, 1e-12);
        // The chain swings: the comparison is not between two bodies at rest.
        double speed = 0;
        for (size_t k = 3; k < 6; ++k) {
            speed = fmax(speed, fabs(general.back().values[k]));
        }
        EXPECT_GT(speed, 0.1);
    }
}

} // namespace

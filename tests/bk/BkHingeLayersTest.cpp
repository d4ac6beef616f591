// The object-layer hinge against the same hinge built directly in the dynamics library:
// the object layer adds no simulation of its own, so both move alike.

#include "Bk/BkHinge.h"
#include "BkHingeScene.h"
#include "BkMirrorWorld.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodJoints.h"
#include "QodWorld.h"
#include "QodcLimit.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace Bk;
using namespace BkHingeScene;

namespace {

// Each value selects one branch in both configure overloads, so a case compares like with like
// only while the two switches hold the same numbers. A new value needs a branch in each and an
// entry in the instantiation at the end.
enum Setting { kFree, kMotor, kLockSpring, kStops };

// The object layer's settings of each case.
void configure(BkHinge& hinge, Setting setting)
{
    const int c = BkHinge::kAngularCoordinate;
    switch (setting) {
    case kFree: break;
    case kMotor:
        // One force bound of 20 here stands for the pair -20 and 20 that the record's function
        // takes.
        hinge.setMotorParameters(c, -1.5, 20, 0);
        hinge.setControl(c, BkConstraint::kControlMotorized);
        break;
    case kLockSpring:
        hinge.setLockParameters(c, -0.05, 50, 8, 0.5, 0);
        hinge.setControl(c, BkConstraint::kControlLocked);
        break;
    case kStops:
        hinge.setLowerLimit(c, -0.05, 0, 0, BkConstraint::sDefaultStiffness, 0);
        hinge.setUpperLimit(c, 0.05, 0, 0, BkConstraint::sDefaultStiffness, 0);
        hinge.setLimitsActive(c, true);
        break;
    }
}

// The same settings through the dynamics library's limit functions.
void configure(QodBaseConstraint* record, Setting setting)
{
    // Limit 0 of a hinge record is the one that the object layer's angular coordinate drives.
    QodcLimit* l = QodConstraintGetIndexedLimit(record, 0);
    switch (setting) {
    case kFree: break;
    case kMotor: QodLimitSetMotor(l, -1.5, -20, 20); break;
    case kLockSpring:
        QodLimitSetLockParameters(l, -0.05, -50, 50);
        QodLimitSetLockSpring(l, 8, 0.5);
        QodLimitActivateLock(l, 1);
        break;
    case kStops:
        QodSingleLimitSetStop(QodLimitGetLowerLimit(l), -0.05);
        QodSingleLimitSetStop(QodLimitGetUpperLimit(l), 0.05);
        QodLimitActivateLimits(l, 1);
        break;
    }
}

class BkHingeLayers : public ::testing::TestWithParam<Setting> {
protected:
    // The frame is shared by the whole program, so it is released on both sides of a case to keep
    // one case's universe out of the next.
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }
};

} // namespace

TEST_P(BkHingeLayers, ObjectLayerMatchesTheDynamicsLibrary)
{
    BkFrame* frame = BkFrame::instance();
    BkUniverse& universe = frame->getUniverse();
    const BkVector3 pivot(0, 0, 2), axis(0, 1, 0);
    // The bar starts 0.1 rad from hanging, so gravity moves it even in the free case. The hinge's
    // coordinate is 0 in this starting pose, so the stops at -0.05 and 0.05 lie either side of 0.1
    // rad, not of the vertical.
    BkPart* bar = newBar(universe, hangingCentre(pivot, 0.1), axis, 0.1);
    BkHinge* hinge = new BkHinge(bar, nullptr, pivot.v, axis.v);
    universe.addConstraint(hinge);
    configure(*hinge, GetParam());
    if (GetParam() == kLockSpring) {
        EXPECT_EQ(QodConstraintGetIndexedLimit(hinge->getQoConstraint(), 0)->currentControlState,
                  kQodConstraintControlLockActive)
            << "locked (2 here) is the record's lock state (1)";
    }

    // The same scene in a world of its own, with the universe world's settings.
    QodWorld* world = BkMirrorWorld::create(universe);
    QodBody* body = BkMirrorWorld::copyBody(world, bar);

    QodBaseConstraint* record = QodHingeCreate(world);
    QodConstraintSetBody(record, 0, body);
    BkVector3 primary, secondary;
    // The secondary axis is taken from the finished hinge, so that both records measure their
    // angle from the same direction.
    hinge->getPartAttachmentAxes(0, primary.v, secondary.v);
    // Slot 1 has no body, as the hinge was made with a null second part, but it still needs the
    // axes and the pivot for the world's side of the joint.
    for (int slot = 0; slot < 2; ++slot) {
        QodConstraintBodySetAxes(record, slot, axis[0], axis[1], axis[2], secondary[0], secondary[1], secondary[2]);
        QodConstraintBodySetPosition(record, slot, pivot[0], pivot[1], pivot[2]);
    }
    configure(record, GetParam());
    QodConstraintSetNeedKinematicUpdate(record, hinge->getQoConstraint()->head.needKinematicUpdate);
    QodConstraintEnable(record);

    BkMirrorWorld::expectStepsAlike(frame, world, bar, body, 600);
    // Two bars that both stood still would also agree, so this rules out an empty match.
    EXPECT_GT(fabs(swingAngle(bar) - 0.1), 1e-3) << "the bar moved";
    QodWorldDestroy(world);
}

INSTANTIATE_TEST_SUITE_P(Settings, BkHingeLayers, ::testing::Values(kFree, kMotor, kLockSpring, kStops));

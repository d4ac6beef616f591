// Joints of the object layer against the same joints built directly in the dynamics library:
// the classes add no simulation of their own, so both move alike.

#include "Bk/BkBallAndSocket.h"
#include "Bk/BkConeConstraint.h"
#include "Bk/BkCylindrical.h"
#include "Bk/BkPrismatic.h"
#include "BkJointScene.h"
#include "BkMirrorWorld.h"
#include "QodBaseConstraint.h"
#include "QodJoints.h"

#include <math.h>

#include <vector>

using namespace Bk;

namespace {

enum Kind { kPrismatic, kCylindrical, kBallAndCone };

class BkJointLayers : public BkJointScene, public ::testing::WithParamInterface<Kind> {};

// The record of the same kind in the mirror world, joining body to the world with the
// object-layer joint's world frames.
QodBaseConstraint* mirror(QodWorld* world, QodBody* body, const BkConstraint& joint,
                          QodBaseConstraint* (*create)(QodWorld*))
{
    QodBaseConstraint* record = create(world);
    QodConstraintSetBody(record, 0, body);
    for (int slot = 0; slot < 2; ++slot) {
        BkVector3 p, primary, secondary;
        joint.getPartAttachmentPosition(slot, p.v);
        joint.getPartAttachmentAxes(slot, primary.v, secondary.v);
        QodConstraintBodySetAxes(record, slot, primary[0], primary[1], primary[2], secondary[0], secondary[1],
                                 secondary[2]);
        QodConstraintBodySetPosition(record, slot, p[0], p[1], p[2]);
    }
    QodConstraintEnable(record);
    return record;
}

} // namespace

TEST_P(BkJointLayers, ObjectLayerMatchesTheDynamicsLibrary)
{
    const BkVector3 origin(0, 0, 0), slope(cos(M_PI / 6), 0, sin(M_PI / 6)), pivot(0, 0, 2), down(0, 0, -1);
    BkPart* part = nullptr;
    std::vector<BkConstraint*> joints;
    switch (GetParam()) {
    case kPrismatic:
        part = body(1, BkVector3(0.1, 0.2, 0.3), origin);
        joints.push_back(new BkPrismatic(part, nullptr, origin.v, slope.v));
        break;
    case kCylindrical:
        part = body(1, BkVector3(0.1, 0.1, 0.1), origin);
        part->setAngularVelocity(slope * 3);
        joints.push_back(new BkCylindrical(part, nullptr, origin.v, slope.v));
        break;
    case kBallAndCone: {
        part = body(1, BkVector3(1e-3, 1e-3, 1e-3), pivot + down);
        part->setAngularVelocity(0, 2, 0);
        part->setLinearVelocity(BkVector3(0, 2, 0).cross(down));
        joints.push_back(new BkBallAndSocket(part, nullptr, pivot.v, nullptr));
        BkConeConstraint* cone = new BkConeConstraint(part, nullptr, down.v, down.v);
        cone->setHalfAngle(0.3);
        joints.push_back(cone);
        break;
    }
    }
    for (BkConstraint* j : joints) {
        universe->addConstraint(j);
    }

    QodWorld* world = BkMirrorWorld::create(*universe);
    QodBody* copy = BkMirrorWorld::copyBody(world, part);
    switch (GetParam()) {
    case kPrismatic: mirror(world, copy, *joints[0], QodPrismaticCreate); break;
    case kCylindrical: mirror(world, copy, *joints[0], QodCylindricalCreate); break;
    case kBallAndCone:
        mirror(world, copy, *joints[0], QodBSJointCreate);
        QodConeLimitSetConeHalfAngle(mirror(world, copy, *joints[1], QodConeLimitCreate), 0.3);
        break;
    }

    const BkVector3 start = part->getPosition();
    BkMirrorWorld::expectStepsAlike(frame, world, part, copy, 600);
    EXPECT_GT((part->getPosition() - start).length(), 1e-2) << "the part moved";
    QodWorldDestroy(world);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BkJointLayers, ::testing::Values(kPrismatic, kCylindrical, kBallAndCone));

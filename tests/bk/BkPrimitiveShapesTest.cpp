// The primitive and cavity shapes: accessors, face flags, skins, clones and fits.

#include "Bk/BkBox.h"
#include "Bk/BkBoxHole.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkCylinderHole.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSmartPtr.h"
#include "Bk/BkSphere.h"
#include "Bk/BkSphereHole.h"
#include "QocBoxHole.h"
#include "QocCylinder.h"
#include "QocCylinderHole.h"

#include "BkGeometryTestUtil.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

using namespace Bk;
using BkGeometryTest::kPi;

namespace {

// Copies all three sizes and picks one. The index is not checked, so i must be 0, 1 or 2.
BkReal dimension(const BkBox& box, int i)
{
    double d[3];
    box.getDimensions(d);
    return d[i];
}

// Reads the bits from the collision record itself, so the setter is checked against what is stored
// and not merely against its own getter.
QoU32 flags(const BkBoxHole& hole) { return QocBoxHoleGetFlags(hole.getQocGeometry()); }

QoU32 flags(const BkCylinderHole& hole) { return QocCylinderHoleGetFlags(hole.getQocGeometry()); }

std::vector<bool> faces(const BkBoxHole& hole, int axis)
{
    // Both start as true, so a getter that leaves its outputs unwritten shows as {true, true}. The
    // out-of-range axes below expect {false, false}, which the getter must therefore write itself.
    bool positive = true, negative = true;
    hole.getFaceRemoved(axis, &positive, &negative);
    return {positive, negative};
}

std::vector<bool> faces(const BkCylinderHole& hole)
{
    // Preset to true for the same reason as in the box version; a cylinder has only its two ends,
    // so there is no axis to pass.
    bool positive = true, negative = true;
    hole.getFaceRemoved(&positive, &negative);
    return {positive, negative};
}

} // namespace

TEST(BkPrimitiveShapes, BoxDimensionsAreFullSizes)
{
    BkBox box(1, 2, 3);
    double d[3];
    box.getDimensions(d);
    BkGeometryTest::expectVectorNear(BkVector3(d), BkVector3(1, 2, 3), 0.0);
    const double e[3] = {4, 5, 6};
    BkBox fromArray(e);
    EXPECT_EQ(dimension(fromArray, 2), 6.0);
    // The sizes change before the sphere is measured, so the radius must follow the new box: 0.5 ·
    // sqrt(194), about 6.96, and not the value for 1, 2, 3.
    box.setDimensions(BkVector3(7, 8, 9));
    EXPECT_EQ(dimension(box, 0), 7.0);
    EXPECT_EQ(dimension(box, 1), 8.0);
    // The half extents bound the box: its sphere passes through a corner.
    EXPECT_NEAR(box.getBoundingSphereRadius(), 0.5 * sqrt(49.0 + 64.0 + 81.0), 1e-12);
}

TEST(BkPrimitiveShapes, SphereRadius)
{
    BkSphere sphere(0.3);
    EXPECT_EQ(sphere.getRadius(), 0.3);
    // Only the first component counts for a sphere and it is the radius, not a diameter. The nines
    // would show up if another component were read.
    sphere.setDimensions(BkVector3(0.6, 9, 9));
    EXPECT_EQ(sphere.getRadius(), 0.6);
}

TEST(BkPrimitiveShapes, CapsuleLengthIsBetweenTheSphereCentres)
{
    BkCapsule capsule(0.5, 2);
    EXPECT_EQ(capsule.getLength(), 2.0);
    EXPECT_EQ(capsule.getRadius(), 0.5);
    // The vector is read as radius, then length; the third component is ignored. The bounding
    // radius below becomes 4 / 2 + 0.25 = 2.25.
    capsule.setDimensions(BkVector3(0.25, 4, 9));
    EXPECT_EQ(capsule.getRadius(), 0.25);
    EXPECT_EQ(capsule.getLength(), 4.0);
    // Its farthest point lies on an end sphere: half the length plus the radius.
    EXPECT_NEAR(capsule.getBoundingSphereRadius(), 4.0 / 2 + 0.25, 1e-12);
}

TEST(BkPrimitiveShapes, CylinderEdgeSettings)
{
    BkCylinder cylinder(0.5, 2);
    // The default is a float constant widened to double. An exact comparison with the double 0.997
    // would fail, because the two round differently.
    EXPECT_EQ(cylinder.getMaxEdgeCosForEdgeContact(), static_cast<double>(0.997f));
    EXPECT_TRUE(cylinder.getCullContactAtFlatEdge());
    EXPECT_EQ(cylinder.getHeight(), 2.0);
    cylinder.setCullContactAtFlatEdge(false);
    EXPECT_FALSE(cylinder.getCullContactAtFlatEdge());
    // The setting is also checked in the collision record, where it is stored as 0 or 1.
    EXPECT_EQ(reinterpret_cast<QocCylinder*>(cylinder.getQocGeometry())->mCullContactAtFlatEdge, 0);
    cylinder.setCullContactAtFlatEdge(true);
    EXPECT_EQ(reinterpret_cast<QocCylinder*>(cylinder.getQocGeometry())->mCullContactAtFlatEdge, 1);
    cylinder.setMaxEdgeCosForEdgeContact(0.5);
    EXPECT_EQ(cylinder.getMaxEdgeCosForEdgeContact(), 0.5);
    // Radius, then full height; the third component is ignored.
    cylinder.setDimensions(BkVector3(1, 3, 9));
    EXPECT_EQ(cylinder.getRadius(), 1.0);
    EXPECT_EQ(cylinder.getHeight(), 3.0);
}

TEST(BkPrimitiveShapes, BoxHoleFaceFlags)
{
    BkBoxHole hole(1, 2, 3);
    EXPECT_EQ(flags(hole), 0u);
    // Each axis owns two bits: bit axis for its positive face and bit axis + 3 for its negative
    // one. Axis 0 positive gives 1, axis 2 negative gives 1 << 5 = 32, together 33.
    hole.setFaceRemoved(0, true, false);
    hole.setFaceRemoved(2, false, true);
    EXPECT_EQ(flags(hole), (1u << 0) | (1u << (2 + 3)));
    EXPECT_EQ(flags(hole), 33u);
    EXPECT_EQ(faces(hole, 0), (std::vector<bool>{true, false}));
    EXPECT_EQ(faces(hole, 2), (std::vector<bool>{false, true}));
    EXPECT_EQ(faces(hole, 1), (std::vector<bool>{false, false}));
    // A call sets both faces of its axis to the given values, so false clears a bit that was set.
    // Axis 2 keeps its own: 33 becomes 32.
    hole.setFaceRemoved(0, false, false);
    EXPECT_EQ(flags(hole), 32u);
}

TEST(BkPrimitiveShapes, BoxHoleAxesOutsideZeroToTwoChangeNothing)
{
    BkBoxHole hole(1, 2, 3);
    // Starts from bits 1 and 4, the value 18, so both an added bit and a cleared one would be
    // noticed.
    hole.setFaceRemoved(1, true, true);
    const QoU32 before = flags(hole);
    // Unchecked, axis 3 would set bit 3, which is the negative face of axis 0. For 29 the second
    // shift, 29 + 3, reaches the 32-bit width, and shifting by that much or by a negative count is
    // undefined in C++, so the range test has to come before the shift.
    for (int axis : {-1, 3, 5, 28, 29, 31, 32, -1000}) {
        hole.setFaceRemoved(axis, true, true);
        EXPECT_EQ(flags(hole), before) << axis;
        EXPECT_EQ(faces(hole, axis), (std::vector<bool>{false, false})) << axis;
    }
}

TEST(BkPrimitiveShapes, CylinderHoleFaceFlags)
{
    BkCylinderHole hole(0.5, 2);
    // The positive end is bit 0 and the negative end bit 1, so (false, true) gives 2 and both ends
    // give 3.
    hole.setFaceRemoved(false, true);
    EXPECT_EQ(flags(hole), static_cast<QoU32>(QocCylinderHoleFlagZn));
    EXPECT_EQ(flags(hole), 2u);
    EXPECT_EQ(faces(hole), (std::vector<bool>{false, true}));
    hole.setFaceRemoved(true, true);
    EXPECT_EQ(flags(hole), 3u);
    // Goes from 3 to 1: the call replaces both bits, so the negative end is closed again.
    hole.setFaceRemoved(true, false);
    EXPECT_EQ(flags(hole), 1u);
    EXPECT_EQ(faces(hole), (std::vector<bool>{true, false}));
}

TEST(BkPrimitiveShapes, CavityDimensions)
{
    BkBoxHole box(1, 2, 3);
    // All values differ from the constructor's, so a setter that does nothing fails.
    box.setDimensions(BkVector3(4, 5, 6));
    double d[3];
    box.getDimensions(d);
    BkGeometryTest::expectVectorNear(BkVector3(d), BkVector3(4, 5, 6), 0.0);
    BkSphereHole sphere(1);
    sphere.setRadius(2);
    EXPECT_EQ(sphere.getRadius(), 2.0);
    BkCylinderHole cylinder(0.5, 2);
    cylinder.setDimensions(BkVector3(0.75, 3, 9));
    EXPECT_EQ(cylinder.getRadius(), 0.75);
    EXPECT_EQ(cylinder.getHeight(), 3.0);
}

TEST(BkPrimitiveShapes, SkinsRoundTripInTheRecordsHeader)
{
    BkBoxHole box(1, 1, 1);
    BkSphereHole sphere(1);
    BkCylinderHole cylinder(1, 1);
    // Each shape gets its own thickness, so a value shared between them or stored in the wrong
    // record would show. The wrapper's getter and the record must both return it exactly.
    box.setSkinThickness(0.01);
    sphere.setSkinThickness(0.02);
    cylinder.setSkinThickness(0.03);
    EXPECT_EQ(box.getSkinThickness(), 0.01);
    EXPECT_EQ(sphere.getSkinThickness(), 0.02);
    EXPECT_EQ(cylinder.getSkinThickness(), 0.03);
    EXPECT_EQ(box.getQocGeometry()->mSkin, 0.01);
    EXPECT_EQ(sphere.getQocGeometry()->mSkin, 0.02);
    EXPECT_EQ(cylinder.getQocGeometry()->mSkin, 0.03);
}

TEST(BkPrimitiveShapes, PlaneNormalAndHeightUnderAPlacement)
{
    BkPlane plane;
    // A quarter turn about x takes the plane's +z normal to -y.
    const BkTransform tm = BkGeometryTest::turn(BkVector3(1, 0, 0), kPi / 2, BkVector3(0, 5, 0));
    double normal[3];
    plane.getNormal(tm.m, normal);
    // The tolerance is zero because the normal is the placement's third axis itself, not a value
    // computed again.
    BkGeometryTest::expectVectorNear(BkVector3(normal), tm.axis(2), 0.0);
    const double point[3] = {3, 2, 7};
    double distance = 0;
    plane.getDistanceToPoint(tm.m, point, &distance);
    // By hand: the point minus the origin (0, 5, 0) is (3, -3, 7), and along the normal -y that
    // gives +3. Distances are positive on the side the normal points to.
    EXPECT_NEAR(distance, (BkVector3(point) - tm.t()).dot(tm.axis(2)), 1e-12);
}

// A clone is a new shape of the current dimensions, except the plane, which is shared;
// the cylinder's clone takes the constructor's edge settings and a cavity's clone opens no
// face and keeps the default skin.
TEST(BkPrimitiveShapes, CloneRules)
{
    BkSmartPtr<BkBox> box(new BkBox(1, 2, 3));
    // Resized after construction, so the clone's 6 can only come from the current sizes; the
    // constructor's would give 3.
    box->setDimensions(4, 5, 6);
    BkSmartPtr<BkGeometry> boxClone(box->clone());
    ASSERT_NE(boxClone.get(), box.get());
    EXPECT_STREQ(boxClone->getClassName(), "BkBox");
    EXPECT_EQ(dimension(*static_cast<BkBox*>(boxClone.get()), 2), 6.0);
    // The clone owns a separate collision record, so resizing one shape cannot change the other.
    EXPECT_NE(boxClone->getQocGeometry(), box->getQocGeometry());

    BkSmartPtr<BkCylinder> cylinder(new BkCylinder(0.5, 2));
    // Both edge settings are moved off their defaults first; otherwise a clone that copied them
    // would look the same as one that starts afresh.
    cylinder->setMaxEdgeCosForEdgeContact(0.25);
    cylinder->setCullContactAtFlatEdge(false);
    cylinder->setHeight(3);
    BkSmartPtr<BkGeometry> cylinderClone(cylinder->clone());
    const BkCylinder* c = static_cast<BkCylinder*>(cylinderClone.get());
    EXPECT_EQ(c->getHeight(), 3.0);
    EXPECT_EQ(c->getRadius(), 0.5);
    EXPECT_EQ(c->getMaxEdgeCosForEdgeContact(), static_cast<double>(0.997f));
    EXPECT_TRUE(c->getCullContactAtFlatEdge());

    BkSmartPtr<BkSphere> sphere(new BkSphere(0.3));
    BkSmartPtr<BkGeometry> sphereClone(sphere->clone());
    EXPECT_EQ(static_cast<BkSphere*>(sphereClone.get())->getRadius(), 0.3);
    BkSmartPtr<BkCapsule> capsule(new BkCapsule(0.3, 1.5));
    BkSmartPtr<BkGeometry> capsuleClone(capsule->clone());
    EXPECT_EQ(static_cast<BkCapsule*>(capsuleClone.get())->getLength(), 1.5);

    BkSmartPtr<BkPlane> plane(new BkPlane);
    // The plane hands back its own pointer, so callers of clone() must not assume that the result
    // can be changed independently.
    EXPECT_EQ(plane->clone(), plane.get());

    BkSmartPtr<BkBoxHole> boxHole(new BkBoxHole(1, 2, 3));
    // Read before the skin is changed. The cylinder and sphere cavities are compared with the same
    // value below, so the three cavity shapes must share one default.
    const double defaultSkin = boxHole->getSkinThickness();
    boxHole->setFaceRemoved(1, true, true);
    boxHole->setSkinThickness(0.5);
    BkSmartPtr<BkGeometry> boxHoleClone(boxHole->clone());
    const BkBoxHole* bh = static_cast<BkBoxHole*>(boxHoleClone.get());
    EXPECT_EQ(flags(*bh), 0u);
    EXPECT_EQ(bh->getSkinThickness(), defaultSkin);
    double d[3];
    bh->getDimensions(d);
    BkGeometryTest::expectVectorNear(BkVector3(d), BkVector3(1, 2, 3), 0.0);

    BkSmartPtr<BkCylinderHole> cylinderHole(new BkCylinderHole(0.5, 2));
    cylinderHole->setFaceRemoved(true, true);
    cylinderHole->setSkinThickness(0.5);
    // Height changes while faces and skin are set too, so one clone shows both sides of the rule:
    // the size is carried over, the rest is not.
    cylinderHole->setHeight(4);
    BkSmartPtr<BkGeometry> cylinderHoleClone(cylinderHole->clone());
    const BkCylinderHole* ch = static_cast<BkCylinderHole*>(cylinderHoleClone.get());
    EXPECT_EQ(flags(*ch), 0u);
    EXPECT_EQ(ch->getSkinThickness(), defaultSkin);
    EXPECT_EQ(ch->getHeight(), 4.0);

    BkSmartPtr<BkSphereHole> sphereHole(new BkSphereHole(1));
    sphereHole->setSkinThickness(0.5);
    sphereHole->setRadius(2);
    BkSmartPtr<BkGeometry> sphereHoleClone(sphereHole->clone());
    EXPECT_EQ(static_cast<BkSphereHole*>(sphereHoleClone.get())->getRadius(), 2.0);
    EXPECT_EQ(static_cast<BkSphereHole*>(sphereHoleClone.get())->getSkinThickness(), defaultSkin);
}

// Fits in both forms: cavities do nothing silently, the plane warns as the shape base does,
// and the solid shapes size and place themselves around the points.
TEST(BkPrimitiveShapes, SmallestEnclosingFits)
{
    struct Case {
        const char* name;
        // A factory rather than a finished shape, so each case builds its own object and the smart
        // pointer in the loop owns it.
        std::function<BkGeometry*()> make;
        const char* warning; // null: silent
    } cases[] = {
        {"box hole", [] { return new BkBoxHole(1, 2, 3); }, nullptr},
        {"sphere hole", [] { return new BkSphereHole(1); }, nullptr},
        {"cylinder hole", [] { return new BkCylinderHole(1, 2); }, nullptr},
        {"plane", [] { return new BkPlane; }, "BkGeometry::computeSmallestEnclosing: not implemented.\n"},
    };
    BkArray<BkVector3> points;
    points.push_back(BkVector3(10, 0, 0));
    points.push_back(BkVector3(-10, 3, 0));
    points.push_back(BkVector3(0, 0, 7));
    const BkTransform placed = BkGeometryTest::turn(BkVector3(0, 1, 0), 0.3, BkVector3(1, 2, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BkSmartPtr<BkGeometry> shape(c.make());
        shape->getVolume();
        // Kept to show after both calls that the shape was not resized; the transform is compared
        // in the same way.
        const double radius = shape->getBoundingSphereRadius();
        BkTransform tm = placed;
        // A new capture for each shape, so the message counts start at zero.
        MessageCapture capture;
        shape->computeSmallestEnclosing(points, &tm, BkGeometry::kNoAxis, false);
        shape->computeSmallestEnclosing(points.begin(), points.size(), &tm, BkGeometry::kAllAxes, true);
        BkGeometryTest::expectTransformNear(tm, placed, 0.0);
        EXPECT_EQ(shape->getBoundingSphereRadius(), radius);
        if (!c.warning) {
            EXPECT_TRUE(capture.warnings.empty());
            continue;
        }
        // One warning for each form of the call. The size must be certain before the texts are
        // compared, since an empty list would pass the loop unnoticed.
        ASSERT_EQ(capture.warnings.size(), 2u);
        for (const MessageCapture::Message& m : capture.warnings) {
            EXPECT_EQ(m.text, c.warning);
            EXPECT_EQ(m.level, 0);
        }
    }
    // The solid shapes, in both forms: every point inside (within 1e-9 of the surface; the
    // bounding sphere about the fitted centre holds them), the frame rigid, no message.
    const std::function<BkGeometry*()> solids[] = {[] { return new BkBox(1, 2, 3); }, [] { return new BkSphere(1); },
                                                   [] { return new BkCapsule(1, 2); },
                                                   [] { return new BkCylinder(1, 2); }};
    for (const auto& make : solids) {
        for (bool arrayForm : {false, true}) {
            BkSmartPtr<BkGeometry> shape(make());
            SCOPED_TRACE(shape->getClassName());
            // Starts from a turned and shifted frame, so the fit has to replace the placement and
            // cannot rely on an identity.
            BkTransform tm = placed;
            MessageCapture capture;
            // Reseeded before each fit, so a fit that draws from rand() gets the same sequence in
            // both forms and in every run.
            srand(3);
            if (arrayForm)
                shape->computeSmallestEnclosing(points, &tm, BkGeometry::kNoAxis, false);
            else
                shape->computeSmallestEnclosing(points.begin(), points.size(), &tm, BkGeometry::kNoAxis, false);
            EXPECT_TRUE(capture.warnings.empty());
            EXPECT_TRUE(tm.isValid());
            const double r = shape->getBoundingSphereRadius();
            for (const BkVector3& p : points)
                EXPECT_LE((p - tm.t()).norm(), r + 1e-9);
            // The first two points are 20 apart in x alone, about 20.2 in all, so no sphere
            // holding both can have a radius below 10. This keeps the check above from passing
            // with a wrong centre and a tiny radius.
            EXPECT_GE(r, 10.0 - 1e-9) << "two points 20 apart";
        }
    }
}

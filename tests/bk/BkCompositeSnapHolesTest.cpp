// Snapping the cavities of a composite to the box and cylinder solids that hold them.

#include "Bk/BkBox.h"
#include "Bk/BkBoxHole.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkCylinderHole.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace Bk;

namespace {

const double kNinety = 0.9f; // the rules' single-precision fraction

enum Solid { kBoxSolid, kCylinderSolid };
enum Hole { kBoxHole, kCylinderHole };

struct SnapCase {
    const char* name;
    Solid solid; // a 2 × 2 × 2 box, or a cylinder of radius 1 and height 2
    Hole hole;   // box dims (dx, dy, dz), or cylinder (radius, height, -)
    double dims[3];
    BkVector3 axis;     // turn of the hole about this axis by |axis| radians
    BkVector3 at;       // hole origin
    double wantDims[3]; // box hole dims, or (radius, height, -)
    BkVector3 wantAt;
    BkVector3 wantZ; // the hole's z axis afterwards
};

const double r45 = 0.7853981633974483;
const double cut = (0.9f * 1.0 - 0.2) / sqrt(0.5 * 0.5 + 0.6 * 0.6); // 0.9·r − hr over |p|

const SnapCase kCases[] = {
    // Turned 45° about z, the cross-section well inside: the turn stays, the depth snaps to the top.
    {"turned45",
     kBoxSolid,
     kBoxHole,
     {0.4, 0.4, 0.6},
     {0, 0, r45},
     {0, 0, 0.3},
     {0.4, 0.4, 0.6},
     {0, 0, 1 - 0.3},
     {0, 0, 1}},
    // Over 90 % along z: a through hole as long as the solid, centred on that axis.
    {"through", kBoxSolid, kBoxHole, {0.5, 0.5, 1.9}, {0, 0, 0}, {0.1, 0, 0.05}, {0.5, 0.5, 2}, {0.1, 0, 0}, {0, 0, 1}},
    // A second axis over 90 % is cut to 90 % and centred.
    {"twoAxes",
     kBoxSolid,
     kBoxHole,
     {1.95, 0.5, 1.9},
     {0, 0, 0},
     {0, 0.2, 0.05},
     {2, 0.5, 2 * kNinety},
     {0, 0.2, 0},
     {0, 0, 1}},
    // A small hole near the top face becomes a pocket flush with it.
    {"pocket",
     kBoxSolid,
     kBoxHole,
     {0.4, 0.4, 0.4},
     {0, 0, 0},
     {0.1, 0.2, 0.7},
     {0.4, 0.4, 0.4},
     {0.1, 0.2, 0.8},
     {0, 0, 1}},
    // A cylinder hole along x in the box: its end on the +x face, the rest kept within 90 %.
    {"cylinderInBox",
     kBoxSolid,
     kCylinderHole,
     {0.2, 0.6, 0},
     {0, 1.5707963267948966, 0},
     {0.2, 0.5, 0.85},
     {0.2, 0.6, 0},
     {1 - 0.3, 0.5, kNinety - 0.2},
     {1, 0, 0}},
    // A box hole in the cylinder: its end on the bottom face.
    {"boxInCylinder",
     kCylinderSolid,
     kBoxHole,
     {0.4, 0.4, 0.6},
     {0, 0, 0},
     {0.1, 0, -0.2},
     {0.4, 0.4, 0.6},
     {0.1, 0, 0.3 - 1},
     {0, 0, 1}},
    // A tilted cylinder hole in the cylinder turns parallel, its radial offset cut to 0.9·r − hr.
    {"tiltedCylinder",
     kCylinderSolid,
     kCylinderHole,
     {0.2, 0.6, 0},
     {0.3, 0, 0},
     {0.5, 0.6, 0.1},
     {0.2, 0.6, 0},
     {0.5 * cut, 0.6 * cut, 1 - 0.3},
     {0, 0, 1}},
    // Outside every solid: unchanged.
    {"outside", kBoxSolid, kBoxHole, {0.4, 0.4, 0.4}, {0, 0, 0.2}, {5, 0, 0}, {0.4, 0.4, 0.4}, {5, 0, 0}, {0, 0, 1}},
};

TEST(BkCompositeSnapHoles, Rules)
{
    for (const SnapCase& c : kCases) {
        BkCompositeCollisionGeometry composite;
        composite.addCollisionGeometry(new BkCollisionGeometry(
            c.solid == kBoxSolid ? static_cast<BkGeometry*>(new BkBox(2, 2, 2)) : new BkCylinder(1, 2)));
        BkGeometry* shape = c.hole == kBoxHole ? static_cast<BkGeometry*>(new BkBoxHole(c.dims))
                                               : new BkCylinderHole(c.dims[0], c.dims[1]);
        BkCollisionGeometry* hole = new BkCollisionGeometry(shape);
        BkTransform t;
        if (c.axis.length() > 0)
            t.rotateSelf(c.axis, 1.0);
        t.setTranslation(c.at);
        hole->setTransformRelative(t);
        composite.addCollisionGeometry(hole);
        composite.snapHoleSurfaces();

        const BkTransform& after = hole->getTransformAbsolute();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(c.wantAt[k], after(3, k), 1e-6) << c.name << " origin " << k;
            EXPECT_NEAR(c.wantZ[k], after(2, k), 1e-6) << c.name << " z axis " << k;
        }
        if (c.hole == kBoxHole) {
            double d[3];
            static_cast<BkBoxHole*>(shape)->getDimensions(d);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(c.wantDims[k], d[k], 1e-6) << c.name << " dims " << k;
        } else {
            EXPECT_NEAR(c.wantDims[0], static_cast<BkCylinderHole*>(shape)->getRadius(), 1e-6) << c.name;
            EXPECT_NEAR(c.wantDims[1], static_cast<BkCylinderHole*>(shape)->getHeight(), 1e-6) << c.name;
        }
    }
}

TEST(BkCompositeSnapHoles, TurnAboutTheAxisIsKept)
{
    BkCompositeCollisionGeometry composite;
    composite.addCollisionGeometry(new BkCollisionGeometry(new BkBox(2, 2, 2)));
    BkCollisionGeometry* hole = new BkCollisionGeometry(new BkBoxHole(0.4, 0.4, 0.6));
    BkTransform t;
    t.rotateSelf(BkVector3(0, 0, r45), 1.0);
    hole->setTransformRelative(t);
    composite.addCollisionGeometry(hole);
    composite.snapHoleSurfaces();
    EXPECT_NEAR(cos(r45), hole->getTransformAbsolute()(0, 0), 1e-12);
    EXPECT_NEAR(sin(r45), fabs(hole->getTransformAbsolute()(0, 1)), 1e-12);
}

TEST(BkCompositeSnapHoles, EmptyComposite)
{
    BkCompositeCollisionGeometry composite;
    BkTransform t;
    t.setTranslation(1, 2, 3);
    composite.setTransformRelative(t);
    composite.snapHoleSurfaces();
    EXPECT_EQ(2.0, composite.getTransformAbsolute()(3, 1));
}

} // namespace

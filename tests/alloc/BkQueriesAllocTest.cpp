/*
 * Runs a single ray, an array of eight rays and a point elevation query 50 times over five static
 * boxes and a height field, and counts the allocations. The frame is never stepped, so the queries
 * work on the parts just as they were placed. The array query has one uncounted run first.
 */
#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkElevation.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkLineSegIntersect.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

// The ray queries and the point elevation over boxes and a height field allocate nothing.
TEST(BkQueriesAlloc, RaysAndPointElevationAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    const Bk::BkPart* parts[6];
    for (int i = 0; i < 5; ++i) {
        Bk::BkPart* p = new Bk::BkPart(1.0);
        p->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        p->setControl(Bk::BkPart::kControlStatic);
        p->setPosition(2.0 * i, 0, 0);
        u.addPart(p);
        parts[i] = p;
    }
    Bk::BkPart* ground = new Bk::BkPart(1.0);
    ground->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkHeightField(16, 16, 1, 1, -1.0)));
    ground->setControl(Bk::BkPart::kControlStatic);
    u.addPart(ground);
    parts[5] = ground;
    double orig[8][3], dest[8][3];
    for (int k = 0; k < 8; ++k) {
        // Vertical rays at x = 0 to 7. The boxes sit at x = 0, 2, 4, 6 and 8 and are 1 wide, so
        // even rays meet a box and odd ones pass through the gaps.
        orig[k][0] = dest[k][0] = k;
        orig[k][1] = dest[k][1] = 0;
        orig[k][2] = 5;
        dest[k][2] = -5;
    }
    Bk::BkLineSegIntersectResult results[8];
    Bk::BkLineSegIntersectResult one;
    double pos[3] = {0.2, 0.1, 0}, n[3];
    Bk::BkLineSegArrayIntersect(&u, orig, dest, 8, false, results, nullptr);
    sAllocations = 0;
    sCounting = true;
    for (int rep = 0; rep < 50; ++rep) {
        // At height 0 this segment runs lengthwise through the whole row of boxes.
        Bk::BkLineSegIntersect(&u, Bk::BkVector3(-3, 0, 0), Bk::BkVector3(20, 0, 0), false, &one, nullptr);
        Bk::BkLineSegArrayIntersect(&u, orig, dest, 8, false, results, nullptr);
        Bk::BkElevation::getObjectListPositionElevation(pos, 2, parts, 6, n);
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    // The point (0.2, 0.1, 0) lies inside the box at the origin, whose top face is at 0.5, so the
    // elevation is 0.5.
    EXPECT_NEAR(0.5, Bk::BkElevation::getObjectListPositionElevation(pos, 2, parts, 6, n), 1e-12);
    Bk::BkFrame::release();
}

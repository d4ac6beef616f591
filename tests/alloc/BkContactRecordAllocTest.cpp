#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkFrame.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSphere.h"
#include "Bk/BkUniverse.h"

// A ball bouncing on the ground loses its contact at every rebound and gets a new contact
// record at every impact. Once the first impact has sized the pools, taking those records
// anew (each with its own copy of the named pair's contact material) allocates nothing.
TEST(BkContactRecordAlloc, ContactsThatComeAndGoAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& u = frame->getUniverse();
    u.setAutoSleep(false);
    Bk::BkPart* ground = new Bk::BkPart(0);
    Bk::BkCollisionGeometry* plane = new Bk::BkCollisionGeometry(new Bk::BkPlane());
    ground->addCollisionGeometry(plane);
    ground->setControl(Bk::BkPart::kControlStatic);
    u.addPart(ground);
    Bk::BkPart* ball = new Bk::BkPart(1);
    Bk::BkCollisionGeometry* sphere = new Bk::BkCollisionGeometry(new Bk::BkSphere(0.2));
    ball->addCollisionGeometry(sphere);
    ball->setPosition(0, 0, 0.7);
    u.addPart(ball);

    Bk::BkMaterialTable* table = u.getMaterialTable();
    Bk::BkMaterial* rubber = table->registerMaterial("rubber");
    Bk::BkMaterial* floor = table->registerMaterial("floor");
    sphere->setMaterial(rubber);
    plane->setMaterial(floor);
    Bk::BkContactMaterial* cm = table->getContactMaterial(rubber, floor);
    cm->setRestitution(0.8);
    cm->setRestitutionThreshold(0.1);

    // A fall of 0.5 m lasts sqrt(2·0.5/g) = 0.32 s (19 steps), the first rebound's flight
    // 2·e·sqrt(2·g·0.5)/g = 0.51 s (31 steps) and each later one e times the one before: the
    // third to sixth impacts come at about steps 74, 94, 110 and 122, and from step 130 on the
    // flights last a few steps only, until the ball comes to rest.
    for (int i = 0; i < 60; ++i)
        frame->step();
    int rebounds = 0;
    double vz = ball->getLinearVelocity().z();
    sAllocations = 0;
    sCounting = true;
    for (int i = 60; i < 126; ++i) {
        frame->step();
        const double now = ball->getLinearVelocity().z();
        rebounds += vz < 0 && now > 0;
        vz = now;
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_GE(rebounds, 3);
    Bk::BkFrame::release();
}

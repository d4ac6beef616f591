#ifndef TESTS_ALLOC_BOX_STACK_H
#define TESTS_ALLOC_BOX_STACK_H

// The ten-box stack the object-layer allocation tests step: a static ground plane and ten
// unit boxes of 1 kg at z = z0 + pitch·k in the frame's universe, sleep off.

#include "AllocCount.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkUniverse.h"

// Builds the stack; with scaledBoxFriction the default contact material gets scaled-box
// friction of 0.5 on the linear axis.
inline void addTenBoxStack(Bk::BkUniverse& u, double z0, double pitch, bool scaledBoxFriction)
{
    u.setAutoSleep(false);
    if (scaledBoxFriction) {
        Bk::BkContactMaterial* cm = u.getContactMaterial(nullptr, nullptr);
        cm->setFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinear, Bk::BkMaterialBase::kFrictionModelScaledBox);
        cm->setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, 0.5);
    }
    Bk::BkPart* ground = new Bk::BkPart(0);
    ground->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkPlane()));
    ground->setControl(Bk::BkPart::kControlStatic);
    u.addPart(ground);
    for (int k = 0; k < 10; ++k) {
        Bk::BkPart* b = new Bk::BkPart(1);
        b->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        b->setPosition(0, 0, z0 + pitch * k);
        u.addPart(b);
    }
}

// The system allocations of the frame's steps from..to (counted from 0), after stepping up
// to `from` uncounted.
inline long allocationsOverSteps(Bk::BkFrame* frame, int from, int to)
{
    for (int i = 0; i < from; ++i)
        frame->step();
    sAllocations = 0;
    sCounting = true;
    for (int i = from; i < to; ++i)
        frame->step();
    sCounting = false;
    return sAllocations.load();
}

#endif

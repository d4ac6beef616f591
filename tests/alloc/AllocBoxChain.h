#ifndef TESTS_ALLOC_BOX_CHAIN_H
#define TESTS_ALLOC_BOX_CHAIN_H

// The chain the joint allocation tests step: `count` boxes of 1 kg laid along x from the
// origin in the frame's universe, sleep off, each joined to the one before it (the first to
// the world) at their shared end by the joint makeJoint(box, previous or null, anchor) gives.

#include "Bk/BkConstraint.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"

// Answers the chain's last box.
template <class MakeJoint> Bk::BkPart* addBoxChain(Bk::BkUniverse& u, int count, MakeJoint makeJoint)
{
    u.setAutoSleep(false);
    Bk::BkPart* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        Bk::BkPart* box = new Bk::BkPart(1.0);
        const double inertia[3][3] = {{0.01, 0, 0}, {0, 0.1, 0}, {0, 0, 0.1}};
        box->setMassAndInertia(1.0, inertia);
        Bk::BkTransform tm;
        tm.setTranslation(Bk::BkVector3(i + 0.5, 0, 0));
        box->setTransform(tm);
        u.addPart(box);
        const double anchor[3] = {double(i), 0, 0};
        u.addConstraint(makeJoint(box, previous, anchor));
        previous = box;
    }
    return previous;
}

#endif

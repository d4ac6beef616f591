/*
 * Calls three friction-direction subscribers directly, without stepping the frame, on hand-made
 * contact records. Each gets both forms of argument: an input over the chain that starts at
 * records[0], and the single contact of records[1]. Everything they work on is built before
 * counting starts, and their first calls are counted too.
 */
#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkConstraintFrictionDirectionSub.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkFrame.h"
#include "Bk/BkFrictionDirectionParallelToAxisSub.h"
#include "Bk/BkFrictionDirectionPerpendicularToAxisSub.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "QodContact.h"

// The friction-direction subscribers run for every contact of their part each step: they
// set the directions of a four-contact input without system allocation.
TEST(BkFrictionDirectionSubAlloc, NotifyAllocatesNothing)
{
    Bk::BkFrame::release();
    Bk::BkUniverse& u = Bk::BkFrame::instance()->getUniverse();
    Bk::BkPart* part = new Bk::BkPart(1.0);
    u.addPart(part);
    const Bk::BkVector3 origin(0, 0, 0), axis(1, 0, 0);
    Bk::BkHinge* hinge = new Bk::BkHinge(nullptr, part, origin.v, axis.v);
    u.addConstraint(hinge);
    QodContactID records[4];
    for (int i = 0; i < 4; ++i) {
        records[i] = QodContactCreate(u.getQodWorld());
        // The normals tilt towards y from record to record, (0, 0, 1) for the first and (0, 0.3,
        // 1) for the last, so the contacts differ in direction.
        QodContactSetNormal(records[i], 0, 0.1 * i, 1);
        if (i > 0)
            QodContactSetNext(records[i - 1], records[i]);
    }
    Bk::BkFrictionDirectionPerpendicularToAxisSub perpendicular(0);
    Bk::BkFrictionDirectionParallelToAxisSub parallel(0);
    Bk::BkConstraintFrictionDirectionSub constraint(hinge, 1, 0,
                                                    Bk::FrictionDirectionSubscriber::kFrictionDirectionPerpendicular);
    Bk::FrictionDirectionSubscriber* subs[] = {&perpendicular, &parallel, &constraint};
    Bk::BkDynamicsContactInput input(records[0]);
    sAllocations = 0;
    sCounting = true;
    for (int round = 0; round < 100; ++round) {
        for (Bk::FrictionDirectionSubscriber* s : subs) {
            s->notify(part, &input);
            s->notify(part, Bk::BkDynamicsContact::fromRecord(records[1]));
        }
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    Bk::BkVector3 d;
    Bk::BkDynamicsContact::fromRecord(records[0])->getDirection(d.v);
    // The hinge subscriber comes last in subs, so its result is the one left. Perpendicular to
    // both the normal (0, 0, 1) and the hinge axis (1, 0, 0) is the y axis, hence d[1] = 1.
    EXPECT_NEAR(d[1], 1, 1e-12) << "the last subscriber set the direction";
    // The test created these records itself and returns them before the frame is released.
    for (QodContactID c : records)
        QodContactDestroy(c);
    Bk::BkFrame::release();
}

// The friction-direction subscribers on hand-made contacts.

#include "Bk/BkConstraintFrictionDirectionSub.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkFrame.h"
#include "Bk/BkFrictionDirectionParallelToAxisSub.h"
#include "Bk/BkFrictionDirectionPerpendicularToAxisSub.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPart.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"
#include "MessageCapture.h"
#include "QodContact.h"

#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <memory>

using namespace Bk;

namespace {

// Supplies a universe with one part of mass 1 and two contact records that no collision produced,
// so each test chooses the normal and direction itself. The part is handed to the universe and is
// not deleted here, while the records are created and destroyed by the fixture.
class BkFrictionDirectionSubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        universe = &BkFrame::instance()->getUniverse();
        part = new BkPart(1);
        universe->addPart(part);
        for (QodContactID& c : records) {
            c = QodContactCreate(universe->getQodWorld());
        }
        // Links the records into a list, so an input built from records[0] reaches both contacts.
        QodContactSetNext(records[0], records[1]);
    }
    void TearDown() override
    {
        // The records were created in the universe's Qod world, so they are destroyed while that
        // world still exists, before the frame is released.
        for (QodContactID c : records) {
            QodContactDestroy(c);
        }
        BkFrame::release();
    }
    // Goes back to the record on each call, so a direction written in prepare() or by a subscriber
    // is what direction() reads later.
    BkDynamicsContact* contact(int i) { return BkDynamicsContact::fromRecord(records[i]); }
    // Gives the contact a normal and a direction that no update produces.
    void prepare(int i, const BkVector3& normal)
    {
        contact(i)->setNormal(normal.v);
        contact(i)->setDirection(kUntouched.v);
    }
    BkVector3 direction(int i)
    {
        BkVector3 d;
        contact(i)->getDirection(d.v);
        return d;
    }

    // A unit vector (0.36 + 0.64 = 1) that matches none of the expected directions, so finding it
    // again after notify() shows that nothing was written.
    const BkVector3 kUntouched = BkVector3(0.6, -0.8, 0);
    BkUniverse* universe = nullptr;
    BkPart* part = nullptr;
    QodContactID records[2] = {};
};

void expectNear(const BkVector3& actual, const BkVector3& expected)
{
    EXPECT_NEAR((actual - expected).length(), 0, 1e-12) << actual[0] << " " << actual[1] << " " << actual[2];
}

} // namespace

TEST_F(BkFrictionDirectionSubTest, ReferenceDirectionIsStoredUnit)
{
    // A reference direction is scaled to length 1, so (0, 0, 2) reads back as (0, 0, 1). The zero
    // vector has no direction to scale to and stays zero; it is also the default.
    BkFrictionDirectionPerpendicularToAxisSub perpendicular;
    BkFrictionDirectionParallelToAxisSub parallel(BkVector3(0, 0, 2));
    EXPECT_EQ(perpendicular.getReferenceDirection(), BkVector3(0, 0, 0));
    EXPECT_EQ(parallel.getReferenceDirection(), BkVector3(0, 0, 1));
    perpendicular.setReferenceDirection(BkVector3(0, 0, 2));
    EXPECT_EQ(perpendicular.getReferenceDirection(), BkVector3(0, 0, 1));
    perpendicular.setReferenceDirection(BkVector3(0, 0, 0));
    EXPECT_EQ(perpendicular.getReferenceDirection(), BkVector3(0, 0, 0));
    // The integer constructor picks a coordinate axis: 1 gives y, while 3 is outside 0 to 2 and
    // gives the zero vector.
    EXPECT_EQ(BkFrictionDirectionParallelToAxisSub(1).getReferenceDirection(), BkVector3(0, 1, 0));
    EXPECT_EQ(BkFrictionDirectionParallelToAxisSub(3).getReferenceDirection(), BkVector3(0, 0, 0));
    EXPECT_EQ(perpendicular.getFrictionDirectionType(), FrictionDirectionSubscriber::kFrictionDirectionPerpendicular);
    EXPECT_EQ(parallel.getFrictionDirectionType(), FrictionDirectionSubscriber::kFrictionDirectionParallel);
    EXPECT_EQ(BkConstraintFrictionDirectionSub().getFrictionDirectionType(),
              FrictionDirectionSubscriber::kFrictionDirectionUser);
}

TEST_F(BkFrictionDirectionSubTest, DirectionsFromAxisAndNormal)
{
    const BkVector3 up(0, 0, 1);
    const double deg = M_PI / 180;
    // The axis tilted by the angle from the normal towards x.
    const auto tilted = [](double a) { return BkVector3(sin(a), 0, cos(a)); };
    // The perpendicular result is normal x axis, scaled to unit length: (0, 0, 1) x (1, 0, 0) =
    // (0, 1, 0). The parallel result is the axis projected onto the contact plane and scaled, so
    // the 6 degree tilt gives x. Near the normal both lengths shrink (sin 5 degrees is 0.087, sin
    // 6 degrees 0.105), and the cases place the limit for leaving the contact alone between those
    // two angles.
    struct Case {
        const char* name;
        bool perpendicular;
        BkVector3 axis;
        bool changes;
        BkVector3 expected; // when it changes
    } cases[] = {
        {"perpendicular across", true, BkVector3(1, 0, 0), true, BkVector3(0, 1, 0)},
        {"parallel across", false, BkVector3(1, 0, 0), true, BkVector3(1, 0, 0)},
        {"perpendicular along the normal", true, up, false, {}},
        {"parallel along the normal", false, up, false, {}},
        {"zero axis", true, BkVector3(0, 0, 0), false, {}},
        {"perpendicular 5 degrees off", true, tilted(5 * deg), false, {}},
        {"parallel 5 degrees off", false, tilted(5 * deg), false, {}},
        {"perpendicular 6 degrees off", true, tilted(6 * deg), true, BkVector3(0, 1, 0)},
        {"parallel 6 degrees off", false, tilted(6 * deg), true, BkVector3(1, 0, 0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<FrictionDirectionSubscriber> sub;
        if (k.perpendicular)
            sub.reset(new BkFrictionDirectionPerpendicularToAxisSub(k.axis));
        else
            sub.reset(new BkFrictionDirectionParallelToAxisSub(k.axis));
        prepare(0, up);
        sub->notify(part, contact(0));
        expectNear(direction(0), k.changes ? k.expected : kUntouched);
        // The whole input: both contacts, in order.
        prepare(0, up);
        // Both directions are set back to kUntouched, otherwise the result of the single-contact
        // call would satisfy the check on the first contact.
        prepare(1, up);
        BkDynamicsContactInput input(records[0]);
        sub->notify(part, &input);
        expectNear(direction(0), k.changes ? k.expected : kUntouched);
        expectNear(direction(1), k.changes ? k.expected : kUntouched);
    }
}

TEST_F(BkFrictionDirectionSubTest, AxisTurnsWithThePart)
{
    BkTransform tm;
    tm.rotateSelf(BkVector3(0, 0, 1), M_PI / 2);
    part->setTransform(tm);
    // Axis 0 is x in the part's own frame. The expected value goes through the same transform, and
    // the turned axis still lies in the contact plane, so the projection leaves it unchanged.
    BkFrictionDirectionParallelToAxisSub sub(0);
    prepare(0, BkVector3(0, 0, 1));
    sub.notify(part, contact(0));
    expectNear(direction(0), tm.rotate(BkVector3(1, 0, 0)));
}

TEST_F(BkFrictionDirectionSubTest, ConstraintAxisOfTheSlotsPart)
{
    BkPart* other = new BkPart(1);
    universe->addPart(other);
    const BkVector3 position(0, 0, 0), axis(1, 0, 0);
    // The order of the parts fixes the slots: other is slot 0 and part is slot 1, the slot both
    // subscribers below are given.
    BkHinge* hinge = new BkHinge(other, part, position.v, axis.v);
    universe->addConstraint(hinge);
    BkConstraintFrictionDirectionSub perpendicular(hinge, 1, 0,
                                                   FrictionDirectionSubscriber::kFrictionDirectionPerpendicular);
    BkConstraintFrictionDirectionSub parallel(hinge, 1, 0, FrictionDirectionSubscriber::kFrictionDirectionParallel);
    EXPECT_NEAR((perpendicular.getReferenceDirection() - axis).length(), 0, 1e-12);
    prepare(0, BkVector3(0, 0, 1));
    perpendicular.notify(part, contact(0));
    expectNear(direction(0), BkVector3(0, 1, 0));
    // No prepare() is needed in between: the contact now holds y, so reading x afterwards can only
    // come from this call.
    parallel.notify(part, contact(0));
    expectNear(direction(0), axis);

    struct Misuse {
        const char* name;
        std::function<void()> call;
    };
    BkConstraintFrictionDirectionSub none;
    // The hinge joins two parts in slots 0 and 1, so 2 is the first slot outside.
    BkConstraintFrictionDirectionSub badSlot(hinge, 2, 0, FrictionDirectionSubscriber::kFrictionDirectionPerpendicular);
    BkDynamicsContactInput input(records[0]);
    // The calls are stored rather than made here, so that each runs with its own message capture
    // in place. Between them they go through both the single-contact and the whole-input form of
    // notify().
    const Misuse misuses[] = {
        {"another part", [&] { perpendicular.notify(other, contact(0)); }},
        {"another part, input", [&] { perpendicular.notify(other, &input); }},
        {"no constraint", [&] { none.notify(part, contact(0)); }},
        {"slot outside", [&] { badSlot.notify(part, &input); }},
    };
    for (const Misuse& m : misuses) {
        SCOPED_TRACE(m.name);
        prepare(0, BkVector3(0, 0, 1));
        // A new capture for each case keeps the count at one warning per misuse.
        MessageCapture capture;
        m.call();
        // Has to be an ASSERT, since the next line indexes the first warning.
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text, "BkConstraintFrictionDirectionSub::notify: invalid argument\n");
        expectNear(direction(0), kUntouched);
    }
    // With no constraint, or a slot the constraint lacks, the reference direction falls back to
    // the zero vector.
    EXPECT_EQ(none.getReferenceDirection(), BkVector3(0, 0, 0));
    EXPECT_EQ(badSlot.getReferenceDirection(), BkVector3(0, 0, 0));
}

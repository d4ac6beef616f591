/*
 * Tests the constraint base class through BkHinge: enabling, attachment frames, accessors,
 * friction and relaxation rows, error reports, reset and destruction. Results are checked on two
 * levels, through the hinge's own getters and in the solver record behind it, which holds a
 * pointer back to the hinge and sits in a world's list while enabled. The enable flag alone does
 * not put it there: the hinge must be in a universe, and a part it holds must be in one too. The
 * fixture starts each test with a new frame and releases it afterwards.
 */
#include "Bk/BkConstraint.h"
#include "Bk/BkConstraintFriction.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHinge.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "Bk/ConstraintCoordinate.h"
#include "Bk/ConstraintEquation.h"
#include "Bk/ConstraintPartAttachment.h"
#include "MessageCapture.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodWorld.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

using namespace Bk;

namespace {

// Whether the record is in its world's enabled list.
bool listed(const BkConstraint* c)
{
    const QodBaseConstraint* record = c->getQoConstraint();
    // The list belongs to a world, so a record without one has no list to search.
    if (!record->head.world)
        return false;
    for (const QodBaseConstraint* r = QodConstraintGetFirst(record->head.world); r; r = QodConstraintGetNext(r))
        if (r == record)
            return true;
    return false;
}

// Compares component by component with an absolute tolerance, and the message names the component
// that is off.
void expectNear(const BkVector3& a, const BkVector3& b, double tolerance, const char* what)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], tolerance) << what << " [" << k << "]";
}

// A hinge whose reset the test can call.
struct ResettableHinge : BkHinge {
    using BkHinge::_reset;
    using BkHinge::BkHinge;
};

class BkConstraintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A frame left from an earlier test would bring its parts and constraints along, and the
        // tests that expect an empty universe would fail.
        BkFrame::release();
        universe = &BkFrame::instance()->getUniverse();
    }
    void TearDown() override { BkFrame::release(); }

    // A dynamic part of 1 kg, in the universe unless told otherwise.
    BkPart* newPart(bool inUniverse = true)
    {
        BkPart* p = new BkPart(1.0);
        if (inUniverse)
            universe->addPart(p);
        return p;
    }

    // Turned 90 degrees about z and moved to (1, 2, 3).
    static BkTransform turned()
    {
        // The quarter turn exchanges the x and y directions up to sign and the translation differs
        // on each axis, so a part-relative value mistaken for a world one shows up as a wrong
        // number.
        BkTransform tm;
        tm.rotateSelf(BkVector3(0, 0, 1), M_PI / 2);
        tm.setTranslation(1, 2, 3);
        return tm;
    }

    BkUniverse* universe = nullptr;
};

} // namespace

TEST_F(BkConstraintTest, NewHinge)
{
    BkHinge h;
    // The two enable states differ from the start: the flag says the hinge may act, the internal
    // state says that it does. Outside a universe the second stays false.
    EXPECT_TRUE(h.isEnabled());
    EXPECT_FALSE(h.isEnabledInternal());
    EXPECT_EQ(h.getPartCount(), 0);
    EXPECT_EQ(h.getMaxPartCount(), 2);
    EXPECT_EQ(h.getForcePartKinematicResponseIndex(), -1);
    EXPECT_FALSE(QodConstraintIsEnabled(h.getQoConstraint()));
    EXPECT_EQ(h.getQoConstraint()->head.mConstraint, &h);
    EXPECT_EQ(h.getLinearAxisReferencePartIndex(), BkHinge::kLinearAxisReferencePartIndexNone);
    EXPECT_FALSE(h.getRigidState());
    EXPECT_EQ(h.getAssembly(), nullptr);

    // The id list runs from the most derived class to the base: 288 for the hinge, 267 for the
    // constraint, then the ids of BkBase in their own order.
    const IDVector& ids = BkHinge::getIDVector();
    const IDVector& base = BkBase::getIDVector();
    ASSERT_EQ(ids.size(), base.size() + 2);
    EXPECT_EQ(ids[0], 288);
    EXPECT_EQ(ids[1], 267);
    for (size_t i = 0; i < base.size(); ++i)
        EXPECT_EQ(ids[i + 2], base[i]);
    EXPECT_TRUE(h.isOfClassType(kBkConstraint_ID));
    EXPECT_TRUE(h.isOfExactClassType(kBkHinge_ID));
    // The exact test compares the object's own class, so the base class id that passed above fails
    // here.
    EXPECT_FALSE(h.isOfExactClassType(kBkConstraint_ID));
    EXPECT_STREQ(h.getClassName(), "BkHinge");
    EXPECT_EQ(BkHinge::getStaticClassType(), 288);
    EXPECT_EQ(BkConstraint::getStaticClassType(), 267);
    EXPECT_EQ(BkConstraint::sDefaultStiffness, DBL_MAX);
    EXPECT_EQ(BkConstraint::sDefaultDamping, 0.0);
}

TEST_F(BkConstraintTest, EnablingFollowsUniverseAndParts)
{
    BkPart* outside = newPart(false);
    BkHinge* h = new BkHinge();
    // The part is set while neither it nor the hinge is in a universe; joining the universe
    // afterwards is still not enough while the part stays outside.
    h->setPart(0, outside);
    universe->addConstraint(h);
    EXPECT_FALSE(h->isEnabledInternal()) << "its part is outside any universe";
    EXPECT_FALSE(listed(h));

    universe->addPart(outside);
    // Asking again makes the hinge look at its parts anew, and this time the part is in the
    // universe.
    h->enable(true);
    EXPECT_TRUE(h->isEnabledInternal());
    EXPECT_TRUE(listed(h));

    // setPart again enables as well.
    h->enable(false);
    EXPECT_FALSE(listed(h));
    EXPECT_EQ(h->getQoConstraint()->head.world, universe->getQodWorld()) << "a disabled record stays in the world";
    EXPECT_FALSE(h->isEnabled());
    h->enable(true);
    universe->removePart(outside);
    // The request is accepted, but with the part out of the universe again the internal state
    // stays false.
    h->enable(true);
    EXPECT_FALSE(h->isEnabledInternal());
    universe->addPart(outside);
    // Setting the part the slot already holds is not a no-op: it evaluates the enabling again,
    // with no call to enable.
    h->setPart(0, outside);
    EXPECT_TRUE(h->isEnabledInternal());

    // A null part on an empty slot changes nothing, not even the enable state.
    h->enable(false);
    h->setPart(1, nullptr);
    EXPECT_FALSE(h->isEnabled());
    EXPECT_FALSE(listed(h));

    // The destructor takes the hinge out of its universe, so no removeConstraint is needed first.
    delete h;
    EXPECT_TRUE(universe->getConstraints().empty());
}

TEST_F(BkConstraintTest, DestructionReleasesUniverseAndPool)
{
    BkPart* a = newPart();
    BkPart* b = newPart();
    const BkReal at[3] = {0, 0, 0}, axis[3] = {0, 1, 0};
    BkHinge* h = new BkHinge(a, b, at, axis);
    universe->addConstraint(h);
    ASSERT_TRUE(listed(h));
    ASSERT_EQ(a->getConstraintCount(), 1);
    ASSERT_EQ(b->getConstraintCount(), 1);
    // Kept before the delete, because the record that leads to the world goes with the hinge.
    QodWorld* world = universe->getQodWorld();
    delete h;
    EXPECT_EQ(QodConstraintGetFirst(world), nullptr);
    EXPECT_TRUE(universe->getConstraints().empty());
    // Parts count the constraints attached to them; a count left at 1 would mean that a part still
    // refers to the deleted hinge.
    EXPECT_EQ(a->getConstraintCount(), 0);
    EXPECT_EQ(b->getConstraintCount(), 0);

    // The last constraint frees the pool (LeakSanitizer sees a leak otherwise); the next makes one.
    BkHinge* again = new BkHinge();
    EXPECT_NE(again->getQoConstraint(), nullptr);
    delete again;
}

TEST_F(BkConstraintTest, OnePartInBothSlots)
{
    BkPart* a = newPart();
    BkHinge h;
    universe->addConstraint(&h);
    h.setPart(0, a);
    // A locked coordinate with a lock velocity other than zero needs an update per step. The flag
    // is checked before the second slot is set, so that its clearing below means something.
    h.setControl(0, BkConstraint::kControlLocked);
    h.setLockVelocity(0, 0.5);
    ASSERT_TRUE(h.getQoConstraint()->head.needKinematicUpdate);
    MessageCapture capture;
    h.setPart(1, a);
    // Both slots now resolve to the same part, which leaves no relative motion to constrain, and
    // the record is marked as merged.
    EXPECT_TRUE(h.getQoConstraint()->head.merged);
    EXPECT_FALSE(h.getQoConstraint()->head.needKinematicUpdate) << "a merged constraint is not updated per step";
    // Reported as information and not as a warning, since the assignment is carried out.
    ASSERT_EQ(capture.infos.size(), 1u);
    EXPECT_EQ(capture.infos[0].text, std::string("BkConstraint::setPart: constraint ") + h.getName() +
                                         " has its two first parts set to the same value, the constraint might "
                                         "not work correctly.\n");
    EXPECT_EQ(h.getPart(1), a) << "the assignment stands";
    universe->removeConstraint(&h);
}

TEST_F(BkConstraintTest, RigidStateNeedsEveryPart)
{
    BkHinge h;
    h.setPart(0, newPart());
    {
        MessageCapture capture;
        // The return value is the resulting rigid state, not success: false comes back here from a
        // refusal and below from switching the feature off.
        EXPECT_FALSE(h.setRigidState(true));
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text,
                  "BkConstraint::setRigidState: all parts must be set for this feature to be available.\n");
    }
    EXPECT_FALSE(h.getRigidState());
    h.setPart(1, newPart());
    EXPECT_TRUE(h.setRigidState(true));
    EXPECT_TRUE(h.getRigidState());
    EXPECT_FALSE(h.setRigidState(false));
}

// One table over the frames of a part turned 90 degrees about z and moved to (1, 2, 3).
TEST_F(BkConstraintTest, FramesOnATurnedPart)
{
    const BkTransform tm = turned();
    BkPart* a = newPart();
    a->setTransform(tm);
    BkHinge h;
    h.setPart(0, a);

    const BkVector3 world(1.5, 2.25, 2), primary(0, 0, 1), secondary(1, 0, 0);
    h.setPartAttachmentPosition(0, world.v);
    h.setPartAttachmentAxes(0, primary.v, secondary.v);
    BkVector3 rel, com, p, s;
    h.getPartAttachmentPositionRel(0, rel.v);
    // Taking the relative point through the part's transform must give the world point that was
    // set.
    expectNear(a->getTransform().transform(rel), world, 1e-12, "part-relative point");
    h.getPartAttachmentPositionCOMRel(0, com.v);
    BkVector3 comWorld;
    a->getCOMPosition(comWorld.v);
    // This offset starts at the centre of mass but is expressed in the part's orientation, so it
    // is rotated, not fully transformed, and then added to the centre's world position.
    expectNear(comWorld + a->getTransform().rotate(com), world, 1e-12, "centre-of-mass-relative point");
    h.getPartAttachmentAxesRel(0, p.v, s.v);
    expectNear(a->getTransform().rotate(p), primary, 1e-12, "part-relative primary axis");
    expectNear(a->getTransform().rotate(s), secondary, 1e-12, "part-relative secondary axis");

    // The relative setters read back in world coordinates.
    const BkVector3 relPoint(0.5, 0, -1), relAxis(0, 1, 0), relSecondary(0, 0, 1);
    h.setPartAttachmentPositionRel(0, relPoint.v);
    h.setPartAttachmentAxesRel(0, relAxis.v, relSecondary.v);
    BkVector3 w;
    h.getPartAttachmentPosition(0, w.v);
    // The same relation in the other direction: a point is rotated and translated, while the axes
    // below are only rotated.
    expectNear(w, tm.transform(relPoint), 1e-12, "world point of a relative one");
    h.getPartAttachmentAxes(0, p.v, s.v);
    expectNear(p, tm.rotate(relAxis), 1e-12, "world primary of a relative one");
    expectNear(s, tm.rotate(relSecondary), 1e-12, "world secondary of a relative one");
    h.setPartAttachmentPositionCOMRel(0, relPoint.v);
    h.getPartAttachmentPositionCOMRel(0, com.v);
    expectNear(com, relPoint, 1e-12, "centre-of-mass-relative round trip");

    // The secondary axis that setPartAttachmentAxis builds, in world coordinates.
    struct AxisCase {
        // The axis is the input, the other two are what must be read back in world coordinates,
        // whatever the part's own rotation. A zero axis has no direction and is taken as x, which
        // is why the last two rows expect the same result.
        BkVector3 axis, primary, secondary;
    } axes[] = {{BkVector3(0, 1, 0), BkVector3(0, 1, 0), BkVector3(0, 0, 1)},
                {BkVector3(1, 0, 0), BkVector3(1, 0, 0), BkVector3(0, 0, -1)},
                {BkVector3(0, 0, 0), BkVector3(1, 0, 0), BkVector3(0, 0, -1)}};
    for (const AxisCase& k : axes) {
        h.setPartAttachmentAxis(0, k.axis.v);
        h.getPartAttachmentAxes(0, p.v, s.v);
        expectNear(p, k.primary, 1e-12, "primary axis");
        expectNear(s, k.secondary, 1e-12, "built secondary axis");
    }

    // Slot 1 (the world) takes slot 0's world frame.
    h.setPartAttachmentAxes(0, primary.v, secondary.v);
    h.setPartAttachmentPosition(0, world.v);
    // The argument names the source slot. Slot 1 holds no part, so its frame is kept in world
    // coordinates and must equal slot 0's world frame, not its part-relative one.
    h.updateAttachmentFromPart(0);
    h.getPartAttachmentPosition(1, w.v);
    expectNear(w, world, 1e-12, "slot 1 point");
    h.getPartAttachmentAxes(1, p.v, s.v);
    expectNear(p, primary, 1e-12, "slot 1 primary");
    expectNear(s, secondary, 1e-12, "slot 1 secondary");
}

TEST_F(BkConstraintTest, AttachmentRecords)
{
    const BkTransform tm = turned();
    BkPart* a = newPart();
    a->setTransform(tm);
    typedef BkConstraintAttachment Attachment;
    const BkVector3 position(0.5, 0, -1), primary(0, 1, 0), secondary(0, 0, 1);
    // Runs over the attachment types by number, so a type added before kAttachmentMaxType is
    // tested without a change here.
    for (int type = 0; type < Attachment::kAttachmentMaxType; ++type) {
        SCOPED_TRACE(type);
        BkHinge h;
        Attachment given(static_cast<Attachment::AttachmentType>(type));
        given.setPart(a);
        given.setAxis(primary, secondary);
        given.setPosition(position);
        h.setAttachment(0, given);
        EXPECT_EQ(h.getPart(0), a);
        BkTransform expected;
        // A part-relative record is given in the part's coordinates, so its frame is followed by
        // the part's transform to reach the world. The point (0.5, 0, -1), for example, ends at
        // height 2: the turn about z leaves -1 alone and the translation adds 3. For the other
        // types the record itself yields the world frame.
        if (type == Attachment::kAttachmentRelativePart) {
            given.getRelativeTransform(expected);
            expected.postCompound(tm);
        } else {
            given.getTransform(expected);
        }
        BkVector3 w, p, s;
        h.getPartAttachmentPosition(0, w.v);
        h.getPartAttachmentAxes(0, p.v, s.v);
        expectNear(w, expected.t(), 1e-12, "point");
        // Axis 0 of the transform is the primary axis and axis 1 the secondary.
        expectNear(p, expected.axis(0), 1e-12, "primary");
        expectNear(s, expected.axis(1), 1e-12, "secondary");
        Attachment back;
        h.getAttachment(0, back);
        EXPECT_EQ(back.getType(), type) << "the cached record is the given one";
        EXPECT_EQ(back.getPosition(), position);

        // Drops the cached record, so the next getAttachment has to build one from the slot's own
        // frame. Its type may differ from the given one, which is why the world frames are
        // compared and not the fields.
        h.resetAttachment(0);
        h.getAttachment(0, back);
        BkTransform rebuilt;
        back.getTransform(rebuilt);
        expectNear(rebuilt.t(), expected.t(), 1e-12, "rebuilt point");
        expectNear(rebuilt.axis(0), expected.axis(0), 1e-12, "rebuilt primary");
    }

    // An empty slot's record becomes absolute: its frame is the world frame of the slot.
    BkHinge h;
    const BkReal at[3] = {4, 5, 6}, axis[3] = {0, 1, 0};
    h.setPartAttachmentPosition(1, at);
    h.setPartAttachmentAxis(1, axis);
    Attachment slot1;
    h.getAttachment(1, slot1);
    // With no part there is nothing to be relative to, so the record carries the world frame
    // directly.
    EXPECT_EQ(slot1.getType(), Attachment::kAttachmentAbsolute);
    EXPECT_EQ(slot1.getPart(), nullptr);
    expectNear(slot1.getPosition(), BkVector3(4, 5, 6), 1e-12, "absolute point");
    expectNear(slot1.getPrimaryAxis(), BkVector3(0, 1, 0), 1e-12, "absolute primary");
}

TEST_F(BkConstraintTest, Accessors)
{
    BkHinge h;
    // The slot objects are live views on the hinge: the same reference shows null before setPart
    // and the part after it.
    const BkConstraint::PartAttachmentArray& slots = h.getPartAttachments();
    ASSERT_EQ(slots.size(), 2u);
    BkPart* a = newPart();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(slots[i]->getIndex(), i);
        EXPECT_EQ(slots[i]->getConstraint(), &h);
        EXPECT_EQ(slots[i]->getPart(), nullptr);
        h.setPart(i, a);
        EXPECT_EQ(slots[i]->getPart(), a);
    }
    EXPECT_STREQ(slots[0]->getClassName(), "ConstraintPartAttachment");

    // A primary axis perpendicular to the secondary one (to 1e-7) keeps that secondary axis.
    ConstraintPartAttachment* s0 = slots[0];
    // The primary axis is z and the secondary x. The small tilt that follows is along y, so the
    // product with x stays 0 and the secondary axis is kept.
    s0->setPrimaryAxisRel(BkVector3(0, 0, 1));
    s0->setSecondaryAxisRel(BkVector3(1, 0, 0));
    s0->setPrimaryAxisRel(BkVector3(0, 1e-8, 1));
    expectNear(s0->getSecondaryAxisRel(), BkVector3(1, 0, 0), 1e-12, "kept secondary");
    // Set to the current secondary axis, the primary gets a new secondary in the same plane.
    const BkVector3 p0 = s0->getPrimaryAxisRel(), s1 = s0->getSecondaryAxisRel();
    // The old secondary axis cannot stay, as it would be parallel to the new primary one. The
    // replacement must be a unit vector perpendicular to it.
    s0->setPrimaryAxisRel(s1);
    const BkVector3 s2 = s0->getSecondaryAxisRel();
    EXPECT_NEAR(s2.dot(s1), 0, 1e-12);
    // The cross product is the normal of the plane of the old axes, so a zero product with it
    // means that the new secondary lies in that plane, along the old primary axis or against it.
    EXPECT_NEAR(s2.dot(p0.cross(s1)), 0, 1e-12) << "in the plane of the old axes";
    EXPECT_NEAR(s2.length(), 1, 1e-12);
    s0->setPositionRel(BkVector3(0.1, 0.2, 0.3));
    expectNear(s0->getPositionRel(), BkVector3(0.1, 0.2, 0.3), 1e-12, "relative position");
    expectNear(s0->getPosition(), a->getTransform().transform(BkVector3(0.1, 0.2, 0.3)), 1e-12, "world position");
    expectNear(s0->getPrimaryAxis(), a->getTransform().rotate(s0->getPrimaryAxisRel()), 1e-12, "world primary");

    const BkConstraint::EquationArray& equations = h.getConstraintEquations();
    // Names in list order with the id that each equation reports. Position and id differ for the
    // last two: place 3 holds id 4 and place 4 holds id 3.
    struct Named {
        const char* name;
        int id;
    } names[] = {{"Primary axis position", 0},
                 {"Secondary axis position", 1},
                 {"Third axis position", 2},
                 {"Secondary axis orientation", 4},
                 {"Third axis orientation", 3}};
    ASSERT_EQ(equations.size(), 5u);
    EXPECT_EQ(h.getConstraintEquationCount(), 5);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(equations[i]->getEquationName(), names[i].name);
        EXPECT_STREQ(equations[i]->getName(), names[i].name);
        EXPECT_EQ(equations[i]->getIndex(), names[i].id);
        EXPECT_EQ(equations[i]->getConstraint(), &h);
    }
    ASSERT_EQ(h.getConstraintCoordinates().size(), 1u);
    ConstraintCoordinate* angular = h.getConstraintCoordinates()[0];
    EXPECT_STREQ(angular->getName(), "Angular");
    EXPECT_EQ(angular->getIndex(), BkHinge::kAngularCoordinate);
    EXPECT_EQ(angular->getCoordinateType(), BkConstraint::kCoordinateAngular);
    // The hinge's one coordinate shares its friction record with angular axis 0; both getters
    // return the same object.
    EXPECT_EQ(angular->getFriction(), h.getFriction(0, false));

    // The friction map: the fourth equation (id 4) uses record 4, the fifth (id 3) record 5.
    const int expectedFriction[] = {0, 1, 2, 5, 4};
    for (int e = 0; e < 5; ++e) {
        // No record has the index -7, so a call that succeeds without writing k is caught here,
        // and below the same value shows that a failing call leaves k alone.
        int k = -7;
        EXPECT_TRUE(h.getConstraintEquationFrictionIndex(e, k));
        EXPECT_EQ(k, expectedFriction[e]);
        EXPECT_TRUE(h.getConstraintEquationFrictionAvailable(e));
        EXPECT_EQ(h.getConstraintEquationFriction(e), &h.getQoConstraint()->bclH.friction[expectedFriction[e]]);
    }
    // The nearest values outside the five equations, one on each side.
    for (int e : {-1, 5}) {
        int k = -7;
        EXPECT_FALSE(h.getConstraintEquationFrictionIndex(e, k));
        EXPECT_EQ(k, -7);
        EXPECT_FALSE(h.getConstraintEquationFrictionAvailable(e));
        EXPECT_EQ(h.getConstraintEquationFriction(e), nullptr);
    }

    // Equation accessors act on their row; the one-sided bounds keep the other side.
    ConstraintEquation* a2 = equations[4];
    // The object at place 4 has id 3, so its setters act on row 3 and row 4 must keep its default
    // stiffness.
    a2->setStiffness(500);
    a2->setRelaxationMinForce(-3);
    a2->setRelaxationMaxForce(4);
    // The bounds go from -3 with an upper bound of 4 to -2 with the same 4: setting one side reads
    // the other back and keeps it.
    a2->setRelaxationMinForce(-2);
    EXPECT_EQ(h.getRelaxationStiffness(3), 500);
    BkReal lo = 0, hi = 0;
    h.getRelaxationMinMaxForce(3, lo, hi);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 4);
    EXPECT_EQ(h.getRelaxationStiffness(4), DBL_MAX) << "row 4 untouched";

    EXPECT_EQ(ConstraintAccessor::mangleAttachmentName("hinge", 1), "hinge_attachment_1");
    // A null first string counts as empty.
    EXPECT_EQ(ConstraintAccessor::appendString(nullptr, "x"), "x");
}

// Ids outside the coordinates, the record's 16 rows and the three friction axes: each is
// reported once and changes nothing.
TEST_F(BkConstraintTest, BadIdsAreReported)
{
    BkHinge h;
    h.setPart(0, newPart());
    // One bad call: the method name as it appears in the message, the id to pass, whether the
    // report is fatal, and the call, which also checks the value returned on failure (false, 0 or
    // null).
    struct Case {
        const char* name;
        int id;
        bool fatal;
        std::function<void(BkHinge&, int)> call;
    };
    // The ids sit just outside the valid ranges. A hinge has one coordinate, so -1 and 1 are bad
    // there; the rows run from 0 to 15, so -1 and 16; the friction axes from 0 to 2, so -1 and 3.
    const std::vector<Case> cases = {
        {"setControl", -1, false,
         [](BkHinge& c, int i) { EXPECT_FALSE(c.setControl(i, BkConstraint::kControlLocked)); }},
        {"setControl", 1, false,
         [](BkHinge& c, int i) { EXPECT_FALSE(c.setControl(i, BkConstraint::kControlLocked)); }},
        {"getLockStiffness", 1, false, [](BkHinge& c, int i) { EXPECT_EQ(c.getLockStiffness(i), 0); }},
        {"setLimitsActive", -1, false, [](BkHinge& c, int i) { c.setLimitsActive(i, true); }},
        {"getLimitPosition", 1, false,
         [](BkHinge& c, int i) { EXPECT_EQ(c.getLimitPosition(i, BkConstraint::kLimitLower), 0); }},
        {"setUpperLimit", 1, false, [](BkHinge& c, int i) { c.setUpperLimit(i, 1, 0, 0, 1, 0); }},
        {"getCoordinateFriction", -1, false, [](BkHinge& c, int i) { EXPECT_EQ(c.getCoordinateFriction(i), nullptr); }},
        {"setRelaxationStiffness", -1, false, [](BkHinge& c, int e) { c.setRelaxationStiffness(e, 10); }},
        {"setRelaxationStiffness", 16, false, [](BkHinge& c, int e) { c.setRelaxationStiffness(e, 10); }},
        {"getConstraintEquationForce", 16, false,
         [](BkHinge& c, int e) { EXPECT_EQ(c.getConstraintEquationForce(e), 0); }},
        {"enableRelaxation", -1, false, [](BkHinge& c, int e) { c.enableRelaxation(e, true); }},
        {"getFriction", -1, true, [](BkHinge& c, int a) { EXPECT_EQ(c.getFriction(a, true), nullptr); }},
        {"getFriction", 3, true, [](BkHinge& c, int a) { EXPECT_EQ(c.getFriction(a, false), nullptr); }},
        {"getFrictionForceLastFrame", -1, true,
         [](BkHinge& c, int a) { EXPECT_EQ(c.getFrictionForceLastFrame(a, true), 0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.name << "(" << k.id << ")");
        // A new capture for each case, so the count of one belongs to this call alone.
        MessageCapture capture;
        k.call(h, k.id);
        if (k.fatal) {
            ASSERT_EQ(capture.fatals.size(), 1u);
            // Searched for as part of the text, not compared whole. The friction calls share this
            // wording, which names setFriction whichever of them was called.
            EXPECT_NE(capture.fatals[0].text.find("BkConstraint::setFriction: axis must be 0,1,2\n"),
                      std::string::npos);
            EXPECT_TRUE(capture.warnings.empty());
        } else {
            ASSERT_EQ(capture.warnings.size(), 1u);
            // The expected wording follows from the method name: with "Relax" or "Equation" in it
            // the id is an equation id, otherwise a coordinate id. So enableRelaxation expects the
            // equation text and getCoordinateFriction the coordinate text. A case added to the
            // table has to fit this rule.
            const bool coordinate = std::string(k.name).find("Relax") == std::string::npos &&
                                    std::string(k.name).find("Equation") == std::string::npos;
            char text[256];
            snprintf(text, sizeof text,
                     coordinate ? "BkConstraint::%s: invalid coordinate id %d.\n"
                                : "BkConstraint::%s: invalid equation id %d.\n",
                     k.name, k.id);
            EXPECT_EQ(capture.warnings[0].text, text);
            EXPECT_TRUE(capture.fatals.empty());
        }
    }
    // After all the bad calls the one valid coordinate and the 16 rows are as they were, so no id
    // was clamped or wrapped onto a valid one.
    EXPECT_EQ(h.getControl(0), BkConstraint::kControlFree);
    EXPECT_FALSE(h.getLimitsActive(0));
    for (int e = 0; e < 16; ++e)
        EXPECT_FALSE(h.getRelaxationEnabled(e));
}

TEST_F(BkConstraintTest, ResetKeepsTheKindSettings)
{
    BkPart* a = newPart();
    BkPart* b = newPart();
    const BkReal at[3] = {0, 0, 0}, axis[3] = {0, 1, 0};
    ResettableHinge h(a, b, at, axis);
    h.setLinearAxisReferencePartIndex(BkHinge::kLinearAxisReferencePartIndex1);
    // Three records are set to reference part 1 and three to part 0, a pattern that differs from
    // the one expected after the reset.
    for (int k = 0; k < 3; ++k) {
        h.getFriction(k, true)->setPartReferenceIndex(1);
        h.getFriction(k, false)->setPartReferenceIndex(0);
    }
    h._reset();
    EXPECT_EQ(h.getLinearAxisReferencePartIndex(), BkHinge::kLinearAxisReferencePartIndex1);
    // The reset empties the slots, while the linear axis reference above and the record's pointer
    // back to the hinge survive it.
    EXPECT_EQ(h.getPartCount(), 0);
    EXPECT_EQ(h.getQoConstraint()->head.mConstraint, &h);
    // Just one of the six records refers to part 1 now, where three did before: the values come
    // from the hinge kind's own setup and not from the calls above.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(h.getQoConstraint()->bclH.friction[k].getPartReferenceIndex(), k == 3 ? 1 : 0) << k;
}

TEST_F(BkConstraintTest, DestroyingAnEnabledHingeDisablesIt)
{
    BkPart* a = newPart();
    const BkReal at[3] = {0, 0, 0}, axis[3] = {0, 1, 0};
    // The null part attaches the second slot to the world, so one part in the universe is enough
    // for the hinge to be enabled.
    BkHinge* h = new BkHinge(a, nullptr, at, axis);
    universe->addConstraint(h);
    ASSERT_TRUE(listed(h));
    QodWorld* world = universe->getQodWorld();
    delete h;
    EXPECT_EQ(QodConstraintGetFirst(world), nullptr);
    // The part outlives the hinge that was attached to it.
    EXPECT_EQ(universe->getParts().size(), 1u);
}

TEST_F(BkConstraintTest, KinematicResponseResultsAndWeakModes)
{
    BkPart* a = newPart();
    BkPart* b = newPart();
    BkHinge h;
    // A hinge has slots 0 and 1, and -1 stands for no slot; 2 leaves the current -1 in place.
    h.setForcePartKinematicResponseIndex(2);
    EXPECT_EQ(h.getForcePartKinematicResponseIndex(), -1) << "an index past the slots is ignored";
    // The index may be chosen before the slot is filled. It is remembered, and the response part
    // appears once setPart fills the slot.
    h.setForcePartKinematicResponseIndex(1);
    EXPECT_EQ(h.getForcePartKinematicResponse(), nullptr) << "the slot is empty";
    h.setPart(1, b);
    EXPECT_EQ(h.getForcePartKinematicResponse(), b) << "setPart re-applies the kinematic slot";
    // The solver reads the body from the record, so the choice has to reach it there too.
    EXPECT_EQ(h.getQoConstraint()->bclH.bodySeenAsKinematic, b->getQodBody());
    // Part a is in neither slot of this hinge, so the response part and the index no longer match;
    // setting the index to -1 then clears the part as well.
    h.setForcePartKinematicResponse(a);
    EXPECT_EQ(h.getForcePartKinematicResponse(), a);
    EXPECT_EQ(h.getForcePartKinematicResponseIndex(), 1) << "the part alone does not move the index";
    h.setForcePartKinematicResponseIndex(-1);
    EXPECT_EQ(h.getForcePartKinematicResponse(), nullptr);

    QodBaseConstraint* record = h.getQoConstraint();
    // No step is run: the results are written straight into the record, where the first index is
    // the slot, to show that the getters read them from there.
    record->head.resultForce[1][0] = 3;
    record->head.resultTorque[1][2] = 4;
    BkVector3 f, t;
    h.getPartForce(1, f.v);
    h.getPartTorque(1, t.v);
    EXPECT_EQ(f, BkVector3(3, 0, 0));
    EXPECT_EQ(t, BkVector3(0, 0, 4));
    h.resetDynamics();
    h.getPartForce(1, f.v);
    EXPECT_EQ(f, BkVector3());

    EXPECT_FALSE(h.getWeak());
    h.setWeak(true);
    EXPECT_TRUE(h.getWeak());
    // The record keeps a single weak mode, 2 for lasting weakness and 0 for none. The one-frame
    // mode replaces the lasting one, so getWeak is false after it, and setWeak(false) clears
    // whichever is set.
    EXPECT_EQ(QodConstraintGetWeak(record), 2);
    h.setWeakOneFrame();
    EXPECT_TRUE(h.getWeakOneFrame());
    EXPECT_FALSE(h.getWeak());
    h.setWeak(false);
    EXPECT_EQ(QodConstraintGetWeak(record), 0);
}

// The record keeps attachment points relative to the body's centre of mass; when the part's
// centre of mass moves, the points stay where they are on the part, for a disabled hinge too.
TEST_F(BkConstraintTest, DisabledHingeKeepsItsAttachmentWhenTheCentreOfMassMoves)
{
    for (bool inUniverse : {true, false}) {
        SCOPED_TRACE(inUniverse ? "in the universe" : "outside any universe");
        BkPart* bar = newPart(inUniverse);
        const BkTransform tm = turned();
        bar->setTransform(tm);
        // The point lies 0.5 above the part's origin at (1, 2, 3). As the turn is about z, it is
        // (0, 0, 0.5) on the part as well.
        const BkReal at[3] = {1, 2, 3.5}, axis[3] = {0, 1, 0};
        BkHinge* h = new BkHinge(bar, nullptr, at, axis);
        universe->addConstraint(h);
        // Disabled after joining the universe, so the correction of the attachment cannot depend
        // on the hinge being enabled.
        h->enable(false);
        BkVector3 before, beforeWorld;
        h->getPartAttachmentPositionRel(0, before.v);
        h->getPartAttachmentPosition(0, beforeWorld.v);

        bar->setCOMOffset(0.1, -0.2, 0.3);
        BkVector3 com;
        bar->getCOMPosition(com.v);
        // Without this guard the comparisons below would pass even if the centre had never moved.
        // The offset is about 0.37 long, well over the 0.1 asked for.
        ASSERT_GT((com - tm.t()).length(), 0.1) << "the centre of mass moved";
        BkVector3 after, afterWorld;
        h->getPartAttachmentPositionRel(0, after.v);
        h->getPartAttachmentPosition(0, afterWorld.v);
        expectNear(after, before, 1e-12, "point on the part");
        expectNear(afterWorld, beforeWorld, 1e-12, "world point");
        // Correcting the attachment must not switch the hinge on as a side effect, in the way that
        // setting a part does.
        EXPECT_FALSE(h->isEnabled());
        EXPECT_FALSE(listed(h));
        delete h;
        delete bar;
    }
}

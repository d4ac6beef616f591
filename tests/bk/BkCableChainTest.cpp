/*
 * Builds cables of parts joined by segment constraints and checks that lengths, stiffness,
 * friction and collision shapes stay consistent when a cable is edited, bent or stepped. The usual
 * cable has 10 parts and a rest length of 10, so nine segments of 10/9, and most expected numbers
 * come from that. The length stored for a segment is kept apart from the distance between its
 * parts, and stiffness and damping scale with its inverse. Limits in the cable properties are set
 * before an edit, because they decide whether it is accepted. Friction and collision shapes are
 * read back after an update call or a step.
 */
#include "Bk/BkCable.h"
#include "Bk/BkCableBase.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkConstraintFriction.h"
#include "Bk/BkPrismatic.h"

#include "BkCableTestSupport.h"
#include "MessageCapture.h"

#include <cmath>
#include <memory>
#include <string>

using Bk::BkCable;
using Bk::BkCableBase;
using Bk::BkConstraint;
using Bk::BkPart;
using Bk::BkPrismatic;
using Bk::BkVector3;

namespace {

const int kLength = BkPrismatic::kLinearCoordinate;

class CableChain : public CableInUniverse {
protected:
    // The tests keep a plain pointer to this cable and do not delete it. EditsRefusedWithoutChange
    // instead holds its cables in a unique_ptr and does not add them to the universe.
    BkCable* inUniverse(Props::CableGeometryType kind = Props::kCableGeometryCapsule, size_t initPart = 10)
    {
        BkCable* cable = builtCable(kind, initPart);
        universe->addAssembly(cable);
        return cable;
    }
    // Segment j joins part j to part j + 1. This reads the length recorded in the properties,
    // which does not change when a test merely moves a part.
    static double stored(const BkCable* cable, size_t j)
    {
        return cable->getCableProperties()->getConstraintLength(cable->getSegmentConstraint(j));
    }
    // Distance of point q from the line through p along unit direction u.
    static double offLine(const BkVector3& q, const BkVector3& p, const BkVector3& u)
    {
        const BkVector3 d = q - p;
        // Removes the component along u and measures the rest, so u must have length 1. With d =
        // (3, 0, 4) and u = (0, 0, 1) the remainder is (3, 0, 0) and the result 3.
        return (d - u * d.dot(u)).length();
    }
};

} // namespace

TEST_F(CableChain, InsertingSplitsASegmentInHalves)
{
    BkCable* cable = inUniverse();
    // The halves will be 5/9, about 0.556, so the minimum has to be below that or the insertion is
    // refused.
    cable->getCableProperties()->setLODSegmentLengthLimits(0.1, 5);
    const double len = stored(cable, 4);
    BkConstraint* c = cable->getSegmentConstraint(4);
    const double damping = c->getLockDamping(kLength);
    // Taken before the insertion, which moves this part from index 5 to index 6.
    BkPart* next = cable->getPart(5);
    ASSERT_TRUE(cable->insertPartAt(5));
    ASSERT_EQ(cable->getPartCount(), 11u);
    BkPart* np = cable->getPart(5);
    EXPECT_EQ(cable->getPart(6), next);
    // The new part must lie on the line through its successor along that part's own axis 2.
    EXPECT_LT(offLine(np->getPosition(), next->getPosition(), next->getTransform().axis(2)), 1e-12);
    EXPECT_NEAR(stored(cable, 4), len / 2, 1e-12);
    EXPECT_NEAR(stored(cable, 5), len / 2, 1e-12);
    // Damping goes with the inverse of the segment length, so half the length gives twice the
    // value. The tolerance is scaled by the old damping to stay relative.
    EXPECT_NEAR(cable->getSegmentConstraint(4)->getLockDamping(kLength), 2 * damping, 1e-9 * damping);
    EXPECT_NEAR(cable->getSegmentConstraint(5)->getLockDamping(kLength), 2 * damping, 1e-9 * damping);
    EXPECT_EQ(cable->getSegmentConstraint(5)->getPart(0), np);
    EXPECT_EQ(cable->getSegmentConstraint(5)->getPart(1), next);
    EXPECT_NEAR(cable->getRestLength(), 10.0, 1e-12) << "the rest length is kept";
}

TEST_F(CableChain, ATwoPartChainSplitsWithDoubledStiffness)
{
    BkCable* cable = inUniverse(Props::kCableGeometryCapsule, 2);
    cable->getCableProperties()->setLODSegmentLengthLimits(0.1, 20);
    ASSERT_EQ(cable->getPartCount(), 2u);
    BkConstraint* c = cable->getSegmentConstraint(0);
    // Read before the insertion, because c stays in the chain as the first half and its stiffness
    // changes in place.
    const double k = c->getLockStiffness(kLength);
    const double len = stored(cable, 0);
    // Stretch the segment by 0.2: the new part sits half the stretch further out.
    BkPart* last = cable->getLastPart();
    // Only the part moves: the stored length remains len while the two parts are now len + 0.2
    // apart.
    last->setPosition(0, 0, -5 + len + 0.2);
    const double dist = len + 0.2;
    ASSERT_TRUE(cable->insertPartAt(1));
    EXPECT_NEAR(c->getLockStiffness(kLength), 2 * k, 1e-9 * k);
    const double offset = (dist - len) / 2;
    // With len = 10, dist is 10.2 and offset 0.1, which puts the new part 5.1 below the last one,
    // midway between the stretched ends.
    EXPECT_NEAR(cable->getPart(1)->getPosition()[2], last->getPosition()[2] - (len / 2 + offset), 1e-9);
}

TEST_F(CableChain, EditsRefusedWithoutChange)
{
    // One refused edit per row. The info field is the exact text of all info messages joined
    // together, trailing space and newline included, and an empty one means the refusal must be
    // silent.
    struct Case {
        const char* what;
        size_t minParts;
        bool exhaust;
        double minLen;
        bool insert;
        size_t index;
        const char* info;
    };
    // Half a segment is 0.556, so a minimum of 0.6 blocks the first row. Indices 0 and 9 are the
    // two ends of a 10-part cable, and the last row sets the minimum count to the 10 parts
    // present.
    const Case cases[] = {
        {"half below the minimum", 2, false, 0.6, true, 3, ""},
        {"pool exhausted", 2, true, 0.1, true, 3, ""},
        {"index 0", 2, false, 0.1, false, 0, ""},
        {"last part", 2, false, 0.1, false, 9, ""},
        {"at the minimum count", 10, false, 0.1, false, 4,
         "unable to remove part at 4: current number of parts equal the minimum part count allowed. \n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<BkCable> cable(builtCable());
        Props* props = cable->getCableProperties();
        props->setMinPartCount(c.minParts);
        props->setLODSegmentLengthLimits(c.minLen, 2.0);
        // Holds the parts pulled to empty the pool, so that they can be pushed back before the
        // cable is destroyed at the end of the pass.
        std::vector<BkPart*> taken;
        if (c.exhaust)
            while (props->getParkedPartCount() > 0)
                taken.push_back(props->pullPart(nullptr));
        const double restLength = cable->getRestLength();
        MessageCapture capture;
        const bool done = c.insert ? cable->insertPartAt(c.index) : cable->removePartAt(c.index);
        EXPECT_FALSE(done) << c.what;
        EXPECT_EQ(cable->getPartCount(), 10u) << c.what;
        // Compared exactly, since a refused edit must leave the stored lengths untouched.
        EXPECT_EQ(cable->getRestLength(), restLength) << c.what;
        std::string infos;
        for (const MessageCapture::Message& m : capture.infos)
            infos += m.text;
        EXPECT_EQ(infos, c.info) << c.what;
        for (BkPart* p : taken)
            props->pushPart(p);
    }
}

TEST_F(CableChain, RemovingMergesNoLongerThanTheRemainingDistance)
{
    BkCable* cable = inUniverse();
    cable->getCableProperties()->setMinPartCount(2);
    // The merged segment will be 20/9, about 2.22, which has to fit under the maximum.
    cable->getCableProperties()->setLODSegmentLengthLimits(0.5, 5.0);
    // Part 5 pushed sideways: the two segments are longer than the chord from part 4 to part 6.
    cable->getPart(5)->setPosition(0.5, 0, cable->getPart(5)->getPosition()[2]);
    // Both ends are read before the removal, after which the old part 6 is found at index 5.
    const BkVector3 prev = cable->getPart(4)->getPosition();
    const BkVector3 next = cable->getPart(6)->getPosition();
    ASSERT_TRUE(cable->removePartAt(5));
    EXPECT_EQ(cable->getPartCount(), 9u);
    EXPECT_LE(stored(cable, 4), (next - prev).length() + 1e-12);
    // Parts 4 and 6 have not moved, so the chord is 20/9. The slanted path through part 5 measures
    // about 2.44 and must not become the new length.
    EXPECT_NEAR(stored(cable, 4), 2 * 10.0 / 9, 1e-12);
    // A dot product of 1 between unit vectors means that the part after the gap has been turned to
    // point along the chord.
    EXPECT_NEAR(cable->getPart(5)->getTransform().axis(2).dot((next - prev) * (1 / (next - prev).length())), 1.0,
                1e-12);
}

TEST_F(CableChain, LengthReadouts)
{
    BkCable* cable = inUniverse();
    const size_t n = cable->getPartCount();
    const double l = 10.0 / 9;
    EXPECT_NEAR(cable->getLengthAtPart(0), l, 1e-12);
    // Part 0 has no segment before it and reports the same length as part 1. From part 1 on, the
    // value is the index times l.
    EXPECT_EQ(cable->getLengthAtPart(0), cable->getLengthAtPart(1));
    EXPECT_NEAR(cable->getLengthAtPart(4), 4 * l, 1e-12);
    // An index one past the last part yields 0, as does a reversed range further down.
    EXPECT_EQ(cable->getLengthAtPart(n), 0.0);
    EXPECT_NEAR(cable->getLengthBetweenPartIndex(0, 3), 3 * l, 1e-12);
    EXPECT_NEAR(cable->getLengthBetweenPartIndex(2, 5), 3 * l, 1e-12);
    EXPECT_EQ(cable->getLengthBetweenPartIndex(5, 2), 0.0);
    EXPECT_NEAR(cable->getCurrentLength(), 10.0, 1e-12);

    // An unlocked first constraint at 0 counts the single-precision hundredth of the minimum.
    BkConstraint* first = cable->getSegmentConstraint(0);
    // With the lock free, the coordinate set to 0 on the next line makes the segment fall back to
    // its lower bound, leaving eight full segments in the sum.
    first->setControl(kLength, BkConstraint::kControlFree);
    first->setCoordinateCurrentPosition(kLength, 0.0);
    const double minLen = cable->getCableProperties()->getSegmentLengthMin();
    EXPECT_NEAR(cable->getRestLength(), 0.009999999776482582 * minLen + 8 * l, 1e-12);

    // A constraint without record counts 0.
    BkPrismatic bare;
    EXPECT_EQ(cable->getCableProperties()->getConstraintLength(&bare), 0.0);
}

TEST_F(CableChain, RelaxAndFrictionReachEverySegment)
{
    BkCable* cable = inUniverse();
    Props* props = cable->getCableProperties();
    const double a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
    props->setRelaxCable(a, b, c, d, e, f);
    // A length of 0.5 turns each unit value into twice itself, for example e = 5 into a lock
    // stiffness of 10. The loop ends at the null returned past the last segment, and segment 0 is
    // checked separately below.
    for (size_t j = 1; cable->getSegmentConstraint(j); ++j)
        props->setConstraintLength(cable->getSegmentConstraint(j), 0.5);
    for (size_t j = 1; cable->getSegmentConstraint(j); ++j) {
        const BkConstraint* s = cable->getSegmentConstraint(j);
        EXPECT_NEAR(s->getRelaxationStiffness(BkPrismatic::kConstraintA0), 2 * a, 1e-12) << j;
        EXPECT_NEAR(s->getRelaxationDamping(BkPrismatic::kConstraintA0), 2 * b, 1e-12) << j;
        for (int axis : {BkPrismatic::kConstraintA1, BkPrismatic::kConstraintA2}) {
            EXPECT_NEAR(s->getRelaxationStiffness(axis), 2 * c, 1e-12) << j;
            EXPECT_NEAR(s->getRelaxationDamping(axis), 2 * d, 1e-12) << j;
        }
        EXPECT_NEAR(s->getLockStiffness(kLength), 2 * e, 1e-12) << j;
        EXPECT_NEAR(s->getLockDamping(kLength), 2 * f, 1e-12) << j;
    }
    EXPECT_FALSE(cable->getSegmentConstraint(0)->getRelaxationEnabled(BkPrismatic::kConstraintA1))
        << "the first segment is rigid in bending";

    // Splits the cable, so that the friction loops below have to reach constraints in more than
    // one sub-cable.
    ASSERT_TRUE(cable->breakCable(0, 5));
    for (bool proportional : {true, false}) {
        Bk::BkConstraintFriction* linear = cable->getCableLinearFriction();
        linear->setEnabled(true);
        linear->setCoefficient(0.3);
        linear->setProportional(proportional);
        // The maximum is copied only in the pass without proportional friction. The 7.0 of the
        // first pass must not show up in the constraints, while the 9.0 of the second must.
        linear->setMaxForce(proportional ? 7.0 : 9.0);
        cable->updateCableLinearFriction();
        for (size_t k = 0; k < cable->getCableCount(); ++k) {
            for (size_t j = 0; cable->getCableConstraint(k, j); ++j) {
                Bk::BkConstraintFriction* got = cable->getCableConstraint(k, j)->getFriction(1, true);
                ASSERT_NE(got, nullptr);
                EXPECT_TRUE(got->getEnabled());
                EXPECT_EQ(got->getCoefficient(), 0.3);
                EXPECT_EQ(got->getProportional(), proportional);
                if (!proportional)
                    EXPECT_EQ(got->getMaxForce(), 9.0);
                else
                    EXPECT_NE(got->getMaxForce(), 7.0) << "proportional frictions keep their maximum";
            }
        }
    }
    // The pre-step passes the cable's templates on to the sub-cables as well.
    cable->getCableAngularFriction()->setCoefficient(0.4);
    // No friction update is called by hand here, so the new angular coefficient can arrive only
    // through the step, and the linear 0.3 has to survive it.
    step();
    EXPECT_EQ(cable->getCableConstraint(1, 2)->getFriction(0, false)->getCoefficient(), 0.4);
    EXPECT_EQ(cable->getCableConstraint(1, 2)->getFriction(0, true)->getCoefficient(), 0.3);
}

TEST_F(CableChain, CapsulesFollowTheParts)
{
    BkCable* cable = inUniverse();
    // Bend the cable: each capsule still spans from the previous part's origin to its own.
    for (size_t i = 0; i < cable->getPartCount(); ++i) {
        const BkVector3 p = cable->getPart(i)->getPosition();
        // The sine shifts the parts sideways and the factor 1.05 spreads them, so the distances no
        // longer match the stored lengths and the capsules have to follow the positions.
        cable->getPart(i)->setPosition(0.3 * std::sin(p[2]), 0.0, p[2] * 1.05);
    }
    cable->updateCapsuleGeometry();
    for (size_t i = 1; i < cable->getPartCount(); ++i) {
        const Bk::BkCollisionGeometry* g = geometry(cable->getPart(i));
        const BkVector3 a = cable->getPart(i - 1)->getPosition();
        const BkVector3 b = cable->getPart(i)->getPosition();
        const double L = capsule(cable->getPart(i))->getLength();
        EXPECT_NEAR(L, (b - a).length(), 1e-12) << i;
        const Bk::BkTransform& tm = g->getTransformAbsolute();
        EXPECT_NEAR((tm.t() - (a + b) * 0.5).length(), 0.0, 1e-9) << i;
        // The absolute value accepts a capsule axis pointing either way along the segment.
        EXPECT_NEAR(std::fabs(tm.axis(2).dot((b - a) * (1 / (b - a).length()))), 1.0, 1e-9) << i;
    }
}

TEST_F(CableChain, CompositeSegmentsFollowTheirBends)
{
    BkCable* cable = inUniverse(Props::kCableGeometryCapsuleComposite);
    Props* props = cable->getCableProperties();
    // The cast relies on the composite geometry kind chosen above and on the composite being the
    // first geometry of the part.
    auto composite = [](const BkPart* p) {
        return static_cast<const Bk::BkCompositeCollisionGeometry*>(*p->getCollisionGeometries().begin());
    };
    cable->updateCompositeGeometry();
    ASSERT_EQ(composite(cable->getPart(4))->getCollisionGeometries().size(), 1u) << "straight: one capsule";
    const Bk::BkCollisionGeometry* only = *composite(cable->getPart(4))->getCollisionGeometries().begin();
    // The capsule reaches back from the part's origin to the previous part, so its centre lies
    // half a segment behind, at about -0.556.
    EXPECT_NEAR(only->getTransformRelative().t()[2], -stored(cable, 3) / 2, 1e-12);

    // Turn part 5 by 30 degrees: segments 4 and 5 (ending at parts 5 and 6) bend.
    Bk::BkTransform tm = cable->getPart(5)->getTransform();
    // The three vectors are the axes turned about x by 0.5236 radians. They stay perpendicular and
    // of unit length, as a rotation requires.
    tm.setRotation(BkVector3(1, 0, 0), BkVector3(0, std::cos(0.5236), std::sin(0.5236)),
                   BkVector3(0, -std::sin(0.5236), std::cos(0.5236)));
    cable->getPart(5)->setTransform(tm);
    cable->updateCompositeGeometry();
    EXPECT_EQ(composite(cable->getPart(5))->getCollisionGeometries().size(),
              static_cast<size_t>(props->getCompositeCapsuleMaxCount()));
    EXPECT_EQ(composite(cable->getPart(3))->getCollisionGeometries().size(), 1u);
    // Straight again: the spare capsules go back to the reserve and are reused.
    cable->getPart(5)->setTransform(cable->getPart(4)->getTransform());
    // Must follow the transform copy, which also places part 5 on top of part 4. This returns it
    // to its own spot at z = 0.556.
    cable->getPart(5)->setPosition(0, 0, -5 + 5 * 10.0 / 9);
    cable->updateCompositeGeometry();
    EXPECT_EQ(composite(cable->getPart(5))->getCollisionGeometries().size(), 1u);
}

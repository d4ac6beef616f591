/*
 * Checks the values a cable's properties object computes, stores and passes on to its segments.
 * The constructor settles the part count and the reference segment length and parks what it
 * builds; later setters change existing segments, or the values given to segments pulled or made
 * afterwards. Stiffness, damping and density are kept per unit of length, so expected values are
 * divided or multiplied by a segment length. Bad input is answered in two ways: some setters warn
 * and keep the old value, others report a fatal message and store the new value anyway. Segment
 * length limits for level of detail report through info messages instead.
 */
#include "Bk/BkCable.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkPrismatic.h"
#include "Bk/BkSequentialID.h"
#include "Bk/BkSphere.h"

#include "BkCableTestSupport.h"
#include "MessageCapture.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <set>
#include <string>

using Bk::BkCable;
using Bk::BkCollisionGeometry;
using Bk::BkConstraint;
using Bk::BkPart;
using Bk::BkPrismatic;

namespace {

class CableProperties : public CableInUniverse {};

// True if a message of level 0 contains the text anywhere. The right words at another level do not
// count, so a changed level fails a test just as a changed text does.
bool hasText(const std::vector<MessageCapture::Message>& messages, const std::string& text)
{
    for (const MessageCapture::Message& m : messages)
        if (m.text.find(text) != std::string::npos && m.level == 0)
            return true;
    return false;
}

} // namespace

TEST_F(CableProperties, ConstructionParksEveryPartAndConstraint)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    // Ten initial parts leave nine gaps, so the reference length is 10 / 9, about 1.11. It lies
    // between the segment limits of 1 and 2 and is used as it is.
    const double ref = 10.0 / 9.0;
    EXPECT_DOUBLE_EQ(props->getSegmentLengthRef(), ref);
    EXPECT_EQ(props->getPoolMaxSize(), 40u);
    EXPECT_EQ(props->getPoolReserve(), 0u);
    EXPECT_EQ(props->getPoolSize(), 40u);
    EXPECT_EQ(props->getMainCable(), cable.get());
    EXPECT_EQ(std::string(cable->getName()), "c");
    EXPECT_FALSE(cable->getSelfCollide());

    // The cable laid out ten of the parts and then parked them again; the others never moved.
    ASSERT_EQ(cable->getParts().size(), 40u);
    // Collected in a set so that duplicates would show: 40 distinct numbers with 0 as the smallest
    // and 39 as the largest leave no gap.
    std::set<int> indices;
    size_t laidOut = 0;
    for (BkPart* p : parts(cable.get())) {
        const int index = p->userData().getValue("Index").getValueInteger();
        indices.insert(index);
        EXPECT_EQ(p->getControl(), BkPart::kControlStatic);
        // The x position tells the two groups apart: a part that was never moved sits at 1e10 on
        // the three axes, one that was laid out has x near 0. Name, length and offset are checked
        // for the unmoved group only.
        if (p->getPosition()[0] != 1e10) {
            ++laidOut;
            EXPECT_NEAR(p->getPosition()[0], 0.0, 1e-12);
        } else {
            EXPECT_EQ(std::string(p->getName()), "cable_part_" + std::to_string(index));
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(p->getPosition()[k], 1e10);
            // An unmoved capsule has the minimum segment length of 1.0 and an offset of half that,
            // while the mass is based on the longer reference length.
            EXPECT_DOUBLE_EQ(capsule(p)->getLength(), 1.0);
            EXPECT_DOUBLE_EQ(geometry(p)->getTransformRelative()(3, 2), -0.5);
        }
        EXPECT_DOUBLE_EQ(p->getMass(), 1.0 * ref) << "density times the reference segment length";
        EXPECT_TRUE(p->getLockMass() && p->getLockCOM() && p->getLockInertia());
        ASSERT_EQ(p->getCollisionGeometries().size(), 1u);
        EXPECT_TRUE(geometry(p)->getGeometry()->isOfExactClassType(Bk::BkCapsule::getStaticClassType()));
        EXPECT_DOUBLE_EQ(capsule(p)->getRadius(), 0.1);
        EXPECT_EQ(geometry(p)->getTemporaryDisabledStatus(), BkCollisionGeometry::kTemporaryDisabledLongTerm);
        ASSERT_NE(Props::getData(p), nullptr);
        EXPECT_EQ(Props::getData(p)->part, p) << "the record reached is the part's own";
        // Parts parked by the constructor have no owner; pullPart is what enters the cable here.
        EXPECT_EQ(Props::getData(p)->owner, nullptr);
    }
    EXPECT_EQ(laidOut, 10u);
    EXPECT_EQ(indices.size(), 40u);
    EXPECT_EQ(*indices.begin(), 0);
    EXPECT_EQ(*indices.rbegin(), 39);

    // A chain of N parts needs N - 1 constraints, so 40 parts come with 39.
    ASSERT_EQ(cable->getConstraints().size(), 39u);
    std::set<std::string> names;
    for (BkConstraint* c : cable->getConstraints()) {
        names.insert(c->getName());
        EXPECT_FALSE(c->isEnabled());
        EXPECT_TRUE(c->isLocked(0));
        EXPECT_DOUBLE_EQ(c->getLockPosition(0), ref);
        // Unit values are divided by the reference length. The lock stiffness is 1e5 / (10 / 9) =
        // 90000 and the damping 9000; below, 25000 gives 22500 and 250 gives 225 in the same way.
        // A longer segment is therefore a softer one.
        EXPECT_DOUBLE_EQ(c->getLockStiffness(0), 1e5 / ref);
        EXPECT_DOUBLE_EQ(c->getLockDamping(0), 1e4 / ref);
        EXPECT_DOUBLE_EQ(c->getRelaxationStiffness(BkPrismatic::kConstraintA0), 25000 / ref);
        EXPECT_DOUBLE_EQ(c->getRelaxationDamping(BkPrismatic::kConstraintA1), 250 / ref);
        for (int e = BkPrismatic::kConstraintA0; e <= BkPrismatic::kConstraintA2; ++e)
            EXPECT_TRUE(c->getRelaxationEnabled(e));
        ASSERT_NE(Props::getData(c), nullptr);
        EXPECT_EQ(Props::getData(c)->constraint, c);
        EXPECT_DOUBLE_EQ(props->getConstraintLength(c), ref);
    }
    // Names are looked up by number because the constraint list is sorted by address, not by order
    // of creation.
    for (int i = 0; i < 39; ++i)
        EXPECT_EQ(names.count("c_constraint_" + std::to_string(i)), 1u) << i;

    EXPECT_DOUBLE_EQ(props->getFirstConstraintUpperLimitOffset(), 10.0);
    double up = 0, down = 0;
    props->getLODRadiusOfCurvatureLimits(&up, &down);
    EXPECT_NEAR(up, 3.149, 1e-9);
    EXPECT_NEAR(down, 10.0, 1e-9);
    EXPECT_TRUE(props->getForceSubdivisionOnContact());
    EXPECT_EQ(props->getIntersectSubscriber()->getContactCulling(), 1) << "capsules cull element 1";
    EXPECT_EQ(props->getIntersectSubscriber()->getContactCullingIndex(), 1);
}

TEST_F(CableProperties, LengthsAreReconciledWithTheSegmentLimits)
{
    // The starting value is total / (initPart - 1). Row 1 gives 1.11, below the minimum of 2, so 2
    // is used, the cable grows to 9 * 2 = 18 and a warning follows. Row 2 gives 5, above the
    // maximum of 2, so the midpoint 1.5 is taken and the cable shrinks to 3 without that warning.
    // Row 3 gives 1.11, within the limits, and keeps its length of 10.
    struct Case {
        double minSeg, maxSeg, total;
        size_t initPart;
        double ref, refLength;
        bool warned;
    } cases[] = {
        {2.0, 5.0, 10.0, 10, 2.0, 9 * 2.0, true},             // minimum above total/(initPart - 1)
        {1.0, 2.0, 10.0, 3, (1.0 + 2.0) / 2, 1.5 * 2, false}, // reference above the maximum
        {1.0, 2.0, 10.0, 10, 10.0 / 9, 10.0, false},          // within the limits
    };
    for (const Case& k : cases) {
        MessageCapture capture;
        // The properties are built directly, without a cable around them, since the constructor
        // does this reconciling by itself.
        Props props(1.0, Props::kCableGeometryNone, 0.1, k.minSeg, k.maxSeg, k.total, k.initPart, 40, false, nullptr);
        EXPECT_DOUBLE_EQ(props.getSegmentLengthRef(), k.ref) << k.minSeg << " " << k.initPart;
        EXPECT_DOUBLE_EQ(props.getRefLength(), k.refLength) << k.minSeg << " " << k.initPart;
        EXPECT_EQ(hasText(capture.warnings, "BkCable::BkCable: desired length, initial segment count and segment "
                                            "length boundaries not compatible. Initial length is modified\n"),
                  k.warned);
    }
}

// Counts from the host: a maximum of 0 would wrap the constraint count, an initial count of 1
// would divide the length by zero.
TEST_F(CableProperties, ConstructorCountsBelowTheirFloorWarnAndBuildAConsistentPool)
{
    // A maximum below the initial count is raised to it, so 0 becomes 10. An initial count below 2
    // becomes 2, which in turn lifts a maximum of 1 to 2, while a maximum of 5 is already enough
    // and stays. The parts field is the number of parts really built.
    struct Case {
        size_t initPart, maxPart;
        double total;
        size_t parts;
        const char* text;
    } cases[] = {
        {10, 0, 10.0, 10, "a maximum part count of 0 is below 10; 10 is used"},
        {1, 1, 0.0, 2, "an initial part count of 1 is below 2; 2 is used"},
        {0, 5, 10.0, 5, "an initial part count of 0 is below 2; 2 is used"},
    };
    for (const Case& k : cases) {
        MessageCapture capture;
        std::unique_ptr<BkCable> cable(makeCable(Props::kCableGeometryCapsule, k.initPart, k.maxPart));
        Props* props = cable->getCableProperties();
        EXPECT_TRUE(hasText(capture.warnings, std::string("BkCableProperties::BkCableProperties: ") + k.text))
            << k.text;
        EXPECT_EQ(props->getPoolMaxSize(), k.parts);
        EXPECT_EQ(cable->getParts().size(), k.parts);
        // One fewer than the parts in each row: 9, 1 and 4.
        EXPECT_EQ(cable->getConstraints().size(), k.parts - 1);
        // The masses are computed from this length, so an infinite or undefined value here would
        // spread to the parts checked next.
        EXPECT_TRUE(std::isfinite(props->getSegmentLengthRef()));
        for (BkPart* p : parts(cable.get()))
            EXPECT_TRUE(std::isfinite(p->getMass()) && p->getMass() > 0) << k.text;
        EXPECT_TRUE(capture.fatals.empty());
    }
}

TEST_F(CableProperties, DefaultConstructedPropertiesHaveNoCable)
{
    // Without a cable there is nothing to draw on, so lookups and createPart return null. Plain
    // settings still have their defaults, such as a minimum of 2 parts.
    Props props;
    EXPECT_EQ(props.getMainCable(), nullptr);
    EXPECT_EQ(props.getPoolMaxSize(), 0u);
    EXPECT_EQ(props.getLinearDensity(), 0.0);
    EXPECT_EQ(props.getMinPartCount(), 2u);
    EXPECT_EQ(props.getUnitTorsionStiffness(), 25000.0);
    EXPECT_EQ(props.getPartFromAssembly(0), nullptr);
    EXPECT_EQ(props.getConstraintFromAssembly(0), nullptr);
    EXPECT_EQ(props.createPart(1.0, 0), nullptr);
    EXPECT_EQ(std::string(props.getMaterial()), "");
}

TEST_F(CableProperties, StiffnessAndDampingArePerUnitLength)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    // Six different values, so that a swapped pair of arguments or a value sent to the wrong
    // equation shows up.
    const double a = 11, b = 12, c = 13, d = 14, e = 15, f = 16;
    props->setRelaxCable(a, b, c, d, e, f);
    BkConstraint* pooled = props->pullConstraint();
    // The unit values are divided by the new length, so 0.5 doubles them: a torsion stiffness of
    // 11 becomes 22 on the constraint and a lock stiffness of 15 becomes 30.
    props->setConstraintLength(pooled, 0.5);
    EXPECT_DOUBLE_EQ(props->getConstraintLength(pooled), 0.5);
    // A1 and A2 are both expected to follow c and d, because setRelaxCable takes a single bending
    // pair for the two axes. A0 carries the torsion pair.
    const struct Row {
        int equation;
        double stiffness, damping;
    } rows[] = {{BkPrismatic::kConstraintA0, 2 * a, 2 * b},
                {BkPrismatic::kConstraintA1, 2 * c, 2 * d},
                {BkPrismatic::kConstraintA2, 2 * c, 2 * d}};
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(pooled->getRelaxationStiffness(r.equation), r.stiffness) << r.equation;
        EXPECT_DOUBLE_EQ(pooled->getRelaxationDamping(r.equation), r.damping) << r.equation;
    }
    EXPECT_DOUBLE_EQ(pooled->getLockStiffness(0), 2 * e);
    EXPECT_DOUBLE_EQ(pooled->getLockDamping(0), 2 * f);

    // While bending is isotropic the two axes are kept equal, so setting axis 2 to 7 changes axis
    // 1 as well. Once that is off, axis 1 can move to 3 and axis 2 stays at 7.
    props->setIsotropicBendingResistance(true);
    props->setUnitBendingStiffness2(7);
    EXPECT_EQ(props->getUnitBendingStiffness1(), 7);
    props->setIsotropicBendingResistance(false);
    props->setUnitBendingStiffness1(3);
    props->setUnitBendingDamping1(4);
    EXPECT_EQ(props->getUnitBendingStiffness2(), 7) << "anisotropic: axis 2 keeps its own";
    props->setIsotropicBendingResistance(false);
    EXPECT_EQ(props->getUnitBendingStiffness2(), 7) << "turning it off copies nothing";
    props->setIsotropicBendingResistance(true);
    EXPECT_EQ(props->getUnitBendingStiffness2(), 3) << "turning it on copies axis 1 into axis 2";
    EXPECT_EQ(props->getUnitBendingDamping2(), 4);

    MessageCapture capture;
    // Neither 1 nor 5 is one of the three accepted equations. The setter changes nothing and the
    // getter leaves its output arguments untouched, so a caller finds what it passed in, here -1.
    props->setRelaxConstraint(1, 99, 99);
    double s = -1, dd = -1;
    props->getRelaxConstraint(5, s, dd);
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[0].text, "BkCableProperties::setRelaxConstraint: index must be one of "
                                        "BkPrismatic::kConstraintA0, BkPrismatic::kConstraintA1 or "
                                        "BkPrismatic::kConstraintA2");
    EXPECT_EQ(capture.warnings[1].text, "BkCable::getRelaxConstraint: index must be one of "
                                        "BkPrismatic::kConstraintA0, BkPrismatic::kConstraintA1 or "
                                        "BkPrismatic::kConstraintA2");
    EXPECT_EQ(s, -1);
    EXPECT_EQ(dd, -1);
    EXPECT_EQ(props->getUnitTorsionStiffness(), a);
    // Isotropic bending is still on from above. With it off, A1 would have kept its own values.
    props->setRelaxConstraint(BkPrismatic::kConstraintA2, 5, 6);
    props->getRelaxConstraint(BkPrismatic::kConstraintA1, s, dd);
    EXPECT_EQ(s, 5) << "isotropic: A2 sets A1 too";
    EXPECT_EQ(dd, 6);
}

TEST_F(CableProperties, LevelOfDetailSettingsReportAndToggle)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    double up = 0, down = 0;
    // An outer radius of DBL_MAX has to come back exactly, while the inner radius is compared
    // within rounding.
    props->setLODRadiusOfCurvatureLimits(2.0, DBL_MAX);
    props->getLODRadiusOfCurvatureLimits(&up, &down);
    EXPECT_EQ(down, DBL_MAX);
    EXPECT_NEAR(up, 2.0, 1e-12);

    {
        MessageCapture capture;
        // The two limits must differ: equal curvatures are reported just like a pair of radii in
        // the wrong order. The message is fatal, but under a capture the call returns and the
        // values are stored.
        props->setLODCurvatureLimits(0.9, 0.9);
        props->setLODRadiusOfCurvatureLimits(5.0, 4.0);
        ASSERT_EQ(capture.fatals.size(), 2u);
        EXPECT_EQ(capture.fatals[0].text, "BkCableProperties::setLODCurvatureLimits: Must have Kup < Kdown");
        EXPECT_EQ(capture.fatals[1].text, "BkCableProperties::setLODRadiusOfCurvatureLimits: Must have "
                                          "radiusForLODUp < radiusForLODDown");
        props->getLODRadiusOfCurvatureLimits(&up, &down);
        EXPECT_NEAR(up, 5.0, 1e-9) << "stored when the handler returns";
        EXPECT_NEAR(down, 4.0, 1e-9);
    }

    const std::string larger = "max segment length / min segment length must be larger than 2 to avoid confusion "
                               "in lod, LOD is disabled.\n";
    const std::string radius = "min segment length [0.050000] must be larger than radius [0.100000] if self "
                               "collides is enabled.\n";
    const std::string smaller = "max segment length / min segment length must be smaller than 1000 to limit part's "
                                "mass ratio and prevent instabilities.\n";
    // The ratio of maximum to minimum is checked first. 2 / 1 is not larger than 2 and switches
    // level of detail off; 3 / 1 passes silently. 2 / 0.05 = 40 has a good ratio but a minimum
    // below the radius of 0.1, and 300 / 0.2 = 1500 exceeds 1000; these two only report and leave
    // it on. The lengths are stored in all four rows.
    const struct Row {
        double minLength, maxLength;
        bool lodAfter;
        const std::string* text;
    } rows[] = {{1, 2, false, &larger}, {1, 3, true, nullptr}, {0.05, 2, true, &radius}, {0.2, 300, true, &smaller}};
    for (const Row& r : rows) {
        // Switched on again in each round, because the first row turns it off, and before the
        // capture starts, so that messages from this call are not counted.
        props->enableLOD(true);
        MessageCapture capture;
        props->setLODSegmentLengthLimits(r.minLength, r.maxLength);
        EXPECT_EQ(props->isLODEnabled(), r.lodAfter) << r.minLength << " " << r.maxLength;
        EXPECT_EQ(props->getLODSegmentMinLength(), r.minLength);
        EXPECT_EQ(props->getLODSegmentMaxLength(), r.maxLength);
        // A null text marks the row in which no message may appear.
        if (r.text) {
            ASSERT_EQ(capture.infos.size(), 1u) << r.minLength << " " << r.maxLength;
            EXPECT_EQ(capture.infos[0].text, "BkCableProperties::setLODSegmentLengthLimits: " + *r.text);
            EXPECT_EQ(capture.infos[0].level, 0);
        } else {
            EXPECT_TRUE(capture.infos.empty());
        }
    }

    props->setLODSegmentLengthLimits(1, 3);
    // INT_MAX for both frame counts switches level of detail off. Ordinary counts switch it on
    // again, provided the segment lengths pass their check.
    props->setLODTestFrameCount(INT_MAX, INT_MAX);
    EXPECT_FALSE(props->isLODEnabled());
    props->setLODTestFrameCount(1, 10);
    EXPECT_TRUE(props->isLODEnabled());
    EXPECT_EQ(props->getLODTestFrameUpFrequency(), 1);
    EXPECT_EQ(props->getLODTestFrameDownFrequency(), 10);
    MessageCapture capture;
    // A ratio of exactly 2 fails the length check. The message from this call is cleared, so the
    // one counted below comes from setLODTestFrameCount, whose counts would otherwise have
    // switched level of detail on.
    props->setLODSegmentLengthLimits(1, 2);
    capture.clear();
    props->setLODTestFrameCount(2, 20);
    EXPECT_FALSE(props->isLODEnabled()) << "the length checks run again";
    EXPECT_EQ(capture.infos.size(), 1u);
}

TEST_F(CableProperties, DensityScalesEveryMassAndDampingFollowsTheMass)
{
    Bk::BkCable* cable = cableInUniverse();
    Props* props = cable->getCableProperties();
    // One part is pulled, made dynamic and put to sleep, so that the check further down can tell
    // whether the density change woke it.
    BkPart* used = props->pullPart(cable);
    used->setControl(BkPart::kControlDynamic);
    used->wakeDynamics(false);
    ASSERT_FALSE(used->isDynamicsAwake());
    // Masses are noted by position in the part list. That works because no part is added or
    // removed before the comparison.
    std::vector<double> before;
    for (BkPart* p : parts(cable))
        before.push_back(p->getMass());

    // Existing masses are multiplied by the new density over the old one. Here 0.5 / 1.0 halves
    // them, whatever the length of each segment at that moment.
    props->setLinearDensity(0.5);
    EXPECT_EQ(props->getLinearDensity(), 0.5);
    std::vector<BkPart*> all = parts(cable);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_DOUBLE_EQ(all[i]->getMass(), before[i] * 0.5) << all[i]->getName();
    EXPECT_TRUE(used->isDynamicsAwake()) << "a dynamic part is woken";

    props->setVelocityDamping(2, 3);
    // The given damping applies to the lightest segment, one of minimum length, whose mass is 1.0
    // * 0.5 = 0.5. Heavier parts get proportionally more: a part of mass 1 would get 2 / 0.5 * 1 =
    // 4.
    const double minMass = props->getSegmentLengthMin() * props->getLinearDensity();
    EXPECT_DOUBLE_EQ(props->getLinearVelocityDamping(), 2);
    EXPECT_DOUBLE_EQ(props->geAngularVelocityDamping(), 3);
    EXPECT_DOUBLE_EQ(used->getLinearVelocityDamping(), 2 / minMass * used->getMass());
    EXPECT_DOUBLE_EQ(used->getAngularVelocityDamping(), 3 / minMass * used->getMass());
    for (BkPart* p : all) {
        if (p != used) {
            EXPECT_EQ(p->getLinearVelocityDamping(), 0.0) << "parked parts are static";
        }
    }
}

// With a density of 0 the old ratio and the unit damping would divide by zero.
TEST_F(CableProperties, DensityAndDampingSettersRefuseAZeroDivisor)
{
    // The last argument makes the density 0 from the start.
    std::unique_ptr<BkCable> cable(makeCable(Props::kCableGeometryCapsule, 10, 40, 0.0));
    Props* props = cable->getCableProperties();
    MessageCapture capture;
    // This call would scale the masses by 2.0 / 0, and the next would divide 2 and 3 by a minimum
    // mass of 1.0 * 0. Both warn and leave the stored values as they were.
    props->setLinearDensity(2.0);
    props->setVelocityDamping(2, 3);
    ASSERT_EQ(capture.warnings.size(), 2u);
    // Only the function name at the front of the message is checked, so the rest of the text can
    // change without failing the test.
    EXPECT_NE(capture.warnings[0].text.find("BkCableProperties::setLinearDensity:"), std::string::npos);
    EXPECT_NE(capture.warnings[1].text.find("BkCableProperties::setVelocityDamping:"), std::string::npos);
    EXPECT_EQ(props->getLinearDensity(), 0.0);
    EXPECT_EQ(props->getLinearVelocityDamping(), 0.0);
    EXPECT_TRUE(std::isfinite(props->geAngularVelocityDamping()));
    for (BkPart* p : parts(cable.get()))
        EXPECT_TRUE(std::isfinite(p->getMass()));
}

TEST_F(CableProperties, LengthChecksAreFatalReportsThatStoreAnyway)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    MessageCapture capture;
    // A maximum of 0.5 is below the minimum of 1 and is reported. The minimum of -1 is then
    // reported for its sign alone, since it does lie below 0.5, which keeps the total at three
    // messages.
    props->setSegmentLengthMax(0.5);
    props->setSegmentLengthMin(-1);
    props->setLinearDensity(-1);
    ASSERT_EQ(capture.fatals.size(), 3u);
    EXPECT_NE(capture.fatals[0].text.find("BkCableProperties::setSegmentLengthMax: mSegmentLengthMin must be "
                                          "inferior than segmentLengthMax.\n"),
              std::string::npos);
    EXPECT_NE(capture.fatals[1].text.find("BkCableProperties::setSegmentLengthMin: segmentLengthMin must be "
                                          "positive.\n"),
              std::string::npos);
    EXPECT_NE(capture.fatals[2].text.find("BkCableProperties::setLinearDensity: density must be positive.\n"),
              std::string::npos);
    EXPECT_EQ(props->getSegmentLengthMin(), -1);
    EXPECT_EQ(props->getSegmentLengthMax(), 0.5);
    EXPECT_EQ(props->getLinearDensity(), -1);
    // The negative density is stored in the properties but not applied to the parts, whose masses
    // stay as the old density made them.
    for (BkPart* p : parts(cable.get()))
        EXPECT_GT(p->getMass(), 0) << "no part takes a negative mass";
}

TEST_F(CableProperties, SleepThresholdsAndTheSleepTestFlag)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    props->setSleepTestEnabled(true);
    // Four different values show that each threshold reaches its own setting: linear speed,
    // angular speed, linear acceleration and angular acceleration, in that order.
    props->setAutoSleepThreshold(1, 2, 3, 4);
    EXPECT_TRUE(props->getSleepTestEnabled());
    for (BkPart* p : parts(cable.get())) {
        EXPECT_EQ(p->getAutoSleepLinearSpeedThreshold(), 1);
        EXPECT_EQ(p->getAutoSleepAngularSpeedThreshold(), 2);
        EXPECT_EQ(p->getAutoSleepLinearAccelerationThreshold(), 3);
        EXPECT_EQ(p->getAutoSleepAngularAccelerationThreshold(), 4);
    }
    EXPECT_EQ(props->getAutoSleepAngularSpeedThreshold(), 2);
    // Four zeros switch the sleep test off. Setting four non-zero values in one call does not
    // switch it on again, but setting a single threshold to a non-zero value does, as the calls
    // below show.
    props->setAutoSleepThreshold(0, 0, 0, 0);
    EXPECT_FALSE(props->getSleepTestEnabled());
    props->setAutoSleepThreshold(1, 1, 1, 1);
    EXPECT_FALSE(props->getSleepTestEnabled()) << "left as it was";
    props->setAutoSleepLinearSpeedThreshold(0);
    EXPECT_FALSE(props->getSleepTestEnabled());
    props->setAutoSleepLinearSpeedThreshold(1);
    EXPECT_TRUE(props->getSleepTestEnabled());
    // Cleared first, so that the next setter has to switch it on. NaN compares unequal to 0 and so
    // counts as a threshold that is set.
    props->setSleepTestEnabled(false);
    props->setAutoSleepAngularAccelerationThreshold(NAN);
    EXPECT_TRUE(props->getSleepTestEnabled()) << "a NaN is not 0";
    props->setAutoSleepStepLiveThreshold(7);
    EXPECT_EQ(props->getAutoSleepStepLiveThreshold(), 7);
}

// The assembly's constraint list is sorted by address and also holds constraints that are not
// segments (the distance joint, the drum driver): the lock forces reach the segments only.
TEST_F(CableProperties, MaximumForcesReachTheSegmentConstraintsOnly)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    // Three constraints with a lock range of their own, -7 to 8, join the 39 segment constraints
    // in the cable's list. A setter that went by position in the list could overwrite them.
    std::vector<BkPrismatic*> foreign;
    for (int i = 0; i < 3; ++i) {
        BkPrismatic* other = new BkPrismatic();
        other->setControl(0, BkConstraint::kControlLocked);
        other->setLockMinimumAndMaximumForce(0, -7, 8);
        cable->addConstraint(other);
        foreign.push_back(other);
    }
    // Zero and NaN are both refused, so the range stays open from -DBL_MAX to DBL_MAX.
    props->setElongationMaxForce(0);
    props->setElongationMaxForce(NAN);
    for (BkConstraint* c : segmentConstraints(cable.get())) {
        double minimum = 0, maximum = 0;
        c->getLockMinimumAndMaximumForce(0, minimum, maximum);
        EXPECT_EQ(minimum, -DBL_MAX);
        EXPECT_EQ(maximum, DBL_MAX);
    }
    // Elongation bounds the negative side of the lock force and compression the positive side, so
    // 5 and 6 give a range of -5 to 6. The -1 that follows is refused and leaves the 6 in place.
    props->setElongationMaxForce(5);
    props->setCompressionMaxForce(6);
    props->setCompressionMaxForce(-1);
    ASSERT_EQ(segmentConstraints(cable.get()).size(), 39u);
    for (BkConstraint* c : segmentConstraints(cable.get())) {
        double minimum = 0, maximum = 0;
        c->getLockMinimumAndMaximumForce(0, minimum, maximum);
        EXPECT_EQ(minimum, -5);
        EXPECT_EQ(maximum, 6);
    }
    for (BkPrismatic* other : foreign) {
        double minimum = 0, maximum = 0;
        other->getLockMinimumAndMaximumForce(0, minimum, maximum);
        EXPECT_EQ(minimum, -7);
        EXPECT_EQ(maximum, 8);
    }
    EXPECT_EQ(props->getElongationMaxForce(), 5);
    EXPECT_EQ(props->getCompressionMaxForce(), 6);
}

TEST_F(CableProperties, PartSettingsReachEverySegmentPart)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    const Bk::BkSequentialID id("cable segments");
    // The parts are still parked at this point. The settings must reach them in that state, not
    // only once they are in use.
    props->setInternalID(id);
    props->setSolverGroup(3);
    props->setFastMoving(true);
    props->setSphericalInertiaEnabled(false);
    for (BkPart* p : parts(cable.get())) {
        EXPECT_EQ(static_cast<int>(geometry(p)->getCollisionGeometryID()), static_cast<int>(id));
        EXPECT_EQ(p->getSolverGroup(), 3);
        EXPECT_TRUE(p->getFastMoving());
        EXPECT_FALSE(p->getSphericalInertiaEnabled());
    }
    EXPECT_FALSE(props->getSphericalInertiaEnabled());
    EXPECT_EQ(static_cast<int>(props->getInternalID()), static_cast<int>(id));
    EXPECT_FALSE(props->isDynamicsAwake()) << "no chain yet";

    // Geometries made afterwards carry the id too, or contact handling would not know them.
    props->setCableGeometryType(Props::kCableGeometryCapsuleComposite, 0.1);
    // With one unit of reserve, and the loop below using up the parked parts, the later pull has
    // to make a part.
    props->setPoolReserve(1);
    while (props->getPoolSize() > props->getPoolReserve())
        props->pullPart(cable.get());
    // This change rebuilds the geometries of existing parts, and the pull after it creates the
    // geometry of a new part. The id set earlier must arrive by both routes.
    props->setCableGeometryType(Props::kCableGeometryCapsule, 0.1);
    BkPart* made = props->pullPart(cable.get());
    EXPECT_EQ(made->userData().getValue("Index").getValueInteger(), 40);
    for (BkPart* p : parts(cable.get()))
        EXPECT_EQ(static_cast<int>(geometry(p)->getCollisionGeometryID()), static_cast<int>(id)) << p->getName();
}

TEST_F(CableProperties, MinimumPartCountGrowsTheReserve)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    // Values below 2 are raised to 2, the smallest number of parts that can be joined by a
    // constraint.
    props->setMinPartCount(1);
    EXPECT_EQ(props->getMinPartCount(), 2u);
    // The 40 existing parts already cover 30, so the reserve stays empty. They do not cover 45,
    // and the missing 5 are added as reserve.
    props->setMinPartCount(30);
    EXPECT_EQ(props->getMinPartCount(), 30u);
    EXPECT_EQ(props->getPoolReserve(), 0u);
    props->setMinPartCount(45);
    EXPECT_EQ(props->getPoolReserve(), 5u);
    EXPECT_EQ(props->getInternalPoolMaxSize(), 45u);
    // The longest cable has 45 parts with 44 gaps between them, each at the maximum segment length
    // of 2.0, which makes 88.
    EXPECT_DOUBLE_EQ(props->getMaxCableLength(), 44 * 2.0);
}

/*
 * Builds cables by the default factory, from positions and by resetting to a list of frames, then
 * checks the parts and constraints that result. A cable is one or more chains, where n parts are
 * joined by n - 1 constraints and a chain's first part has a capsule of zero length. Parts and
 * constraints come from pools held by the cable's properties, so resetting, breaking and resizing
 * move them between pool and chains. Many tests therefore end by checking that no constraint is in
 * use twice.
 */
#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkCable.h"
#include "Bk/BkCableBase.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkPrismatic.h"

#include "BkCableTestSupport.h"
#include "MessageCapture.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Bk::BkCable;
using Bk::BkCableBase;
using Bk::BkConstraint;
using Bk::BkPart;
using Bk::BkTransform;
using Bk::BkVector3;

namespace {

// Adds frame lists along x and whole-cable checks to the base fixture, so that expected positions
// and lengths can be read straight from the x values.
class CableBuild : public CableInUniverse {
protected:
    // Frames along x at the given positions, z along the cable.
    static std::vector<BkTransform> framesAlongX(const std::vector<double>& xs)
    {
        std::vector<BkTransform> tms;
        for (double x : xs) {
            BkTransform tm;
            // The frame's x, y and z axes are the world's y, z and x. This order keeps the frame
            // right-handed while its z follows the cable.
            tm.setRotation(BkVector3(0, 1, 0), BkVector3(0, 0, 1), BkVector3(1, 0, 0));
            tm.setTranslation(x, 0, 0);
            tms.push_back(tm);
        }
        return tms;
    }
    // Views the transforms as the plain 4x4 matrices reset() takes, which relies on a BkTransform
    // being laid out as exactly one matrix. The pointer is good only while the vector lives and is
    // not resized.
    static const Bk::BkReal44* raw(const std::vector<BkTransform>& tms)
    {
        return reinterpret_cast<const Bk::BkReal44*>(tms.data());
    }
    // A cable in the universe, laid out by hand along x.
    BkCable* inUniverse()
    {
        // Tests keep this plain pointer and do not delete it, while cables left out of the
        // universe are held by a unique_ptr.
        BkCable* cable = builtCable();
        universe->addAssembly(cable);
        return cable;
    }
    static std::vector<double> evenly(size_t n, double spacing)
    {
        std::vector<double> xs;
        for (size_t i = 0; i < n; ++i)
            xs.push_back(static_cast<double>(i) * spacing);
        return xs;
    }
    // Gives an empty string when there is no k-th point, so a missing end fails the comparison
    // instead of reading past the list.
    static std::string endPoint(const BkCable* cable, size_t k)
    {
        std::vector<std::string> names;
        for (const Bk::BkAttachmentPoint* p : cable->getAttachmentPoints())
            names.push_back(p->getName());
        return k < names.size() ? names[k] : "";
    }
    // Every constraint of every chain, each once.
    static bool constraintsDistinct(const BkCable* cable)
    {
        // The set spans all chains, so a constraint shared by two chains is caught as well as one
        // repeated within a chain. Each inner walk ends at the null returned after a chain's last
        // constraint.
        std::set<const BkConstraint*> seen;
        for (size_t k = 0; k < cable->getCableCount(); ++k) {
            const BkCableBase* chain = cable->getCable(k);
            for (size_t j = 0; chain->getSegmentConstraint(j); ++j)
                if (!seen.insert(chain->getSegmentConstraint(j)).second)
                    return false;
        }
        return true;
    }
};

} // namespace

TEST_F(CableBuild, DefaultCableIsTenCapsulesAlongZ)
{
    std::unique_ptr<BkCable> cable(Bk::createDefaultCable());
    ASSERT_EQ(cable->getPartCount(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        const BkVector3 p = cable->getPart(i)->getPosition();
        // Ten parts leave nine gaps over a length of 10: part 0 sits at -5, part 1 at about -3.89
        // and part 9 at 5.
        EXPECT_NEAR(p[2], -5.0 + static_cast<double>(i) * 10.0 / 9, 1e-12);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 0.0, 1e-12);
        EXPECT_NEAR(cable->getPart(i)->getTransform().axis(2)[2], 1.0, 1e-12);
    }
    EXPECT_EQ(capsule(cable->getPart(3))->getRadius(), 0.1);
    EXPECT_NEAR(capsule(cable->getPart(3))->getLength(), 10.0 / 9, 1e-12);
    // With one part more than there are segments, the first part has no segment to cover and its
    // capsule shrinks to a sphere.
    EXPECT_EQ(capsule(cable->getFirstPart())->getLength(), 0.0);
    EXPECT_EQ(endPoint(cable.get(), 0) + "|" + endPoint(cable.get(), 1), "Cable begin|Cable end");
    EXPECT_NEAR(cable->getRestLength(), 10.0, 1e-12);
    EXPECT_NEAR(cable->getMass(), 10.0, 1e-12) << "density 1";
    EXPECT_EQ(std::string(cable->getClassName()), "BkCable");
    EXPECT_TRUE(cable->isOfClassType(Bk::kBkCable_ID));
    for (int id : Bk::BkAssembly::getIDVector())
        EXPECT_TRUE(cable->isOfClassType(id)) << id;
    EXPECT_EQ(std::string(cable->getFirstPart()->getName()), "cable_first_part");
    EXPECT_EQ(std::string(cable->getLastPart()->getName()), "cable_last_part");
    EXPECT_TRUE(cable->isDistanceJointEnabled());
}

TEST_F(CableBuild, CableFromPositions)
{
    Bk::BkArray<BkVector3> positions;
    positions.push_back(BkVector3(0, 0, 0));
    positions.push_back(BkVector3(1, 0, 0));
    positions.push_back(BkVector3(3, 0, 0));
    std::unique_ptr<BkCable> cable(new BkCable("p", positions, 1.0, 2, BkVector3(0, 1, 0)));
    Props* props = cable->getCableProperties();
    EXPECT_EQ(props->getRadius(), 0.25);
    EXPECT_EQ(props->getSegmentLengthMin(), 0.5);
    EXPECT_EQ(props->getSegmentLengthMax(), 4.0);
    // The segments measure 1 and 2, which add up to the reference length of 3.
    EXPECT_EQ(props->getRefLength(), 3.0);
    EXPECT_EQ(props->getPoolMaxSize(), 3u) << "at least one part per position";
    // Passes only when the frequency is at least the largest 32-bit int.
    EXPECT_FALSE(props->getLODTestFrameUpFrequency() < 2147483647);
    ASSERT_EQ(cable->getPartCount(), 3u);
    EXPECT_NEAR(cable->getRestLength(), 3.0, 1e-12);
    const BkTransform& t0 = cable->getPart(0)->getTransform();
    const BkTransform& t1 = cable->getPart(1)->getTransform();
    EXPECT_NEAR((t0.axis(2) - t1.axis(2)).length(), 0.0, 1e-12) << "frame 1 has frame 0's z";
    EXPECT_NEAR(t0.axis(2)[0], 1.0, 1e-12);

    // One position: no part, finite properties; none: the same.
    for (size_t count : {size_t(1), size_t(0)}) {
        Bk::BkArray<BkVector3> few;
        for (size_t i = 0; i < count; ++i)
            few.push_back(BkVector3(1, 2, 3));
        std::unique_ptr<BkCable> lone(new BkCable("one", few, 1.0, 4, BkVector3(0, 1, 0)));
        EXPECT_EQ(lone->getPartCount(), 0u) << count;
        // Without a segment there is no length to derive sizes from; a division by zero segments
        // would show here as infinity or NaN.
        EXPECT_TRUE(std::isfinite(lone->getCableProperties()->getRadius())) << count;
        EXPECT_TRUE(std::isfinite(lone->getCableProperties()->getSegmentLengthMin())) << count;
    }
}

TEST_F(CableBuild, FrameRuleIsOrthonormalForAnyPerpendicularAxis)
{
    // Only the first axis is really perpendicular to the cable. The second is parallel to it, so
    // their cross product is zero, the third is nearly parallel and the fourth oblique. The last
    // three are not of unit length either, so the result has to be normalized.
    const BkVector3 axes[] = {BkVector3(0, 1, 0), BkVector3(0, 0, 2), BkVector3(0, 0.05, 1), BkVector3(1, 1, 1)};
    const BkVector3 cableAxis(0, 0, 2);
    for (const BkVector3& perpendicular : axes) {
        BkTransform tm;
        BkCable::setAsOrthonormalBase(tm, cableAxis, perpendicular);
        const BkVector3 x = tm.axis(0), y = tm.axis(1), z = tm.axis(2);
        EXPECT_NEAR(z[2], 1.0, 1e-12);
        EXPECT_NEAR(x.length(), 1.0, 1e-12);
        EXPECT_NEAR(y.length(), 1.0, 1e-12);
        EXPECT_NEAR(x.dot(y), 0.0, 1e-12);
        EXPECT_NEAR(x.dot(z), 0.0, 1e-12);
        // A left-handed base would pass all the checks above, so the handedness needs one of its
        // own.
        EXPECT_NEAR((x.cross(y) - z).length(), 0.0, 1e-12) << "right-handed";
    }
}

TEST_F(CableBuild, ResetCutsTheListIntoCables)
{
    // The blocks below reuse one cable, so each reset also has to clear away the chains of the one
    // before.
    BkCable* cable = inUniverse();
    const std::vector<BkTransform> tms = framesAlongX(evenly(7, 1.0));
    {
        // The first chain takes frames 0 to 2 and the second frames 3 to 6, hence x = 3 for the
        // second chain's first part.
        const size_t counts[] = {3, 4};
        cable->reset(raw(tms), counts, 2);
        ASSERT_EQ(cable->getCableCount(), 2u);
        EXPECT_EQ(cable->getCablePartCount(0), 3u);
        EXPECT_EQ(cable->getCablePartCount(1), 4u);
        EXPECT_NEAR(cable->getCablePart(1, 0)->getPosition()[0], 3.0, 1e-12);
        EXPECT_EQ(capsule(cable->getCablePart(0, 0))->getLength(), 0.0);
        EXPECT_EQ(capsule(cable->getCablePart(1, 0))->getLength(), 0.0);
        // Four parts have constraints 0 to 2. Index 3 must give null, the end mark that
        // constraintsDistinct() stops at.
        EXPECT_EQ(cable->getCableConstraint(1, 3), nullptr);
        EXPECT_TRUE(constraintsDistinct(cable));
        // The gap between frames 2 and 3 belongs to neither chain and adds no mass.
        EXPECT_NEAR(cable->getMass(), 5.0, 1e-12) << "2 + 3 segments of 1";
    }
    {
        // A chain needs two parts, so the single last part is added to the chain before it. The
        // counts cover six of the seven frames and the seventh is not used.
        const size_t counts[] = {5, 1};
        cable->reset(raw(tms), counts, 2);
        EXPECT_EQ(cable->getCableCount(), 1u) << "a one-part cable stays joined";
        EXPECT_EQ(cable->getPartCount(), 6u);
    }
    {
        const std::vector<BkTransform> six = framesAlongX(evenly(6, 1.0));
        const size_t counts[] = {2, 2, 2};
        cable->reset(raw(six), counts, 3);
        ASSERT_EQ(cable->getCableCount(), 3u);
        // The chains start at frames 0, 2 and 4, so part 1 of chain 2 is frame 5.
        EXPECT_NEAR(cable->getCablePart(1, 0)->getPosition()[0], 2.0, 1e-12);
        EXPECT_NEAR(cable->getCablePart(2, 1)->getPosition()[0], 5.0, 1e-12);
    }
    {
        // Constraint lengths follow the distances between frames: 3 - 1 = 2, then 10.5 - 10 = 0.5
        // and 11.5 - 10.5 = 1. The gap of 7 between the chains gives no constraint.
        const std::vector<BkTransform> spread = framesAlongX({0, 1, 3, 10, 10.5, 11.5});
        const size_t counts[] = {3, 3};
        cable->reset(raw(spread), counts, 2);
        const Props* props = cable->getCableProperties();
        EXPECT_NEAR(props->getConstraintLength(cable->getCableConstraint(0, 1)), 2.0, 1e-12);
        EXPECT_NEAR(props->getConstraintLength(cable->getCableConstraint(1, 0)), 0.5, 1e-12);
        EXPECT_NEAR(props->getConstraintLength(cable->getCableConstraint(1, 1)), 1.0, 1e-12);
    }
    {
        // Null counts empty the cable but leave one chain without parts, and the next reset must
        // be able to fill it again.
        cable->reset(raw(tms), nullptr, 1);
        EXPECT_EQ(cable->getPartCount(), 0u);
        EXPECT_EQ(cable->getCableCount(), 1u);
        const size_t four = 4;
        cable->reset(raw(tms), &four, 1);
        ASSERT_EQ(cable->getPartCount(), 4u);
        EXPECT_EQ(std::string(cable->getFirstPart()->getName()), "cable_first_part");
        EXPECT_EQ(std::string(cable->getLastPart()->getName()), "cable_last_part");
        EXPECT_TRUE(constraintsDistinct(cable));
    }
    {
        const size_t none = 0;
        cable->reset(raw(tms), &none, 0);
        EXPECT_EQ(cable->getPartCount(), 0u) << "no cable empties it";
    }
}

TEST_F(CableBuild, ResetGrowsThePoolsForLongLists)
{
    BkCable* cable = inUniverse();
    const std::vector<BkTransform> tms = framesAlongX(evenly(100, 1.0));
    const size_t counts[] = {100};
    // The list is far longer than the cable it replaces. Besides the count, the constraints must
    // be distinct, so growing a pool may not hand out one that is already in use.
    cable->reset(raw(tms), counts, 1);
    ASSERT_EQ(cable->getPartCount(), 100u);
    EXPECT_NEAR(cable->getLastPart()->getPosition()[0], 99.0, 1e-12);
    EXPECT_TRUE(constraintsDistinct(cable));
}

TEST_F(CableBuild, NullSegmentLengthIsReportedAndChangesNothing)
{
    BkCable* cable = inUniverse();
    const size_t parts = cable->getPartCount();
    // Kept by value, because the check after the reset must compare with the end as it was before.
    const BkVector3 end = cable->getLastPart()->getPosition();
    // Frames 1 and 2 coincide. The reset has to find this before it touches the chain, since the
    // old parts must all remain in place.
    const std::vector<BkTransform> tms = framesAlongX({0, 1, 1, 2});
    const size_t counts[] = {4};
    MessageCapture capture;
    cable->reset(raw(tms), counts, 1);
    ASSERT_EQ(capture.fatals.size(), 1u);
    EXPECT_NE(capture.fatals[0].text.find("BkCable::reset: Impossible to have null segment length for cable c\n"),
              std::string::npos);
    EXPECT_EQ(cable->getPartCount(), parts);
    EXPECT_EQ((cable->getLastPart()->getPosition() - end).length(), 0.0);
}

TEST_F(CableBuild, TooShortSegmentMessagesStopAfterThirty)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The child process starts the count of messages afresh, whatever other tests have already
    // used up of the thirty. Four resets give 28 messages and the fifth adds two more before the
    // suppression notice. The exit code carries the verdict, as a failed expectation inside the
    // child would not reach the parent.
    EXPECT_EXIT(
        {
            Bk::BkFrame::instance();
            std::unique_ptr<BkCable> cable(builtCable());
            const std::vector<BkTransform> tms = framesAlongX({0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5});
            const size_t counts[] = {8};
            MessageCapture capture;
            // Seven short segments per reset: the counter reaches 30 in the fifth.
            for (int r = 0; r < 5; ++r)
                cable->reset(raw(tms), counts, 1);
            const std::string suppression = "Further messages about BkCable::reset will be suppressed.\n";
            size_t shortMessages = 0;
            size_t suppressions = 0;
            for (const MessageCapture::Message& m : capture.infos) {
                // The comparison counts as 0 or 1, so a message adds at most one.
                shortMessages += m.text.find("segment length smaller") != std::string::npos;
                suppressions += m.text == suppression;
            }
            const bool lastIsSuppression = !capture.infos.empty() && capture.infos.back().text == suppression;
            std::exit(shortMessages == 30 && suppressions == 1 && lastIsSuppression ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CableBuild, BreakRefusesPiecesBelowTwoParts)
{
    BkCable* cable = inUniverse();
    const size_t n = cable->getPartCount();
    // Breaking at k leaves pieces of k and n - k parts. 0, 1 and n - 1 would leave a piece with
    // fewer than two, and the last two values lie past the last part.
    for (size_t at : {size_t(0), size_t(1), n - 1, n, n + 3}) {
        EXPECT_FALSE(cable->breakCable(0, at)) << at;
        EXPECT_EQ(cable->getCableCount(), 1u) << at;
        EXPECT_EQ(cable->getPartCount(), n) << at;
    }
    EXPECT_FALSE(cable->breakCable(2, 3)) << "no such chain";
    // The part at the break starts the new chain, and the two pieces together still have n parts.
    ASSERT_TRUE(cable->breakCable(0, 4));
    EXPECT_EQ(cable->getCablePartCount(0), 4u);
    EXPECT_EQ(cable->getCablePartCount(1), n - 4);
    EXPECT_TRUE(constraintsDistinct(cable));

    std::unique_ptr<BkCable> outside(builtCable());
    EXPECT_FALSE(outside->breakCable(0, 4)) << "in no universe";
}

TEST_F(CableBuild, SetCablePartCountWarnings)
{
    struct Case {
        size_t cable;
        size_t count;
        size_t parked; // parts left in the pool before the call (-1: as built)
        const char* warning;
        size_t expected;
    };
    const char* const prefix = "BkCable::setCablePartCount: ";
    // The built cable has ten parts. With three parked, a request for 20 can reach only 10 + 3 =
    // 13; with none parked it stays at 10.
    const Case cases[] = {
        {1, 5, size_t(-1), "cableIndex out of bounds.\n", 10},
        {0, 1, size_t(-1), "partCount was reset to the minimum part count.\n", 2},
        {0, 20, 0, "The cable part pool is empty. Resize not implemented.\n", 10},
        {0, 20, 3, "partCount was adapted to the part pool capacity.\n", 13},
        {0, 10, size_t(-1), "", 10},
    };
    for (const Case& c : cases) {
        std::unique_ptr<BkCable> cable(builtCable());
        Props* props = cable->getCableProperties();
        // A minimum of two and wide length limits leave the outcome to the request and the pool.
        props->setMinPartCount(2);
        props->setLODSegmentLengthLimits(0.1, 20);
        std::vector<BkPart*> taken;
        if (c.parked != size_t(-1)) {
            // Drains the pool to the wanted level. The parts pulled are remembered so that they
            // can go back once the checks are done.
            while (props->getParkedPartCount() > c.parked)
                taken.push_back(props->pullPart(nullptr));
        }
        MessageCapture capture;
        cable->setCablePartCount(c.cable, c.count);
        std::string warnings;
        for (const MessageCapture::Message& m : capture.warnings)
            warnings += m.text;
        // An empty warning means that no warning at all may appear, not that the bare prefix is
        // expected.
        EXPECT_EQ(warnings, *c.warning ? std::string(prefix) + c.warning : "") << c.count;
        EXPECT_EQ(cable->getPartCount(), c.expected) << c.count;
        for (BkPart* p : taken)
            props->pushPart(p);
    }
}

TEST_F(CableBuild, SetCablePartCountShrinksShortestAndGrowsLongest)
{
    std::unique_ptr<BkCable> cable(builtCable());
    Props* props = cable->getCableProperties();
    props->setMinPartCount(2);
    props->setLODSegmentLengthLimits(0.1, 20);
    // The segments measure 1.5, 1.5, 1.0, 1.1 and 1.5. The two beside part 3 add up to 2.1, less
    // than the 3.0, 2.5 and 2.6 around parts 1, 2 and 4.
    const std::vector<BkTransform> tms = framesAlongX({0, 1.5, 3.0, 4.0, 5.1, 6.6});
    const size_t counts[] = {6};
    cable->reset(raw(tms), counts, 1);
    // Parts 2 (1.5 + 1.0) and 3 (1.0 + 1.1): part 3 sits between the two shortest segments.
    BkPart* between = cable->getPart(3);
    cable->setCablePartCount(0, 5);
    ASSERT_EQ(cable->getPartCount(), 5u);
    EXPECT_FALSE(cable->getPartIndex(between).first);
    // With part 3 gone, constraint 2 spans the old parts 2 and 4, and its length is the sum 1.0 +
    // 1.1.
    EXPECT_NEAR(props->getConstraintLength(cable->getSegmentConstraint(2)), 2.1, 1e-9);

    // Growing halves the longest segment, 2.1.
    cable->setCablePartCount(0, 6);
    ASSERT_EQ(cable->getPartCount(), 6u);
    // The new part lands in the middle of segment 2, so the halves are constraints 2 and 3 and the
    // last segment moves up to index 4.
    EXPECT_NEAR(props->getConstraintLength(cable->getSegmentConstraint(2)), 1.05, 1e-9);
    EXPECT_NEAR(props->getConstraintLength(cable->getSegmentConstraint(3)), 1.05, 1e-9);
}

TEST_F(CableBuild, GeometryRadiusUpdatesOnlyMainSegmentMasses)
{
    BkCable* cable = inUniverse();
    Props* props = cable->getCableProperties();
    cable->setCableGeometryType(Props::kCableGeometryCapsule, 0.3);
    // Constraint 2 joins parts 2 and 3, and its segment is the one part 3 carries.
    const double l = props->getConstraintLength(cable->getSegmentConstraint(2));
    const double m = l * props->getLinearDensity();
    // The inertia of a solid cylinder across its axis, m r^2 / 4 + m l^2 / 12. The factor 1/12 is
    // rounded to float, an error of a few parts in 10^8 that the relative tolerance of 1e-6
    // absorbs.
    const double expected = m * 0.3 * 0.3 / 4 + m * l * l * static_cast<double>(1.0f / 12.0f);
    EXPECT_NEAR(cable->getPart(3)->getMassProperties()->getInertiaTensorLocal()[0][0], expected, 1e-6 * expected);
    // About the cylinder's own axis the length drops out, leaving m r^2 / 2 with r^2 = 0.09.
    EXPECT_NEAR(cable->getPart(3)->getMassProperties()->getInertiaTensorLocal()[2][2], m * 0.09 / 2, 1e-12);
    // The first part keeps the spherical inertia of the properties, not a segment's.
    const double m0 = cable->getFirstPart()->getMass();
    const double(*first)[3] = cable->getFirstPart()->getMassProperties()->getInertiaTensorLocal();
    // All axes have m r^2 here, whereas a segment's inertia differs between x and z.
    EXPECT_NEAR(first[0][0], m0 * 0.09, 1e-12);
    EXPECT_EQ(first[0][0], first[2][2]);
}

TEST_F(CableBuild, DisableThenResetUsesNoConstraintTwice)
{
    BkCable* cable = inUniverse();
    const std::vector<BkTransform> tms = framesAlongX(evenly(10, 1.0));
    // Disabling first is the point of the test: if it and the reset both gave back the same
    // constraint, the pool would hold it twice and hand it out for two segments.
    cable->disable();
    const size_t counts[] = {10};
    cable->reset(raw(tms), counts, 1);
    ASSERT_EQ(cable->getPartCount(), 10u);
    EXPECT_TRUE(constraintsDistinct(cable));
    // Every pool constraint in use is enabled and none of them is still parked.
    Props* props = cable->getCableProperties();
    std::set<BkConstraint*> inUse;
    for (size_t j = 0; cable->getSegmentConstraint(j); ++j)
        inUse.insert(cable->getSegmentConstraint(j));
    // Pulls constraints out without returning them, which uses up the pool, so this has to remain
    // the last step.
    for (int k = 0; k < 30; ++k)
        EXPECT_EQ(inUse.count(props->pullConstraint()), 0u) << k;
}

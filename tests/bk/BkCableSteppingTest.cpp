/*
 * Puts a cable into a universe, steps it or moves it between universes, and reads the outcome back
 * from the cable, its properties or a contact listener. The tests start from a built chain of ten
 * parts and then reset, break, split or damp it. A universe owns a cable while it is inside, which
 * decides who deletes it.
 */
#include "Bk/BkCable.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkPlane.h"
#include "Bk/BkPrismatic.h"

#include "BkCableTestSupport.h"

#include <memory>
#include <set>
#include <vector>

using Bk::BkCable;
using Bk::BkCollisionGeometry;
using Bk::BkPart;
using Bk::BkTransform;
using Bk::BkUniverse;
using Bk::BkVector3;

namespace {

typedef BkUniverse U;

// Remembers the part pairs of every contact event it hears.
class PairListener : public U::IntersectSubscriber {
public:
    void notifyDisjoint(U::eIntersectEventType, Bk::BkIntersectResult*) override {}
    void notifyIntersect(U::eIntersectEventType, Bk::BkIntersectResult* r, Bk::BkDynamicsResponseInput*) override
    {
        BkCollisionGeometry* a = nullptr;
        BkCollisionGeometry* b = nullptr;
        r->getCollisionGeometryPair(&a, &b);
        pairs.push_back(std::make_pair(a ? a->getPart() : nullptr, b ? b->getPart() : nullptr));
    }
    std::vector<std::pair<BkPart*, BkPart*>> pairs;
};

class CableStepping : public CableInUniverse {
protected:
    // Leaves the ten built segments in place, whereas cableInUniverse() of the base fixture parks
    // them first, so this chain is ready to step.
    BkCable* inUniverse()
    {
        BkCable* cable = builtCable();
        universe->addAssembly(cable);
        return cable;
    }
    static std::vector<BkTransform> framesAlongX(size_t n)
    {
        std::vector<BkTransform> tms;
        for (size_t i = 0; i < n; ++i) {
            BkTransform tm;
            tm.setRotation(BkVector3(0, 1, 0), BkVector3(0, 0, 1), BkVector3(1, 0, 0));
            tm.setTranslation(static_cast<double>(i), 0, 0);
            tms.push_back(tm);
        }
        return tms;
    }
};

} // namespace

TEST_F(CableStepping, ACableOnAPlaneTouchesThePlaneOnly)
{
    BkPart* ground = add<BkPart>(0);
    ground->addCollisionGeometry(new BkCollisionGeometry(new Bk::BkPlane()));
    ground->setControl(BkPart::kControlStatic);
    // Ten capsules of radius 0.1 laid along x on the plane z = 0, overlapping at every joint.
    BkCable* cable = new BkCable("c", 1.0, Props::kCableGeometryCapsule, 0.1, 1.0, 2.0, 10.0, 10, BkVector3(0, 0, 0.1),
                                 BkVector3(1, 0, 0), 40, false, BkVector3(0, 0, 1));
    // Self collision is on so that overlapping neighbours could report each other; with it off,
    // the check for segment pairs would prove little.
    cable->setSelfCollide(true);
    universe->addAssembly(cable);
    PairListener listener;
    for (U::eIntersectEventType type : {U::kEventFirst, U::kEventActive})
        universe->addIntersectSubscriber(U::kResponsePart, U::kResponsePart, type, &listener, 0);
    step(30);
    size_t withPlane = 0;
    for (const std::pair<BkPart*, BkPart*>& pair : listener.pairs) {
        const bool plane = pair.first == ground || pair.second == ground;
        withPlane += plane;
        EXPECT_TRUE(plane) << "a contact between two segments";
    }
    // An empty contact list would pass the loop above, so at least one touch of the plane has to
    // be seen.
    EXPECT_GT(withPlane, 0u);
    // The listener lives on the stack and the universe outlives this body, so it has to be
    // unsubscribed here.
    for (U::eIntersectEventType type : {U::kEventFirst, U::kEventActive})
        universe->removeIntersectSubscriber(U::kResponsePart, U::kResponsePart, type, &listener);
}

TEST_F(CableStepping, PartLookupAndClosestPartAcrossSubCables)
{
    BkCable* cable = inUniverse();
    const std::vector<BkTransform> tms = framesAlongX(10);
    // The counts split the ten frames in order: x = 0 to 1, 2 to 3, 4 to 6 and 7 to 9. Part 1 of
    // sub-cable 3 therefore stands at x = 8.
    const size_t counts[] = {2, 2, 3, 3};
    // The cast reads the transforms as an array of 4x4 matrices, so BkTransform must have exactly
    // that size and layout.
    cable->reset(reinterpret_cast<const Bk::BkReal44*>(tms.data()), counts, 4);
    ASSERT_EQ(cable->getCableCount(), 4u);
    size_t cableIndex = 99;
    const std::pair<bool, size_t> found = cable->getPartIndex(cable->getCablePart(3, 1), cableIndex);
    EXPECT_TRUE(found.first);
    EXPECT_EQ(found.second, 1u);
    EXPECT_EQ(cableIndex, 3u) << "the sub-cable at list position 2";
    BkPart stranger(1.0);
    EXPECT_FALSE(cable->getPartIndex(&stranger, cableIndex).first);
    EXPECT_EQ(cableIndex, 3u) << "unchanged when absent";

    // Halfway between parts at x = 3 and x = 4 (cables 1 and 2): the first met wins.
    EXPECT_EQ(cable->getClosestPart(BkVector3(3.5, 1, 0)), cable->getCablePart(1, 1));
    EXPECT_EQ(cable->getClosestPart(BkVector3(8.9, 0, 0)), cable->getCablePart(3, 2));
    // A chain of n parts one unit apart has n - 1 segments, so 2, 2, 3 and 3 parts give lengths 1,
    // 1, 2 and 2, a mass of 6 at density 1.
    EXPECT_NEAR(cable->getMass(), 1.0 + 1.0 + 2.0 + 2.0, 1e-12) << "the chains' rest lengths";
}

TEST_F(CableStepping, AnAnimatedStartPausesTheChainMaintenance)
{
    BkCable* cable = inUniverse();
    Props* props = cable->getCableProperties();
    // Fourteen parts make 13 segments of about 0.77 from a length of 10, which the lower limit of
    // 0.1 allows.
    props->setLODSegmentLengthLimits(0.1, 5);
    cable->getFirstPart()->setControl(BkPart::kControlAnimated);
    props->setMinPartCount(14);
    step(3);
    EXPECT_EQ(cable->getPartCount(), 10u) << "no split while the start is animated";
    cable->getFirstPart()->setControl(BkPart::kControlDynamic);
    step();
    EXPECT_EQ(cable->getPartCount(), 14u) << "the minimum part count is met in one post-step";
    EXPECT_NEAR(cable->getRestLength(), 10.0, 1e-6);
}

TEST_F(CableStepping, AutomaticAngularDamping)
{
    BkCable* cable = inUniverse();
    Props* props = cable->getCableProperties();
    props->setVelocityDamping(0.5, 0.2);
    cable->setAutoAngularDampingEnabled(true);
    EXPECT_EQ(props->geAngularVelocityDamping(), 0.0) << "switching sets 0";
    EXPECT_NEAR(props->getLinearVelocityDamping(), 0.5, 1e-12) << "and keeps the linear one";
    // The threshold is set far above the tension expected here, so the step gives the zeroed
    // damping plus the added 0.3.
    cable->setAutoAngularDampingTensionTreshold(1e9);
    cable->setAutoAngularDampingTensionAdded(0.3);
    cable->setAutoAngularDampingTensionRatio(-1);
    EXPECT_EQ(cable->getAutoAngularDampingTensionRatio(), 0.005) << "a negative value is ignored";
    step();
    EXPECT_NEAR(props->geAngularVelocityDamping(), 0.3, 1e-12) << "below the threshold: the added value";
    cable->setAutoAngularDampingEnabled(false);
    // Switching off sets 0 as well; the 0.2 given at the start does not come back.
    EXPECT_EQ(props->geAngularVelocityDamping(), 0.0);
    EXPECT_NEAR(props->getLinearVelocityDamping(), 0.5, 1e-12);
}

TEST_F(CableStepping, AnEmptyCableSteps)
{
    BkCable* cable = inUniverse();
    // Null frames and null counts leave the chain without parts, so the control query and the
    // steps have no first part to work from.
    cable->reset(nullptr, nullptr, 1);
    cable->setAutoAngularDampingEnabled(true);
    EXPECT_EQ(cable->getControl(), BkPart::kControlDynamic);
    step(3);
    EXPECT_EQ(cable->getPartCount(), 0u);
}

TEST_F(CableStepping, TheUniverseLinkFollowsTheAssembly)
{
    BkUniverse* other = new BkUniverse(100, 100, nullptr);
    // The test keeps ownership here, so the cable must leave each universe before that universe is
    // deleted; otherwise it would be deleted twice.
    std::unique_ptr<BkCable> cable(builtCable());
    Props* props = cable->getCableProperties();
    other->addAssembly(cable.get());
    EXPECT_EQ(props->getUniverse(), other);
    other->removeAssembly(cable.get());
    EXPECT_EQ(props->getUniverse(), nullptr);
    // Deleting the universe it has left leaves the cable nothing stale to reach.
    delete other;
    universe->addAssembly(cable.get());
    EXPECT_EQ(props->getUniverse(), universe);
    universe->removeAssembly(cable.get());

    // A universe deleted with the cable in it takes the cable with it.
    BkUniverse* owner = new BkUniverse(100, 100, nullptr);
    BkCable* owned = builtCable();
    owner->addAssembly(owned);
    delete owner;
}

TEST_F(CableStepping, PoolResizeAfterABreakKeepsTheChainsWorking)
{
    BkCable* cable = inUniverse();
    Props* props = cable->getCableProperties();
    props->setLODSegmentLengthLimits(0.1, 5);
    ASSERT_TRUE(cable->breakCable(0, 5));
    // The parked segments go; two new ones can be made from the reserve.
    props->setPoolSize(2);
    EXPECT_EQ(props->getParkedPartCount(), 0u);
    EXPECT_TRUE(cable->insertPartAt(3));
    EXPECT_TRUE(cable->getCable(1)->insertPartAt(2));
    EXPECT_EQ(cable->getPartCount() + cable->getCablePartCount(1), 12u);
    // A repeated insert returns false, which exposes a constraint shared by both chains or used
    // twice in one.
    std::set<Bk::BkConstraint*> used;
    for (size_t k = 0; k < 2; ++k)
        for (size_t j = 0; cable->getCableConstraint(k, j); ++j)
            EXPECT_TRUE(used.insert(cable->getCableConstraint(k, j)).second);
    // Each chain has one constraint fewer than it has parts, so twelve parts in two chains use 12
    // - 2 = 10.
    EXPECT_EQ(used.size(), 10u);
    step(2);
}
